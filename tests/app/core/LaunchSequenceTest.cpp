// The launch under the manual clock: the sections in order with their splash texts, a failure
// in each section logged under its tag while the next runs, the trust wait, the docked and
// shown end states; the shutdown's steps and the relaunch; the status items and their menu.
#include "ShellTestSupport.h"
#include "bridges/WordBridgeFacet.h"
#include "core/InstalledSoftwareFacet.h"
#include "core/LaunchFacet.h"
#include "core/frmLogging.h"
#include "input/InputFacet.h"
#include "mainwindow/LanguagesFacet.h"
#include "mainwindow/LayoutPredict.h"
#include "mainwindow/LayoutSpeech.h"
#include "mainwindow/LayoutWindow.h"
#include "mainwindow/SettingsLoadingFacet.h"
#include "mainwindow/SettingsStoringFacet.h"
#include "mainwindow/SettingsTabsFacet.h"
#include "mainwindow/ToolbarChoicesFacet.h"
#include "mainwindow/WindowLink.h"
#include "platform/framework/Clipboard.h"
#include "platform/framework/Error.h"
#include "platform/framework/ListBox.h"
#include "platform/framework/Localization.h"
#include "platform/framework/MessageDialog.h"
#include "platform/framework/Screens.h"
#include "platform/framework/SpecialFolder.h"
#include "platform/framework/WindowInstance.h"
#include "platform/macos/AppleScript.h"
#include "platform/macos/FrontApplication.h"
#include "platform/macos/NSUserDefaultsMBS.h"
#include "platform/macos/ScriptHost.h"
#include "reading/ReadingFacet.h"
#include "reading/SpeakingFacet.h"
#include "reading/VoiceSelectionFacet.h"
#include "scanning/OcravoMod.h"
#include "scanning/ScreenshotReaderFacet.h"
#include "scanning/frmScreenshotReader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace {

using shelltest::ShellTest;

// The launch and the shutdown are lists of tagged functions held by the launch facet. The tests
// use this to wrap, replace or run single steps between start(), which builds the program, and
// launch(), which runs the sections.
class LaunchSequenceTest : public ShellTest
{
protected:
    // Wraps every section so that its tag and the splash text it leaves are recorded.
    void recordSections()
    {
        // Each wrapper holds its own copy of the tag and of the former function, so replacing
        // section.run does not lose the work to be done. The entry is added after run() returns,
        // so a section that throws leaves none.
        for (auto &section : facets::launch(main()).launchSections) {
            section.run = [this, tag = section.tag, run = section.run] {
                run();
                frmSplash *splash = frmSplash::existing();
                ran << QString::fromLatin1(tag) + QLatin1Char('|')
                        + (splash ? splash->lblLoading.Text() : QStringLiteral("<none>"));
            };
        }
    }
    // The shutdown step of that tag.
    const LaunchFacet::LaunchSection &closingStep(const char *tag)
    {
        // The result refers into the launch facet's own list, so it must not be kept past the
        // program's end.
        const auto &steps = facets::launch(main()).closingSteps;
        const auto step = std::find_if(steps.begin(), steps.end(), [tag](const auto &s) {
            return qstrcmp(s.tag, tag) == 0;
        });
        // An unknown tag throws, which fails the test with the tag's name instead of reading past
        // the end of the list.
        if (step == steps.end())
            throw fw::Error(ENOENT, QStringLiteral("no shutdown step %1").arg(QLatin1String(tag)));
        return *step;
    }
    // One "tag|splash text" entry for each section that finished, in the order they ran.
    QStringList ran;
};

TEST_F(LaunchSequenceTest, TheSectionsRunInOrderWithTheirSplashTexts)
{
    start(LectavoType::Main);
    // The sections exist once start() has returned and must be wrapped before launch() runs them.
    recordSections();
    launch();
    const QString p = QStringLiteral("frmMain.LaunchMethod ");
    EXPECT_EQ(ran,
        QStringList({ p + "(1)|<none>", p + "(2)|", p + "(3)|Loading Linux...",
            p + "(5)|Loading Ocravo...", p + "(4)|Loading Ocravo...", p + "(7)|Loading Ocravo...",
            p + "(8a)|Loading toolbar...", p + "(8b)|Loading resources...",
            p + "(6)|Loading Extras...", p + "(9)|Loading LibreOffice Writer...",
            p + "(10)|Loading LibreOffice Writer...", p + "(11a)|Loading toolbar...",
            p + "(11b)|Loading toolbar...", p + "(12)|Loading toolbar...",
            p + "(13)|Loading toolbar...", p + "(15)|Loading toolbar...", p + "(14)|<none>",
            p + "(15)|<none>", p + "(17)|<none>" }))
        << ran.join('\n').toStdString();
    EXPECT_TRUE(log().failures().isEmpty()) << log().failures().join('\n').toStdString();
    EXPECT_TRUE(facets::launch(main()).programLoaded);
    EXPECT_FALSE(facets::launch(main()).loading);
}

