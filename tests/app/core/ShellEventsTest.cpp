// Documents opened with the program, and the switch between light and dark appearance.
#include "ShellTestSupport.h"
#include "mainwindow/LanguagesFacet.h"
#include "mainwindow/LayoutPredict.h"
#include "mainwindow/PredictionSettingsFacet.h"
#include "mainwindow/SettingsTabsFacet.h"
#include "platform/framework/Appearance.h"
#include "platform/framework/SpecialFolder.h"
#include "platform/macos/AppKitMBS.h"
#include "platform/macos/Workspace.h"
#include "prediction/PredictionWindowFacet.h"

#include <QUrl>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

using shelltest::ShellTest;

// Exercises what the app shell does when the system hands it a document and when the appearance
// turns dark or light. The document cases go through App::DocumentOpened and are judged by two
// records: the commands the recorder wrote down and the workspace requests collected in openings.
// The appearance cases reach into the main window's facets, set known colours, flip the dark mode
// override and read the controls back. SetUp connects openings before a test starts an App; the
// command recorder is connected only after start(), because it needs the App to exist.
class ShellEventsTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        macos::setWorkspaceRecorder(&openings);
    }
    // Only an empty Ocravo.app folder is created, so being found at that path is all these cases
    // rely on. The Applications path is set but not created here. Call it before start(), as the
    // parameterised test does.
    void installOcr()
    {
        const QString apps = path("Applications");
        QDir().mkpath(fw::SpecialFolder::SharedApplicationData().NativePath()
            + "/Vantra Software/Ocravo.app");
        GlobalMod::state().applicationsDirectory = fw::FolderItem(apps);
    }
    fw::FolderItem document(const QString &name) { return fw::FolderItem(path(name)); }
    QStringList opened() const
    {
        QStringList urls;
        for (const macos::WorkspaceRequest &r : openings)
            urls << r.target;
        return urls;
    }

    // Filled through the pointer handed over in SetUp, in the order of the requests; opened()
    // reduces it to the targets.
    std::vector<macos::WorkspaceRequest> openings;
};

// The edition, ocr and startedByDocument are the input of a case; scans and quits are the outcome
// expected for it. In the rows below quits is true just where the document started the program and
// is not scanned.
struct OpenedCase
{
    const char *name;
    LectavoType edition;
    bool ocr;
    bool startedByDocument;
    bool scans;  // else it opens in its default application
    bool quits;
};

class DocumentOpenedTest : public ShellEventsTest, public ::testing::WithParamInterface<OpenedCase>
{ };

// The same file is delivered either before the launch has run or after it, and the outcome may
// differ only in the Quit that follows a handed-on document.
TEST_P(DocumentOpenedTest, ScansOrHandsOnTheDocument)
{
    const OpenedCase &c = GetParam();
    if (c.ocr)
        installOcr();
    start(c.edition);
    record();
    // The recorder returns these options from scanOptions(). The expected scan carries true and
    // false after the file name.
    recorder.options.openResult = true;
    const fw::FolderItem file = document("letter.png");
    if (c.startedByDocument) {
        // The App is started but its launch timer has not run, so the document has to be kept
        // until launch() advances the clock.
        app->DocumentOpened(file);
        // Nothing happens before the start-up has finished.
        EXPECT_TRUE(recorder.calls.isEmpty());
        EXPECT_TRUE(openings.empty());
        launch();
    } else {
        launch();
        app->DocumentOpened(file);
    }
    QStringList expected;
    if (c.scans)
        expected << "ShowSaveScanFromFile(letter.png,true,false)";
    if (c.quits)
        expected << "Quit(0)";
    // The whole list is compared, so an additional command, a repeated one or a different order
    // fails the case as well.
    EXPECT_EQ(recorder.calls, expected);
    // A handed-on document gives exactly one request, with the path as a file URL; a scanned one
    // must give none.
    EXPECT_EQ(opened(),
        c.scans ? QStringList()
                : QStringList { QUrl::fromLocalFile(file.NativePath()).toString() });
    EXPECT_TRUE(log().failures().isEmpty()) << log().failures().join('\n').toStdString();
}

// MainWithoutOcrStarted, for example, skips installOcr(), delivers letter.png before launch() and
// expects one opened URL and the single command Quit(0). SERunning and PomerelStarted have the OCR
// program in place and still hand the document on, so the edition decides there.
INSTANTIATE_TEST_SUITE_P(Editions, DocumentOpenedTest,
    ::testing::Values(OpenedCase { "MainRunning", LectavoType::Main, true, false, true, false },
        OpenedCase { "PartnerStarted", LectavoType::Nerida, true, true, true, false },
        OpenedCase { "MainWithoutOcr", LectavoType::Main, false, false, false, false },
        OpenedCase { "MainWithoutOcrStarted", LectavoType::Main, false, true, false, true },
        OpenedCase { "SERunning", LectavoType::SE, true, false, false, false },
        OpenedCase { "PomerelStarted", LectavoType::Pomerel, true, true, false, true }),
    [](const auto &c) {
        // GoogleTest appends this to the test name, so each row needs its own name made of
        // letters, digits or underscores.
        return std::string(c.param.name);
    });

