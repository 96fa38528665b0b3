// Saving speech to an audio file: a complete file from each engine (the system voice, the
// speaking test plug-ins through the real host, the online voice against a loopback server)
// with the progress window showing; other speech refused during a save and a stop of speech
// taken as Cancel; the target and the question before a file is replaced; failures reported;
// one save at a time; the suggested name; the user's clipboard kept.
#include "analytics/GoogleAnalyticsMod.h"
#include "app/support/AppFixture.h"
#include "core/App.h"
#include "core/GlobalMod.h"
#include "core/LaunchFacet.h"
#include "input/InputFacet.h"
#include "input/MyNSEventMonitor.h"
#include "input/SaveToAudioFacet.h"
#include "input/frmProgress.h"
#include "mainwindow/LayoutSpeech.h"
#include "mainwindow/SettingsLoadingFacet.h"
#include "platform/framework/Clipboard.h"
#include "platform/framework/MessageDialog.h"
#include "platform/framework/NotificationCentre.h"
#include "platform/framework/PluginHost.h"
#include "platform/framework/SaveFileDialog.h"
#include "platform/framework/Scheduler.h"
#include "platform/macos/SystemConfigurationMBS.h"
#include "platform/macos/X11Selection.h"
#include "reading/EngineClasses.h"
#include "reading/ReadingClipboardFacet.h"
#include "reading/SonwellMod.h"
#include "reading/SpeakingFacet.h"
#include "reading/SpeechEnginesFacet.h"
#include "reading/SpeechEventsFacet.h"
#include "reading/VoiceSelectionFacet.h"
#include "reading/WordPatternsFacet.h"
#include "support/LoopbackHttpServer.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