TEST_F(LaunchSequenceTest, AFailureInAnySectionIsLoggedUnderItsTagAndTheNextSectionRuns)
{
    start(LectavoType::Main);
    // A first program is started only to count the sections. It is then dropped, because each case
    // below needs a fresh program and fresh state.
    const std::size_t count = facets::launch(main()).launchSections.size();
    app.reset();
    GlobalMod::resetState();
    for (std::size_t failing = 0; failing < count; ++failing) {
        log().clear();
        start(LectavoType::Main);
        recordSections();
        ran.clear();
        // The replacement comes after recordSections, so it takes the place of the recording
        // wrapper as well, and the failing section never adds an entry to ran.
        auto &section = facets::launch(main()).launchSections[failing];
        const QString tag = QString::fromLatin1(section.tag);
        section.run = [] {
            throw fw::Error(-5, QStringLiteral("injected"));
        };
        launch();
        const QStringList failures = log().failures();
        ASSERT_FALSE(failures.isEmpty()) << failing;
        // Sections that depend on the failing one may log failures too, but they run later, so the
        // injected one has to be the first line.
        EXPECT_EQ(failures.first(), tag + " Error (-5): injected") << failing;
        // Every other section ran; one that needs what the failing one left undone (the
        // folders, the store) logs its own line. The one after the failing one ran first.
        for (std::size_t other = 0; other < count; ++other) {
            if (other == failing)
                continue;
            const QString otherTag
                = QString::fromLatin1(facets::launch(main()).launchSections[other].tag);
            const bool ranIt = std::any_of(ran.begin(), ran.end(), [&](const QString &r) {
                return r.startsWith(otherTag + '|');
            });
            // A section that threw has no entry in ran, so its own error line is accepted as proof
            // that it was reached.
            const bool loggedIt
                = std::any_of(failures.begin(), failures.end(), [&](const QString &f) {
                      return f.startsWith(otherTag + " Error (");
                  });
            EXPECT_TRUE(ranIt || loggedIt) << failing << " " << otherTag.toStdString();
        }
        // The failing section leaves a gap in ran, so its index holds the section after it. With
        // failing = 2, ran[0] and ran[1] are the first two sections and ran[2] is the fourth. The
        // last section has no follower, and the size check keeps the index within the list.
        if (failing + 1 < count && qsizetype(failing) < ran.size()) {
            EXPECT_TRUE(ran[qsizetype(failing)].startsWith(
                QString::fromLatin1(facets::launch(main()).launchSections[failing + 1].tag)))
                << failing;
        }
        // The program goes first, while the state it uses still exists. The splash and the posted
        // work follow, and only then are the global and framework states reset for the next case.
        app.reset();
        frmSplash::reset();
        clock().advance(10);  // what the closing posted runs now, not in the next case
        GlobalMod::resetState();
        resetFrameworkState();
    }
}

TEST_F(LaunchSequenceTest, AToolbarBelowTheUsableTopIsShownAndHasNoStatusItems)
{
    fw::StatusItem::setModelTrayForTesting(true);
    start(LectavoType::Main);
    const int top = fw::DesktopDisplay::DisplayAt(0).AvailableTop;
    // The window's outer edge (its menu bar included) exactly at the usable top: not docked.
    // The place is the one the settings give the window; the stored top is its outer edge's.
    facets::settingsLoading(main()).userPrefs = macos::NSUserDefaultsMBS::standardUserDefaults();
    facets::settingsLoading(main()).userPrefs->setIntegerValue("top", top);
    // Stays at -1 if section (14) is never reached, so the comparison below does not pass on a
    // value that was not measured.
    int edgeAtTheEnd = -1;
    for (auto &section : facets::launch(main()).launchSections) {
        // The edge is read just before section (14) does its work, so the value is the one the
        // launch arrived at and not one that this section might have changed.
        if (qstrcmp(section.tag, "frmMain.LaunchMethod (14)") == 0)
            section.run = [this, &edgeAtTheEnd, run = section.run] {
                edgeAtTheEnd = int(facets::window(main()).Bounds().Top);
                run();
            };
    }
    // An item is made beforehand, so that its absence after the launch shows that the launch took
    // it away and not merely that none was created.
    app->CreateStatusItem(false);
    ASSERT_TRUE(app->mainStatusItem);
    launch();
    EXPECT_EQ(edgeAtTheEnd, top);
    EXPECT_TRUE(facets::window(main()).Visible());
    EXPECT_FALSE(app->mainStatusItem);
    EXPECT_EQ(fw::StatusItem::createdCount(), 0);
    EXPECT_EQ(frmSplash::existing(), nullptr);
}

TEST_F(LaunchSequenceTest, AToolbarAboveTheUsableTopStaysDockedAndTheHintIsArmed)
{
    fw::StatusItem::setModelTrayForTesting(true);
    std::map<QString, QVariant> store;
    // A map takes the place of the user defaults. A key that was never written gives an invalid
    // QVariant, and asking for it does not add it to the map.
    GlobalMod::state().userDefaults = { [&](const QString &k) {
                                           return store.count(k) ? store[k] : QVariant();
                                       },
        [&](const QString &k, const QVariant &v) {
            store[k] = v;
        } };
    start(LectavoType::Main);
    const int top = fw::DesktopDisplay::DisplayAt(0).AvailableTop;
    facets::window(main()).setTop(top - 30);
    facets::window(main()).setTop(top - 30);
    app->CreateStatusItem(false);
    // Compared after the launch: a docked start keeps the item it finds and adds no second one.
    const int before = fw::StatusItem::createdCount();
    launch();
    // Some window systems move a window that is placed above the usable area. The docked case
    // cannot arise there, so the test is skipped.
    if (facets::window(main()).Top() >= top)
        GTEST_SKIP() << "the window system keeps windows below the usable top";
    EXPECT_FALSE(facets::window(main()).Visible());
    EXPECT_TRUE(app->mainStatusItem);
    EXPECT_EQ(fw::StatusItem::createdCount(), before);
    // The docked launch counts one showing of the hint under its own key, and the timer that will
    // show it is armed for a single run.
    EXPECT_EQ(store["TimesPopoverShownOnLaunch"].toInt(), 1);
    EXPECT_EQ(facets::windowControls(main()).tmrShowPopover.RunMode(), fw::Timer::RunModes::Single);
    EXPECT_TRUE(facets::launch(main()).programLoaded);
}