TEST_F(ShellEventsTest, DarkAppearanceRepaintsThePredictionExampleAndRemakesTheLanguageButton)
{
    start(LectavoType::Main);
    launch();
    frmMain &w = main();
    // Four different colours, so that a mix-up of text with background or of light with dark shows
    // in the comparisons.
    facets::predictionSettings(w).predictionForegroundColour = fw::Color(0x00112233);
    facets::predictionSettings(w).predictionBackgroundColour = fw::Color(0x00445566);
    facets::predictionSettings(w).predictionForegroundColourDM = fw::Color(0x00AABBCC);
    facets::predictionSettings(w).predictionBackgroundColourDM = fw::Color(0x00DDEEFF);
    facets::languages(w).languageProfileList = { "en-GB", "fr" };
    facets::languages(w).ConfigureLanguageButton();
    ASSERT_TRUE(facets::languages(w).languageButton);
    // Keeping a reference to the old button lets it be asked for its state after the switch, and
    // its address cannot be reused by the new one, which keeps the inequality check meaningful.
    const std::shared_ptr<MyNSButtonMBS> before = facets::languages(w).languageButton;
    // Cleared first, so that a true value later can only come from the switch.
    facets::predictionWindow(w).predictionColourChanged = false;
    // The lists' row colours are the system's of the new appearance.
    const fw::Color even = fw::Color::RGB(30, 30, 30);
    const fw::Color odd = fw::Color::RGB(40, 40, 40);
    macos::setAlternatingColorsProvider([=] {
        return std::optional<std::vector<fw::Color>>({ even, odd });
    });

    // The expectations follow without running the event loop or advancing the clock, so the
    // repainting has to happen inside this call.
    fw::setDarkModeOverride(true);
    macos::setAlternatingColorsProvider(nullptr);
    EXPECT_EQ(GlobalMod::state().rowColourEven, even);
    EXPECT_EQ(GlobalMod::state().rowColourOdd, odd);
    EXPECT_EQ(
        facets::predictControls(w).lblPredictExample.TextColor().value(), fw::Color(0x00AABBCC));
    EXPECT_EQ(
        facets::predictControls(w).rctPredictColour.FillColor().value(), fw::Color(0x00DDEEFF));
    EXPECT_TRUE(facets::predictionWindow(w).predictionColourChanged);
    ASSERT_TRUE(facets::languages(w).languageButton);
    EXPECT_NE(facets::languages(w).languageButton, before);
    // The replaced button must be hidden, otherwise two would show in the same place; the new one
    // takes over its title.
    EXPECT_TRUE(before->hidden());
    EXPECT_FALSE(facets::languages(w).languageButton->hidden());
    EXPECT_EQ(facets::languages(w).languageButton->title(), before->title());

    // Back to light: the light colours, the same button.
    const std::shared_ptr<MyNSButtonMBS> dark = facets::languages(w).languageButton;
    facets::predictionWindow(w).predictionColourChanged = false;
    fw::setDarkModeOverride(false);
    EXPECT_EQ(
        facets::predictControls(w).lblPredictExample.TextColor().value(), fw::Color(0x00112233));
    EXPECT_EQ(
        facets::predictControls(w).rctPredictColour.FillColor().value(), fw::Color(0x00445566));
    EXPECT_TRUE(facets::predictionWindow(w).predictionColourChanged);
    // Turning light again must keep the button made for dark: the pointer is the same, whereas the
    // switch to dark gave a new one.
    EXPECT_EQ(facets::languages(w).languageButton, dark);
    EXPECT_TRUE(log().failures().isEmpty()) << log().failures().join('\n').toStdString();
}

// The counterpart of the test above: with the prediction tab not showing, a dark colour is set and
// the switch made, yet neither the example's text colour nor the changed flag may move.
TEST_F(ShellEventsTest, WithoutThePredictionTabTheExampleIsLeftAlone)
{
    start(LectavoType::Main);
    launch();
    frmMain &w = main();
    facets::settingsTabs(w).tabPredictWindowShowing = false;
    facets::predictionSettings(w).predictionForegroundColourDM = fw::Color(0x00AABBCC);
    const fw::Color textBefore = facets::predictControls(w).lblPredictExample.TextColor().value();
    facets::predictionWindow(w).predictionColourChanged = false;
    fw::setDarkModeOverride(true);
    EXPECT_EQ(facets::predictControls(w).lblPredictExample.TextColor().value(), textBefore);
    EXPECT_FALSE(facets::predictionWindow(w).predictionColourChanged);
}

}  // namespace