namespace {

using Status = LectavoMod::VoiceStatus;
using Server = testsupport::LoopbackHttpServer;
using Buttons = fw::MessageDialog::Buttons;

// Stands in for the desktop in the two ways a save can get its text: the selection, and a
// Control-C sent to the front application. A test picks the way by which of the two strings it
// fills; save() fills primary.
class FakeSelection : public macos::SelectionSource
{
public:
    QString primarySelection() override { return primary; }
    QString frontWindowClass() override { return QStringLiteral("gedit gedit"); }
    // The return value is true even when copies is empty, and the clipboard is then left
    // untouched. That lets a test play a front application that takes the key press but has
    // nothing to copy.
    bool sendControlC() override
    {
        if (!copies.isEmpty())
            fw::Clipboard().setText(copies);
        return true;
    }
    QString primary;
    QString copies;  // what the front application puts on the clipboard for a Control-C
};

// A file that is missing or cannot be opened gives the same empty array as an empty file, so tests
// that must prove a file is absent ask QFile::exists as well.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Opening with WriteOnly truncates, so old content is replaced. The ASSERT leaves this helper
// alone; the calling test goes on after a failure here.
void writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// What the progress window showed while the save ran.
struct ProgressSeen
{
    // Also the latch of watchProgress(): once it is true the other fields are not written again,
    // so they hold one moment of the window and not a mixture.
    bool open = false;
    bool wheel = false;
    bool cancel = false;
    QString title;
    QString label;
};

// Fixture that runs the real application with its outer edges replaced: selection, reachability,
// usage events, message boxes and the save dialog. A test sets chosen and answer, may hang an
// action on duringSave, calls save(), and then looks at the file and at what the responders
// recorded.
class SaveToAudioTest : public apptest::AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // Set before startApp() so that the variable is in place when the application starts.
        setEnv("LECTAVO_AUDIO", QStringLiteral("null-fast"));
        startApp();
        app->StageCode = 0;  // every log line is written
        // The launch timer is switched off because the tests turn the event loop, and its action
        // could otherwise run in the middle of a save.
        facets::launch(w()).tmrLaunch.setRunMode(fw::Timer::RunModes::Off);
        facets::wordPatterns(w()).CompileWordPatterns();
        facets::input(w()).lectavoHasFocus = false;
        selection = std::make_shared<FakeSelection>();
        // The facet and the fixture share this object, so a test can change the strings after
        // start-up and the next save reads the new ones.
        facets::readingClipboard(w()).selectionSource = selection;
        GlobalMod::state().canUseGA = true;
        // Whatever host is asked about counts as reachable, so the online voice tests do not
        // depend on the network of the machine they run on.
        macos::setReachabilityResponder([](const QString &) {
            return std::optional<std::uint32_t>(macos::ReachabilityFlags::Reachable);
        });
        GoogleAnalyticsMod::setEventPoster([this](const GoogleAnalyticsMod::UsageEvent &e) {
            usage.push_back(e);
        });
        // Message boxes are answered at once with answer, and text and icon are appended together.
        // Some tests clear messages but not icons, so after that the two lists no longer share
        // indexes and icons.back() is the latest icon.
        fw::setMessageDialogResponder([this](const fw::MessageDialog &d, fw::DesktopWindow *) {
            messages.push_back(d.Message);
            icons.push_back(d.IconType);
            return answer;
        });
        // A copy of each dialog is kept for later checks. The save proper has not begun at this
        // point, so duringSave is posted to the event loop and not called here; the hooks then
        // poll for the state they need. A null chosen plays a user who cancels the dialog.
        fw::setSaveFileDialogResponder([this](const fw::SaveFileDialog &d) {
            dialogs.push_back(d);
            if (duringSave)
                fw::post(duringSave);
            return chosen;
        });
    }
    void TearDown() override
    {
        // Both observers may hold lambdas that capture this fixture, so they are detached before
        // speech is stopped and the loop is turned, which could still raise events.
        fw::NotificationCentre::defaultCentre().removeObserver(this);
        facets::speechEvents(w()).speechEventObserver = nullptr;
        facets::speaking(w()).ShutUp(QStringLiteral("test"));
        settle(30);
        frmProgress::Close();
        // The engines were built on *host, so the references the facets hold are dropped while the
        // host still exists. The loop has been turned before this to let events of the stopped
        // speech arrive.
        facets::voiceSelection(w()).cerence.reset();
        facets::voiceSelection(w()).acapela.reset();
        facets::voiceSelection(w()).cereproc.reset();
        facets::voiceSelection(w()).nssp.reset();
        facets::speechEngines(w()).sonwell.reset();
        settle(20);
        app.reset();  // before the plug-ins its engines came from
        host.reset();
        AppTest::TearDown();
    }
    frmMain &w() { return app->mainWindow(); }

    // Turns the event loop for the given time, so that posted calls, timers and late engine events
    // get their chance to run.
    static void settle(int ms) { testsupport::pumpFor(ms); }

    // A voice of type, with its engine: the system synthesizer, or the test plug-ins through
    // the host (plugin names the plug-in file).
    void useVoice(VoiceTypes type, const char *plugin = "libSpeakingTables.so")
    {
        auto v = std::make_shared<TTSVoice>();
        v->voiceName = QStringLiteral("Test");
        v->voiceType = type;
        if (type == VoiceTypes::Cerence || type == VoiceTypes::Acapela
            || type == VoiceTypes::CereProc) {
            // A second call in one test replaces the host, so engines made on the earlier one must
            // be released first, as the loop over failing engines does at the end of each pass. If
            // the plug-in does not load, the ASSERT returns from here with no engine made and
            // currentVoice unchanged.
            host = std::make_unique<fw::PluginHost>();
            ASSERT_TRUE(host->loadPlugin(
                QStringLiteral(LECTAVO_TEST_PLUGIN_DIR "/") + QString::fromLatin1(plugin)));
            if (type == VoiceTypes::Cerence)
                facets::voiceSelection(w()).cerence = std::make_shared<MyCerenceClass>(*host);
            else if (type == VoiceTypes::Acapela)
                facets::voiceSelection(w()).acapela = std::make_shared<MyAcapelaClass>(*host);
            else
                facets::voiceSelection(w()).cereproc = std::make_shared<MyCereProcClass>(*host);
        } else if (type == VoiceTypes::Sonwell) {
            v->voiceID = QStringLiteral("Amy/uk");
            v->languageCode = QStringLiteral("en-GB");
            v->engines = QStringLiteral("standard,Neural");
            // Points the online engine at the loopback server before the engine is created, so its
            // requests end at the handlers the test registers.
            SonwellMod::state().baseAddress = server.base();
            facets::speechEngines(w()).sonwell = SonwellMod::MySonwellClass::create();
        } else {
            facets::voiceSelection(w()).nssp = std::make_shared<MyNSSpeechSynthesizerMBS>();
        }
        // Assigned last, when the engine for the voice is already in place.
        facets::voiceSelection(w()).currentVoice = v;
    }
    // Runs fn on the first turn of the loop at which pred holds.
    void whenTrue(std::function<bool()> pred, std::function<void()> fn)
    {
        // A check that fails arms the next one by calling whenTrue() again, so fn runs once and
        // there is no limit on the number of tries. pred and fn are copied into the callback, but
        // anything they capture by reference must still be alive when they run, which holds while
        // save() has not returned.
        fw::callLater(5, [this, pred, fn] {
            if (pred())
                fn();
            else
                whenTrue(pred, fn);
        });
    }
    // Records the progress window while the engine works: at the first call into a plug-in
    // during the save (the plug-ins' saves may block), at the engine's end event, or at a turn
    // of the save's wait.
    void watchProgress()
    {
        // Shared by the three hooks below, since which of them comes first depends on the engine.
        // It takes one snapshot, and takes it while a save is running and the window is visible;
        // calls before, after or following the first snapshot change nothing.
        const auto record = [this] {
            frmProgress::Window *p = frmProgress::Existing();
            // The null check on p has to come before p->Visible(), because the window does not
            // exist outside a save.
            if (seen.open || !facets::saveToAudio(w()).savingAudio || !p || !p->Visible())
                return;
            seen.open = true;
            seen.wheel = p->ProgressWheelMain.Visible();
            seen.cancel = p->btnCancel.Visible();
            seen.title = p->Title();
            seen.label = p->lblSaving.Text();
        };
        // Reaches the window even when a plug-in blocks inside its save and the event loop cannot
        // turn. It is registered under this, the key TearDown() uses to remove it.
        fw::NotificationCentre::defaultCentre().addObserver(
            this,
            [record](const std::string &, const void *) {
                record();
            },
            std::string("ClassTables.called"));
        // The end event is a chance to look at the window before the save closes it; events of
        // other kinds are ignored.
        facets::speechEvents(w()).speechEventObserver
            = [record](const SpeechEventsFacet::SpeechEvent &e) {
                  if (e.kind == SpeechEventsFacet::SpeechEvent::Kind::Finish)
                      record();
              };
        // Takes the place of any duringSave already set, so a test uses either watchProgress() or
        // a hook of its own.
        duringSave = [this, record] {
            whenTrue(
                [this] {
                    // seen.open is part of the condition so that polling ends when another hook
                    // has already taken the snapshot. Without it a save that finished between two
                    // polls would leave the callback waiting for a window that is gone.
                    return seen.open
                        || (facets::saveToAudio(w()).savingAudio && frmProgress::Existing());
                },
                record);
        };
    }
    // Returns when the save is over, so tests check the file on the next line; whatever happens
    // during the save runs from the event loop turned inside this call. An empty text means
    // nothing is selected, which sends the save to Control-C.
    void save(const QString &text)
    {
        selection->primary = text;
        facets::saveToAudio(w()).SaveToAudio();
    }
    // Looks for part anywhere in any line since the log was last cleared, so a test that repeats a
    // save clears the log first or would match an older entry.
    bool logged(const QString &part)
    {
        for (const QString &l : log().lines())
            if (l.contains(part))
                return true;
        return false;
    }

    // Must outlive the engines built on it; TearDown() therefore resets it after the application.
    std::unique_ptr<fw::PluginHost> host;
    std::shared_ptr<FakeSelection> selection;
    Server server;
    std::vector<GoogleAnalyticsMod::UsageEvent> usage;
    QStringList messages;
    std::vector<fw::MessageDialog::IconTypes> icons;
    // Action is the button that agrees to replace a file, so saves go ahead unless a test sets
    // Cancel.
    Buttons answer = Buttons::Action;
    // One entry for each dialog shown. Its size tells whether a save was turned away before or
    // after the question for a file name.
    std::vector<fw::SaveFileDialog> dialogs;
    fw::FolderItem chosen;
    std::function<void()> duringSave;
    ProgressSeen seen;
    // Starts as Idle, so a test that expects SavingAudio also fails when its hook did not run at
    // all.
    Status statusDuring = Status::Idle;
    bool partlyWritten = false;
    bool cancelSeen = false;
};