TEST_F(LaunchSequenceTest, TheTrustWaitPollsWithoutBlockingAndEndsInARelaunchWhenGranted)
{
    int asked = 0;
    bool grantNow = false;
    // The answer is read anew at each question, so switching grantNow later acts as the user
    // granting the trust while the program waits.
    macos::AccessibilityMBS::setAnswerForTesting([&](bool) {
        ++asked;
        return grantNow;
    });
    start(LectavoType::Main);
    bool relaunched = false;
    // Put in place before launch(), so that the relaunch sets a flag and starts no real process.
    facets::launch(main()).startNewInstance = [&] {
        relaunched = true;
    };
    launch();
    if (!GlobalMod::IsAdminAccount())
        GTEST_SKIP() << "the trust is asked only of an administrator";
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(facets::launch(main()).loading);
    // The splash still exists during the wait but is hidden.
    EXPECT_FALSE(frmSplash::existing()->Visible());
    clock().advance(5000);  // the event loop runs on meanwhile
    // One question during launch() and one for each second of the five that passed: 1 + 5 = 6.
    EXPECT_EQ(asked, 6);
    grantNow = true;
    clock().advance(1000);
    // The next poll finds the trust granted. The launch is then not completed in this process: a
    // relaunch is pending and programLoaded stays false.
    EXPECT_TRUE(facets::launch(main()).relaunchPending);
    EXPECT_FALSE(facets::launch(main()).programLoaded);
    // The relaunch has two stages of half a second each: the new instance is started first, and
    // the loop of this one ends with code 0 afterwards.
    clock().advance(500);
    EXPECT_TRUE(relaunched);
    clock().advance(500);
    EXPECT_EQ(loopExitCode(), 0);
}

