// The pages of the suggestions in the prediction window: five rows a page, the more-marker
// while entries follow, the window shown or, for an empty first page, hidden, the pictures by
// the option, a pick of a row typing that row's word, and a page turned by the more-marker.
#include "app/input/InputTestSupport.h"
#include "app/prediction/PredictionMainFixture.h"
#include "app/support/PictureFolder.h"
#include "input/InputFacet.h"
#include "input/KeystrokesFacet.h"
#include "mainwindow/LayoutPredict.h"
#include "prediction/PredictionFacet.h"
#include "prediction/frmPrediction.h"

#include <QDir>
#include <QImage>

#include <optional>

namespace {

using predicttest::PredictionMainTest;

// Fills predictionContenderList, has the main window show a page of it and reads the rows, marker
// and pictures back from the prediction window. Pages count from zero and hold five entries, so
// page 1 starts at entry 5. Most state outlives a call: the list, the current page and the
// window's rows, pictures and hidden state, so the cases set a known state before they check a
// change. Only the refresh case opens dictionaries; the others write the list directly, which is
// why SetUp installs the hiding hook itself.
class PredictionPagesTest : public PredictionMainTest
{
protected:
    void SetUp() override
    {
        PredictionMainTest::SetUp();
        // The windows' own pictures come along.
        pictureFolder.emplace(path(QStringLiteral("Resources/Pictures")), true);
        folder = pictureFolder->path();
        ASSERT_TRUE(pictureFolder->exists());
        // Gives the word "cat" a picture under its own name, for the case that also lists a word
        // without one.
        QImage image(20, 10, QImage::Format_ARGB32);
        image.fill(QColor(200, 0, 0));
        ASSERT_TRUE(image.save(folder + QStringLiteral("/cat.png")));
        hideCounted();
    }
    // Undoes SetUp in reverse: the window goes first, then the folder with its pictures, and the
    // base fixture last.
    void TearDown() override
    {
        frmPrediction::reset();
        pictureFolder.reset();
        PredictionMainTest::TearDown();
    }
    frmPrediction &win() { return frmPrediction::get(); }
    // The texts carry their index, so a row's text tells which entry landed there.
    void setList(int entries)
    {
        facets::prediction(main()).predictionContenderList.clear();
        for (int i = 0; i < entries; ++i)
            facets::prediction(main()).predictionContenderList.push_back(
                QStringLiteral("w%1").arg(i));
    }
    QStringList rowTexts()
    {
        QStringList out;
        for (int r = 0; r < frmPrediction::kRows; ++r)
            out.append(win().lblFSuggestion(r).Text());
        return out;
    }
    // value(r) gives an empty string past the end of the list, so a short list blanks the
    // remaining rows.
    void fillRows(const QStringList &texts)
    {
        for (int r = 0; r < frmPrediction::kRows; ++r)
            win().lblFSuggestion(r).setText(texts.value(r));
    }
    // Sets the two conditions apart from each other, since a ticked option that is hidden must
    // count as off.
    void pictures(bool visible, bool ticked)
    {
        facets::predictControls(main()).chkPredictShowPictures.setVisible(visible);
        facets::predictControls(main()).chkPredictShowPictures.setValue(ticked);
    }