// What one engine is expected to do: the file type it writes, and whether the progress window
// shows its wheel and its Cancel button.
struct EngineCase
{
    VoiceTypes type;
    // Written without the dot, because it is compared with the dialog's Filter as it stands.
    const char *extension;
    bool wheel;
    bool cancel;
};

class EveryEngineTest : public SaveToAudioTest, public ::testing::WithParamInterface<EngineCase>
{ };

// Runs the same save for four engines. The window is judged from the snapshot in seen, since it is
// closed again by the time save() returns.
TEST_P(EveryEngineTest, WritesACompleteFileWhileTheProgressWindowShows)
{
    const EngineCase c = GetParam();
    useVoice(c.type);
    const QString extension = QString::fromLatin1(c.extension);
    // The folder is made first because an engine may not create it; the Cerence engine fails on a
    // folder that is missing.
    QDir().mkpath(path(QStringLiteral("audio")));
    chosen = fw::FolderItem(path(QStringLiteral("audio/speech.")) + extension);
    watchProgress();
    save(QStringLiteral("Hello there, saved speech."));

    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].Filter, extension);
    // The comma and the sentence's own full stop are dropped, so the full stop in the expected
    // name is the dot before the extension: "Hello there saved speech" and "aiff" give "Hello
    // there saved speech.aiff".
    EXPECT_EQ(
        dialogs[0].SuggestedFileName, QStringLiteral("Hello there saved speech.") + extension);
    EXPECT_TRUE(seen.open);
    EXPECT_EQ(seen.wheel, c.wheel);
    EXPECT_EQ(seen.cancel, c.cancel);
    EXPECT_EQ(seen.title, QStringLiteral("Save Audio"));
    EXPECT_EQ(seen.label, QStringLiteral("Saving..."));

    const QByteArray written = readAll(chosen.NativePath());
    if (c.type == VoiceTypes::System) {
        // Real synthesized sound cannot be compared with the text, so the AIFF container mark and
        // a size well above a bare header have to do.
        EXPECT_TRUE(written.startsWith("FORM")) << written.left(12).toStdString();
        EXPECT_GT(written.size(), 1000);
    } else {
        // Both halves of the CereProc save are there: the whole text follows the header.
        EXPECT_TRUE(written.startsWith("RIFF"));
        // The speaking test plug-ins store the text itself as the sound data. After the 44 bytes
        // of the WAV header the text must follow exactly, so a cut or doubled save shows up here.
        EXPECT_EQ(written.mid(44), QByteArray("Hello there, saved speech."));
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    EXPECT_EQ(frmProgress::Existing(), nullptr);
    EXPECT_FALSE(facets::saveToAudio(w()).savingAudio);
    EXPECT_EQ(facets::speaking(w()).currentVoiceStatus, Status::Idle);
    // A finished save leaves its traces: the file is remembered, and its folder becomes the place
    // where the next dialog opens.
    EXPECT_EQ(facets::saveToAudio(w()).saveToAudioFile, chosen);
    EXPECT_EQ(facets::settingsLoading(w()).initialSaveAudioDir,
        fw::FolderItem(path(QStringLiteral("audio"))));
}