TEST_F(LaunchSequenceTest, WithoutTheTrustTheLaunchGoesOnAfterSixtyTries)
{
    int asked = 0;
    macos::AccessibilityMBS::setAnswerForTesting([&](bool) {
        ++asked;
        return false;
    });
    start(LectavoType::Main);
    launch();
    if (!GlobalMod::IsAdminAccount())
        GTEST_SKIP() << "the trust is asked only of an administrator";
    // After 59 seconds the question has been put 60 times, counting the one during launch(), and
    // the program still waits. The poll at 60 seconds is the 61st question and the last try, after
    // which the remaining sections run even though the answer was no.
    clock().advance(59'000);
    EXPECT_FALSE(facets::launch(main()).programLoaded);
    clock().advance(1000);
    EXPECT_EQ(asked, 61);
    EXPECT_TRUE(facets::launch(main()).programLoaded);
    EXPECT_FALSE(facets::launch(main()).loading);
}

TEST_F(LaunchSequenceTest, TheClipboardIsLeftAsTheUserHadIt)
{
    // The text is set before the program starts, so a launch that used the clipboard without
    // putting it back would be noticed.
    fw::Clipboard().setText(QStringLiteral("the user's text"));
    start(LectavoType::Main);
    launch();
    EXPECT_EQ(fw::Clipboard().Text(), QStringLiteral("the user's text"));
}

TEST_F(LaunchSequenceTest, TheOlderPreferencesFileIsTakenOverOnlyWhenThereIsNoCurrentOne)
{
    using macos::NSUserDefaultsMBS;
    // Writes a preferences file with a marker that tells which one was read. synchronize() puts it
    // on disk. A failed assertion in here leaves only the lambda, not the test.
    auto write = [](const QString &domain, const QString &origin) {
        const auto store = NSUserDefaultsMBS::forDomain(domain);
        store->setStringValue("origin", origin);
        ASSERT_TRUE(store->synchronize());
    };
    write("com.vantrasoftware.LectavoPlus", "older");
    write("com.vantrasoftware.Lectavo", "current");
    // Drops the stores held in memory, so that the launch has to read the files as a new process
    // would.
    NSUserDefaultsMBS::resetAll();
    start(LectavoType::Main);
    launch();
    ASSERT_TRUE(facets::settingsLoading(main()).userPrefs);
    EXPECT_EQ(facets::settingsLoading(main()).userPrefs->stringForKey("origin"), "current");
    // The first run is ended and its stores are dropped before the current file is deleted, so
    // that the second launch does not find the old values in memory.
    app.reset();
    frmSplash::reset();
    NSUserDefaultsMBS::resetAll();
    GlobalMod::resetState();

    const QString prefs = fw::SpecialFolder::Preferences().NativePath();
    ASSERT_TRUE(QFile::remove(prefs + "/com.vantrasoftware.Lectavo.plist"));
    start(LectavoType::Main);
    launch();
    ASSERT_TRUE(facets::settingsLoading(main()).userPrefs);
    EXPECT_EQ(facets::settingsLoading(main()).userPrefs->stringForKey("origin"), "older");
    // Taking over moves the settings: the older file is gone afterwards, so it cannot be taken
    // over a second time.
    EXPECT_FALSE(QFile::exists(prefs + "/com.vantrasoftware.LectavoPlus.plist"));
}

TEST_F(LaunchSequenceTest, QuittingRunsTheShutdownStepsInOrderAndSavesAfterAnEarlierFailure)
{
    start(LectavoType::Main);
    launch();
    QStringList steps;
    // The wrappers note the tag before they run the step, unlike those in recordSections, so a
    // step that throws would still be listed.
    for (auto &step : facets::launch(main()).closingSteps) {
        step.run = [&steps, tag = step.tag, run = step.run] {
            steps << QString::fromLatin1(tag);
            run();
        };
    }
    // Index 1 is step (5). This replaces the wrapper made above, so it has to note its tag itself,
    // and the real step does not run.
    facets::launch(main()).closingSteps[1].run = [&steps] {
        steps << QStringLiteral("frmMain.Closing (5)");
        throw fw::Error(-1, QStringLiteral("speech stuck"));
    };
    // The closing does not finish inside quit(). It needs one pass of the event loop, which
    // pumpOnce gives it.
    fw::quit(0);
    clock().pumpOnce();
    EXPECT_TRUE(app->isQuitting);
    // The steps after (5) all run although it threw, down to (16), the one that saves the
    // settings. The failure leaves a single line in the log.
    EXPECT_EQ(steps,
        QStringList({ "frmMain.Closing (4)", "frmMain.Closing (5)", "frmMain.Closing (6)",
            "frmMain.Closing (7)", "frmMain.Closing (8)", "frmMain.Closing (9)",
            "frmMain.Closing (10)", "frmMain.Closing (11)", "frmMain.Closing (12)",
            "frmMain.Closing (13)", "frmMain.Closing (16)" }));
    EXPECT_EQ(log().failures(), QStringList { "frmMain.Closing (5) Error (-1): speech stuck" });
    EXPECT_EQ(facets::window(main()).Title(), App::strSavingSettings() + "...");
    EXPECT_EQ(loopExitCode(), 0);
}

// The screenshot reader closes at its own step of the shutdown, before the pass over the
// other windows, and its closing marks the end of its reading.
TEST_F(LaunchSequenceTest, TheShutdownsStepForTheScreenshotReaderClosesIt)
{
    start(LectavoType::Main);
    launch();
    // The reader is given a rectangle, an image and a text by hand, so that it can be shown
    // without a scan.
    OcravoMod::State &ocr = OcravoMod::state();
    ocr.ssrRect = fw::Rect { 100, 100, 200, 60 };
    ocr.ssrImage = fw::Picture(200, 60);
    ocr.ssrText = QStringLiteral("Scanned words.");
    facets::screenshotReader(main()).ShowScreenshotReader();
    ASSERT_TRUE(ocr.screenshotReaderWindowShowing);
    ASSERT_NE(frmScreenshotReader::existing(), nullptr);
    const auto &steps = facets::launch(main()).closingSteps;
    const auto step = std::find_if(steps.begin(), steps.end(), [](const auto &s) {
        return QByteArray(s.tag) == "frmMain.Closing (9)";
    });
    ASSERT_NE(step, steps.end());
    // The step is run alone and not through quit(), so the closing can only come from this step
    // and not from the later pass over the windows.
    step->run();
    // The window may go only once the event loop has run, so the test pumps until it is gone. The
    // flag is checked after that.
    EXPECT_TRUE(testsupport::pumpUntil([] {
        return frmScreenshotReader::existing() == nullptr;
    }));
    EXPECT_FALSE(ocr.screenshotReaderWindowShowing);
    // Without a reader the step does nothing.
    step->run();
    EXPECT_EQ(frmScreenshotReader::existing(), nullptr);
}

// A reading pass ends through Stop, which also gives the document back; any other speech is
// only silenced.
TEST_F(LaunchSequenceTest, TheShutdownStopsAReadingPassAndSilencesAnyOtherSpeech)
{
    start(LectavoType::Main, 0);  // a development build, so that the notes reach the log
    launch();
    const LaunchFacet::LaunchSection &step = closingStep("frmMain.Closing (5)");
    auto &speaking = facets::speaking(main());
    auto &reading = facets::reading(main());
    speaking.currentVoiceStatus = LectavoMod::VoiceStatus::ReadingDocument;
    reading.quitTalking = false;
    // Cleared so that the lines checked below come from this step and not from the launch.
    log().clear();
    step.run();
    EXPECT_TRUE(reading.quitTalking);
    EXPECT_TRUE(log().lines().contains(QStringLiteral("Stop called")));

    speaking.currentVoiceStatus = LectavoMod::VoiceStatus::ClipboardText;
    reading.quitTalking = false;
    log().clear();
    step.run();
    // ShutUp leaves quitTalking alone. That flag and the "Stop called" line are what tell the two
    // ways of ending speech apart.
    EXPECT_FALSE(reading.quitTalking);
    EXPECT_FALSE(log().lines().contains(QStringLiteral("Stop called")));
    EXPECT_TRUE(
        log().lines().contains(QStringLiteral("frmMain.ShutUp called from frmMain.Closing")));
}

TEST_F(LaunchSequenceTest, TheShutdownsWindowPassLeavesTheLogAndTheMainWindowOpen)
{
    start(LectavoType::Main, 0);
    launch();
    // In a development build a printed line brings up the log window. existing() only looks for a
    // window and does not create one, hence the line first.
    GlobalMod::DebugPrint(QStringLiteral("a line for the log window"));
    frmLogging *logWindow = fw::WindowInstance<frmLogging>::existing();
    ASSERT_NE(logWindow, nullptr);
    // The window is a local object, so it can still be asked whether it is closed after the step
    // has closed it.
    fw::DesktopWindow other;
    other.Open();
    ASSERT_FALSE(other.isClosed());
    closingStep("frmMain.Closing (10)").run();
    EXPECT_TRUE(other.isClosed());
    EXPECT_EQ(fw::WindowInstance<frmLogging>::existing(), logWindow);
    EXPECT_FALSE(logWindow->isClosed());
    EXPECT_FALSE(facets::window(main()).isClosed());
}

TEST_F(LaunchSequenceTest, QuittingBeforeTheSettingsLoadedReleasesNothingAndSavesNothing)
{
    start(LectavoType::Main);
    bool stepRan = false;
    // launch() is not called, so no settings have been loaded. The steps are replaced by a flag,
    // and quitting must still mark the program as quitting without running one of them.
    for (auto &step : facets::launch(main()).closingSteps)
        step.run = [&] {
            stepRan = true;
        };
    fw::quit(0);
    clock().pumpOnce();
    EXPECT_TRUE(app->isQuitting);
    EXPECT_FALSE(stepRan);
}

TEST_F(LaunchSequenceTest, TheRelaunchStartsAnInstanceOfThisProgramAndThenQuits)
{
    start(LectavoType::Main);
    launch();
    QString started;
    // Holds the loop's exit code as it was when the new instance was started. It has to be empty
    // at that moment, which proves that the start comes before the quit.
    std::optional<int> exitWhenStarted;
    facets::launch(main()).startNewInstance = [&] {
        started = QCoreApplication::applicationFilePath();
        exitWhenStarted = loopExitCode();
    };
    // The restart timer is armed by hand, in place of the trust wait. The new instance starts
    // after 500 ms, and the quit follows in the next 500 ms.
    facets::windowControls(main()).tmrRestart.setRunMode(fw::Timer::RunModes::Single);
    clock().advance(500);
    EXPECT_EQ(started, QCoreApplication::applicationFilePath());
    EXPECT_FALSE(exitWhenStarted.has_value());
    clock().advance(500);
    EXPECT_EQ(loopExitCode(), 0);
    EXPECT_TRUE(app->isQuitting);
}

// The status menu's entries as "text|tag|check".
QStringList entries(fw::DesktopMenuItem &menu)
{
    // Flattens one level of a menu into text that can be compared. Submenus are not entered, so
    // the tests call this again on the entry that holds one.
    QStringList rows;
    for (int i = 0; i < menu.Count(); ++i) {
        fw::DesktopMenuItem &e = menu.MenuAt(i);
        rows << e.Text() + "|" + e.Tag().toString() + (e.HasCheckMark() ? "|x" : "");
    }
    return rows;
}

TEST_F(LaunchSequenceTest, TheStatusMenuFollowsTheEditionTheToolbarAndTheProfiles)
{
    fw::StatusItem::setModelTrayForTesting(true);
    OcravoMod::state().scanningAvailable = true;
    start(LectavoType::Main);
    record();
    recorder.profiles = { "en-GB", "da", "de" };
    GlobalMod::state().appLanguage = "da";
    app->CreateStatusItem(false);
    ASSERT_TRUE(app->mainStatusItem);
    fw::DesktopMenuItem &m = *app->mainStatusItem->Menu();
    // The profile entry shows the flag of the active language, here "da". Its submenu numbers the
    // profiles from 40 by their place in the list: "en-GB" is 40, "da" 41 and "de" 42, with the
    // tick on the active one.
    EXPECT_EQ(entries(m),
        QStringList({ "Scan|11", "Dictate|12", "Homophones|16", "Check|13", "Predict|14",
            "Save Audio|15", "Settings|18", "-|0",
            facets::languages(main()).GetFlagEmoji("da") + " Language Profile|39", "-|0",
            "Show toolbar|19", "-|0", "Quit Lectavo|20", "-|0", "Play|1", "Stop|2",
            "Save Audio|3" }));
    EXPECT_EQ(entries(m.MenuAt(0)),
        QStringList({ "Scan from Paper|111", "Scan from PDF/File|112", "Scan from Screen|113" }));
    // Builds the expected label from the same flag and language name functions the program has, so
    // the check does not depend on the language the names are shown in.
    auto name = [&](const char *code) -> QString {
        return facets::languages(main()).GetFlagEmoji(QString::fromLatin1(code))
            + QStringLiteral(" ")
            + facets::voiceSelection(main()).GetLocalisedLanguageName(QString::fromLatin1(code));
    };
    EXPECT_EQ(entries(m.MenuAt(8)),
        QStringList({ name("en-GB") + "|40", name("da") + "|41|x", name("de") + "|42" }));
    EXPECT_TRUE(app->playStatusItem && app->playStatusItem->isCreated());

    // A second call replaces both items.
    app->CreateStatusItem(false);
    // Two items in all, the main one and the play one. Had the second call added to the first
    // pair, the count would be four.
    EXPECT_EQ(fw::StatusItem::createdCount(), 2);
    // While prediction is on, its entry is ticked.
    recorder.predicting = true;
    // The item is made again after prediction is switched on, and the tick is read from the new
    // menu.
    app->CreateStatusItem(false);
    EXPECT_EQ(app->mainStatusItem->Menu()->MenuAt(4).Text(), "Predict");
    EXPECT_TRUE(app->mainStatusItem->Menu()->MenuAt(4).HasCheckMark());

    // The edition without a Dock menu and without scanning in the menu.
    app.reset();
    start(LectavoType::Pomerel);
    record();
    recorder.profiles = { "sv" };
    // The six tools are switched off together. With a single profile as well, only the settings,
    // toolbar and quit entries remain, and there is no separate play item.
    facets::toolbarChoices(main()).toolDictateShowing
        = facets::toolbarChoices(main()).toolHomophonesShowing
        = facets::toolbarChoices(main()).toolCheckShowing
        = facets::toolbarChoices(main()).toolPredictShowing
        = facets::toolbarChoices(main()).toolSaveAudioShowing
        = facets::toolbarChoices(main()).toolPlayShowing = false;
    app->CreateStatusItem(false);
    EXPECT_EQ(entries(*app->mainStatusItem->Menu()),
        QStringList({ "Settings|18", "-|0", "Show toolbar|19", "-|0", "Quit Pomerel|20" }));
    EXPECT_FALSE(app->playStatusItem);
}

TEST_F(LaunchSequenceTest, StatusMenuTagsRunTheirCommandsWithTheCallerTag)
{
    start(LectavoType::Main);
    record();
    recorder.profiles = { "en-GB", "sv" };
    GlobalMod::state().appLanguage = "en-GB";
    // Covers the edges along with the commands. 39 only opens the submenu, 40 is the profile
    // already active, and 7 belongs to no entry, so these three add no call. 41 is the second
    // profile and changes to "sv". The entries 18 and 19 bring the program forward and show the
    // toolbar before anything else they do.
    for (std::int64_t tag :
        { 1, 2, 3, 11, 12, 13, 14, 15, 16, 18, 19, 20, 39, 40, 41, 111, 112, 113, 7 })
        app->statusMenuAction(tag);
    EXPECT_EQ(recorder.calls,
        QStringList({ "PressPlay(MyCocoaMenuItemMBS.Action)",
            "PressStop(MyCocoaMenuItemMBS.Action,true)", "SaveToAudio()", "ScanFromScreen(false)",
            "PressDictate(true)", "PressCheck(false)", "PressPrediction(true)", "SaveToAudio()",
            "PressHomophones()", "GiveOurselvesFocus()", "ShowToolbar()", "ShowHideSettings(true)",
            "GiveOurselvesFocus()", "ShowToolbar()", "Quit(0)", "ChangeLanguage(sv)",
            "GiveOurselvesFocus()", "ScanFromPaper(false,false)", "GiveOurselvesFocus()",
            "ScanFromFile(false,false,false)", "ScanFromScreen(false)" }));

    recorder.calls.clear();
    app->playStatusItemAction();
    // The play item is one button with two meanings, chosen by this flag: play while the play icon
    // shows, stop otherwise. The recorded calls start no speech, so the flag is changed by hand.
    app->showingPlayIcon = false;
    app->playStatusItemAction();
    EXPECT_EQ(recorder.calls,
        QStringList({ "PressPlay(MyPlayStatusItemMBS.Action)",
            "PressStop(MyPlayStatusItemMBS.Action,true)" }));
}

TEST_F(LaunchSequenceTest, TheDockMenuIsMissingOnlyInTheSwedishMarketEdition)
{
    // Pomerel is the edition without a Dock menu. SE, started next, has one with the three speech
    // entries, which carry the same tags as in the status menu.
    start(LectavoType::Pomerel);
    EXPECT_EQ(app->appDel->applicationDockMenu(), nullptr);
    app.reset();
    start(LectavoType::SE);
    fw::DesktopMenuItem *dock = app->appDel->applicationDockMenu();
    ASSERT_NE(dock, nullptr);
    EXPECT_EQ(entries(*dock), QStringList({ "Play|1", "Stop|2", "Save Audio|3" }));
}

TEST_F(LaunchSequenceTest, TheDockingHintIsGrantedTwicePerKey)
{
    std::map<QString, QVariant> store;
    GlobalMod::state().userDefaults = { [&](const QString &k) {
                                           return store.count(k) ? store[k] : QVariant();
                                       },
        [&](const QString &k, const QVariant &v) {
            store[k] = v;
        } };
    start(LectavoType::Main);
    // Each granted call counts one showing under its key, so the third is refused. The key for the
    // launch has a count of its own and is still granted.
    EXPECT_TRUE(app->ShouldShowPopover("TimesPopoverShownOnDock"));
    EXPECT_TRUE(app->ShouldShowPopover("TimesPopoverShownOnDock"));
    EXPECT_FALSE(app->ShouldShowPopover("TimesPopoverShownOnDock"));
    EXPECT_TRUE(app->ShouldShowPopover("TimesPopoverShownOnLaunch"));
}

}  // namespace

