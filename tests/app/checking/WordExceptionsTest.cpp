// The user's exceptions during a check: ignoring a word for the run, accepting it (the real
// system checker learns it; in Word also Word's custom dictionary, a file of the case's own that
// a scripted Word names), and a correction of the user's own through the input window.
#include "analytics/GoogleAnalyticsMod.h"
#include "app/checking/LookupFixture.h"
#include "checking/CheckCommandsFacet.h"
#include "platform/framework/AtomicFile.h"
#include "platform/framework/Localization.h"
#include "platform/macos/NSSpellCheckerMBS.h"
#include "platform/macos/SystemConfigurationMBS.h"
#include "prediction/frmInput.h"

#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using LectavoMod::CurrentApplications;
using lookuptest::LookupTest;

// Exercises what SpellingMod does when the user ignores, accepts or corrects a word, with the
// system checker, a scripted Word and real files on disk. The tests set the focused application,
// call SpellingMod, then look at its static state, the recorded session calls, usage events, the
// log and the dictionary's bytes. The later tests go straight to AddWordToCustomWordDictionary:
// where the word is placed, which paths and words are turned down, and that a failed write changes
// nothing. This helper spells out the expected bytes, low byte first and without a byte-order
// mark, so cases that need the mark add it themselves.
QByteArray utf16(const char16_t *text)
{
    const QString s = QString::fromUtf16(text);
    QByteArray out;
    for (const QChar c : s) {
        out += char(c.unicode() & 0xFF);
        out += char(c.unicode() >> 8);
    }
    return out;
}

