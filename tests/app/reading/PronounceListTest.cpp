/*
 * Checks the pronunciation list from its table in the window to its file on disk and back. Edits
 * to the table set tablesChanged, validation sorts and cleans the rows only when that flag is set,
 * and saving writes them to pronounce.txt in the folder of the current language. Loading replaces
 * the rows from that file or from a default in the resources. Many of the tests guard the user's
 * file: a failed load or save must leave its bytes as they were.
 */
#include "app/reading/SegmentationFixture.h"
#include "core/LaunchFacet.h"
#include "mainwindow/LayoutSpeech.h"
#include "platform/framework/AtomicFile.h"
#include "platform/framework/FolderItem.h"
#include "platform/framework/Graphics.h"
#include "platform/framework/TextStream.h"
#include "reading/PronunciationFacet.h"

#include <QDir>
#include <QFile>

#include <cerrno>

namespace {

using segtest::SegmentationTest;

class PronounceListTest : public SegmentationTest
{
protected:
    // The language code names the subfolder in both places, plain under support and with ".lproj"
    // under resources. Only the en-GB folders are made here, so a test that switches language
    // starts without any.
    void SetUp() override
    {
        SegmentationTest::SetUp();
        GlobalMod::state().appLanguage = QStringLiteral("en-GB");
        QDir().mkpath(path(QStringLiteral("support/en-GB")));
        QDir().mkpath(path(QStringLiteral("resources/en-GB.lproj")));
        support = fw::FolderItem(path(QStringLiteral("support")));
        resources = fw::FolderItem(path(QStringLiteral("resources")));
    }