INSTANTIATE_TEST_SUITE_P(Engines, EveryEngineTest,
    ::testing::Values(EngineCase { VoiceTypes::System, "aiff", true, true },
        EngineCase { VoiceTypes::Cerence, "wav", false, false },
        EngineCase { VoiceTypes::Acapela, "wav", true, false },
        EngineCase { VoiceTypes::CereProc, "wav", true, false }));

// Walks the three requests of an online save: the order for the speech, the progress question, and
// the fetch of the finished file. The bytes on disk must equal the bytes served.
TEST_F(SaveToAudioTest, TheOnlineVoiceSavesTheServersMp3)
{
    useVoice(VoiceTypes::Sonwell);
    const QByteArray base = server.base().toLatin1();
    // The length is passed because the data contains zero bytes, and a plain C string would end at
    // the first of them.
    const QByteArray mp3("ID3\x03\x00\x00\x00\x00\x00\x00 pretend mp3 frames", 30);
    // The answer names addresses on the same loopback server, so the engine's next two requests
    // reach the handlers registered below. base and mp3 are captured by reference and live until
    // the test ends.
    server.on("/Mp3Maker/", [&](const Server::Request &) {
        return Server::ok("{\"errorText\":\"\",\"mp3Location\":\"" + base
            + "/files/out.mp3\",\"statusFileLocation\":\"" + base + "/status/1\"}");
    });
    server.on("/status/1", [](const Server::Request &) {
        return Server::ok("{\"progress\":100}");
    });
    server.on("/files/out.mp3", [&](const Server::Request &) {
        return Server::ok(mp3);
    });
    // Chosen without an extension on purpose: "online" must become "online.mp3", the type this
    // engine delivers.
    chosen = fw::FolderItem(path(QStringLiteral("online")));
    watchProgress();
    save(QStringLiteral("Spoken online"));
    const QString target = path(QStringLiteral("online.mp3"));
    EXPECT_EQ(readAll(target), mp3);
    EXPECT_TRUE(seen.open);
    EXPECT_TRUE(seen.wheel);
    EXPECT_FALSE(seen.cancel);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    EXPECT_EQ(facets::saveToAudio(w()).saveToAudioFile, fw::FolderItem(target));
    EXPECT_EQ(frmProgress::Existing(), nullptr);
}

// The very first request fails with status 500, so there is nothing to download. The save must
// then leave no file, tell the user and write the error to the log.
TEST_F(SaveToAudioTest, TheOnlineVoicesFailureIsNotTakenForASave)
{
    useVoice(VoiceTypes::Sonwell);
    server.on("/Mp3Maker/", [](const Server::Request &) {
        return Server::status(500);
    });
    chosen = fw::FolderItem(path(QStringLiteral("online.mp3")));
    save(QStringLiteral("Spoken online"));
    EXPECT_FALSE(QFile::exists(chosen.NativePath()));
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_TRUE(messages.back().startsWith(QStringLiteral("The speech could not be saved")))
        << messages.join('\n').toStdString();
    EXPECT_TRUE(logged(QStringLiteral("frmMain.SaveToAudio Error (1)")));
}

TEST_F(SaveToAudioTest, TheFileSpeaksTheTextThroughThePronunciationList)
{
    useVoice(VoiceTypes::Cerence);
    // A row holds the written word and then the word to be spoken in its place, so "A colour
    // saved." reaches the engine as "A color saved."
    facets::speechControls(w()).lstPronounce.AddRow(QStringList { "colour", "color" });
    chosen = fw::FolderItem(path(QStringLiteral("said.wav")));
    save(QStringLiteral("A colour saved."));
    EXPECT_EQ(readAll(chosen.NativePath()).mid(44), QByteArray("A color saved."));
    // The name the dialog suggests keeps the text as the user wrote it.
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].SuggestedFileName, QStringLiteral("A colour saved.wav"));
}