namespace {

using shelltest::ShellTest;

// Covers what the launch reads from outside the program, such as stored settings, installed
// applications and the front application, and what quitting writes back.
class LaunchSettingsTest : public ShellTest
{
protected:
    // The active profile's dictionary as the store's file holds it, read as a new run would.
    QVariantMap profileOnDisk()
    {
        // The order matters: pending values are written to the file first, then the stores in
        // memory are dropped, and only then is the domain opened again. Without the drop the
        // answer could come from memory and prove nothing about the file.
        macos::NSUserDefaultsMBS::synchronizeAll();
        macos::NSUserDefaultsMBS::resetAll();
        const auto store = macos::NSUserDefaultsMBS::forDomain(GlobalMod::state().appID);
        // Each profile is a dictionary stored under its language code. A missing one gives an
        // empty map, so a value looked up in it reads as 0.
        return store->dictionaryForKey(GlobalMod::state().appLanguage).value_or(QVariantMap());
    }
};

TEST_F(LaunchSettingsTest, TheLaunchLoadsTheStoredSettingsAndQuittingSavesThem)
{
    start(LectavoType::Main);
    launch();
    // This flag is what allows the settings to be saved at quit. The next test clears it and
    // expects no saving.
    ASSERT_TRUE(facets::settingsLoading(main()).settingsRead);
    ASSERT_TRUE(facets::settingsLoading(main()).userPrefs);
    EXPECT_FALSE(facets::settingsStoring(main()).appSupportFolder.isNull());
    EXPECT_TRUE(facets::settingsStoring(main()).appSupportFolder.Exists());
    // Moved after the launch, so the 230 found on disk can only have come from the save at quit.
    facets::speechControls(main()).sldSpeed.setValue(230);
    fw::quit(0);
    clock().pumpOnce();
    EXPECT_EQ(profileOnDisk().value("voicespeed").toInt(), 230);
    EXPECT_TRUE(log().failures().isEmpty()) << log().failures().join('\n').toStdString();

    // The next run reads it back.
    app.reset();
    frmSplash::reset();
    GlobalMod::resetState();
    start(LectavoType::Main);
    launch();
    EXPECT_EQ(facets::speechControls(main()).sldSpeed.Value(), 230);
}

TEST_F(LaunchSettingsTest, SettingsThatWereNeverReadAreNotSavedOverTheStoredOnes)
{
    start(LectavoType::Main, 0);
    launch();
    // The first run leaves 230 on disk as the value to protect. The second run sets 100 and quits,
    // so finding 230 again shows that nothing was written over it.
    facets::speechControls(main()).sldSpeed.setValue(230);
    fw::quit(0);
    clock().pumpOnce();
    ASSERT_EQ(profileOnDisk().value("voicespeed").toInt(), 230);

    app.reset();
    frmSplash::reset();
    clock().advance(10);
    GlobalMod::resetState();
    resetFrameworkState();
    start(LectavoType::Main, 0);
    launch();
    // As a loading that failed before it read anything leaves it.
    facets::settingsLoading(main()).settingsRead = false;
    facets::speechControls(main()).sldSpeed.setValue(100);
    fw::quit(0);
    clock().pumpOnce();
    EXPECT_EQ(profileOnDisk().value("voicespeed").toInt(), 230);
    EXPECT_TRUE(log().lines().contains(
        "frmMain.Closing (16) the settings were not read at start, so they are not saved"))
        << log().lines().filter("Closing").join('\n').toStdString();
}

TEST_F(LaunchSettingsTest, ThePortableBuildLoadsItsFileAndHasNoStore)
{
    QDir().mkpath(path("program"));
    // The program is built here from its own options and not through start(), so the folder and
    // the identifier are set by hand beforehand.
    GlobalMod::state().appFolder = fw::FolderItem(path("program"));
    App::Options options;
    options.edition = LectavoType::Main;
    options.usbBuild = true;
    GlobalMod::state().appID = QStringLiteral("com.vantrasoftware.Lectavo");
    app = std::make_unique<App>(options);
    app->Start();
    launch();
    // The portable build keeps its settings in a dictionary loaded from a file, in place of the
    // user defaults store. settingsRead is set all the same, so quitting saves.
    EXPECT_FALSE(facets::settingsLoading(main()).userPrefs);
    EXPECT_TRUE(facets::settingsLoading(main()).usbSettingsDictionary);
    EXPECT_TRUE(facets::settingsLoading(main()).settingsRead);
    fw::quit(0);
    clock().pumpOnce();
    const QString file = facets::settingsStoring(main()).usbPrefsFile.NativePath();
    ASSERT_FALSE(file.isEmpty());
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // The keys in this file carry a suffix after "voicespeed-", whereas the store has a plain
    // "voicespeed" inside each profile's dictionary.
    EXPECT_TRUE(saved.readAll().contains("voicespeed-"));
}

TEST_F(LaunchSettingsTest, TheTrainingSourcesAreTheFoundApplicationsAndTheClipboard)
{
    struct Case
    {
        std::int64_t stored;
        int selected;
    };
    const QString apps = path("Applications");
    // An empty folder with the bundle's name is enough for the launch to count Word as installed.
    QDir().mkpath(apps + "/Microsoft Word.app");
    // There are two rows, so a stored 1 selects the second. 5 lies past the end and -2 before the
    // start, and both fall back to the first row.
    for (const Case c : { Case { 1, 1 }, Case { 5, 0 }, Case { -2, 0 } }) {
        SCOPED_TRACE(c.stored);
        GlobalMod::state().applicationsDirectory = fw::FolderItem(apps);
        // Written before the program starts, because the selection is made while the launch loads
        // the settings.
        macos::NSUserDefaultsMBS::forDomain("com.vantrasoftware.Lectavo")
            ->setIntegerValue("predicttrainingsource", c.stored);
        start(LectavoType::Main);
        launch();
        ASSERT_TRUE(facets::settingsTabs(main()).tabPredictTrainingShowing);
        fw::DesktopPopupMenu &sources = facets::predictControls(main()).cboTrainingSource;
        ASSERT_EQ(sources.RowCount(), 2);
        // Word is the user's Writer here, and named so.
        EXPECT_EQ(sources.RowTextAt(0), "LibreOffice Writer");
        EXPECT_EQ(sources.RowTextAt(1), App::strClipboard());
        EXPECT_EQ(sources.SelectedRowIndex(), c.selected);
        app.reset();
        frmSplash::reset();
        GlobalMod::resetState();
    }
}

// The version the launch reads from the installed Word is the one its handler library is
// built for: below 16 the undo handlers keep the caret.
TEST_F(LaunchSettingsTest, TheWordLibraryIsBuiltForTheVersionOfWordTheLaunchFound)
{
    struct Case
    {
        const char *version;  // CFBundleShortVersionString, or nullptr for no information list
        double found;
        bool keepsCaret;
    };
    // 15.41 is below 16 and keeps the caret, 16.78 does not. A Word without an information list
    // gives version 0.0, which also counts as below 16.
    const Case cases[] = {
        { "15.41", 15.41, true },
        { "16.78", 16.78, false },
        { nullptr, 0.0, true },
    };
    const QString word = path("Applications/Microsoft Word.app");
    // The program's own script host compiles the library, as in a real run.
    struct InstalledHost
    {
        // Creating the object installs the new host and keeps the one it replaces. The destructor
        // puts that one back, also when a failed ASSERT leaves the test early.
        std::unique_ptr<macos::ScriptHost> previous
            = macos::setScriptHost(std::make_unique<macos::DocumentScriptHost>());
        ~InstalledHost() { macos::setScriptHost(std::move(previous)); }
    } host;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.version ? c.version : "no version");
        // The bundle is made anew for each case. Otherwise the last one, which has no information
        // list, would still find the 16.78 of the case before it.
        QDir(word).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(word + "/Contents"));
        if (c.version) {
            QFile info(word + "/Contents/Info.plist");
            ASSERT_TRUE(info.open(QIODevice::WriteOnly));
            info.write(QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                  "<plist version=\"1.0\"><dict>"
                                  "<key>CFBundleShortVersionString</key><string>")
                + c.version + "</string></dict></plist>\n");
        }
        GlobalMod::state().applicationsDirectory = fw::FolderItem(path("Applications"));
        start(LectavoType::Main);
        launch();
        // Word counts as found even when its version cannot be read.
        ASSERT_TRUE(facets::installedSoftware(main()).wordExists);
        EXPECT_DOUBLE_EQ(facets::wordBridge(main()).wordVersion, c.found);
        // Called after the launch, since the library's text depends on the version the launch has
        // stored in wordVersion.
        facets::wordBridge(main()).InitWordAppleScript();
        ASSERT_TRUE(facets::wordBridge(main()).initialisedWordScript);
        EXPECT_EQ(facets::wordBridge(main()).lectavoWordScript->source().contains(
                      "set selection start of selection to currentposition"),
            c.keepsCaret);
        app.reset();
        frmSplash::reset();
        GlobalMod::resetState();
    }
}