    QString listFile() const { return path(QStringLiteral("support/en-GB/pronounce.txt")); }
    // The assertion returns from this helper only; the calling test runs on after a failed open,
    // although it is marked as failed.
    void writeFile(const QString &file, const QByteArray &bytes)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A file that cannot be opened reads as empty bytes, so a missing file and an empty one look
    // the same here. Tests that care about the difference ask QFile::exists.
    QByteArray readFile(const QString &file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The rows as "word=pronunciation" texts, for comparing a whole list at once.
    QStringList rows()
    {
        QStringList out;
        const fw::DesktopListBox &list = facets::speechControls(main()).lstPronounce;
        for (int r = 0; r < list.RowCount(); ++r)
            out.append(list.CellTextAt(r, 0) + u'=' + list.CellTextAt(r, 1));
        return out;
    }
    // Each text is split at its equals signs, so "=empty" gives an empty word. Cells that hold an
    // equals sign themselves must be added with AddRow directly.
    void setRows(const QStringList &pairs)
    {
        facets::speechControls(main()).lstPronounce.RemoveAllRows();
        for (const QString &p : pairs)
            facets::speechControls(main()).lstPronounce.AddRow(fw::split(p, QStringLiteral("=")));
    }

    fw::FolderItem support;
    fw::FolderItem resources;
};

TEST_F(PronounceListTest, AddingARowPutsPlaceholdersInAndOpensItsWord)
{
    setRows({ "colour=color" });
    // Pressing through the control also checks that segment 0 is wired to the handler, which other
    // tests call directly.
    facets::speechControls(main()).segAddRemovePronounce.PressSegment(0);
    EXPECT_EQ(rows(), (QStringList { "colour=color", "<word to replace>=<new pronunciation>" }));
    EXPECT_EQ(facets::speechControls(main()).lstPronounce.SelectedRowIndex(), 1);
    EXPECT_TRUE(facets::pronunciation(main()).tablesChanged);
}

TEST_F(PronounceListTest, RemovingARowSelectsItsNeighbour)
{
    struct Case
    {
        const char *name;
        int selected;
        QStringList after;
        int selectedAfter;
    };
    // The selection stays at the same index if a row moves up into it: removing row 1 of three
    // leaves "c" at index 1. Removing the last row, 2, leaves no such row, so the selection steps
    // back to 1.
    const Case cases[] = {
        { "a middle row", 1, { "a=1", "c=3" }, 1 },
        { "the last row", 2, { "a=1", "b=2" }, 1 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        setRows({ "a=1", "b=2", "c=3" });
        facets::speechControls(main()).lstPronounce.setSelectedRowIndex(c.selected);
        // Cleared in every round, since the flag set by the round before would otherwise satisfy
        // the check below.
        facets::pronunciation(main()).tablesChanged = false;
        facets::pronunciation(main()).segAddRemovePronounce_Pressed(1);
        EXPECT_EQ(rows(), c.after);
        EXPECT_EQ(facets::speechControls(main()).lstPronounce.SelectedRowIndex(), c.selectedAfter);
        EXPECT_TRUE(facets::pronunciation(main()).tablesChanged);
    }
    setRows({ "only=1" });
    facets::speechControls(main()).lstPronounce.setSelectedRowIndex(0);
    facets::pronunciation(main()).segAddRemovePronounce_Pressed(1);
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_EQ(facets::speechControls(main()).lstPronounce.SelectedRowIndex(), -1);

    setRows({ "a=1", "b=2" });
    // With nothing selected, the remove segment has no row to act on. Neither it nor a segment
    // number beyond the two in use may alter the rows or set the flag.
    facets::speechControls(main()).lstPronounce.setSelectedRowIndex(-1);
    facets::pronunciation(main()).tablesChanged = false;
    facets::pronunciation(main()).segAddRemovePronounce_Pressed(1);
    facets::pronunciation(main()).segAddRemovePronounce_Pressed(2);
    EXPECT_EQ(rows(), (QStringList { "a=1", "b=2" }));
    EXPECT_FALSE(facets::pronunciation(main()).tablesChanged);
    EXPECT_TRUE(log().failures().isEmpty());
}

TEST_F(PronounceListTest, AFinishedEditMarksTheListChangedUnlessTheSettingsLoad)
{
    setRows({ "a=1" });
    // Filling the table while the settings load is not an edit by the user, so a cell action at
    // that time must not set the flag.
    facets::launch(main()).loading = true;
    facets::speechControls(main()).lstPronounce.CellAction(0, 1);
    EXPECT_FALSE(facets::pronunciation(main()).tablesChanged);
    facets::launch(main()).loading = false;
    facets::speechControls(main()).lstPronounce.CellAction(0, 1);
    EXPECT_TRUE(facets::pronunciation(main()).tablesChanged);
}

TEST_F(PronounceListTest, RowsArePaintedInAlternatingColoursButTheSelectedOne)
{
    setRows({ "a=1", "b=2", "c=3" });
    // Row 2 would take the even colour by its index, so selecting it shows that the selection wins
    // over the alternation.
    facets::speechControls(main()).lstPronounce.setSelectedRowIndex(2);
    GlobalMod::state().rowColourEven = fw::Color::RGB(10, 20, 30);
    GlobalMod::state().rowColourOdd = fw::Color::RGB(200, 210, 220);
    for (const int row : { 0, 1, 2 }) {
        SCOPED_TRACE(row);
        fw::Picture cell(8, 8);
        // Sampled before the paint call, so that a cell left alone can be told from one that was
        // filled.
        const fw::Color untouched = cell.pixelAt(4, 4);
        fw::Graphics g = cell.graphics();
        EXPECT_FALSE(facets::speechControls(main()).lstPronounce.PaintCellBackground(g, row, 0));
        const fw::Color expected = row == 2 ? untouched  // the selection colour shows
            : row == 0                      ? fw::Color::RGB(10, 20, 30)
                                            : fw::Color::RGB(200, 210, 220);
        EXPECT_EQ(cell.pixelAt(4, 4), expected);
    }
}

TEST_F(PronounceListTest, ValidationSortsAndDropsUnfinishedAndRepeatedRows)
{
    // Words are compared without regard to case and the first one stays, so Apple=a1 survives
    // while a2 and a3 go. Rows with an empty word or the placeholder word are dropped, and so is
    // "b<r", though its "<" is not at the start. A placeholder in the pronunciation alone does not
    // remove a row: mango is kept.
    setRows({ "zebra=z", "<word to replace>=<new pronunciation>", "Apple=a1", "=empty", "apple=a2",
        "b<r=x", "mango=<new pronunciation>", "APPLE=a3", "banana=b" });
    facets::pronunciation(main()).ValidateTables();
    EXPECT_EQ(rows(),
        (QStringList { "zebra=z", "<word to replace>=<new pronunciation>", "Apple=a1", "=empty",
            "apple=a2", "b<r=x", "mango=<new pronunciation>", "APPLE=a3", "banana=b" }))
        << "an unchanged list is left alone";
    EXPECT_FALSE(log().lines().contains(QStringLiteral("frmMain.ValidateTables")));

    app->StageCode = 0;  // notes are logged outside final builds
    // The flag is what makes validation work on the rows at all; the same call just above left
    // them untouched. Validation clears it again when done.
    facets::pronunciation(main()).tablesChanged = true;
    facets::pronunciation(main()).ValidateTables();
    EXPECT_EQ(
        rows(), (QStringList { "Apple=a1", "banana=b", "mango=<new pronunciation>", "zebra=z" }));
    EXPECT_FALSE(facets::pronunciation(main()).tablesChanged);
    EXPECT_TRUE(log().lines().contains(QStringLiteral("frmMain.ValidateTables")));
    EXPECT_TRUE(log().failures().isEmpty());
}

TEST_F(PronounceListTest, TheFileReadsEveryLineEnd)
{
    const QByteArray endings[] = { "\n", "\r", "\r\n" };
    for (const QByteArray &end : endings) {
        SCOPED_TRACE(end.toHex().toStdString());
        // The doubled line end makes an empty line, which is skipped, as is the line without an
        // equals sign. A line with nothing on one side of the sign is kept, and the last line
        // counts even though no line end follows it.
        writeFile(listFile(),
            "colour=color" + end + end + "no equals sign" + end + "=empty word" + end
                + "empty pronunciation=" + end + "Zürich=Tsürich" + end + "last=line");
        facets::pronunciation(main()).LoadPronounceList(support, resources);
        EXPECT_EQ(rows(),
            (QStringList { "colour=color", "=empty word", "empty pronunciation=", "Zürich=Tsürich",
                "last=line" }));
    }
    EXPECT_EQ(facets::speechControls(main()).lstPronounce.ColumnTypeAt(0),
        fw::DesktopListBox::CellTypes::TextField);
    EXPECT_EQ(facets::speechControls(main()).lstPronounce.ColumnTypeAt(1),
        fw::DesktopListBox::CellTypes::TextField);
    // Rows that come from the file are not edits, so loading leaves nothing to validate.
    EXPECT_FALSE(facets::pronunciation(main()).tablesChanged);
}

TEST_F(PronounceListTest, WordsHoldingEqualsSignsBackslashesAndLineEndsSurvive)
{
    // These cells hold the characters that the file format itself uses: the equals sign between
    // the two columns, the line end between rows and the backslash that escapes them. The row with
    // "\=" and "=\" puts a backslash right beside an equals sign, where confusing the two would
    // move the split between the columns.
    const QStringList cells[] = {
        { "E=mc2", "E equals m c squared" },
        { "a=b=c", "x=y" },
        { "C:\\", "C drive" },
        { "two\nlines", "back\\slash\r" },
        { "plain", "" },
        { "", "no word" },
        { "\\=", "=\\" },
    };
    facets::speechControls(main()).lstPronounce.RemoveAllRows();
    for (const QStringList &row : cells)
        facets::speechControls(main()).lstPronounce.AddRow(row);
    const QStringList written = rows();
    facets::pronunciation(main()).SavePronounceList(support);
    // Emptied so that the rows compared below can only have come from the file.
    facets::speechControls(main()).lstPronounce.RemoveAllRows();
    facets::pronunciation(main()).LoadPronounceList(support, resources);
    EXPECT_EQ(rows(), written);
    // Seven rows give seven line feeds, so the one inside "two\nlines" must have been written in
    // escaped form.
    EXPECT_EQ(readFile(listFile()).count('\n'), 7) << "one line a row, each with its line end";
    // The equals sign inside the word carries a backslash in the file; the first one without it
    // ends the word.
    EXPECT_TRUE(readFile(listFile()).startsWith("E\\=mc2=E equals m c squared\n"));
}

TEST_F(PronounceListTest, FilesWrittenBeforeEscapesReadAsTheyDid)
{
    // With a byte-order mark, as some editors write it.
    writeFile(listFile(), "\xEF\xBB\xBF\\o/=cheer\nC:\\Temp=temp\nA=B=lost before\n");
    // A backslash that starts no known escape, as in "\o" and "\T", stays in the text, and the
    // byte-order mark does not become part of the first word.
    facets::pronunciation(main()).LoadPronounceList(support, resources);
    EXPECT_EQ(rows(), (QStringList { "\\o/=cheer", "C:\\Temp=temp", "A=B=lost before" }));
    // Checked by cell because rows() joins the columns with an equals sign and would show the same
    // text wherever the line was split. It must be split at the first sign, giving "A" and "B=lost
    // before".
    EXPECT_EQ(facets::speechControls(main()).lstPronounce.CellTextAt(2, 1),
        QStringLiteral("B=lost before"));
}

TEST_F(PronounceListTest, AProfileWithoutAListGetsTheDefaultOrNone)
{
    writeFile(path(QStringLiteral("resources/en-GB.lproj/pronounce.txt")), "lol=laugh out loud\n");
    setRows({ "left over=from the last profile" });
    facets::pronunciation(main()).LoadPronounceList(support, resources);
    EXPECT_EQ(rows(), QStringList { "lol=laugh out loud" });
    // No save was called, so loading itself must have put the default into the profile's folder.
    EXPECT_TRUE(QFile::exists(listFile()));

    // This language has neither a list nor a default. The rows of the previous profile must still
    // go, and no file may be made for it.
    GlobalMod::state().appLanguage = QStringLiteral("sv-SE");
    facets::pronunciation(main()).LoadPronounceList(support, resources);
    EXPECT_TRUE(rows().isEmpty()) << "a profile with no default starts empty";
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("support/sv-SE/pronounce.txt"))));
    EXPECT_TRUE(log().failures().isEmpty());
}

