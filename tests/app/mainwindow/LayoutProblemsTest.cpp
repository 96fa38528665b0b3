// The main window's layout as every edition makes it: nothing visible without area and no
// two visible controls of one panel on top of each other; and an offscreen picture of every
// panel, written to the build folder's screenshots/ for a look by eye.
#include "app/mainwindow/LayoutProblems.h"

#include "app/mainwindow/LayoutFixture.h"
#include "mainwindow/LayoutCheck.h"
#include "mainwindow/LayoutHighlight.h"
#include "mainwindow/LayoutPredict.h"
#include "mainwindow/LayoutSpeech.h"
#include "mainwindow/LayoutWindow.h"
#include "mainwindow/WindowLink.h"
#include "platform/framework/Controls.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

using layouttest::LayoutTest;
using layouttest::text;

// Joins the fixture, which starts the App, to an int parameter. The parameter is an edition's
// number, which the test casts to LectavoType.
class EditionLayoutTest : public LayoutTest, public ::testing::WithParamInterface<int>
{ };

TEST_P(EditionLayoutTest, NoVisibleControlIsEmptyOrCoversAnotherOfItsPanel)
{
    start(static_cast<LectavoType>(GetParam()));
    // The whole list is taken before judging, so a failure shows every fault of that edition at
    // once and not just the first.
    const QStringList found = layoutcheck::problems(facets::window(main()));
    EXPECT_TRUE(found.isEmpty()) << text(found.join(QLatin1Char('\n')));
}

// Each number becomes a test of its own with its own App. An edition whose number is not listed
// here is not run.
INSTANTIATE_TEST_SUITE_P(Editions, EditionLayoutTest, ::testing::Values(0, 1, 2, 3));

// The check itself finds what it is for.
TEST_F(LayoutTest, TheCheckReportsOverlapsAndEmptyControlsButNotHiddenOnes)
{
    start();
    frmMain &w = main();
    facets::highlightControls(w).chkFocus.setTop(
        facets::highlightControls(w).optHighlight(3).Top() + 5);  // onto Paragraph
    // Only the width goes to 0, so the line expected below keeps the left, top and height: 343,
    // 298 and 20.
    facets::checkControls(w).btnReport.setWidth(0);
    facets::predictControls(w).chkGrammarCheck.setVisible(
        true);  // one of the partner options over the Window labels
    // The overlap line below names optHighlight(3) first because it comes before chkFocus in the
    // window's control order. The radio button covers 133 to 153 and the moved box 138 to 158, so
    // they share 15 points.
    const QStringList found = layoutcheck::problems(facets::window(w));
    EXPECT_TRUE(found.contains(QStringLiteral(
        "optHighlight(3) (261, 133, 174 x 20) overlaps chkFocus (261, 138, 198 x 20)")))
        << text(found.join(QLatin1Char('\n')));
    EXPECT_TRUE(found.contains(QStringLiteral("btnReport has no area: (343, 298, 0 x 20)")));
    // At least one line, not exactly one: the box can lie over several labels, and each pair gives
    // its own line.
    EXPECT_TRUE(found.filter(QStringLiteral("chkGrammarCheck")).size() >= 1);
    // Controls on other panels, and hidden ones, are no one's neighbours.
    EXPECT_TRUE(found.filter(QStringLiteral("lstKeycodes")).isEmpty());

    // A removed panel's controls stand nowhere.
    facets::highlightControls(w).chkFocus.setTop(160);
    // Both controls go back to their designed values, 160 and 171, so that the last check has only
    // the removed panel left to judge.
    facets::checkControls(w).btnReport.setWidth(171);
    facets::predictControls(w).chkGrammarCheck.setVisible(false);
    facets::predictControls(w).tpPredict.RemovePanelAt(1);
    // The box is made visible again after its panel is gone, so only its panel number below 0 can
    // keep it out of the result.
    facets::predictControls(w).chkGrammarCheck.setVisible(true);
    EXPECT_TRUE(layoutcheck::problems(facets::window(w)).isEmpty())
        << text(layoutcheck::problems(facets::window(w)).join('\n'));
}

// Everything shown reads whole in the fonts of this machine, in every interface language the
// edition built offers: each line names the language, the control and both widths.
TEST_F(LayoutTest, EveryShownTextFitsItsControlInEveryLanguage)
{
    // Set before the start, because the window's layout can depend on the measured widths while it
    // is made.
    fw::TextMetrics::setFixed(false);
    start();
    const QStringList languages = fw::interfaceLanguages();
    ASSERT_TRUE(
        languages.contains(QStringLiteral("de")) && languages.contains(QStringLiteral("cy")))
        << text(languages.join(u' '));
    // The App goes first, then the global state, and only then does the next one start. A new
    // window is needed for each language because captions are read once, when the controls are
    // made.
    app.reset();
    GlobalMod::resetState();
    QStringList clipped;
    for (const QString &language : languages) {
        start(static_cast<LectavoType>(LECTAVO_EDITION), language);
        // If the language were not taken up, the texts of another one would be measured and
        // reported under this name.
        EXPECT_EQ(fw::interfaceLanguage(), language);
        for (const QString &line : layoutcheck::clippedTexts(facets::window(main())))
            clipped.append(language + QStringLiteral(": ") + line);
        app.reset();
        GlobalMod::resetState();
    }
    // Judged after the loop, so one run lists the clipped texts of all the languages.
    EXPECT_TRUE(clipped.isEmpty()) << text(clipped.join(QLatin1Char('\n')));
}