TEST_F(LaunchSettingsTest, TheFrontApplicationListenerHearsSwitchesFromTheLaunchOn)
{
    start(LectavoType::Main);
    macos::ManualFrontApplicationSource *source = nullptr;
    // Replaced before launch(), which makes the listener. The source's ownership passes to the
    // caller and the test keeps only a plain pointer, which it must not use after the quit below.
    facets::launch(main()).makeFrontApplicationSource = [&source] {
        auto made = std::make_unique<macos::ManualFrontApplicationSource>();
        source = made.get();
        return made;
    };
    launch();
    ASSERT_TRUE(facets::input(main()).aEvents);
    ASSERT_NE(source, nullptr);
    // Another application coming to the front changes both the shared name and the program's own
    // idea of having the focus.
    source->switchTo(QStringLiteral("TextEdit"));
    EXPECT_EQ(GlobalMod::state().currentApplicationName, QStringLiteral("TextEdit"));
    EXPECT_FALSE(facets::input(main()).lectavoHasFocus);

    fw::quit(0);
    clock().pumpOnce();
    // The listener is released during the closing, so no switch is followed after that.
    EXPECT_FALSE(facets::input(main()).aEvents);
}

TEST_F(LaunchSettingsTest, OffscreenTheListenerIsMadeWithNoSourceToFollow)
{
    start(LectavoType::Main);
    ASSERT_TRUE(facets::launch(main()).makeFrontApplicationSource);
    // The factory exists but gives no source when there is no screen. The launch has to accept the
    // null pointer and still make its listener.
    EXPECT_EQ(facets::launch(main()).makeFrontApplicationSource(), nullptr);
    launch();
    EXPECT_TRUE(facets::input(main()).aEvents);
}

}  // namespace