    // Optional because its path is known only in SetUp, and so that TearDown can end it at a
    // chosen point.
    std::optional<apptest::PictureFolder> pictureFolder;
    QString folder;
};

TEST_F(PredictionPagesTest, APageFillsItsRowsAndTheMarkerTellsWhetherMoreFollow)
{
    // The edges are exactly full pages. 5 entries on page 0 and 10 on page 1 leave nothing over,
    // so no marker; with 11, page 1 shows entries 5 to 9 and entry 10 still follows.
    const struct
    {
        int entries;
        std::int64_t page;
        QStringList rows;
        bool more;
    } cases[] = {
        { 3, 0, { "w0", "w1", "w2", "", "" }, false },
        { 5, 0, { "w0", "w1", "w2", "w3", "w4" }, false },
        { 6, 0, { "w0", "w1", "w2", "w3", "w4" }, true },
        { 6, 1, { "w5", "", "", "", "" }, false },
        { 10, 1, { "w5", "w6", "w7", "w8", "w9" }, false },
        { 11, 1, { "w5", "w6", "w7", "w8", "w9" }, true },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.entries) + " " + std::to_string(c.page));
        // Starts hidden, so that the check further down proves that the page itself brought the
        // window up.
        win().HideFromUser();
        setList(c.entries);
        facets::prediction(main()).ShowPredictionPage(c.page);
        EXPECT_EQ(rowTexts(), c.rows);
        EXPECT_EQ(win().lblMore().Visible(), c.more);
        EXPECT_FALSE(win().hiddenFromUser);
        // The key labels run from F1 to F5 on each page, beside empty rows too.
        for (int r = 0; r < frmPrediction::kRows; ++r)
            EXPECT_EQ(win().lblF(r).Text(), QStringLiteral("F%1").arg(r + 1));
    }
}

TEST_F(PredictionPagesTest, AnEmptyFirstPageHidesTheWindowAndLeavesItsRows)
{
    // Texts that setList never produces, so any rewriting of the rows would show.
    fillRows({ "a", "b", "c", "d", "e" });
    win().ShowToUser();
    setList(0);
    facets::prediction(main()).ShowPredictionPage(0);
    EXPECT_TRUE(win().hiddenFromUser);
    EXPECT_EQ(rowTexts(), (QStringList { "a", "b", "c", "d", "e" }));
    // A page past the end changes nothing at all.
    win().ShowToUser();
    // Counts anew, so that the zero below speaks for the page past the end alone.
    hides = 0;
    setList(7);
    // 7 entries fill page 0 and two rows of page 1; page 2 would start at entry 10.
    facets::prediction(main()).ShowPredictionPage(2);
    EXPECT_FALSE(win().hiddenFromUser);
    EXPECT_EQ(hides, 0);
    EXPECT_EQ(rowTexts(), (QStringList { "a", "b", "c", "d", "e" }));
    // The request is logged even though it changes nothing.
    EXPECT_EQ(linesStarting(QStringLiteral("frmMain.ShowPredictionPage page index = ")).last(),
        QStringLiteral("frmMain.ShowPredictionPage page index = 2"));
}

TEST_F(PredictionPagesTest, PicturesOnlyWhileTheOptionIsShownAndTicked)
{
    facets::prediction(main()).predictionContenderList = { "cat", "unpictured" };
    pictures(true, true);
    facets::prediction(main()).ShowPredictionPage(0);
    EXPECT_FALSE(win().cnvSuggestionPictureFullSize(0).Backdrop().isNull());
    EXPECT_TRUE(win().cnvSuggestionPictureFullSize(1).Backdrop().isNull());
    EXPECT_TRUE(win().cnvSuggestionPicture(1).Backdrop().isNull());
    // Ticked but hidden counts as off: no picture is looked up, and the rows' are cleared.
    pictures(false, true);
    facets::prediction(main()).ShowPredictionPage(0);
    // Goes over all five rows, so the picture of "cat" left by the page before would be noticed.
    for (int r = 0; r < frmPrediction::kRows; ++r) {
        EXPECT_TRUE(win().cnvSuggestionPictureFullSize(r).Backdrop().isNull()) << r;
        EXPECT_TRUE(win().cnvSuggestionPicture(r).Backdrop().isNull()) << r;
    }
}

TEST_F(PredictionPagesTest, TheMoreMarkerTurnsToTheNextPage)
{
    setList(6);
    facets::prediction(main()).ShowPredictionPage(0);
    // Stops here if the marker is missing, as the click below would then prove nothing.
    ASSERT_TRUE(win().lblMore().Visible());
    win().lblMore_MouseDown(1, 1);
    EXPECT_EQ(facets::prediction(main()).currentPredictPage, 1);
    EXPECT_EQ(rowTexts(), (QStringList { "w5", "", "", "", "" }));
    EXPECT_FALSE(win().lblMore().Visible());
    // Turning a page must not leave the window in the state of completing a word.
    EXPECT_FALSE(facets::prediction(main()).completingPrediction);
}

