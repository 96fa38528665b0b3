// Import of a word list into a new prediction dictionary through the input window's real
// Import button: lists in several encodings and line ends, read back from the new file
// through a connection of the case's own; the names a taken name gets; and what the user
// is told when the import cannot be done.
#include "app/prediction/PredictionDictionaryFixture.h"
#include "core/App.h"
#include "core/GlobalMod.h"
#include "core/LaunchFacet.h"
#include "mainwindow/LayoutPredict.h"
#include "mainwindow/PredictionSettingsFacet.h"
#include "platform/framework/OpenFileDialog.h"
#include "platform/framework/SpecialFolder.h"
#include "platform/framework/WindowInstance.h"
#include "prediction/PredictionDictionariesFacet.h"
#include "prediction/WordInputFiles.h"
#include "prediction/frmInput.h"

#include <QStringEncoder>
#include <QTimer>

#include <sqlite3.h>

#include <functional>

namespace {

using LectavoMod::InputTypes;
using predicttest::PredictionDictionaryTest;

// Drives the input window as a user would, with the two dialogs answered by the fixture. The file
// dialog hands back whatever `picked` holds and keeps a copy of each request in `asked`; message
// boxes put their text in `messages`. A case writes its list with `list()`, which also picks it,
// calls `import()`, then reads the new dictionary file, the chooser and the log. `everyTurn()`
// lets a case act in the middle of an import, because the event loop runs while the button's press
// is still being handled.
class WordListImportTest : public PredictionDictionaryTest
{
protected:
    // Gives each case a profile that already holds "base" and "Animals", so that a list of either
    // name meets a taken one. The dictionaries are made before load(), so that they exist when the
    // settings are read.
    void SetUp() override
    {
        PredictionDictionaryTest::SetUp();
        makeDictionary(dictionary(QStringLiteral("base")), { "basic" });
        makeDictionary(dictionary(QStringLiteral("Animals")), { "cat" });
        load();
        facets::launch(main()).loading = false;
        fw::setMessageDialogResponder([this](const fw::MessageDialog &d, fw::DesktopWindow *) {
            messages << d.Message;
            // A refusal shows over the window, back for another try; the note of lines left
            // out of a finished import stands alone.
            if (d.IconType == fw::MessageDialog::IconTypes::Caution) {
                // existing() is asked first, so a missing window fails the check instead of being
                // dereferenced. It is an EXPECT because an ASSERT returns without a value and
                // would not compile in a lambda that must return a button.
                EXPECT_TRUE(frmInput::existing() && frmInput::existing()->Visible())
                    << "the window is back when the user is told";
            }
            return fw::MessageDialog::Buttons::Action;
        });
        // The dialog is copied, so a case can look at its title, filter and folder after the
        // import is over.
        fw::setOpenFileDialogResponder([this](const fw::OpenFileDialog &d) {
            asked.push_back(d);
            return picked;
        });
    }
    void TearDown() override
    {
        // The timer goes first: its call may hold references to locals of the test body, which has
        // already ended here, so one more turn of the event loop would touch dead variables.
        turn.reset();
        fw::setOpenFileDialogResponder(nullptr);
        // The window is dropped while the base fixture is still up, so that the next case starts
        // with a new one.
        fw::WindowInstance<frmInput>::reset();
        PredictionDictionaryTest::TearDown();
    }
    QString dictionary(const QString &name)
    {
        return profile(QStringLiteral("Prediction/") + name + QStringLiteral(".db"));
    }
    // A word-list file of these bytes, to be picked in the dialog.
    QString list(const QString &name, const QByteArray &bytes)
    {
        QDir().mkpath(path(QStringLiteral("lists")));
        const QString file = path(QStringLiteral("lists/") + name);
        QFile f(file);
        // EXPECT and not ASSERT, since a function that returns a value cannot hold an ASSERT.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        // Writing a list also picks it, so the next import() takes this file. A case that wants a
        // missing file or a cancel sets `picked` itself.
        picked = fw::FolderItem(file);
        return file;
    }
    // Opens the window for a new dictionary and presses its Import button. The press returns when
    // the import is over, however many turns of the event loop it took, so callers can check
    // results at once. A call set up by everyTurn() runs inside this press.
    frmInput &import()
    {
        frmInput::OpenForNewPredictionDictionary();
        frmInput &w = frmInput::get();
        w.btnOther.Press();
        return w;
    }
    // Takes the list by value, so the caller's stays as it was. Both sides of a comparison go
    // through it, which keeps the order of rows in the database out of the check.
    static QStringList sorted(QStringList words)
    {
        words.sort();
        return words;
    }
    // Every entry of the "Prediction" folder, hidden ones and those being filled included.
    QStringList folderEntries()
    {
        return QDir(profile(QStringLiteral("Prediction")))
            .entryList(
                QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }
    // Bytes of a fixed pseudo-random sequence.
    static QByteArray randomBytes(int count, quint32 seed)
    {
        QByteArray out;
        quint32 x = seed;
        for (int i = 0; i < count; ++i) {
            // Unsigned arithmetic wraps at 32 bits, so a seed gives the same bytes on each run and
            // platform. Seed 1 first gives 1664525 + 1013904223 = 1015568748.
            x = x * 1664525u + 1013904223u;
            // The top byte is used because the low bits of such a generator repeat after a short
            // period. For 1015568748 it is 60, the character "<".
            out.append(char(x >> 24));
        }
        return out;
    }
    // Calls fn at every turn of the event loop until it returns false or the case has ended:
    // a zero timer of Qt's fires once a turn (a call that posted itself again would keep one
    // turn going for ever).
    void everyTurn(std::function<bool()> fn)
    {
        // A second call replaces the timer of the first, so one watcher runs at a time. It must be
        // set up before import(), whose press does not return until the import has ended.
        turn = std::make_unique<QTimer>();
        turn->setInterval(0);
        // fn is copied into the connection and lives as long as the timer, but what it captured by
        // reference does not. When fn returns false the timer is stopped and not destroyed, since
        // destroying it here would free the lambda that is still running.
        QObject::connect(turn.get(), &QTimer::timeout, [this, fn] {
            if (!fn())
                turn->stop();
        });
        turn->start();
    }

    std::unique_ptr<QTimer> turn;  // of everyTurn; its calls hold the case's locals
    // The answer to the next file dialog; an empty item stands for a cancel.
    fw::FolderItem picked;
    std::vector<fw::OpenFileDialog> asked;
    // Texts shown so far, in order. They pile up within a case, so loops that expect a message
    // clear them on each round.
    QStringList messages;
};

TEST_F(WordListImportTest, ListsInEveryEncodingAndLineEndBecomeAChosenDictionary)
{
    struct Case
    {
        const char *what;
        QString file;
        QByteArray bytes;
        QString name;
        QStringList words;
    };
    // The encoder writes its mark at the start of its output, so it serves for one list here; a
    // second encode() on the same object would go on without a mark.
    QStringEncoder utf16(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    const QString swedish = QString::fromUtf8(
        "smörgås\nsjö\nkärlek\nhäst\nöga\nårstid\nfågelsång\n  väg  \nbröd\nmjölk\nsmörgås\n");
    // The words expected show the rules: blanks around a word are trimmed, empty lines dropped,
    // exact repeats stored once, and case kept apart. "oak, birch, elm, Oak, oak" gives four
    // words, the last line counting though no line end follows it. The Swedish list has eleven
    // lines and ten words, as "smörgås" comes twice.
    const Case cases[] = {
        { "UTF-16 with a byte-order mark", QStringLiteral("Birds.txt"),
            utf16.encode(QStringLiteral("robin\r\n  owl\t\r\nice cream\r\n\r\ndon't\r\nRobin")),
            QStringLiteral("Birds"), { "Robin", "don't", "ice cream", "owl", "robin" } },
        { "Latin-1", QStringLiteral("Svenska.txt"), swedish.toLatin1(), QStringLiteral("Svenska"),
            QString::fromUtf8("smörgås sjö kärlek häst öga årstid fågelsång väg bröd mjölk")
                .split(u' ') },
        { "UTF-8 with CR LF and a byte-order mark", QStringLiteral("Trees.txt"),
            QByteArray("\xEF\xBB\xBFoak\r\nbirch\r\n\r\n  elm  \r\nOak\r\noak"),
            QStringLiteral("Trees"), { "Oak", "birch", "elm", "oak" } },
        { "a name that is taken gets a number", QStringLiteral("Animals.txt"), QByteArray("dog\n"),
            QStringLiteral("Animals [1]"), { "dog" } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        list(c.file, c.bytes);
        frmInput &w = import();
        EXPECT_TRUE(messages.isEmpty());
        EXPECT_TRUE(w.isClosed());
        EXPECT_EQ(sorted(wordsIn(dictionary(c.name))), sorted(c.words));
        EXPECT_EQ(facets::predictControls(main()).cboDictionaryName.SelectedRowText(), c.name);
        // ASSERT, because the next check dereferences the subject.
        ASSERT_TRUE(facets::predictionDictionaries(main()).predictDBSubject);
        EXPECT_EQ(facets::predictionDictionaries(main()).predictDBSubject->DatabaseFile().Name(),
            c.name + QStringLiteral(".db"));
    }
    // "Animals.txt" went into "Animals [1]"; the dictionary that had the name keeps its one word.
    EXPECT_EQ(wordsIn(dictionary(QStringLiteral("Animals"))), QStringList { "cat" });
}

TEST_F(WordListImportTest, TheDialogAsksForPlainTextWhereTheLastListWas)
{
    list(QStringLiteral("Birds.txt"), "robin\n");
    import();
    // ASSERT on the count, because the lines below index into `asked`.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].Title, QStringLiteral("Import"));
    EXPECT_EQ(asked[0].Filter, QStringLiteral("txt"));
    EXPECT_TRUE(asked[0].AllowAnyFile);
    EXPECT_EQ(asked[0].InitialFolder, fw::SpecialFolder::Documents()) << "nothing stored yet";
    // The folder remembered is the one that holds the picked file, and the second import below
    // starts from it.
    EXPECT_EQ(facets::predictionSettings(main()).predictionFileInputDirectory,
        fw::FolderItem(path(QStringLiteral("lists"))));

    list(QStringLiteral("Fish.txt"), "cod\n");
    import();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1].InitialFolder, fw::FolderItem(path(QStringLiteral("lists"))));

    // This folder is never made, so the stored value points nowhere and the dialog must fall back
    // to Documents. The value stays a plain setting until the next import overwrites it.
    facets::predictionSettings(main()).predictionFileInputDirectory
        = fw::FolderItem(path(QStringLiteral("gone")));
    list(QStringLiteral("Trees.txt"), "oak\n");
    import();
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[2].InitialFolder, fw::SpecialFolder::Documents()) << "a folder that is gone";
}

TEST_F(WordListImportTest, ABasicNamedListNeverBecomesTheBasicDictionary)
{
    // Also where the profile has no basic dictionary of its own: "base.db" would become it.
    for (const bool withBasic : { true, false }) {
        SCOPED_TRACE(withBasic);
        if (!withBasic) {
            // The first round left "BASE [1]" chosen. Another dictionary is chosen before that
            // file is deleted, so that the one in use is not pulled away.
            facets::predictControls(main()).cboDictionaryName.chooseRow(
                rowOf(QStringLiteral("Animals")));
            ASSERT_TRUE(QFile::remove(dictionary(QStringLiteral("base"))));
            // Without this the second round would find "BASE [1]" taken and could not end at the
            // same name.
            QFile::remove(dictionary(QStringLiteral("BASE [1]")));
        }
        // Upper case on purpose: the name must count as the basic one whatever its case, and gets
        // its number even in the round where no "base.db" exists.
        list(QStringLiteral("BASE.txt"), "extra\n");
        EXPECT_TRUE(import().isClosed());
        EXPECT_EQ(wordsIn(dictionary(QStringLiteral("BASE [1]"))), QStringList { "extra" });
        EXPECT_EQ(facets::predictControls(main()).cboDictionaryName.SelectedRowText(),
            QStringLiteral("BASE [1]"));
        if (withBasic)
            EXPECT_EQ(wordsIn(dictionary(QStringLiteral("base"))), QStringList { "basic" });
        else
            EXPECT_FALSE(QFileInfo::exists(dictionary(QStringLiteral("base"))));
    }
}

TEST_F(WordListImportTest, WhenEveryNumberIsTakenNothingIsMergedAndTheUserIsTold)
{
    // Together with the plain "Animals" from SetUp this takes each name the import may try, from
    // no number up to [100].
    for (int n = 1; n <= 100; ++n)
        makeDictionary(dictionary(QStringLiteral("Animals [%1]").arg(n)), { "taken" });
    // Read after the hundred files are made, so that the comparison below shows just what the
    // import did.
    const QStringList before = QDir(profile(QStringLiteral("Prediction"))).entryList(QDir::Files);
    list(QStringLiteral("Animals.txt"), "dog\n");
    frmInput &w = import();
    EXPECT_EQ(messages, QStringList { QStringLiteral("This file already exists!") });
    EXPECT_FALSE(w.isClosed());
    EXPECT_TRUE(w.Visible());
    EXPECT_EQ(wordsIn(dictionary(QStringLiteral("Animals"))), QStringList { "cat" });
    // The last name tried is the likeliest to be written into by mistake, so its content is
    // checked too.
    EXPECT_EQ(wordsIn(dictionary(QStringLiteral("Animals [100]"))), QStringList { "taken" });
    EXPECT_EQ(QDir(profile(QStringLiteral("Prediction"))).entryList(QDir::Files), before);
}

TEST_F(WordListImportTest, ANameWithNoRoomForItsNumberIsRefusedBeforeAnythingIsMade)
{
    // Free as it stands, but with " [100]" and ".db" it would pass the 255 bytes of a file name.
    const QString base(248, u'w');
    // The sums: 248 + 4 for ".txt" is 252, so the list itself can be written. 248 + 3 for ".db" is
    // 251 and would fit, but 248 + 6 + 3 is 257, over the 255 allowed. The name is refused though
    // no number is needed yet.
    list(base + QStringLiteral(".txt"), "dog\n");
    const QStringList before = QDir(profile(QStringLiteral("Prediction"))).entryList(QDir::Files);
    frmInput &w = import();
    EXPECT_EQ(messages,
        QStringList { QStringLiteral("This name is too long. Please choose a shorter one.") });
    EXPECT_FALSE(w.isClosed());
    EXPECT_EQ(QDir(profile(QStringLiteral("Prediction"))).entryList(QDir::Files), before);
}

TEST_F(WordListImportTest, AListThatCannotBeReadIsToldAndMakesNothing)
{
    const QStringList before = QDir(profile(QStringLiteral("Prediction"))).entryList(QDir::Files);
    // `picked` is set by hand, since list() would create the file. The folder is made and the file
    // is not, so the failure comes from the reading.
    picked = fw::FolderItem(path(QStringLiteral("lists/Missing.txt")));
    QDir().mkpath(path(QStringLiteral("lists")));
    frmInput &w = import();
    EXPECT_EQ(messages, QStringList { QStringLiteral("The word list could not be imported.") });
    EXPECT_TRUE(w.Visible());
    EXPECT_FALSE(w.isClosed());
    EXPECT_EQ(QDir(profile(QStringLiteral("Prediction"))).entryList(QDir::Files), before);
    EXPECT_EQ(facets::predictionSettings(main()).predictionFileInputDirectory,
        fw::FolderItem(path(QStringLiteral("lists"))))
        << "the folder is kept before the reading";
}

TEST_F(WordListImportTest, ACancelMakesNothingAndLeavesTheWindowHidden)
{
    const fw::FolderItem last = facets::predictionSettings(main()).predictionFileInputDirectory;
    const QStringList before = QDir(profile(QStringLiteral("Prediction"))).entryList(QDir::Files);
    // An empty item is what the dialog gives back when the user cancels.
    picked = fw::FolderItem();
    frmInput &w = import();
    EXPECT_FALSE(w.isClosed());
    // The window hides while the file dialog is up. After a cancel it stays hidden but not closed,
    // unlike after a refusal, where it comes back.
    EXPECT_FALSE(w.Visible());
    EXPECT_EQ(facets::predictionSettings(main()).predictionFileInputDirectory, last);
    EXPECT_EQ(QDir(profile(QStringLiteral("Prediction"))).entryList(QDir::Files), before);

    // The next opener shows the same window again.
    frmInput::OpenForNewPredictionDictionary();
    // Compares addresses: the opener must bring back the hidden window, not build a second one.
    EXPECT_EQ(&frmInput::get(), &w);
    EXPECT_TRUE(w.Visible());
}

TEST_F(WordListImportTest, AFileThatIsNoTextIsRefusedWithAMessageAndMakesNothing)
{
    struct Case
    {
        const char *what;
        QByteArray bytes;
    };
    QByteArray noNul = randomBytes(60, 7);
    // With the NULs gone, the refusal of this case has to rest on something other than a NUL byte.
    noNul.replace('\0', '\x01');
    // Arrays with a NUL inside are given their length, as the constructor would otherwise stop at
    // the first one: "apple\nbanana\0\ncherry\n" is 6 + 6 + 1 + 1 + 7 = 21 bytes. In the marked
    // case 0xC3 opens a two-byte sequence that 0x28 cannot finish. The mark is a literal of its
    // own because the "a" of "apple" would be read as one more hex digit.
    const Case cases[] = {
        { "random bytes", randomBytes(4096, 1) },
        { "a few random bytes without a NUL", noNul },
        { "text with a NUL byte", QByteArray("apple\nbanana\0\ncherry\n", 21) },
        { "UTF-8 by its mark with a byte that is no UTF-8",
            QByteArray("\xEF\xBB\xBF"
                       "apple\n\xC3\x28pear\n") },
        { "an archive", QByteArray("PK\x03\x04\x14\x00\x06\x00", 8) + randomBytes(500, 3) },
        { "control characters between letters", QByteArray("a\x01\x02\x03\x04\x05\x06") },
    };
    const QString chosen = facets::predictControls(main()).cboDictionaryName.SelectedRowText();
    // Hidden entries and half-filled files count here, so a temporary file left by a refusal would
    // show.
    const QStringList before = folderEntries();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Messages and log are emptied on each round, so the checks for exactly one entry speak of
        // this list alone.
        messages.clear();
        log().clear();
        list(QStringLiteral("Junk.txt"), c.bytes);
        frmInput &w = import();
        EXPECT_EQ(messages,
            QStringList { QStringLiteral("This file is not plain text. Save the word list as a "
                                         "plain text file (.txt) and import it again.") });
        EXPECT_TRUE(w.Visible());
        EXPECT_FALSE(w.isClosed());
        EXPECT_EQ(folderEntries(), before);
        // ASSERT, because the next check reads the first entry; the log is joined into the output
        // to show what came instead.
        ASSERT_EQ(log().failures().size(), 1) << log().failures().join(u'\n').toStdString();
        EXPECT_TRUE(log().failures()[0].startsWith(
            QStringLiteral("frmInput.btnOther.Pressed Error (1004): “Junk.txt” ")))
            << log().failures()[0].toStdString();
        EXPECT_EQ(facets::predictControls(main()).cboDictionaryName.SelectedRowText(), chosen);
    }
}