namespace {

// Builds voice folders under the Library folder the framework reports. The check for older voices
// is then tried on them directly and through a whole launch.
class OlderVoicesTest : public shelltest::ShellTest
{
protected:
    // Missing parent folders are created too, so a nested path such as "Acapela
    // Voices/Voices/22k/HQ" needs one call.
    void make(const QString &relative)
    {
        ASSERT_TRUE(QDir().mkpath(
            fw::SpecialFolder::Library().NativePath() + "/Speech/Vantra Software/" + relative));
    }
};

TEST_F(OlderVoicesTest, OlderVoicesAreThoseWithoutTheirNewerKindBesideThem)
{
    struct Case
    {
        QStringList folders;
        const char *interface;
        bool found;
    };
    // Vocalizer folders count as older until "Cerence Voices" stands beside them. The Acapela HQ
    // folder counts only when the interface is Swedish and there is no NT folder next to it.
    // "Acapela Voices" without the HQ folder inside is not enough.
    const Case cases[] = {
        { {}, "en-GB", false },
        { { "Vocalizer Embedded Voices" }, "en-GB", true },
        { { "Vocalizer Embedded Voices", "Cerence Voices" }, "en-GB", false },
        { { "Acapela Voices/Voices/22k/HQ" }, "sv", true },
        { { "Acapela Voices/Voices/22k/HQ" }, "en-GB", false },
        { { "Acapela Voices/Voices/22k/HQ", "Acapela Voices/Voices/22k/NT" }, "sv", false },
        { { "Acapela Voices" }, "sv", false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.folders.join(", ").toStdString() + " / " + c.interface);
        // Removes the folders of the case before, which would otherwise count in this one too.
        QDir(fw::SpecialFolder::Library().NativePath() + "/Speech").removeRecursively();
        for (const QString &folder : c.folders)
            make(folder);
        fw::setInterfaceLanguage(QLatin1String(c.interface));
        EXPECT_EQ(InstalledSoftwareFacet::OlderVoicesInstalled(), c.found);
    }
    // The language outlasts the test, so it is set back to none for those that follow.
    fw::setInterfaceLanguage({});
}

TEST_F(OlderVoicesTest, WithTheQuestionSwitchedOffNothingIsAskedOrWritten)
{
    // An older voice without its newer kind is present, so the switched-off question is the only
    // thing that keeps the dialog away.
    make("Vocalizer Embedded Voices");
    int asked = 0;
    // Counts the dialogs and answers each with Cancel, so a question asked by mistake shows up as
    // a failed count and does not leave the test waiting for an answer.
    fw::setMessageDialogResponder([&](const fw::MessageDialog &, fw::DesktopWindow *) {
        ++asked;
        return fw::MessageDialog::Buttons::Cancel;
    });
    start(LectavoType::Main);
    ASSERT_FALSE(facets::installedSoftware(main()).askLegacyVoices);
    launch();
    // The responder refers to the local counter, so it is taken away once the launch is over.
    fw::setMessageDialogResponder(nullptr);
    EXPECT_EQ(asked, 0);
    ASSERT_TRUE(facets::settingsLoading(main()).userPrefs);
    // An invalid value means that the key was never written, which is different from a stored
    // false.
    EXPECT_FALSE(
        facets::settingsLoading(main()).userPrefs->objectForKey("LegacyVoiceCheck").isValid());
    EXPECT_TRUE(log().failures().isEmpty()) << log().failures().join('\n').toStdString();
}

}  // namespace
