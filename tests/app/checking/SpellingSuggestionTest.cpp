// The suggestion list of a word: the user's corrections from a spelling database made from the
// program's schema, then Word's answer (a scripted Word run by the program's script host) or
// the real system checker's; the Word script itself, line for line; and the verdict loaded
// into the check item with the session's next step.
#include "app/checking/LookupFixture.h"
#include "bridges/WordBridgeFacet.h"
#include "core/App.h"
#include "core/InstalledSoftwareFacet.h"
#include "mainwindow/LayoutPredict.h"
#include "mainwindow/SettingsLoadingFacet.h"
#include "platform/apps/docapps/StyledText.h"
#include "platform/macos/NSSpellCheckerMBS.h"
#include "platform/macos/ScriptHost.h"
#include "prediction/PredictionDictionariesFacet.h"
#include "prediction/PredictionTrainingFacet.h"

namespace {

using LectavoMod::CurrentApplications;
using lookuptest::LookupTest;

// Adds nothing to the fixture and only gives these tests a suite name of their own.
class SpellingSuggestionTest : public LookupTest
{ };

TEST_F(SpellingSuggestionTest, TheUsersCorrectionsComeFirstThenTheCheckersGuessesOnceEach)
{
    // Two rows share the error "teh", one of them with a sub-language. The row for "tehm" must not
    // be found, as the whole word has to match.
    useDatabase(
        QStringLiteral("INSERT INTO tbl_Spelling (error, correction, subLanguage) VALUES "
                       "('teh', 'the', NULL), ('teh', 'Eh', 'sv'), ('tehm', 'them', NULL)"));
    // The checker is set up before it is asked directly, since the next statement goes through the
    // spellChecker pointer.
    SpellingMod::SetupSpeller(false);
    const QStringList guesses
        = SpellingMod::spellChecker->guessesForWord({ 0, 3 }, QStringLiteral("teh"), "en_GB");
    // A precondition on the real checker: without "the" and "eh" among its guesses, the checks on
    // repeats and on case below would prove nothing.
    ASSERT_TRUE(guesses.contains(QStringLiteral("the")) && guesses.contains(QStringLiteral("eh")))
        << guesses.join(u',').toStdString();

    const std::optional<QStringList> list = SpellingMod::GetSpellingSuggestionList("teh");
    ASSERT_TRUE(list);
    // Every dialect's corrections, in the database's order; "the" from the checker is a repeat,
    // "eh" differs in case and stays.
    QStringList corrections = list->mid(0, 2);
    // Sorted so that the comparison does not depend on the order in which the database returns the
    // rows. Capitals sort first, hence "Eh" before "the".
    corrections.sort();
    EXPECT_EQ(corrections, (QStringList { "Eh", "the" }));
    EXPECT_EQ(list->count(QStringLiteral("the")), 1);
    EXPECT_TRUE(list->contains(QStringLiteral("eh")));
    // Two corrections and all guesses, less the one repeated "the": five guesses would make a list
    // of 2 + 5 - 1 = 6.
    EXPECT_EQ(list->size(), 2 + guesses.size() - 1);
    EXPECT_EQ(list->last(), guesses.last()) << "a misspelt word: the last entry is a guess";
    // One log line per lookup, holding the word and the finished list joined by commas.
    EXPECT_EQ(logged(QStringLiteral("SpellingMod.GetSpellingSuggestionList search word = teh")),
        QStringList { QStringLiteral("SpellingMod.GetSpellingSuggestionList search word = teh "
                                     "result = ")
            + list->join(u',') });
}

// The marker "@correct@" stays the last entry even when the user has a correction for the word, so
// the verdict can still be read from the end of the list.
TEST_F(SpellingSuggestionTest, ACorrectWordStaysCorrectBehindTheUsersCorrections)
{
    useDatabase(QStringLiteral("INSERT INTO tbl_Spelling (error, correction) VALUES "
                               "('colour', 'color')"));
    EXPECT_EQ(
        SpellingMod::GetSpellingSuggestionList("colour"), (QStringList { "color", "@correct@" }));
    // Without a database the list is the checker's answer alone, and the missing log line shows
    // that no database lookup was made.
    facets::settingsLoading(main()).spellingDB.reset();
    log().clear();
    EXPECT_EQ(SpellingMod::GetSpellingSuggestionList("colour"),
        QStringList { QStringLiteral("@correct@") });
    EXPECT_TRUE(logged(QStringLiteral("SpellingMod.GetSpellingsFromDatabase")).isEmpty());
}

// The word is looked up in lower case, and a leading capital is put back on the correction for
// en-GB but not for de. "TEH" finds "teh" and gives "The", since only the first letter is raised,
// while "tEH" starts small and gives "the". Capitals stored inside a correction stay, as in
// "McGregor".
TEST_F(SpellingSuggestionTest, TheUsersCorrectionsAreFoundInLowerCaseAndReCasedForACapital)
{
    useDatabase(QStringLiteral(
        "INSERT INTO tbl_Spelling (error, correction) VALUES ('teh', 'the'), ('mcgreger', "
        "'McGregor'), ('don''t', 'do not'), ('o''neil', 'o''neill')"));
    const struct
    {
        const char *profile;
        const char *word;
        QStringList corrections;
    } cases[] = { { "en-GB", "teh", { "the" } }, { "en-GB", "Teh", { "The" } },
        { "en-GB", "TEH", { "The" } }, { "de", "Teh", { "the" } }, { "en-GB", "tEH", { "the" } },
        { "en-GB", "Mcgreger", { "McGregor" } }, { "en-GB", "don't", { "do not" } },
        { "en-GB", "O'Neil", { "O'neill" } }, { "en-GB", "cat", {} }, { "en-GB", "", {} } };
    for (const auto &c : cases) {
        // The profile decides on the re-casing, so it is set before each lookup.
        GlobalMod::state().appLanguage = QString::fromUtf8(c.profile);
        EXPECT_EQ(SpellingMod::GetSpellingsFromDatabase(QString::fromUtf8(c.word)), c.corrections)
            << c.profile << " " << c.word;
    }
}

TEST_F(SpellingSuggestionTest, ADamagedDatabaseIsLoggedAndGivesNoCorrection)
{
    // The database stays open and only its table goes, so the failure arises in the query and not
    // from a missing connection.
    useDatabase().ExecuteSQL(QStringLiteral("DROP TABLE tbl_Spelling"));
    EXPECT_EQ(SpellingMod::GetSpellingsFromDatabase("teh"), QStringList());
    EXPECT_EQ(log().failures(),
        QStringList { QStringLiteral("SpellingMod.GetSpellingsFromDatabase DB Error (1): no such "
                                     "table: tbl_Spelling") });
    // The checker's answer still makes the list.
    EXPECT_EQ(SpellingMod::GetSpellingSuggestionList("colour"),
        QStringList { QStringLiteral("@correct@") });
}

// Word's answer is split at "*" and added behind the user's corrections without repeats: "don't*do
// not*donut" adds two entries, as "don't" is there already. "@misspelt@" adds nothing, and the
// other markers become the last entry as they were written, capitals included.
TEST_F(SpellingSuggestionTest, WordsAnswersMakeTheList)
{
    // An empty correction would be an empty row among the suggestions: it is left out.
    useDatabase(QStringLiteral("INSERT INTO tbl_Spelling (error, correction) VALUES "
                               "('dont', 'don''t'), ('dont', '')"));
    lookuptest::ScriptedWord &word = runWord();
    SpellingMod::currentAppFocused = CurrentApplications::Word;
    const struct
    {
        const char *answer;
        // No value means that the lookup could not tell, which differs from an empty list. It
        // holds even though the database has a correction for the word.
        std::optional<QStringList> list;
    } cases[] = { { "@correct@", QStringList { "don't", "@correct@" } },
        { "@DUPLICATE@", QStringList { "don't", "@DUPLICATE@" } },
        { "don't*do not*donut", QStringList { "don't", "do not", "donut" } },
        { "@misspelt@", QStringList { "don't" } },
        // Word could not read the word's spelling errors, or the script stopped short.
        { "@unknown@", std::nullopt }, { "", std::nullopt } };
    for (const auto &c : cases) {
        // Changes the answer of the Word that is already running, so one scripted Word serves all
        // cases.
        word.answer = QString::fromUtf8(c.answer);
        EXPECT_EQ(SpellingMod::GetSpellingSuggestionList("dont"), c.list) << c.answer;
    }
    // With the user's corrections gone, the list shows what each marker contributes by itself.
    facets::settingsLoading(main()).spellingDB.reset();
    for (const char *marker : { "@correct@", "@duplicate@" }) {
        word.answer = QString::fromUtf8(marker);
        EXPECT_EQ(SpellingMod::GetSpellingSuggestionList("dont"), QStringList { marker });
    }
    word.answer = QStringLiteral("@misspelt@");
    // Misspelt without any suggestion is an empty list and not a missing one, so the word still
    // counts as wrong.
    EXPECT_EQ(SpellingMod::GetSpellingSuggestionList("dont"), QStringList());
}

TEST_F(SpellingSuggestionTest, AWordScriptThatCouldNotRunIsUnknownNeverCorrect)
{
    SpellingMod::currentAppFocused = CurrentApplications::Word;
    // Starts from a fresh script host in which Word has not been started.
    macos::setScriptHost(std::make_unique<macos::DocumentScriptHost>());
    // Word is not running.
    EXPECT_EQ(SpellingMod::GetSpellingList("teh", CurrentApplications::Word), std::nullopt);
    EXPECT_EQ(SpellingMod::GetSpellingSuggestionList("teh"), std::nullopt);
    // Word fails inside the script.
    lookuptest::ScriptedWord &word = runWord();
    // The failure has to win over the answer set next to it: "@correct@" must not come through
    // from a script that failed.
    word.fails = true;
    word.answer = QStringLiteral("@correct@");
    EXPECT_EQ(SpellingMod::GetSpellingList("teh", CurrentApplications::Word), std::nullopt);
    // Three failures: the direct call and the suggestion list while Word was not running, then the
    // call in which Word failed.
    EXPECT_EQ(log().failures().count(QStringLiteral("SpellingMod.GetSpellingList Error (1011): "
                                                    "Word could not check the spelling of the "
                                                    "word")),
        3);
}

// The lines that move the range belong to the script only when neither training nor a check of a
// word is under way. Each of the two states is enough to leave them out.
TEST_F(SpellingSuggestionTest, WordIsAskedWithTheScriptOfTheWordAndItsMovesAsTheSessionStands)
{
    lookuptest::ScriptedWord &word = runWord();
    word.answer = QStringLiteral("the");
    // A quote and a backslash in the word show that it reaches Word escaped, as either would
    // otherwise break the string in the script.
    const QString text = QStringLiteral("t\"e\\h");
    const struct
    {
        bool training;
        bool checking;
        bool moves;
    } cases[] = { { false, false, true }, { true, false, false }, { false, true, false } };
    for (const auto &c : cases) {
        facets::predictionTraining(main()).isTraining = c.training;
        SpellingMod::checkingAWord = c.checking;
        // Scripts add up over the calls, so they are cleared to let the count below speak for this
        // case.
        word.scripts.clear();
        EXPECT_EQ(
            SpellingMod::GetSpellingList(text, CurrentApplications::Word), QStringLiteral("the"));
        ASSERT_EQ(word.scripts.size(), 1u);
        // The application gets the top level trimmed, without the trim handler.
        QStringList expected;
        for (const QString &line : SpellingMod::WordSuggestionScript(text, c.moves)) {
            // The handler comes last in the script, so stopping at its first line leaves exactly
            // the top level.
            if (line == QLatin1String("on trim(someText)"))
                break;
            expected.append(line.trimmed());
        }
        EXPECT_EQ(word.scripts.front(), expected);
        // This line is one of those that move the range, so its presence tells which form of the
        // script was sent.
        EXPECT_EQ(
            word.scripts.front().contains(QStringLiteral("set behindpunct to false")), c.moves);
    }
}

// Word is asked only when it is the application concerned and the edition is not Nerida. Otherwise
// the answer comes from the system checker, in the same form: a marker, or guesses joined by "*".
TEST_F(SpellingSuggestionTest, ThePartnerEditionAndOtherApplicationsAskTheSystemChecker)
{
    lookuptest::ScriptedWord &word = runWord();
    word.answer = QStringLiteral("from Word");
    EXPECT_EQ(SpellingMod::GetSpellingList("colour", CurrentApplications::Pages),
        QStringLiteral("@correct@"));
    EXPECT_EQ(SpellingMod::GetSpellingList("colour", CurrentApplications::Other),
        QStringLiteral("@correct@"));
    // From here the edition alone makes the difference, as Word is still running with an answer
    // ready.
    App::shared().currentTarget = LectavoType::Nerida;
    const std::optional<QString> answer
        = SpellingMod::GetSpellingList("color", CurrentApplications::Word);
    ASSERT_TRUE(answer);
    EXPECT_TRUE(answer->split(u'*').contains(QStringLiteral("colour")));
    // Covers all the calls above: none of them sent a script to Word.
    EXPECT_TRUE(word.scripts.empty());
    // From now on the system checker fails, and that must give no value instead of "@correct@".
    macos::NSSpellCheckerMBS::setFaultHook([](const QString &) {
        return true;
    });
    EXPECT_EQ(SpellingMod::GetSpellingList("colour", CurrentApplications::Other), std::nullopt);
}

TEST_F(SpellingSuggestionTest, AllErrorsOfPagesUseTheGuessesGatheredForTheErrorShown)
{
    useDatabase(QStringLiteral("INSERT INTO tbl_Spelling (error, correction) VALUES "
                               "('thier', 'their')"));
    SpellingMod::currentAppFocused = CurrentApplications::Pages;
    SpellingMod::currentCheckMode = SpellingMod::CheckModes::SpellingAll;
    // Three errors, with indexes 0 to 2, and only the one at index 1 has guesses.
    SpellingMod::appleSpellCheckingErrors.resize(3);
    SpellingMod::appleSpellCheckingErrors[1].corrections = { "their", "there" };
    // No checker is asked: a failing one changes nothing.
    macos::NSSpellCheckerMBS::setFaultHook([](const QString &) {
        return true;
    });
    SpellingMod::checkAllIndex = 1;
    // The user's "their" comes first, and the same word among the gathered guesses is left out as
    // a repeat.
    EXPECT_EQ(SpellingMod::GetSpellingSuggestionList("thier"), (QStringList { "their", "there" }));
    // This error has no guesses, so the user's correction stands alone.
    SpellingMod::checkAllIndex = 2;
    EXPECT_EQ(SpellingMod::GetSpellingSuggestionList("thier"), QStringList { "their" });
    // One past the last error. The index is checked and logged, and the result is no value
    // although the database holds a correction for the word.
    SpellingMod::checkAllIndex = 3;
    EXPECT_EQ(SpellingMod::GetSpellingSuggestionList("thier"), std::nullopt);
    EXPECT_EQ(log().failures(),
        QStringList { QStringLiteral("SpellingMod.GetSpellingSuggestionList Error (1002): There is "
                                     "no spelling error 3") });
}

// The Word script, line for line: the lines that move the range around the selection, then
// every line. Beyond the lines that carry the word, it tells misspelt-without-suggestions
// ("@misspelt@") and unreadable errors ("@unknown@") from a script that never ran (no answer),
// and joins Word's suggestions whole, apostrophes and all.
struct ScriptLine
{
    // True for a line that appears only when the script is asked for with moves.
    bool moves;
    const char *text;
};
// The script writes the word over word 1 of the range, reads Word's errors and suggestions for it,
// and then undoes that one change. With moves the range first goes back a word, and once more past
// a line break, a space or end punctuation. behindpunct remembers the second step, so that the
// range's start is moved forward by as many words afterwards.
const ScriptLine kWordScript[] = {
    { false, "try" },
    { false, "  tell application \"Microsoft Word\"" },
    { false, "    set myRange to text object of selection" },
    { true, "    set behindpunct to false" },
    { true, "    if selection start of selection is not 0 then" },
    { true, "      set myRange to move start of range myRange by a word item count -1" },
    { true, "      if content of word 1 of myRange is return then" },
    { true, "        set myRange to move start of range myRange by a word item count -1" },
    { true, "        set behindpunct to true" },
    { true, "      end if" },
    { true, "      set lastword to content of word 1 of myRange" },
    { true,
        "      if length of lastword is equal to 1 and (lastword is \" \" or lastword is \".\"  or "
        "lastword is \"?\"  or lastword is \"!\") then" },
    { true, "        set myRange to move start of range myRange by a word item count -1" },
    { true, "        set behindpunct to true" },
    { true, "      end if" },
    { true, "    end if" },
    { false, "    set content of word 1 of myRange to \"say \\\"hi\\\" \\\\now \"" },
    { false, "    set errorsUnread to false" },
    { false, "    try" },
    { false, "      set sp1 to spelling errors of word 1 of myRange" },
    { false, "    on error" },
    { false, "      set sp1 to \"\"" },
    { false, "      set errorsUnread to true" },
    { false, "    end try" },
    { false, "    if (count of sp1) is greater than 0 then" },
    { false, "      set strtext to list of (text range spelling suggestions word 1 of myRange)" },
    { false, "    end if" },
    { true, "    set myRange to move start of range myRange by a word item count 1" },
    { true, "    if behindpunct is true then" },
    { true, "      set myRange to move start of range myRange by a word item count 1" },
    { true, "    end if" },
    { false, "    undo active document times 1" },
    { true, "    collapse range text object of selection direction collapse end" },
    { false, "    if errorsUnread is true then" },
    { false, "      set strtext to \"@unknown@\"" },
    { false, "    else if (count of sp1) = 0 then" },
    { false, "      set strtext to \"@correct@\"" },
    { false, "    else" },
    { false, "      if (count of strtext) is equal to 0 then" },
    { false, "        set strtext to \"@misspelt@\"" },
    { false, "        if selection start of selection is not 0 then" },
    { false, "          set myRange to move start of range myRange by a word item count -1" },
    { false, "          set previousWord to my trim(content of word 1 of myRange as text)" },
    { false, "          set currentWord to my trim(\"say \\\"hi\\\" \\\\now\")" },
    { false, "          if previousWord is equal to currentWord then" },
    { false, "            set strtext to \"@duplicate@\"" },
    { false, "          end if" },
    { false, "        end if" },
    { false, "      end if" },
    { false, "    end if" },
    { false, "    set txdl to AppleScript's text item delimiters" },
    { false, "    set AppleScript's text item delimiters to \"*\"" },
    { false, "    set strtext to strtext as text" },
    { false, "    set AppleScript's text item delimiters to txdl" },
    { false, "    return strtext" },
    { false, "  end tell" },
    { false, "end try" },
    { false, "on trim(someText)" },
    { false, "  repeat until someText does not start with \" \"" },
    { false, "    set someText to text 2 thru -1 of someText" },
    { false, "  end repeat" },
    { false, "  repeat until someText does not end with \" \"" },
    { false, "    set someText to text 1 thru -2 of someText" },
    { false, "  end repeat" },
    { false, "  return someText" },
    { false, "end trim" },
};

// The order of the verdicts matters. When the errors cannot be read, sp1 is set to an empty text,
// whose count of 0 would pass for "@correct@", so errorsUnread is tested first. The comparison
// with the previous word is reached only for an error without suggestions, and turns "@misspelt@"
// into "@duplicate@" if the two trimmed words are equal.
TEST_F(SpellingSuggestionTest, TheWordScriptIsWrittenLineForLine)
{
    // The word stands in two places of the script, so its quotes and its backslash must be escaped
    // in both.
    const QString word = QStringLiteral("say \"hi\" \\now");
    for (const bool moves : { true, false }) {
        QStringList expected;
        for (const ScriptLine &line : kWordScript) {
            // Without moves, the marked lines drop out and the rest keep their order.
            if (moves || !line.moves)
                expected.append(QString::fromUtf8(line.text));
        }
        const QStringList lines = SpellingMod::WordSuggestionScript(word, moves);
        EXPECT_EQ(lines, expected) << "moves " << moves;
        // It compiles in the program's script host.
        EXPECT_NO_THROW(macos::CompiledScriptSource(lines.join(u'\n')));
    }
}

// A round trip through three readers: the script host's literal, the applications' literal and a
// property's initial value. The samples include pairs that are easily confused, such as a line
// break and a backslash followed by the letter n.
TEST_F(SpellingSuggestionTest, AWordBecomesAScriptTextThatReadsBackAsTheWord)
{
    for (const char *word : { "teh", "", "say \"hi\"", "back\\slash", "\\\"", "don't", "end\"",
             "\\", "two\nlines", "\r\n", "a\rb", "tab\tbed", "\\n", "\"\n\"", "end\n" }) {
        const QString text = QString::fromUtf8(word);
        const QString literal = macos::scriptTextLiteral(text);
        // On one line of its source, read back whole by the host and by the applications.
        EXPECT_FALSE(literal.contains(u'\n') || literal.contains(u'\r')) << literal.toStdString();
        EXPECT_EQ(macos::scriptLiteral(literal).toString(), text) << literal.toStdString();
        EXPECT_EQ(docapps::wholeScriptLiteral(literal), std::optional<QString>(text))
            << literal.toStdString();
        EXPECT_NO_THROW(macos::CompiledScriptSource(QStringLiteral("set x to ") + literal)) << word;
        const macos::CompiledScriptSource property(QStringLiteral("property p : ") + literal);
        // Stops here if the property was not found, since the next line takes the first one.
        ASSERT_EQ(property.properties().size(), 1u);
        EXPECT_EQ(property.properties()[0].initialValue.toString(), text);
    }
}

// LoadSpellingInfo: what the check item holds and which of the session's steps follow.
struct LoadCase
{
    const char *what;
    CurrentApplications app;
    const char *word;  // copied text: the real checker's verdict; Word: its scripted answer
    // Used only in the Word cases. The others leave it empty, as the system checker decides there.
    const char *wordAnswer;
    bool highlight;
    int words;  // of the copied text, the word being the first
    bool grammar;  // the grammar option is shown and ticked
    bool isSpelling;
    bool isDuplicate;
    // Holds the expected suggestions, or one marker entry that tells the test to take them from
    // the checker itself.
    QStringList alternatives;
    // The session's steps in the order in which they must happen, each written as the recorded
    // call.
    QStringList calls;
    bool needToClose;
};

// GoogleTest finds this function by its name and the parameter's type, and prints a failing case
// by its description instead of as raw bytes.
void PrintTo(const LoadCase &c, std::ostream *os)
{
    *os << c.what;
}

// Joins the lookup fixture with GoogleTest's parameter access, so that GetParam() gives the case.
class LoadSpellingInfoTest : public LookupTest, public ::testing::WithParamInterface<LoadCase>
{ };

TEST_P(LoadSpellingInfoTest, TheVerdictFillsTheItemAndMovesTheSessionOn)
{
    const LoadCase &c = GetParam();
    SpellingMod::currentAppFocused = c.app;
    if (c.app == CurrentApplications::Word) {
        runWord().answer = QString::fromUtf8(c.wordAnswer);
        // The marking and the context go through the library, whose handlers this Word fails
        // inside their try blocks.
        facets::installedSoftware(main()).wordExists = true;
        facets::wordBridge(main()).InitWordAppleScript();
    }
    // The copied text is filled with "w0", "w1" and so on, because here only the number of words
    // matters: it decides whether the word being checked is the last one. The word itself is
    // passed to LoadSpellingInfo.
    for (int i = 0; i < c.words; ++i)
        SpellingMod::checkAnywhereTextArray.append(QStringLiteral("w%1").arg(i));
    SpellingMod::checkAnywhereText = SpellingMod::checkAnywhereTextArray.join(u' ');
    // Shown and ticked are set together, since the case's flag stands for both.
    facets::predictControls(main()).chkGrammarCheck.setVisible(c.grammar);
    facets::predictControls(main()).chkGrammarCheck.setValue(c.grammar);
    // Leftovers from an earlier word. The item starts with old suggestions and the opposite
    // verdict, so a value that is merely left alone fails the checks.
    item().alternativesSp = { "from before" };
    item().isSpelling = !c.isSpelling;

    // The item this word was loaded into; a walk on to the next word makes items of its own.
    const std::shared_ptr<SpellingMod::CheckItem> loaded = SpellingMod::currentCheckItem;
    // The checks below use the pointer kept above, because a correct word can move the session on
    // within this call.
    SpellingMod::LoadSpellingInfo(QString::fromUtf8(c.word), c.highlight);
    EXPECT_EQ(loaded->word, QString::fromUtf8(c.word));
    EXPECT_EQ(loaded->isSpelling, c.isSpelling);
    // A repeated word is marked in the session's own flag. The item just counts it as an error,
    // with no suggestions.
    EXPECT_EQ(SpellingMod::isDuplicateError, c.isDuplicate);
    QStringList alternatives = c.alternatives;
    if (alternatives == QStringList { "<the checker's guesses>" }) {
        // What the checker guesses depends on the system, so it is asked for the same word. If it
        // gives no value, "no answer" stands in the list and the comparison fails.
        alternatives = SpellingMod::GetMacSpellingCorrections(QString::fromUtf8(c.word))
                           .value_or(QStringList { "no answer" });
        ASSERT_FALSE(alternatives.isEmpty());
    }
    EXPECT_EQ(loaded->alternativesSp, alternatives);
    // Compared as a whole list, so an extra step or a changed order fails as well.
    EXPECT_EQ(SpellingMod::sessionCalls, c.calls)
        << SpellingMod::sessionCalls.join(u'|').toStdString();
    EXPECT_EQ(SpellingMod::needToClose, c.needToClose);
    EXPECT_TRUE(log().failures().isEmpty()) << log().failures().join(u'\n').toStdString();
}

// Shared by the case that expects this message and the test further down that rules it out, so
// both mean exactly the same call.
const QString kNoMistakes
    = QStringLiteral("PopupMessage(Spell check is complete, No mistakes found!, False, False)");

// An error ends in LoadCheckUI, after HighlightCurrentWord if colouring was asked for. A correct
// word is not coloured even then. In Word and Pages it leads to no further step, while copied text
// goes on: with 1 word the session ends, and with 2 it looks for the next error first.
INSTANTIATE_TEST_SUITE_P(Cases, LoadSpellingInfoTest,
    ::testing::Values(LoadCase { "misspelt without a suggestion, coloured first",
                          CurrentApplications::Word, "xq", "@misspelt@", true, 0, false, true,
                          false, {}, { "HighlightCurrentWord", "LoadCheckUI" }, false },
        LoadCase { "a repeated word", CurrentApplications::Word, "the", "@duplicate@", false, 0,
            false, true, true, {}, { "LoadCheckUI" }, false },
        LoadCase { "suggestions", CurrentApplications::Word, "teh", "the*ten", true, 0, false, true,
            false, { "the", "ten" }, { "HighlightCurrentWord", "LoadCheckUI" }, false },
        LoadCase { "correct in Word", CurrentApplications::Word, "the", "@correct@", true, 0, false,
            false, false, {}, {}, false },
        LoadCase { "correct in Pages", CurrentApplications::Pages, "colour", "", true, 0, false,
            false, false, {}, {}, false },
        LoadCase { "the correct last word of copied text", CurrentApplications::Other, "colour", "",
            true, 1, false, false, false, {},
            { "StopCheck(True)", "CompleteCheckAnywhere", kNoMistakes }, true },
        LoadCase { "the correct last word, then the grammar check", CurrentApplications::Other,
            "colour", "", false, 1, true, false, false, {},
            // The grammar check works on the copy before the end of the session pastes it
            // back and clears it.
            { "PopupMessage(Text check complete!, , False, False)", "CompleteCheckAnywhere",
                "StopCheck(True)", "CompleteCheckAnywhere" },
            true },
        LoadCase { "a correct word with more to come", CurrentApplications::Other, "colour", "",
            true, 2, true, false, false, {},
            { "FindNextSpellingError",
                "PopupMessage(End of Selection, Spell check is complete, False, False)",
                "StopCheck(True)", "CompleteCheckAnywhere" },
            false },
        LoadCase { "misspelt copied text", CurrentApplications::Other, "colur", "", false, 1, false,
            true, false, { "<the checker's guesses>" }, { "LoadCheckUI" }, false }));

// The counterpart of the case with one correct last word. The text is again finished with a
// correct word, but an error was shown before it, so the closing message must differ.
TEST_F(SpellingSuggestionTest, ACorrectLastWordAfterAnErrorShownEndsAtTheSelectionNotNoMistakes)
{
    SpellingMod::LaunchCheck(SpellingMod::CheckModes::SpellingAll, CurrentApplications::Other);
    SpellingMod::currentAppFocused = CurrentApplications::Other;
    SpellingMod::currentCheckMode = SpellingMod::CheckModes::SpellingAll;
    SpellingMod::checkAnywhereTextArray = { "colur", "colour" };
    SpellingMod::checkAnywhereText = SpellingMod::checkAnywhereTextArray.join(u' ');
    // The first word was shown to the user, who went on.
    item().word = QStringLiteral("colur");
    // Puts the first word before the user as an error. This is what separates the session from one
    // in which nothing was found.
    SpellingMod::LoadCheckUI();
    // Index 1 is the last of the two words, so nothing is left to look up after it.
    SpellingMod::checkAnywhereTextIndex = 1;
    // Forgets the steps of the preparation, so that those checked below come from the last word
    // alone.
    SpellingMod::sessionCalls.clear();
    SpellingMod::LoadSpellingInfo("colour", false);
    EXPECT_TRUE(SpellingMod::sessionCalls.contains(
        "PopupMessage(End of Selection, Spell check is complete, False, False)"))
        << SpellingMod::sessionCalls.join(u'|').toStdString();
    EXPECT_FALSE(SpellingMod::sessionCalls.contains(kNoMistakes));
}

TEST_F(SpellingSuggestionTest, ALookupThatCannotTellShowsNothingAndNeverEndsWithNoMistakes)
{
    SpellingMod::currentAppFocused = CurrentApplications::Other;
    SpellingMod::checkAnywhereTextArray = { "colour" };
    // Makes the real checker fail, so there is no verdict for the only word of the text.
    macos::NSSpellCheckerMBS::setFaultHook([](const QString &) {
        return true;
    });
    item().isSpelling = true;
    SpellingMod::LoadSpellingInfo("colour", true);
    // The word is put into the item even without a verdict, while the suggestions stay empty.
    EXPECT_EQ(item().word, QStringLiteral("colour"));
    EXPECT_TRUE(item().alternativesSp.isEmpty());
    // The user hears why, and the session ends without "No mistakes found!".
    EXPECT_EQ(SpellingMod::sessionCalls,
        (QStringList { "PopupMessage(" + App::strSpellingNotChecked() + ", , False, False)",
            "StopCheck(True)", "CompleteCheckAnywhere" }));
    // Differs from a correct last word, which sets this flag when it ends the session.
    EXPECT_FALSE(SpellingMod::needToClose);
    EXPECT_TRUE(log().failures().contains(QStringLiteral(
        "SpellingMod.LoadSpellingInfo Error (1011): The spelling of the word could not be "
        "checked; the check ends")));

    // The checker still fails here, yet the missing item is the one failure logged, so the call
    // ends on it before any lookup is reported.
    SpellingMod::currentCheckItem.reset();
    log().clear();
    SpellingMod::LoadSpellingInfo("colour", true);
    EXPECT_EQ(log().failures(),
        QStringList { QStringLiteral("SpellingMod.LoadSpellingInfo Error (1001): There is no "
                                     "current check item") });
}

}  // namespace