// Uses the CereProc voice because its file appears on disk before the save is complete and the
// event loop turns in between, which gives other speech a chance to break in.
TEST_F(SaveToAudioTest, OtherSpeechDuringASaveIsRefusedAndTheFileIsComplete)
{
    useVoice(VoiceTypes::CereProc);
    chosen = fw::FolderItem(path(QStringLiteral("whole.wav")));
    duringSave = [this] {
        // Half the file is written: a hover look and the voice test speak through SpeakIt.
        whenTrue(
            [this] {
                return QFile::exists(chosen.NativePath());
            },
            [this] {
                facets::speaking(w()).SpeakIt(QStringLiteral("hover text"),
                    Status::HoverAndCaptions, true, QStringLiteral("frmMain.tmrHover.Action"));
                facets::speaking(w()).SpeakIt(QStringLiteral("voice test"), Status::VoiceTest, true,
                    QStringLiteral("frmMain.btnTest.Pressed"));
                // Read straight after both requests: had either been accepted, the status would
                // have changed from SavingAudio to its own.
                statusDuring = facets::speaking(w()).currentVoiceStatus;
            });
    };
    save(QStringLiteral("the whole text is saved"));
    EXPECT_EQ(readAll(chosen.NativePath()).mid(44), QByteArray("the whole text is saved"));
    EXPECT_EQ(statusDuring, Status::SavingAudio);
    EXPECT_TRUE(logged(QStringLiteral("frmMain.SpeakIt: refused during a save")));
    EXPECT_FALSE(facets::saveToAudio(w()).saveToAudioCancelled);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

// The system voice has one synthesizer for saving and speaking, so a caption that got through
// would cut off the file. The hook waits for isSpeaking(), the sign that the save is under way.
TEST_F(SaveToAudioTest, SpeechDuringASystemVoiceSaveDoesNotStopTheSynthesizer)
{
    useVoice(VoiceTypes::System);
    chosen = fw::FolderItem(path(QStringLiteral("whole.aiff")));
    duringSave = [this] {
        whenTrue(
            [this] {
                return facets::voiceSelection(w()).nssp->isSpeaking();
            },
            [this] {
                facets::speaking(w()).SpeakIt(QStringLiteral("a caption"), Status::HoverAndCaptions,
                    true, QStringLiteral("frmMain.lblEcho.MouseEnter"));
                statusDuring = facets::speaking(w()).currentVoiceStatus;
            });
    };
    save(QStringLiteral("A text that is saved whole while a caption asks to be spoken."));
    EXPECT_EQ(statusDuring, Status::SavingAudio);
    EXPECT_FALSE(facets::saveToAudio(w()).saveToAudioCancelled);
    EXPECT_TRUE(readAll(chosen.NativePath()).startsWith("FORM"));
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

TEST_F(SaveToAudioTest, AModifierKeyAloneDuringASaveCancelsItAndLeavesNoFile)
{
    useVoice(VoiceTypes::CereProc);
    chosen = fw::FolderItem(path(QStringLiteral("cut.wav")));
    // Lives in the test body, outside the hook, so it is still there when the hook calls it by
    // reference during save().
    MyNSEventMonitor monitor(w());
    duringSave = [&] {
        // Once the first half of the file is there.
        whenTrue(
            [&] {
                return QFile::exists(chosen.NativePath());
            },
            [&] {
                partlyWritten = true;
                monitor.KeyModifiersChangedMethod(0x40101);  // Control alone
            });
    };
    save(QStringLiteral("a long text that is cut short"));
    EXPECT_TRUE(partlyWritten);
    EXPECT_TRUE(facets::saveToAudio(w()).saveToAudioCancelled);
    // The first half was on disk when the key came, as partlyWritten proves, so a missing file
    // means that the cancelled save removed it.
    EXPECT_FALSE(QFile::exists(chosen.NativePath()));
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    EXPECT_FALSE(facets::saveToAudio(w()).savingAudio);
    EXPECT_EQ(frmProgress::Existing(), nullptr);
    EXPECT_EQ(facets::speaking(w()).currentVoiceStatus, Status::Idle);
}

TEST_F(SaveToAudioTest, CancelInTheProgressWindowStopsTheSystemVoiceAndLeavesNoFile)
{
    useVoice(VoiceTypes::System);
    chosen = fw::FolderItem(path(QStringLiteral("cancelled.aiff")));
    duringSave = [this] {
        whenTrue(
            [this] {
                return facets::voiceSelection(w()).nssp->isSpeaking();
            },
            [this] {
                frmProgress::Window *p = frmProgress::Existing();
                // Noted before the press, because pressing Cancel can close the window and p must
                // not be used after that.
                cancelSeen = p && p->btnCancel.Visible();
                if (p)
                    p->btnCancel.Press();
            });
    };
    QString longText;
    // Two hundred sentences keep the synthesizer busy long enough for the press to arrive before
    // the speech ends by itself.
    for (int i = 0; i < 200; ++i)
        longText += QStringLiteral("This sentence is one of many that take a long time to say. ");
    save(longText);
    settle(200);  // the synthesizer's end event of the stopped utterance
    EXPECT_TRUE(cancelSeen);
    EXPECT_TRUE(facets::saveToAudio(w()).saveToAudioCancelled);
    EXPECT_FALSE(QFile::exists(chosen.NativePath()));
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    EXPECT_FALSE(facets::saveToAudio(w()).savingAudio);
    EXPECT_EQ(frmProgress::Existing(), nullptr);
}

TEST_F(SaveToAudioTest, ASecondSaveIsRefusedWhileOneRuns)
{
    useVoice(VoiceTypes::CereProc);
    chosen = fw::FolderItem(path(QStringLiteral("first.wav")));
    duringSave = [this] {
        whenTrue(
            [this] {
                return QFile::exists(chosen.NativePath());
            },
            [this] {
                // Cleared before the second call, so that if a dialog did appear its responder
                // would not post this hook again.
                duringSave = nullptr;
                facets::saveToAudio(w()).SaveToAudio();
            });
    };
    save(QStringLiteral("first text"));
    // A single dialog shows that the second save was turned away before it asked for a file name,
    // and the first file is complete in spite of it.
    EXPECT_EQ(dialogs.size(), 1u);
    EXPECT_TRUE(logged(QStringLiteral("frmMain.SaveToAudio: a save is under way")));
    EXPECT_EQ(readAll(chosen.NativePath()).mid(44), QByteArray("first text"));
}

// A name as the user gives it in the dialog, and the name the file must end up with.
struct TargetCase
{
    const char *chosen;
    const char *target;
};

class TargetTest : public SaveToAudioTest, public ::testing::WithParamInterface<TargetCase>
{ };

// "speech" gains ".wav"; "speech.WAV" stays as it is, because letter case does not matter in the
// comparison; "speech.mp3" becomes "speech.mp3.wav", since another type's extension counts as part
// of the name.
TEST_P(TargetTest, TheEnginesExtensionIsAddedUnlessTheNameHasIt)
{
    const TargetCase c = GetParam();
    useVoice(VoiceTypes::Cerence);
    chosen = fw::FolderItem(path(QString::fromLatin1(c.chosen)));
    save(QStringLiteral("words"));
    const QString target = path(QString::fromLatin1(c.target));
    EXPECT_EQ(facets::saveToAudio(w()).saveToAudioFile, fw::FolderItem(target));
    EXPECT_EQ(readAll(target).mid(44), QByteArray("words"));
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Names, TargetTest,
    ::testing::Values(TargetCase { "speech", "speech.wav" },
        TargetCase { "speech.WAV", "speech.WAV" }, TargetCase { "speech.mp3", "speech.mp3.wav" }));

// The dialog returns "talk.mp3", which does not exist, but the added extension leads to
// "talk.mp3.wav", which does. The save therefore has to ask for itself, and the test answers first
// no and then yes.
TEST_F(SaveToAudioTest, AFileTheDialogDidNotAskAboutIsReplacedOnlyWithConsent)
{
    useVoice(VoiceTypes::Acapela);
    const QString target = path(QStringLiteral("talk.mp3.wav"));
    writeFile(target, "the user's own file");
    chosen = fw::FolderItem(path(QStringLiteral("talk.mp3")));

    answer = Buttons::Cancel;
    watchProgress();
    save(QStringLiteral("new speech"));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(
        messages[0], QStringLiteral("\"talk.mp3.wav\" already exists. Do you want to replace it?"));
    EXPECT_EQ(icons[0], fw::MessageDialog::IconTypes::Caution);
    EXPECT_EQ(readAll(target), QByteArray("the user's own file"));
    EXPECT_FALSE(seen.open);  // no save started
    EXPECT_EQ(facets::speaking(w()).currentVoiceStatus, Status::Idle);
    // Declining leaves the folder for the next dialog unset, just as it leaves the old file alone;
    // the folder changes with a save that goes ahead.
    EXPECT_TRUE(facets::settingsLoading(w()).initialSaveAudioDir.isNull());

    answer = Buttons::Action;
    messages.clear();
    save(QStringLiteral("new speech"));
    ASSERT_EQ(messages.size(), 1);  // only the question
    EXPECT_EQ(readAll(target).mid(44), QByteArray("new speech"));
}

// Each pass brings in its own engine, plug-in and target, and expects one message, one log entry
// and a return to idle. The passes share one application, so this also shows that a failed save
// does not block the next.
TEST_F(SaveToAudioTest, AnEngineFailureIsReportedAndTheOldFileIsNotTakenForTheSave)
{
    struct Case
    {
        VoiceTypes type;
        const char *plugin;
        const char *chosen;
        bool existing;
    };
    // The Cerence engine cannot write into a folder that is not there (-1); the stubs of the
    // plain table plug-in answer a code that is not 0 and write nothing, so a file the user
    // agreed to replace stays as it was and is not taken for the saved speech.
    const Case cases[] = {
        { VoiceTypes::Cerence, "libSpeakingTables.so", "missing/folder/a.wav", false },
        { VoiceTypes::Acapela, "libClassTables.so", "b.wav", false },
        { VoiceTypes::Cerence, "libClassTables.so", "c.wav", true },
    };
    for (const Case &c : cases) {
        useVoice(c.type, c.plugin);
        chosen = fw::FolderItem(path(QString::fromLatin1(c.chosen)));
        if (c.existing)
            writeFile(chosen.NativePath(), "older audio");
        messages.clear();
        log().clear();
        save(QStringLiteral("never saved"));
        ASSERT_EQ(messages.size(), 1) << c.chosen;
        EXPECT_TRUE(messages[0].startsWith(QStringLiteral("The speech could not be saved")))
            << c.chosen;
        EXPECT_EQ(icons.back(), fw::MessageDialog::IconTypes::Stop);
        EXPECT_TRUE(logged(QStringLiteral("frmMain.SaveToAudio Error (1)"))) << c.chosen;
        // In the first two passes there is no file, and readAll() gives an empty array for that;
        // in the third the older content must come back unchanged.
        EXPECT_EQ(
            readAll(chosen.NativePath()), c.existing ? QByteArray("older audio") : QByteArray())
            << c.chosen;
        EXPECT_FALSE(facets::saveToAudio(w()).savingAudio);
        EXPECT_EQ(facets::speaking(w()).currentVoiceStatus, Status::Idle);
        // The next useVoice() replaces the host, so the engines are let go here while the plug-ins
        // behind them are still loaded.
        facets::voiceSelection(w()).cerence.reset();
        facets::voiceSelection(w()).acapela.reset();
        facets::voiceSelection(w()).cereproc.reset();
    }
}

// Covers two ways of having no text: a selection of nothing but white space, and no selection with
// a front application that copies nothing.
TEST_F(SaveToAudioTest, NoTextShowsTheMessageWithoutADialogAndTheUsageEventIsSent)
{
    useVoice(VoiceTypes::Cerence);
    GlobalMod::state().currentApplicationNameNotOurselves = QStringLiteral("TextEdit");
    {
        fw::Clipboard board;
        board.setText(QStringLiteral("copied earlier"));
    }
    // Spaces, a tab and line ends count as no text, so the save stops before the dialog.
    save(QStringLiteral(" \t\r\n "));
    EXPECT_TRUE(dialogs.empty());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0],
        QStringLiteral(
            "Error: There is no text to save. Try copying the text to the clipboard first."));
    EXPECT_EQ(icons[0], fw::MessageDialog::IconTypes::Stop);
    EXPECT_EQ(facets::speaking(w()).currentVoiceStatus, Status::Idle);
    // The usage event is sent although nothing is saved, and its screen parameter carries the name
    // of the other application the user was in.
    ASSERT_EQ(usage.size(), 1u);
    EXPECT_EQ(usage[0].name, QStringLiteral("SaveAudioSelected"));
    EXPECT_EQ(usage[0].category, QStringLiteral("Feature"));
    EXPECT_EQ(usage[0].feature, QStringLiteral("Save Audio"));
    EXPECT_EQ(usage[0].parameters.Lookup(QStringLiteral("screen"), QVariant()).toString(),
        QStringLiteral("TextEdit"));

    // Nothing selected and nothing copied: what the user copied earlier is not saved.
    messages.clear();
    save(QString());
    EXPECT_TRUE(dialogs.empty());
    EXPECT_EQ(messages.size(), 1);
    EXPECT_EQ(fw::Clipboard().Text(), QStringLiteral("copied earlier"));
}