// One control for each way of measuring: the check box is made too narrow, and the label, whose
// width is untouched, too low. A low box is reported only for a multi-line label. The count of two
// also demands that all the other texts fit.
TEST_F(LayoutTest, TheTextCheckFindsACaptionCutShort)
{
    fw::TextMetrics::setFixed(false);
    start();
    facets::predictControls(main()).chkAutoAdd.setWidth(60);
    facets::predictControls(main()).lblLearnPrediction.setHeight(4);
    const QStringList clipped = layoutcheck::clippedTexts(facets::window(main()));
    EXPECT_EQ(clipped.size(), 2) << text(clipped.join(QLatin1Char('\n')));
    EXPECT_TRUE(clipped.filter(QStringLiteral("chkAutoAdd needs")).size() == 1);
    EXPECT_TRUE(clipped.filter(QStringLiteral("lblLearnPrediction needs")).size() == 1);
}

// Asks before and after narrowing the panel, so the line found at 120 points wide is known to come
// from the narrowing.
TEST_F(LayoutTest, TheTextCheckFindsARowOfTabTitlesTooWideForItsPanel)
{
    fw::TextMetrics::setFixed(false);
    start();
    EXPECT_TRUE(layoutcheck::clippedTexts(facets::window(main()))
                    .filter(QStringLiteral("tpCheck"))
                    .isEmpty());
    facets::checkControls(main()).tpCheck.setWidth(120);
    const QStringList clipped = layoutcheck::clippedTexts(facets::window(main()));
    EXPECT_EQ(clipped.filter(QStringLiteral("tpCheck tabs need")).size(), 1)
        << text(clipped.join(QLatin1Char('\n')));
}

TEST_F(LayoutTest, EveryPanelRendersToAPicture)
{
    // As the program shows it: this machine's fonts and the desktop's row colours; English in
    // screenshots/, Swedish, German (long words) and Welsh in screenshots/<language>/.
    fw::TextMetrics::setFixed(false);
    for (const char *language : { "en-GB", "sv", "de", "cy" }) {
        SCOPED_TRACE(language);
        start(static_cast<LectavoType>(LECTAVO_EDITION), QLatin1String(language));
        GlobalMod::QueryRowColours();
        frmMain &w = main();
        // The window is made hidden, so it has to be shown before its content is drawn.
        facets::window(w).Show();
        QString folder = QStringLiteral(LECTAVO_BUILD_DIR "/screenshots");
        if (qstrcmp(language, "en-GB") != 0)
            folder += QLatin1Char('/') + QLatin1String(language);
        ASSERT_TRUE(QDir().mkpath(folder));
        // One picture: its file name, the settings panel to select and, where that panel holds
        // tabs of its own, the inner tab panel and its page. With a null inner panel the page
        // number is not used.
        struct Shot
        {
            const char *file;
            int settingsPanel;
            fw::DesktopTabPanel *inner;
            int innerPanel;
        };
        // Built anew in each round, since the pointers lead to controls of the current window,
        // which goes with the App at the end of the round.
        const Shot shots[] = {
            { "speech-voice", 0, &facets::speechControls(w).tpSpeech, 0 },
            { "speech-pronounce", 0, &facets::speechControls(w).tpSpeech, 1 },
            { "highlight", 1, nullptr, -1 },
            { "view", 2, nullptr, -1 },
            { "check-homophones", 3, &facets::checkControls(w).tpCheck, 0 },
            { "check-userwords", 3, &facets::checkControls(w).tpCheck, 1 },
            { "check-spelling", 3, &facets::checkControls(w).tpCheck, 2 },
            { "check-dialect", 3, &facets::checkControls(w).tpCheck, 3 },
            { "check-dictionaries", 3, &facets::checkControls(w).tpCheck, 4 },
            { "predict-general", 4, &facets::predictControls(w).tpPredict, 0 },
            { "predict-window", 4, &facets::predictControls(w).tpPredict, 1 },
            { "predict-training", 4, &facets::predictControls(w).tpPredict, 2 },
            { "scan", 5, nullptr, -1 },
        };
        for (const Shot &s : shots) {
            SCOPED_TRACE(s.file);
            facets::windowControls(w).tpSettings.setSelectedPanelIndex(s.settingsPanel);
            if (s.inner)
                s.inner->setSelectedPanelIndex(s.innerPanel);
            // Handling an event can post further ones, so several passes give the panel change
            // time to settle before the picture is taken.
            for (int i = 0; i < 5; ++i)
                QCoreApplication::processEvents();
            const QImage shot = facets::window(w).contentWidget()->grab().toImage();
            ASSERT_FALSE(shot.isNull());
            // The picture is counted in device pixels, so these sizes hold for a display scale of
            // 1; at a scale of 2 the grab would be 1100 x 880.
            EXPECT_EQ(shot.width(), 550);
            EXPECT_EQ(shot.height(), 440);
            EXPECT_TRUE(shot.save(folder + QLatin1Char('/') + QLatin1String(s.file) + ".png"));
        }
        app.reset();
        GlobalMod::resetState();
    }
}

}  // namespace