TEST_F(PredictionPagesTest, ARefreshShowsItsFirstPageAndThePassedOverWordsAreLeftOut)
{
    // The falling scores 5, 3, 2, 1 fix the order of the rows.
    open({ { "kärl", 5 }, { "kämpe", 3 }, { "käpp", 2 }, { "kär", 1 } }, {});
    facets::predictControls(main()).chkShowIgnored.setVisible(true);
    facets::predictControls(main()).chkShowIgnored.setValue(false);
    facets::prediction(main()).RefreshPredictWindow(QStringLiteral("k"));
    EXPECT_EQ(rowTexts(), (QStringList { "kärl", "kämpe", "käpp", "kär", "" }));
    EXPECT_FALSE(win().hiddenFromUser);
    // Typed on: what was shown and passed over is left out.
    facets::prediction(main()).RefreshPredictWindow(QStringLiteral("kä"));
    // All four words also begin with "kä", but they were on show for "k" and not picked, so none
    // is left and the window hides.
    EXPECT_TRUE(list().isEmpty());
    EXPECT_TRUE(win().hiddenFromUser);
    // A new word's first letter forgets them.
    facets::prediction(main()).RefreshPredictWindow(QStringLiteral("k"));
    EXPECT_EQ(list().size(), 4);
    // With "Show ignored words" ticked nothing is left out.
    facets::predictControls(main()).chkShowIgnored.setValue(true);
    facets::prediction(main()).RefreshPredictWindow(QStringLiteral("kä"));
    // The refresh with "k" just before had shown all four again, so only the ticked option keeps
    // them in the list.
    EXPECT_EQ(list().size(), 4);
}

TEST_F(PredictionPagesTest, APickTypesTheWordOfItsRow)
{
    auto keyboard = std::make_shared<inputtest::RecordingKeyboard>();
    // Maps key codes to the characters they give: 0 is a, 8 is c, 17 is t and 49 is the space.
    keyboard->keys[8] = { "c", "C", "ç", "Ç", "\x03" };
    keyboard->keys[0] = { "a", "A", "æ", "Æ", "\x01" };
    keyboard->keys[17] = { "t", "T", "†", "ˇ", "\x14" };
    keyboard->keys[49] = { " ", " ", " ", " ", " " };
    // Has to be in place before MapKeycodes, so that the map is built from these keys and not from
    // the machine's own layout.
    macos::RemoteControlMBS::setBackendForTesting(keyboard);
    facets::keystrokes(main()).MapKeycodes();
    facets::prediction(main()).predictionContenderList = { "dog", "cat" };
    facets::prediction(main()).ShowPredictionPage(0);
    facets::input(main()).echoWordText = QStringLiteral("c");
    facets::prediction(main()).CompletePrediction(std::int64_t(1));
    // Row 1 is the second row, "cat". Its "c" is already typed, so only "a" (97, key 0), "t" (116,
    // key 17) and a closing space (32, key 49) are sent.
    EXPECT_EQ(keyboard->presses, (QStringList { "key 97/0", "key 116/17", "key 32/49" }));
    // A row number that names no row types nothing.
    keyboard->presses.clear();
    // Rows run from 0 to 4, so 5 is the first number past the end; the failure is logged and no
    // key is pressed.
    facets::prediction(main()).CompletePrediction(std::int64_t(5));
    EXPECT_TRUE(keyboard->presses.isEmpty());
    EXPECT_TRUE(lastFailure().startsWith(QStringLiteral("frmMain.CompletePrediction Error (")));
    // The backend is set on the class and not on this fixture, so it would outlive the case if it
    // weren't taken back.
    macos::RemoteControlMBS::setBackendForTesting(nullptr);
}

}  // namespace