// The save borrows the clipboard for its Control-C and must put back each format, not just the
// text. That is why an image entry is stored beside the text and compared byte for byte.
TEST_F(SaveToAudioTest, TheSavesCopyLeavesTheUsersClipboardAsItWas)
{
    useVoice(VoiceTypes::Cerence);
    {
        fw::Clipboard board;
        board.setRawData(QStringLiteral("text/plain"), "the user's own");
        board.setRawData(QStringLiteral("image/png"), QByteArray("\x89PNG-data", 9));
        board.Close();
    }
    chosen = fw::FolderItem(path(QStringLiteral("kept.wav")));
    selection->copies = QStringLiteral("copied for the save");
    save(QString());  // nothing selected: the save copies with Control-C
    EXPECT_EQ(readAll(chosen.NativePath()).mid(44), QByteArray("copied for the save"));
    fw::Clipboard board;
    EXPECT_EQ(board.Text(), QStringLiteral("the user's own"));
    EXPECT_EQ(board.RawData(QStringLiteral("image/png")), QByteArray("\x89PNG-data", 9));
}

TEST_F(SaveToAudioTest, TheAlexVoiceOfTheOtherTypeIsRefused)
{
    auto alex = std::make_shared<TTSVoice>();
    alex->voiceName = QStringLiteral("alex");
    alex->voiceType = VoiceTypes::Other;
    // The list has one voice, at index 0, and the row added to the voice box below carries the tag
    // 0, so box and list agree on the selected voice.
    facets::voiceSelection(w()).ttsVoiceList = { alex };
    facets::speechControls(w()).cboVoiceName.RemoveAllRows();
    facets::speechControls(w()).cboVoiceName.AddRow(QStringLiteral("Alex"));
    facets::speechControls(w()).cboVoiceName.setRowTagAt(0, QVariant(qlonglong(0)));
    facets::speechControls(w()).cboVoiceName.setSelectedRowIndex(0);
    useVoice(VoiceTypes::System);

    // A voice of another type named Alex is not refused.
    facets::voiceSelection(w()).currentVoice->voiceName = QStringLiteral("Alex");
    chosen = fw::FolderItem(path(QStringLiteral("alex.aiff")));
    save(QStringLiteral("saved with a system voice"));
    EXPECT_TRUE(QFile::exists(chosen.NativePath()));
    EXPECT_EQ(dialogs.size(), 1u);

    // Now both name and type match. The name is in lower case here, so the refusal does not depend
    // on the spelling "Alex".
    facets::voiceSelection(w()).currentVoice = alex;
    messages.clear();
    usage.clear();
    save(QStringLiteral("refused"));
    // Still the one dialog of the first save: the refusal comes before a file name is asked for,
    // while the usage event has already been sent.
    EXPECT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(messages,
        QStringList { QStringLiteral(
            "The Alex voice cannot be used to save to audio file. Please use another voice.") });
    EXPECT_EQ(usage.size(), 1u);
    EXPECT_EQ(facets::speaking(w()).currentVoiceStatus, Status::Idle);
}

