// The Calculator result spoken through the current voice with the user's pronunciation list,
// the user's clipboard kept, and the pop-up message with its stop icon and OK button.
#include "app/support/AppFixture.h"
#include "core/App.h"
#include "core/GlobalMod.h"
#include "core/LaunchFacet.h"
#include "input/InputFacet.h"
#include "input/SpeechOptionsFacet.h"
#include "mainwindow/LayoutSpeech.h"
#include "mainwindow/WindowLink.h"
#include "platform/framework/Clipboard.h"
#include "platform/framework/MessageDialog.h"
#include "platform/macos/X11Selection.h"
#include "reading/ReadingClipboardFacet.h"
#include "reading/SpeakingFacet.h"
#include "reading/VoiceSelectionFacet.h"
#include "reading/WordPatternsFacet.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Status = LectavoMod::VoiceStatus;

class DisplaySelection : public macos::SelectionSource
{
public:
    QString primarySelection() override { return QString(); }
    QString frontWindowClass() override { return QStringLiteral("gnome-calculator"); }
    bool sendControlC() override
    {
        // An empty display leaves the clipboard as it is but still reports the key as sent, which
        // is how a copy that yields nothing looks to the caller.
        if (!display.isEmpty())
            fw::Clipboard().setText(display);
        return true;
    }
    QString display;  // what Calculator copies
};

class RecordingSpeech : public ReadingSpeech
{
public:
    void cerenceSpeak(frmMain &w, const QString &text) override
    {
        // The status is noted at the moment of the call, as it may have changed by the time the
        // test looks.
        spoken.push_back({ text, facets::speaking(w).currentVoiceStatus });
    }
    // Speech counts as finished at once, so nothing has to wait for it.
    bool cerenceIsSpeaking(frmMain &) override { return false; }
    void cerenceStop(frmMain &) override { }
    struct Spoken
    {
        QString text;
        Status status;
    };
    std::vector<Spoken> spoken;
};

class CalcResultTest : public apptest::AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        startApp();
        app->StageCode = 0;  // every log line is written
        facets::launch(w()).tmrLaunch.setRunMode(fw::Timer::RunModes::Off);
        facets::wordPatterns(w()).CompileWordPatterns();
        display = std::make_shared<DisplaySelection>();
        facets::readingClipboard(w()).selectionSource = display;
        auto v = std::make_shared<TTSVoice>();
        // The voice type decides which engine speaks; this one leads to cerenceSpeak, which the
        // recorder overrides.
        v->voiceType = VoiceTypes::Cerence;
        facets::voiceSelection(w()).currentVoice = v;
        auto r = std::make_unique<RecordingSpeech>();
        // The plain pointer is taken before ownership moves to the facet. It is good as long as
        // the facet keeps this object.
        speech = r.get();
        facets::speaking(w()).readingSpeech = std::move(r);
        // Emptied so that the spoken text changes only through rows a test adds itself.
        facets::speechControls(w()).lstPronounce.RemoveAllRows();
        fw::setMessageDialogResponder([this](const fw::MessageDialog &d, fw::DesktopWindow *p) {
            shown.push_back({ d.Message, d.IconType, d.ActionButton.Caption,
                d.AlternateActionButton.Visible || d.CancelButton.Visible, p });
            // Answers with the action button, so PopupMessage returns without a user.
            return fw::MessageDialog::Buttons::Action;
        });
    }
    frmMain &w() { return app->mainWindow(); }

    struct Shown
    {
        QString message;
        fw::MessageDialog::IconTypes icon;
        QString action;
        bool otherButtons;
        fw::DesktopWindow *parent;
    };
    std::shared_ptr<DisplaySelection> display;
    RecordingSpeech *speech = nullptr;
    std::vector<Shown> shown;
};

TEST_F(CalcResultTest, SpeaksResultIsAndTheDisplayWithStatusSevenAndKeepsTheClipboard)
{
    {
        fw::Clipboard board;
        board.setRawData(QStringLiteral("text/plain"), "the user's own");
        // Given with its length of 9 bytes. A second, binary format shows that more than the plain
        // text of the clipboard is put back.
        board.setRawData(QStringLiteral("image/png"), QByteArray("\x89PNG-data", 9));
        board.Close();
    }
    display->display = QStringLiteral("42");
    facets::input(w())
        .needs.GetCalcResult();  // as the key monitor calls it for Return in Calculator
    ASSERT_EQ(speech->spoken.size(), 1u);
    EXPECT_EQ(speech->spoken[0].text, QStringLiteral("Result is 42"));
    EXPECT_EQ(speech->spoken[0].status, Status::VoiceTest);
    // Opened after the call, so it reads what the clipboard holds now: the user's content and not
    // Calculator's "42".
    fw::Clipboard board;
    EXPECT_EQ(board.Text(), QStringLiteral("the user's own"));
    EXPECT_EQ(board.RawData(QStringLiteral("image/png")), QByteArray("\x89PNG-data", 9));
}

TEST_F(CalcResultTest, ThePronunciationListAppliesToTheWholeSentence)
{
    facets::speechControls(w()).lstPronounce.AddRow(
        QStringList { QStringLiteral("Result"), QStringLiteral("Answer") });
    facets::speechControls(w()).lstPronounce.AddRow(
        QStringList { QStringLiteral("12"), QStringLiteral("twelve") });
    display->display = QStringLiteral("12");
    // "Result is 12" becomes "Answer is twelve": the list works on the finished sentence, fixed
    // words included, and not just on the number.
    facets::speechOptions(w()).GetCalcResult();
    ASSERT_EQ(speech->spoken.size(), 1u);
    EXPECT_EQ(speech->spoken[0].text, QStringLiteral("Answer is twelve"));
}

TEST_F(CalcResultTest, NothingCopiedSpeaksResultIsAlone)
{
    facets::speechOptions(w()).GetCalcResult();
    ASSERT_EQ(speech->spoken.size(), 1u);
    // The sentence ends without a trailing space when no number follows.
    EXPECT_EQ(speech->spoken[0].text, QStringLiteral("Result is"));
}

TEST_F(CalcResultTest, PopupMessageShowsAStopDialogWithOnlyOk)
{
    // The dialog's parent depends on the main window being visible: none while it is hidden, the
    // window itself once it is shown again.
    facets::window(w()).Hide();
    facets::speechOptions(w()).PopupMessage(QStringLiteral("Something went wrong"));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].message, QStringLiteral("Something went wrong"));
    EXPECT_EQ(shown[0].icon, fw::MessageDialog::IconTypes::Stop);
    EXPECT_EQ(shown[0].action, QStringLiteral("OK"));
    EXPECT_FALSE(shown[0].otherButtons);
    EXPECT_EQ(shown[0].parent, nullptr);  // the main window is not visible

    facets::window(w()).Show();
    facets::speechOptions(w()).PopupMessage(QStringLiteral("Again"));
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].parent, &facets::window(w()));
}

}  // namespace