TEST_F(WordListImportTest, LinesEndAtAnyLineEndAndLinesThatCanBeNoWordAreLeftOutAndCounted)
{
    struct Case
    {
        const char *what;
        QString file;
        QByteArray bytes;
        QStringList words;
        int leftOut;
    };
    // Neither encoder is asked for a mark, so the import has to tell the byte order from the text
    // itself.
    QStringEncoder le(QStringEncoder::Utf16LE);
    QStringEncoder be(QStringEncoder::Utf16BE);
    // One hundred characters is the longest word taken; the 101 letters "b" below are one too
    // many.
    const QString hundred(100, u'a');
    QString faces;
    // Each face is one character but four bytes in UTF-8 and two units in a QString. A hundred of
    // them make a size() of 200, so a limit counted in QString units would wrongly drop the line.
    for (int i = 0; i < 100; ++i)
        faces += QString::fromUtf8("\xF0\x9F\x98\x80");
    // `leftOut` counts lines that held something unusable; empty lines, as in "birch\r\r", are not
    // counted. "Odd.txt" loses four: the 101 letters, the word with \x01, the one with a tab
    // inside, and the 10000 letters. "Faces.txt" loses the line with "!" as its 101st character,
    // and its mark must not become part of the first word.
    const Case cases[] = {
        { "carriage returns alone", QStringLiteral("Trees.txt"),
            QByteArray("oak\rbirch\r\r  elm\r"), { "birch", "elm", "oak" }, 0 },
        { "every kind of line end", QStringLiteral("Fish.txt"),
            QByteArray("cod\r\nling\nhake\rsole"), { "cod", "hake", "ling", "sole" }, 0 },
        { "UTF-16 little-endian without a mark", QStringLiteral("Birds.txt"),
            le.encode(QStringLiteral("robin\nowl\r\nwren")), { "owl", "robin", "wren" }, 0 },
        { "UTF-16 big-endian without a mark", QStringLiteral("Moths.txt"),
            be.encode(QStringLiteral("luna\natlas")), { "atlas", "luna" }, 0 },
        { "too long, or holding control characters", QStringLiteral("Odd.txt"),
            (QStringLiteral("fine\n") + hundred + u'\n' + QString(101, u'b')
                + QStringLiteral("\nbad\x01word\ntab\tinside\n") + QString(10000, u'c'))
                .toUtf8(),
            { "fine", hundred }, 4 },
        { "a hundred characters beyond the first plane", QStringLiteral("Faces.txt"),
            QByteArray("\xEF\xBB\xBF") + (faces + u'\n' + faces + QStringLiteral("!")).toUtf8(),
            { faces }, 1 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        log().clear();
        list(c.file, c.bytes);
        frmInput &w = import();
        EXPECT_TRUE(w.isClosed());
        // Cuts the four characters of ".txt": "Trees.txt" gives the dictionary "Trees".
        const QString name = c.file.chopped(4);
        EXPECT_EQ(sorted(wordsIn(dictionary(name))), sorted(c.words));
        EXPECT_EQ(facets::predictControls(main()).cboDictionaryName.SelectedRowText(), name);
        // A list taken whole is silent, both to the user and in the log. One with lines left out
        // still ends as a chosen dictionary, with one message and one log entry that give the same
        // count.
        if (c.leftOut == 0) {
            EXPECT_TRUE(messages.isEmpty());
            EXPECT_TRUE(log().failures().isEmpty()) << log().failures().join(u'\n').toStdString();
        } else {
            EXPECT_EQ(messages,
                QStringList { QStringLiteral("Lines left out of the dictionary: %1. Each was "
                                             "longer than 100 characters or held characters "
                                             "that are not text.")
                                  .arg(c.leftOut) });
            ASSERT_EQ(log().failures().size(), 1);
            EXPECT_TRUE(log().failures()[0].startsWith(
                QStringLiteral("frmInput.btnOther.Pressed Error (22): %1 lines of “%2” were "
                               "left out")
                    .arg(c.leftOut)
                    .arg(c.file)))
                << log().failures()[0].toStdString();
        }
    }
}

TEST_F(WordListImportTest, AnImportThatFailsLeavesNoDictionaryBehind)
{
    // Another connection reads the dictionary being filled, so that its commit cannot be done.
    QString words;
    // Long enough for the import to give way to the event loop before it is done, which the call
    // below needs to find the half-filled file.
    for (int i = 0; i < 5000; ++i)
        words += QStringLiteral("word%1\n").arg(i);
    list(QStringLiteral("Locked.txt"), words.toUtf8());
    const QStringList before = folderEntries();
    sqlite3 *reader = nullptr;
    everyTurn([&] {
        // The import fills "Locked.db.importing"; as long as that file is not there, the call asks
        // for another turn.
        const QString filling = dictionary(QStringLiteral("Locked")) + QStringLiteral(".importing");
        if (!QFileInfo::exists(filling))
            return true;
        EXPECT_EQ(
            sqlite3_open_v2(filling.toUtf8().constData(), &reader, SQLITE_OPEN_READONLY, nullptr),
            SQLITE_OK);
        // BEGIN alone takes no lock in SQLite; the SELECT takes a shared one, and the open
        // transaction keeps it after the statement ends. The import can go on writing but cannot
        // get the exclusive lock it needs to commit.
        EXPECT_EQ(sqlite3_exec(reader, "BEGIN; SELECT COUNT(*) FROM sqlite_master;", nullptr,
                      nullptr, nullptr),
            SQLITE_OK);
        return false;
    });
    frmInput &w = import();
    // Still null means that the call never met the file, and then the checks below would say
    // nothing about a blocked commit.
    ASSERT_NE(reader, nullptr) << "the import never let the event loop run";
    // Closing ends the open transaction and lets go of the lock and the file.
    sqlite3_close(reader);
    EXPECT_EQ(messages, QStringList { QStringLiteral("The word list could not be imported.") });
    EXPECT_TRUE(w.Visible());
    EXPECT_FALSE(w.isClosed());
    EXPECT_EQ(folderEntries(), before);
    EXPECT_FALSE(rows().contains(QStringLiteral("Locked")));
    // The user gets a general message; the log must hold an entry for the failure as well.
    EXPECT_FALSE(failuresOf("frmInput.btnOther.Pressed").isEmpty());
}

TEST_F(WordListImportTest, WhatAKilledImportLeftIsClearedAndNeverListed)
{
    // A killed import leaves the file it was filling, under a name the chooser does not list.
    QDir().mkpath(profile(QStringLiteral("Prediction")));
    // Exactly the file that an import of "Birds.txt" fills, so the import below has to get past
    // content that is no database.
    QFile stale(dictionary(QStringLiteral("Birds")) + QStringLiteral(".importing"));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("half a database");
    stale.close();
    facets::predictionDictionaries(main()).LoadPredictionFilenames();
    // Looked up with and without ".db", since cutting just the last ending from the file's name
    // would list it as "Birds.db".
    EXPECT_FALSE(rows().contains(QStringLiteral("Birds.db")));
    EXPECT_FALSE(rows().contains(QStringLiteral("Birds")));

    list(QStringLiteral("Birds.txt"), "robin\nwren\n");
    EXPECT_TRUE(import().isClosed());
    EXPECT_EQ(wordsIn(dictionary(QStringLiteral("Birds"))), QStringList({ "robin", "wren" }));
    // The QFile is closed but still knows its path, which is all that is used here.
    EXPECT_FALSE(QFileInfo::exists(stale.fileName()));
    EXPECT_TRUE(folderEntries().filter(QStringLiteral(".importing")).isEmpty());
}

// Imports killed under other names leave their files (28-57 MB) and journals too: the next
// start (the settings' load) clears them, and so does the next import of any list. The real
// dictionaries, one whose own name ends in ".db.importing" among them, and a link stay.
TEST_F(WordListImportTest, WhatKilledImportsOfOtherNamesLeftIsClearedAtTheNextStartOrImport)
{
    const QString folder = profile(QStringLiteral("Prediction"));
    const auto write = [&](const QString &name) {
        QFile f(folder + u'/' + name);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("half a database");
    };
    // dictionary() adds ".db", so the file is "Notes.db.importing.db": a finished dictionary whose
    // name merely contains the ending of an unfinished one.
    makeDictionary(dictionary(QStringLiteral("Notes.db.importing")), { "note" });
    // The link's name does end like a leftover, so it is its being a link that must save it, along
    // with the dictionary it points to.
    ASSERT_TRUE(QFile::link(
        dictionary(QStringLiteral("Animals")), folder + QStringLiteral("/Link.db.importing")));
    const QStringList kept = folderEntries();
    // Three shapes to clear: a half-filled file, its SQLite journal, and a file under a numbered
    // name.
    const QStringList leftovers { QStringLiteral("Fish.db.importing"),
        QStringLiteral("Fish.db.importing-journal"), QStringLiteral("Trees [1].db.importing") };
    const struct
    {
        const char *when;
        std::function<void()> act;
    } cases[] = {
        { "the next start",
            [&] {
                load();
            } },
        { "the next import",
            [&] {
                list(QStringLiteral("Birds.txt"), "robin\nwren\n");
                EXPECT_TRUE(import().isClosed());
                EXPECT_EQ(
                    wordsIn(dictionary(QStringLiteral("Birds"))), QStringList({ "robin", "wren" }));
                // Removed so that the folder can be compared with `kept`, which was listed before
                // "Birds" existed.
                QFile::remove(dictionary(QStringLiteral("Birds")));
            } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.when);
        // Written anew on each round, since the round before has cleared them.
        for (const QString &name : leftovers)
            write(name);
        c.act();
        // One comparison for both sides of the rule: the leftovers are gone, and nothing that
        // should stay went with them.
        EXPECT_EQ(folderEntries(), kept);
        EXPECT_EQ(
            wordsIn(dictionary(QStringLiteral("Notes.db.importing"))), QStringList({ "note" }));
        EXPECT_EQ(wordsIn(dictionary(QStringLiteral("Animals"))), QStringList({ "cat" }));
    }
}

// A load of the settings while an import fills its file (a profile's reload) leaves it alone.
TEST_F(WordListImportTest, TheFileAnImportFillsIsNotClearedWhileItIsFilled)
{
    QString words;
    for (int i = 0; i < 5000; ++i)
        words += QStringLiteral("word%1\n").arg(i);
    list(QStringLiteral("Long.txt"), words.toUtf8());
    const QString filling = dictionary(QStringLiteral("Long")) + QStringLiteral(".importing");
    bool cleared = false;
    everyTurn([&] {
        if (!QFileInfo::exists(filling))
            return true;
        // Runs in the middle of the import, when the file looks just like one left by a killed
        // import. The result is the number of files cleared, so more than zero would mean that the
        // import lost its file.
        cleared = wordinput::clearUnfinishedImports(
                      fw::FolderItem(profile(QStringLiteral("Prediction"))))
            > 0;
        return false;
    });
    EXPECT_TRUE(import().isClosed());
    EXPECT_FALSE(cleared);
    EXPECT_EQ(wordsIn(dictionary(QStringLiteral("Long"))).size(), 5000);
}

TEST_F(WordListImportTest, ALongListIsImportedInSlicesWhileTheProgramAnswers)
{
    QString words;
    for (int i = 0; i < 20000; ++i)
        words += QStringLiteral("word%1\n").arg(i);
    list(QStringLiteral("Long.txt"), words.toUtf8());
    const QString filling = dictionary(QStringLiteral("Long")) + QStringLiteral(".importing");
    // Turns that found the half-filled file, thus turns taken inside the import and not before or
    // after it.
    int turnsDuringTheImport = 0;
    everyTurn([&] {
        if (QFileInfo::exists(filling)) {
            ++turnsDuringTheImport;
            // The final name must not appear while words are still being added, so a half-filled
            // dictionary is never met under its real name.
            EXPECT_FALSE(QFileInfo::exists(dictionary(QStringLiteral("Long"))));
            // Another window's opener meanwhile must not take the window from its import.
            frmInput::OpenForPredictionWord();
            // The opener for a single word is turned away: the window keeps its mode and stays
            // hidden until the import is done.
            EXPECT_EQ(frmInput::get().inputType, InputTypes::NewPredictionDictionary);
            EXPECT_FALSE(frmInput::get().Visible());
        }
        // Goes on to the end, so that the turns are counted over the whole import; the timer is
        // dropped in TearDown.
        return true;
    });
    frmInput &w = import();
    // A low floor, so the check does not hang on the speed of the machine.
    EXPECT_GE(turnsDuringTheImport, 5) << "the event loop ran too seldom during the import";
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(w.isClosed());
    EXPECT_EQ(wordsIn(dictionary(QStringLiteral("Long"))).size(), 20000);
    EXPECT_FALSE(QFileInfo::exists(filling));
    EXPECT_EQ(facets::predictControls(main()).cboDictionaryName.SelectedRowText(),
        QStringLiteral("Long"));
}

TEST_F(WordListImportTest, QuittingDuringAnImportAbandonsItWithoutTrace)
{
    QString words;
    for (int i = 0; i < 5000; ++i)
        words += QStringLiteral("word%1\n").arg(i);
    list(QStringLiteral("Long.txt"), words.toUtf8());
    const QStringList before = folderEntries();
    everyTurn([&] {
        if (!QFileInfo::exists(dictionary(QStringLiteral("Long")) + QStringLiteral(".importing")))
            return true;
        // Set from inside the import, as when the user quits while it runs. The import has to
        // notice the flag between its slices.
        App::shared().isQuitting = true;
        return false;
    });
    import();
    // Nothing but the call above sets the flag, so this also proves that it ran during the import.
    EXPECT_TRUE(App::shared().isQuitting) << "the import never let the event loop run";
    // The App object is shared and outlives the case; left set, the flag would make the cases
    // after this one believe the program is quitting.
    App::shared().isQuitting = false;
    // Giving up because of a quit is no failure to the user, so no message may come, yet the
    // half-filled file must be gone.
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(folderEntries(), before);
}

TEST_F(WordListImportTest, ImportDoesNothingInTheOtherModes)
{
    list(QStringLiteral("Birds.txt"), "robin\n");
    frmInput::OpenForPredictionWord();
    frmInput &w = frmInput::get();
    // Calls the handler directly, so the check rests on the handler's own look at the mode. It has
    // to leave before the file dialog opens, which the empty `asked` shows.
    w.btnOther_Pressed();
    EXPECT_TRUE(asked.empty());
    EXPECT_TRUE(w.Visible());
    EXPECT_FALSE(QFileInfo::exists(dictionary(QStringLiteral("Birds"))));
}

}  // namespace