// Three saves in a row: a cancelled one keeps the folder "start", a completed one moves it to
// "first", and the third dialog must open there.
TEST_F(SaveToAudioTest, TheNextDialogOpensWhereTheLastFileWentAndACancelledOneChangesNothing)
{
    useVoice(VoiceTypes::Cerence);
    QDir().mkpath(path(QStringLiteral("first")));
    facets::settingsLoading(w()).initialSaveAudioDir
        = fw::FolderItem(path(QStringLiteral("start")));
    // A null item is what the dialog returns when the user cancels it.
    chosen = fw::FolderItem();
    save(QStringLiteral("cancelled"));
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].InitialFolder, fw::FolderItem(path(QStringLiteral("start"))));
    EXPECT_EQ(facets::settingsLoading(w()).initialSaveAudioDir,
        fw::FolderItem(path(QStringLiteral("start"))));
    EXPECT_EQ(facets::speaking(w()).currentVoiceStatus, Status::Idle);

    chosen = fw::FolderItem(path(QStringLiteral("first/one.wav")));
    save(QStringLiteral("saved"));
    chosen = fw::FolderItem();
    save(QStringLiteral("again"));
    ASSERT_EQ(dialogs.size(), 3u);
    EXPECT_EQ(dialogs[2].InitialFolder, fw::FolderItem(path(QStringLiteral("first"))));
}