// Adds to LookupTest a record of usage events and a dictionary file inside the case's own folder,
// which Word is scripted to name.
class WordExceptionsTest : public LookupTest
{
protected:
    void SetUp() override
    {
        LookupTest::SetUp();
        // Each event is stored with the number of session calls made so far. A trailing "/0"
        // therefore proves that the event went out before the session moved on.
        sendUsageEventsTo([this](const GoogleAnalyticsMod::UsageEvent &e) {
            events.push_back(e.name + u'/' + e.category + u'/' + e.feature + u'/'
                + QString::number(SpellingMod::sessionCalls.size()));
        });
    }
    // Word names file as the dictionary of its selection's language.
    lookuptest::ScriptedWord &wordWithDictionary(const QString &file)
    {
        // The reference lets a test change the answer later or count the scripts Word was sent.
        lookuptest::ScriptedWord &word = runWord();
        word.answer = file;
        return word;
    }
    QString dictionary() const { return path(QStringLiteral("Word/Custom Dictionary")); }
    void writeDictionary(const QByteArray &bytes) const
    {
        // The Word folder doesn't exist until a test needs it, and opening a file doesn't create
        // its folder.
        QDir().mkpath(QFileInfo(dictionary()).path());
        // Opening with WriteOnly alone truncates, so a test can call this in a loop and start each
        // case from exactly the given bytes.
        QFile f(dictionary());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    static QByteArray bytesOf(const QString &file)
    {
        QFile f(file);
        // The marker keeps a file that can't be opened from passing for an empty one.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
    }

    std::vector<QString> events;
};

TEST_F(WordExceptionsTest, IgnoringAWordOutsideWordTellsTheCheckerAndLoadsThePlaceAgain)
{
    SpellingMod::currentAppFocused = CurrentApplications::Pages;
    SpellingMod::IgnoreAllSpelling("Teh");
    // The list holds the word in lower case, which is how "teh", "Teh" and "TEH" can all pass
    // below.
    EXPECT_EQ(SpellingMod::spellCheckIgnoreList, QStringList { "teh" });
    // The session goes on from there as its own course has it.
    EXPECT_EQ(SpellingMod::sessionCalls.value(0), QStringLiteral("MoveToNextError(False)"));
    ASSERT_TRUE(SpellingMod::spellChecker);
    // The system checker is asked with the spelling that was ignored, apart from the list.
    EXPECT_EQ(SpellingMod::spellChecker->checkWord("Teh"), macos::SpellingVerdict::Correct);
    for (const char *word : { "teh", "Teh", "TEH" })
        EXPECT_TRUE(facets::checkCommands(main()).IsWordCorrectlySpelled(QString::fromUtf8(word)))
            << word;

    SpellingMod::IgnoreAllSpelling("teh");
    // Ignoring a word twice leaves two entries; the list doesn't drop duplicates.
    EXPECT_EQ(SpellingMod::spellCheckIgnoreList, (QStringList { "teh", "teh" }));
}

TEST_F(WordExceptionsTest, IgnoringAWordInWordLeavesTheSystemCheckerAlone)
{
    // The checker is made up front here, because the test asks it directly below and has to find
    // the word still misspelt.
    SpellingMod::SetupSpeller(false);
    SpellingMod::currentAppFocused = CurrentApplications::Word;
    SpellingMod::IgnoreAllSpelling("Colr");
    EXPECT_EQ(SpellingMod::spellCheckIgnoreList, QStringList { "colr" });
    EXPECT_EQ(SpellingMod::spellChecker->checkWord("Colr"), macos::SpellingVerdict::Misspelt);
    // The session goes on from there as its own course has it.
    EXPECT_EQ(SpellingMod::sessionCalls.value(0), QStringLiteral("MoveToNextError(True)"));
}

TEST_F(WordExceptionsTest, AcceptingAWordSendsTheEventFirstThenTheCheckerLearnsIt)
{
    lookuptest::ScriptedWord &word = runWord();
    // Pages and Other must behave alike. Events and session calls are cleared on each round, or
    // the second event would carry a count other than 0.
    for (const auto checked : { CurrentApplications::Pages, CurrentApplications::Other }) {
        events.clear();
        SpellingMod::sessionCalls.clear();
        SpellingMod::currentAppFocused = checked;
        SpellingMod::AddFalseMisspelling("Lectavoo");
        EXPECT_EQ(events, std::vector<QString> { "SpellcheckExceptionAdded/Feature/Spellcheck/0" });
        EXPECT_TRUE(SpellingMod::spellChecker->hasLearnedWord("Lectavoo"));
        // The session goes on from there as its own course has it.
        EXPECT_EQ(SpellingMod::sessionCalls.value(0), QStringLiteral("MoveToNextError(True)"));
    }
    // Word is running and could answer, so the empty script list shows that the focused
    // application decides, not Word's presence.
    EXPECT_TRUE(word.scripts.empty()) << "Word's dictionary is not touched";
    EXPECT_FALSE(SpellingMod::bNeedToResetSpelling);
    // It stays learned in a checker made later.
    SpellingMod::SetupSpeller(true);
    EXPECT_TRUE(facets::checkCommands(main()).IsWordCorrectlySpelled("Lectavoo"));
}

TEST_F(WordExceptionsTest, AcceptingAnEmptyWordOnlySendsTheEvent)
{
    SpellingMod::AddFalseMisspelling(QString());
    EXPECT_EQ(events, std::vector<QString> { "SpellcheckExceptionAdded/Feature/Spellcheck/0" });
    EXPECT_TRUE(SpellingMod::sessionCalls.isEmpty());
    // The empty word stops before a checker is even made, yet after the event.
    EXPECT_FALSE(SpellingMod::spellChecker);
}

TEST_F(WordExceptionsTest, AcceptingAWordInWordAddsItToWordsDictionaryToo)
{
    // The file already ends in a line end, so the new word follows directly, with its own line end
    // after it.
    writeDictionary(utf16(u"one\r\n"));
    wordWithDictionary(dictionary());
    SpellingMod::currentAppFocused = CurrentApplications::Word;
    SpellingMod::AddFalseMisspelling("Lectavoo");
    EXPECT_TRUE(SpellingMod::spellChecker->hasLearnedWord("Lectavoo"));
    EXPECT_EQ(bytesOf(dictionary()), utf16(u"one\r\nLectavoo\r\n"));
    // The flag goes up when Word's file has changed, so that the running Word can be made to take
    // up the new word.
    EXPECT_TRUE(SpellingMod::bNeedToResetSpelling);
    // The session goes on from there as its own course has it.
    EXPECT_EQ(SpellingMod::sessionCalls.value(0), QStringLiteral("MoveToNextError(True)"));
}

TEST_F(WordExceptionsTest, AddingACorrectionOpensTheInputWindowOverTheProgram)
{
    for (const char *language : { "en-GB", "sv" }) {
        fw::setInterfaceLanguage(QString::fromUtf8(language));
        // Cleared for each language, so the SwitchToApp line found below can't be left over from
        // the round before.
        log().clear();
        // What the window shows while its opener waits, seen from the event loop it runs.
        bool seen = false;
        // Queued before the call, because AddSpellingSuggestion doesn't return until the window
        // closes. The lambda runs inside that wait and is the one chance to look at the open
        // window.
        clock().callLater(0, [&] {
            frmInput *w = frmInput::existing();
            ASSERT_NE(w, nullptr);
            seen = true;
            EXPECT_TRUE(w->isShownModal());
            EXPECT_EQ(w->inputType, LectavoMod::InputTypes::SpellingSuggestion);
            EXPECT_EQ(w->Title(), App::strNewWord());
            EXPECT_EQ(w->lblName.Text(), App::strNewWord() + u':');
            EXPECT_TRUE(log().lines().contains(QStringLiteral("frmMain.SwitchToApp Lectavo")))
                << "the program comes to the front first";
            // Without this press the window would stay open and the opener would never return.
            w->btnCancel.Press();
        });
        SpellingMod::AddSpellingSuggestion();
        // Guards against the checks in the lambda being skipped: if it never ran, or found no
        // window, seen is still false.
        EXPECT_TRUE(seen);
        EXPECT_EQ(frmInput::existing(), nullptr) << "the opener returns once it has closed";
    }
    // Swedish was set last, so this shows that the title really followed the interface language
    // and didn't just match itself.
    EXPECT_EQ(App::strNewWord(), QStringLiteral("Nytt ord"));
}

TEST_F(WordExceptionsTest, TheDictionaryScriptIsWrittenLineForLine)
{
    // Neighbouring literals without a comma between them join into one script line, so a comma
    // added at such a break would change the expected list.
    const QStringList expected {
        "try",
        "   tell application \"Microsoft Word\"",
        "      set strtext to \"\"",
        "      set numberOfDictionaries to number of dictionary",
        "      if numberOfDictionaries is greater than 1 then",
        "        set languageOfText to language ID of selection as text",
        "        set counter to 1",
        "        repeat numberOfDictionaries times",
        "          set languageOfDictionary to (language ID of dictionary counter as text)",
        "          if languageOfDictionary is equal to languageOfText or languageOfDictionary is "
        "equal to \"language none\" then",
        "            set strtext to POSIX path of ((path of dictionary counter as text) & \":\" & "
        "(name of dictionary counter))",
        "            return",
        "            exit repeat",
        "          end if",
        "          set counter to counter + 1",
        "        end repeat",
        "      else",
        "        set strtext to POSIX path of ((path of dictionary 1 as text) & \":\" & (name of "
        "dictionary 1))",
        "        return",
        "      end if",
        "   end tell",
        "end try",
    };
    EXPECT_EQ(SpellingMod::CustomDictionaryScript(), expected);
    // Matching text isn't enough; the joined lines must also compile as a script.
    EXPECT_NO_THROW(macos::CompiledScriptSource(expected.join(u'\n')));
}

TEST_F(WordExceptionsTest, TheWordGoesOnALineOfItsOwnAfterEverythingThatWasThere)
{
    // The last line is completed before the word is added: "one" gains a full line end, "one\r"
    // gains just the missing line feed, and "one\n" is left as it stands. A byte-order mark stays
    // at the front and is not taken for a line, so a file holding just the mark gets no blank
    // first line. A word already present is added again.
    const struct
    {
        const char *what;
        QByteArray before;
        QByteArray after;
    } cases[] = {
        { "lines", utf16(u"one\r\ntwo\r\n"), utf16(u"one\r\ntwo\r\nNeue Wörter\r\n") },
        { "an empty file", QByteArray(), utf16(u"Neue Wörter\r\n") },
        { "a byte-order mark", QByteArray("\xFF\xFE", 2) + utf16(u"one\r\n"),
            QByteArray("\xFF\xFE", 2) + utf16(u"one\r\nNeue Wörter\r\n") },
        { "a byte-order mark alone", QByteArray("\xFF\xFE", 2),
            QByteArray("\xFF\xFE", 2) + utf16(u"Neue Wörter\r\n") },
        { "no line end", utf16(u"one"), utf16(u"one\r\nNeue Wörter\r\n") },
        { "a carriage return alone", utf16(u"one\r"), utf16(u"one\r\nNeue Wörter\r\n") },
        { "a line feed alone", utf16(u"one\n"), utf16(u"one\nNeue Wörter\r\n") },
        { "the word already there", utf16(u"Neue Wörter\r\n"),
            utf16(u"Neue Wörter\r\nNeue Wörter\r\n") },
    };
    wordWithDictionary(dictionary());
    for (const auto &c : cases) {
        // Lowered before each case, so that a flag raised by the one before can't satisfy the
        // check.
        SpellingMod::bNeedToResetSpelling = false;
        writeDictionary(c.before);
        SpellingMod::AddWordToCustomWordDictionary(QStringLiteral("Neue Wörter"));
        EXPECT_EQ(bytesOf(dictionary()), c.after) << c.what;
        EXPECT_TRUE(SpellingMod::bNeedToResetSpelling) << c.what;
    }
    EXPECT_TRUE(log().failures().isEmpty());
    EXPECT_EQ(logged(QStringLiteral("SpellingMod.AddWordToCustomWordDictionary editing: ")).first(),
        QStringLiteral("SpellingMod.AddWordToCustomWordDictionary editing: ") + dictionary());
}

TEST_F(WordExceptionsTest, ALinkToTheDictionaryStaysALink)
{
    writeDictionary(utf16(u"one\r\n"));
    const QString link = path(QStringLiteral("Word/link.dic"));
    ASSERT_EQ(
        ::symlink(QFile::encodeName(dictionary()).constData(), QFile::encodeName(link).constData()),
        0);
    wordWithDictionary(link);
    // Replacing the file at the link's own path would turn the link into a plain file and leave
    // the real dictionary without the word. The write has to land on the target.
    SpellingMod::AddWordToCustomWordDictionary("two");
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(bytesOf(dictionary()), utf16(u"one\r\ntwo\r\n"));
    EXPECT_TRUE(SpellingMod::bNeedToResetSpelling);
}

TEST_F(WordExceptionsTest, NoFileNamedMeansNothingWrittenAndNothingToRefresh)
{
    const struct
    {
        const char *what;
        QString answer;
    } cases[] = { { "no dictionary for the language", QString() },
        { "a missing file", path(QStringLiteral("Word/missing.dic")) },
        { "a link that names nothing", path(QStringLiteral("Word/dangling.dic")) } };
    // Only the folder is made. The link is then pointed at "gone", which never exists, so
    // following it leads nowhere.
    QDir().mkpath(path(QStringLiteral("Word")));
    ASSERT_EQ(::symlink(QFile::encodeName(path(QStringLiteral("Word/gone"))).constData(),
                  QFile::encodeName(path(QStringLiteral("Word/dangling.dic"))).constData()),
        0);
    lookuptest::ScriptedWord &word = runWord();
    for (const auto &c : cases) {
        SpellingMod::bNeedToResetSpelling = false;
        word.answer = c.answer;
        SpellingMod::AddWordToCustomWordDictionary("two");
        // The refresh's keystrokes would reach the document with nothing for Word to take up.
        EXPECT_FALSE(SpellingMod::bNeedToResetSpelling) << c.what;
    }
    // Neither the missing file nor the link's target may be created as a side effect of trying to
    // add a word.
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("Word/missing.dic"))));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("Word/gone"))));
    EXPECT_TRUE(log().failures().isEmpty());
    // One script per case: Word was asked each time, and the answer was what ended the attempt.
    // These cases log no failure, unlike the unsuitable files in the next test.
    EXPECT_EQ(word.scripts.size(), 3u);
}