TEST_F(PronounceListTest, AnUnreadableFileIsNeverReplacedByAnEmptyList)
{
    // The byte E9 followed by an equals sign is not valid UTF-8. The second line is valid, but the
    // load fails as a whole and takes no rows from it.
    const QByteArray unreadable = "caf\xE9=coffee shop\nwords=the user's own\n";
    writeFile(listFile(), unreadable);
    setRows({ "left over=from the last profile" });
    EXPECT_THROW(
        facets::pronunciation(main()).LoadPronounceList(support, resources), fw::TextEncodingError);
    EXPECT_TRUE(rows().isEmpty());
    // After the failed load the table is empty, and saving it would wipe out the user's words. The
    // save has to refuse until a load succeeds, as the last part of the test shows.
    EXPECT_THROW(facets::pronunciation(main()).SavePronounceList(support), fw::Error);
    EXPECT_EQ(readFile(listFile()), unreadable);

    writeFile(listFile(), "good=file\n");
    facets::pronunciation(main()).LoadPronounceList(support, resources);
    facets::pronunciation(main()).SavePronounceList(support);
    EXPECT_EQ(readFile(listFile()), QByteArray("good=file\n"));
}

TEST_F(PronounceListTest, ASaveThatFailsLeavesTheOldFileWhole)
{
    writeFile(listFile(), "old=list\n");
    setRows({ "new=list", "and=more" });
    for (const fw::WriteStep step :
        { fw::WriteStep::Open, fw::WriteStep::Write, fw::WriteStep::Sync, fw::WriteStep::Rename }) {
        SCOPED_TRACE(int(step));
        // The hook returns an error number to fail a step, or 0 to let it go on. Each round fails
        // a single step, so the steps before it really run and may leave something to tidy up.
        fw::setWriteFaultHook([step](fw::WriteStep at, const QString &) {
            return at == step ? ENOSPC : 0;
        });
        EXPECT_THROW(facets::pronunciation(main()).SavePronounceList(support), fw::IOError);
        EXPECT_EQ(readFile(listFile()), QByteArray("old=list\n"));
        // Hidden files are listed too, since a temporary file with a leading dot would otherwise
        // go unnoticed.
        EXPECT_EQ(QDir(path(QStringLiteral("support/en-GB"))).entryList(QDir::Files | QDir::Hidden),
            QStringList { "pronounce.txt" })
            << "no temporary file stays behind";
    }
    // The hook is set outside the fixture, so it is removed here; the save that follows then shows
    // that the failed attempts lost none of the rows.
    fw::setWriteFaultHook(nullptr);
    facets::pronunciation(main()).SavePronounceList(support);
    EXPECT_EQ(readFile(listFile()), QByteArray("new=list\nand=more\n"));
}