TEST_F(SaveToAudioTest, TheSuggestedNameIsTheFirstSixWordsWithoutPunctuation)
{
    struct Case
    {
        const char *text;
        const char *name;
    };
    // The text is split at white space, punctuation is removed, and up to six items are each
    // followed by a space. "a\r\nb c d e f g" splits into a, an empty item, b, c, d and e, which
    // makes "a  b c d e "; three items of pure punctuation leave just their three spaces.
    const Case cases[] = {
        { "three short words", "three short words " },
        { "one two three four five six seven eight nine ten", "one two three four five six " },
        // A carriage return and a line feed give an empty item that counts toward the six.
        { "a\r\nb c d e f g", "a  b c d e " },
        { "Hello, world! How are you?", "Hello world How are you " },
        { "!!! ??? ...", "   " },
    };
    for (const Case &c : cases)
        EXPECT_EQ(facets::saveToAudio(w()).SuggestedAudioFileName(QString::fromUtf8(c.text)),
            QString::fromUtf8(c.name))
            << c.text;

    useVoice(VoiceTypes::Cerence);
    chosen = fw::FolderItem();
    save(QStringLiteral("!!! ???"));
    ASSERT_EQ(dialogs.size(), 1u);
    // The spaces at the end are trimmed before the extension is added, so a text of punctuation
    // alone suggests the bare extension.
    EXPECT_EQ(dialogs[0].SuggestedFileName, QStringLiteral(".wav"));
}

// ---------------------------------------------------------------------------------------------
// The progress window

TEST_F(SaveToAudioTest, TheProgressWindowHasNoTitleBarButtonsAndAClosedOneIsNotMadeAgain)
{
    useVoice(VoiceTypes::System);
    frmProgress::Window &p = frmProgress::Show();
    EXPECT_EQ(p.Width(), 220);
    EXPECT_EQ(p.Height(), 113);
    EXPECT_FALSE(p.HasCloseButton());
    EXPECT_FALSE(p.HasMinimizeButton());
    EXPECT_FALSE(p.HasMaximizeButton());
    EXPECT_FALSE(p.Resizeable());
    EXPECT_TRUE(p.btnCancel.Cancel());
    EXPECT_FALSE(p.btnCancel.Default());
    EXPECT_EQ(p.btnCancel.Caption(), QStringLiteral("Cancel"));
    // Compares addresses: a second Show() must hand back the window that is already open, not
    // build another.
    EXPECT_EQ(&frmProgress::Show(), &p);  // one shared window

    frmProgress::Close();
    EXPECT_EQ(frmProgress::Existing(), nullptr);
    // Gives the loop time to finish off the closed window before the open windows are counted.
    settle(20);
    // Counts by type over the list of open windows, independently of Existing(), so a window that
    // was built anew or left behind would be noticed.
    const auto progressWindows = [] {
        int n = 0;
        for (fw::DesktopWindow *d : fw::DesktopWindow::openWindows())
            n += dynamic_cast<frmProgress::Window *>(d) != nullptr;
        return n;
    };
    EXPECT_EQ(progressWindows(), 0);
    frmProgress::Close();  // a second close, as the end event and the save both close it
    EXPECT_EQ(frmProgress::Existing(), nullptr);
    EXPECT_EQ(progressWindows(), 0);
}

TEST_F(SaveToAudioTest, EscapeInTheProgressWindowIsCancel)
{
    useVoice(VoiceTypes::System);
    frmProgress::Window &p = frmProgress::Show();
    // No save runs in this test; the flag is set by hand so that Cancel finds a save to cancel,
    // and it is put back at the end because nothing else would clear it.
    facets::saveToAudio(w()).savingAudio = true;
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // sendEvent delivers the key before it returns, so the result can be checked on the next line
    // without turning the loop.
    QApplication::sendEvent(p.widget(), &enter);
    EXPECT_FALSE(
        facets::saveToAudio(w()).saveToAudioCancelled);  // Cancel is not the default button
    EXPECT_NE(frmProgress::Existing(), nullptr);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Escape closes the window as well as cancelling, so p is not used after this.
    QApplication::sendEvent(p.widget(), &escape);
    EXPECT_TRUE(facets::saveToAudio(w()).saveToAudioCancelled);
    EXPECT_EQ(frmProgress::Existing(), nullptr);
    facets::saveToAudio(w()).savingAudio = false;
}

}  // namespace