TEST_F(WordExceptionsTest, OnlyARegularFileIsWritten)
{
    QDir().mkpath(path(QStringLiteral("Word/folder")));
    const QString fifo = path(QStringLiteral("Word/pipe"));
    // Opening a pipe for writing waits for a reader, and there is none here, so code that opened
    // it in the ordinary way would hang the test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString fifoLink = path(QStringLiteral("Word/pipe-link"));
    ASSERT_EQ(
        ::symlink(QFile::encodeName(fifo).constData(), QFile::encodeName(fifoLink).constData()), 0);
    // Five characters make 10 bytes, and the extra one makes 11, which can't be split into
    // two-byte units.
    writeDictionary(utf16(u"one\r\n") + QByteArray("x", 1));  // no UTF-16: an odd length
    const struct
    {
        const char *what;
        QString answer;
    } cases[] = { { "a named pipe", fifo }, { "a link to a named pipe", fifoLink },
        { "a device", QStringLiteral("/dev/null") },
        { "a folder", path(QStringLiteral("Word/folder")) },
        { "a path that is not whole", QStringLiteral("Word/Custom Dictionary") },
        { "a file of no UTF-16 text", dictionary() } };
    lookuptest::ScriptedWord &word = runWord();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        SpellingMod::bNeedToResetSpelling = false;
        log().clear();
        word.answer = c.answer;
        SpellingMod::AddWordToCustomWordDictionary("two");
        EXPECT_FALSE(SpellingMod::bNeedToResetSpelling);
        // Exactly one failure for each case, which works because the log is cleared at the top of
        // the loop.
        ASSERT_EQ(log().failures().size(), 1);
        EXPECT_TRUE(log().failures().first().startsWith(
            QStringLiteral("SpellingMod.AddWordToCustomWordDictionary Error (")));
    }
    struct stat st
    { };
    // lstat looks at the path itself without opening it, so the check can't block on the pipe.
    ASSERT_EQ(::lstat(QFile::encodeName(fifo).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the pipe is left as it was";
    EXPECT_EQ(bytesOf(dictionary()), utf16(u"one\r\n") + QByteArray("x", 1));
}

TEST_F(WordExceptionsTest, AWordThatWouldMakeLinesOfItsOwnIsRefused)
{
    writeDictionary(utf16(u"one\r\n"));
    lookuptest::ScriptedWord &word = wordWithDictionary(dictionary());
    // Line ends would split the word over several dictionary lines; a tab, a null character and an
    // empty word are refused as well.
    const QStringList refused { QStringLiteral("two\r\nthree"), QStringLiteral("two\nthree"),
        QStringLiteral("two\rthree"), QStringLiteral("tw\to"), QStringLiteral("two") + QChar(u'\0'),
        QString() };
    for (const QString &w : refused) {
        SpellingMod::bNeedToResetSpelling = false;
        SpellingMod::AddWordToCustomWordDictionary(w);
        EXPECT_FALSE(SpellingMod::bNeedToResetSpelling);
    }
    // The refusal comes before Word is asked for its dictionary, so a bad word costs no script.
    EXPECT_TRUE(word.scripts.empty()) << "Word is not asked";
    EXPECT_EQ(bytesOf(dictionary()), utf16(u"one\r\n"));
    // The log isn't cleared between words, so six refused words add up to six failures.
    EXPECT_EQ(log().failures().size(), 6);
}

TEST_F(WordExceptionsTest, AFailedWriteLeavesTheDictionaryAsItWas)
{
    // There is no line end after "two", so a successful write would add one before the new word.
    // Even that small repair must not show up after a failure.
    const QByteArray before = QByteArray("\xFF\xFE", 2) + utf16(u"one\r\ntwo");
    writeDictionary(before);
    wordWithDictionary(dictionary());
    for (const auto step : { fw::WriteStep::Write, fw::WriteStep::Sync, fw::WriteStep::Rename }) {
        // The hook reports a full disk at the chosen step and lets the others through, so the
        // failure strikes once while writing, once while syncing and once at the final rename.
        fw::setWriteFaultHook([step](fw::WriteStep s, const QString &) {
            return s == step ? ENOSPC : 0;
        });
        SpellingMod::bNeedToResetSpelling = false;
        log().clear();
        SpellingMod::AddWordToCustomWordDictionary("three");
        // The old bytes must survive even when the new content was complete and just the rename
        // failed.
        EXPECT_EQ(bytesOf(dictionary()), before) << int(step);
        EXPECT_FALSE(SpellingMod::bNeedToResetSpelling) << int(step);
        EXPECT_EQ(log().failures().size(), 1) << int(step);
        // Hidden files are listed too, so a leftover temporary file with a leading dot in its name
        // would be noticed.
        EXPECT_EQ(QDir(path(QStringLiteral("Word"))).entryList(QDir::Files | QDir::Hidden),
            QStringList { "Custom Dictionary" })
            << "no temporary file stays";
    }
}

}  // namespace
