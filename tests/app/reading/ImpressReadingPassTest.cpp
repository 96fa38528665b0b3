// A whole reading pass over a slide in the office's Impress, through the program's own Play
// path and the PowerPoint handler library: after each word step the word lit in the office (read
// back over UNO, not through the application) is the word the pass has come to, and at the end
// the slides have their own colours back and the user's undo list is as it was.
#include "app/support/AppFixture.h"
#include "apps/office/ImpressDrivers.h"
#include "apps/office/OfficeFixture.h"
#include "bridges/PagesPowerPointBridgeFacet.h"
#include "core/App.h"
#include "core/InstalledSoftwareFacet.h"
#include "input/InputFacet.h"
#include "mainwindow/LayoutCheck.h"
#include "mainwindow/LayoutHighlight.h"
#include "platform/apps/office/ImpressApplication.h"
#include "platform/apps/office/OfficeConnection.h"
#include "platform/macos/ScriptHost.h"
#include "reading/EngineClasses.h"
#include "reading/ReadingFacet.h"
#include "reading/SpeakingFacet.h"
#include "reading/VoiceSelectionFacet.h"
#include "reading/WordPatternsFacet.h"

#include <gtest/gtest.h>

namespace {

using Apps = LectavoMod::CurrentApplications;
using Highlight = LectavoMod::HighlightTypes;
using Status = LectavoMod::VoiceStatus;

// The office's PowerPoint, and after each word step the text the step lit in the office.
class WatchedImpress : public office::ImpressApplication
{
public:
    WatchedImpress(office::OfficeConnection &connection, officetest::ComponentRef document)
        : ImpressApplication(connection)
        , document_(std::move(document))
    { }
    QVariant runHandler(macos::HandlerInvocation &call) override
    {
        ++calls;
        if (calls > 600 && onOverrun)
            onOverrun();  // a pass that does not end fails instead of hanging
        QVariant result = ImpressApplication::runHandler(call);
        const QString name = call.name.toLower();
        if (name == QLatin1String("colourword") || name == QLatin1String("coloursentence"))
            lit.append(newlyLit());
        return result;
    }
    // The characters whose colour this step changed to the reading colour, as one text.
    QString newlyLit()
    {
        QString out;
        for (int shape = 1; shape <= int(texts[slide()].size()); ++shape) {
            const auto now = officetest::shapeColours(document_, slide(), shape);
            auto &before = last[{ slide(), shape }];
            const QString text = texts[slide()][std::size_t(shape - 1)];
            for (std::size_t i = 0; i < now.size(); ++i) {
                const qint64 was = i < before.size() ? before[i] : -1;
                if (now[i] == 0x0000FF && was != 0x0000FF)
                    out += text.at(qsizetype(i));
            }
            before = now;
        }
        return out.trimmed();
    }
    int slide() const { return mirror().showSlide >= 0 ? mirror().showSlide : mirror().viewSlide; }

    officetest::Slides texts;
    std::map<std::pair<int, int>, std::vector<qint64>> last;
    QStringList lit;
    int calls = 0;
    std::function<void()> onOverrun;

private:
    officetest::ComponentRef document_;
};

class ImpressReadingPassTest : public apptest::AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        QString why;
        if (!officetest::SharedOffice::instance().ensureRunning(why))
            GTEST_SKIP() << why.toStdString();
        connection = officetest::SharedOffice::instance().connect();
        ASSERT_TRUE(connection);
        setEnv("LECTAVO_AUDIO", QStringLiteral("null-fast"));
        macos::setScriptHost(std::make_unique<macos::DocumentScriptHost>());
        startApp();
        app->StageCode = 0;
        facets::wordPatterns(w()).CompileWordPatterns();
        facets::installedSoftware(w()).wordExists
            = true;  // PowerPoint's library is built where Word's is
        facets::highlightControls(w()).lblHighlightExample.setTextColor(fw::Color::RGB(0, 0, 255));
        facets::checkControls(w()).lblHomophoneExample.setTextColor(fw::Color::RGB(255, 0, 0));
        facets::input(w()).lectavoHasFocus = false;
        auto voice = std::make_shared<TTSVoice>();
        voice->voiceName = QStringLiteral("Test");
        voice->voiceType = VoiceTypes::System;
        facets::voiceSelection(w()).nssp = std::make_shared<MyNSSpeechSynthesizerMBS>();
        facets::voiceSelection(w()).currentVoice = voice;
    }
    void TearDown() override
    {
        if (app) {
            facets::speaking(w()).ShutUp(QStringLiteral("test"));
            facets::voiceSelection(w()).nssp.reset();
        }
        macos::unregisterAllScriptableApplications();
        impress.reset();
        officetest::closePresentation(document);
        connection.reset();
        app.reset();
        AppTest::TearDown();
    }
    frmMain &w() { return app->mainWindow(); }

    void open(const officetest::Slides &slides)
    {
        document = officetest::openPresentation(connection->session(), slides);
        impress = std::make_shared<WatchedImpress>(*connection, document);
        impress->texts = slides;
        impress->onOverrun = [this] {
            facets::speaking(w()).PressStop(QStringLiteral("test bound"), true);
        };
        macos::registerScriptableApplication(impress);
        facets::pagesPowerPointBridge(w()).InitPointPointAppleScript();
        ASSERT_TRUE(facets::pagesPowerPointBridge(w()).initialisedPowerPointScript);
    }
    std::vector<std::vector<qint64>> allColours()
    {
        std::vector<std::vector<qint64>> out;
        for (int s = 0; s < int(impress->texts.size()); ++s)
            for (int k = 1; k <= int(impress->texts[std::size_t(s)].size()); ++k)
                out.push_back(officetest::shapeColours(document, s, k));
        return out;
    }

    std::unique_ptr<office::OfficeConnection> connection;
    officetest::ComponentRef document;
    std::shared_ptr<WatchedImpress> impress;
};

struct PassCase
{
    const char *name;
    Highlight highlight;
    QStringList lit;  // what each colouring step lights, in order
};

class ImpressHighlightPassTest : public ImpressReadingPassTest,
                                 public ::testing::WithParamInterface<PassCase>
{ };

TEST_P(ImpressHighlightPassTest, EachSpokenPartIsLitOnTheSlideAndTheColoursComeBack)
{
    facets::reading(w()).highlightType = GetParam().highlight;
    open({ { QStringLiteral("One two three. Four five.") }, { QStringLiteral("Six seven.") } });
    const auto before = allColours();
    const QStringList history = officetest::undoSteps(document);

    facets::input(w()).currentApplicationType = Apps::PowerPoint;
    facets::reading(w()).PressPlay(QStringLiteral("test"));
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] {
            return facets::reading(w()).quitTalking
                && facets::speaking(w()).currentVoiceStatus == Status::Idle;
        },
        60000));

    // Every word (or sentence) of both slides, in order, each lit by its own step.
    EXPECT_EQ(impress->lit, GetParam().lit) << impress->lit.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(allColours(), before) << "the slides' own colours did not come back";
    EXPECT_EQ(officetest::undoSteps(document), history);
    EXPECT_TRUE(log().failures().isEmpty())
        << log().failures().join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(WordsAndSentences, ImpressHighlightPassTest,
    ::testing::Values(PassCase { "Word", Highlight::Word,
                          { "One", "two", "three", "Four", "five", "Six", "seven" } },
        PassCase {
            "Sentence", Highlight::Sentence, { "One two three.", "Four five.", "Six seven." } }),
    [](const ::testing::TestParamInfo<PassCase> &param) {
        return std::string(param.param.name);
    });

}  // namespace