TEST_F(PronounceListTest, WithoutAFolderOrWithABadCodeNothingIsWritten)
{
    setRows({ "a=1" });
    EXPECT_THROW(
        facets::pronunciation(main()).SavePronounceList(fw::FolderItem()), fw::NilObjectError);
    // Saving without a folder throws, but loading without one simply ends with an empty list.
    facets::pronunciation(main()).LoadPronounceList(fw::FolderItem(), resources);
    EXPECT_TRUE(rows().isEmpty());

    // Joined to the support folder, this code would lead out of it to a sibling folder named
    // "escape", which is where the last check looks. Both directions must throw, and the load
    // still empties the table.
    GlobalMod::state().appLanguage = QStringLiteral("../escape");
    setRows({ "a=1" });
    EXPECT_THROW(facets::pronunciation(main()).SavePronounceList(support), fw::IOError);
    EXPECT_THROW(facets::pronunciation(main()).LoadPronounceList(support, resources), fw::IOError);
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("escape/pronounce.txt"))));
}

TEST_F(PronounceListTest, AValidatedSaveNeverWritesAPlaceholderRow)
{
    setRows({ "colour=color" });
    facets::pronunciation(main()).segAddRemovePronounce_Pressed(0);
    // Validation has to come before the save, as it is the step that drops the placeholder row.
    // Adding the row has set tablesChanged, without which validation would leave the list alone.
    facets::pronunciation(main()).ValidateTables();
    facets::pronunciation(main()).SavePronounceList(support);
    EXPECT_EQ(readFile(listFile()), QByteArray("colour=color\n"));
}

}  // namespace
