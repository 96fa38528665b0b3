// The program's reading pass over a running slide show of Impress in a window of its own on a
// desktop (Xvfb with openbox): Play reads the slide the show displays, not the slide of the
// view behind it, lights each sentence there as it is spoken, moves the show on to the next
// slide, and gives the slides their own colours back at the end.
#include "ImpressDrivers.h"
#include "app/support/AppFixture.h"
#include "bridges/PagesPowerPointBridgeFacet.h"
#include "core/App.h"
#include "core/InstalledSoftwareFacet.h"
#include "input/InputFacet.h"
#include "mainwindow/LayoutHighlight.h"
#include "platform/apps/office/ImpressApplication.h"
#include "platform/apps/office/OfficeConnection.h"
#include "platform/macos/ScriptHost.h"
#include "reading/EngineClasses.h"
#include "reading/ReadingFacet.h"
#include "reading/SpeakingFacet.h"
#include "reading/VoiceSelectionFacet.h"
#include "reading/WordPatternsFacet.h"

#include <QCoreApplication>

#include <com/sun/star/presentation/XPresentation2.hpp>
#include <com/sun/star/presentation/XPresentationSupplier.hpp>

// X11 last: its macros clash with the names above.
#include "WindowedOffice.h"

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

namespace css = com::sun::star;
using css::uno::Reference;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;
using Apps = LectavoMod::CurrentApplications;
using Highlight = LectavoMod::HighlightTypes;
using VoiceStatus = LectavoMod::VoiceStatus;

// The office's PowerPoint, and after each sentence step the slide and text it lit in the office.
class WatchedImpress : public office::ImpressApplication
{
public:
    WatchedImpress(office::OfficeConnection &connection, officetest::ComponentRef document,
        officetest::Slides texts)
        : ImpressApplication(connection)
        , document_(std::move(document))
        , texts_(std::move(texts))
    { }
    QVariant runHandler(macos::HandlerInvocation &call) override
    {
        if (++calls > 300 && onOverrun)
            onOverrun();  // a pass that does not end fails instead of hanging
        QVariant result = ImpressApplication::runHandler(call);
        if (call.name.compare(QLatin1String("coloursentence"), Qt::CaseInsensitive) == 0)
            lit.append(litNow());
        return result;
    }
    // Each slide's characters in the reading colour, as "slide:text".
    QString litNow() const
    {
        QStringList out;
        for (int s = 0; s < int(texts_.size()); ++s) {
            for (int k = 1; k <= int(texts_[std::size_t(s)].size()); ++k) {
                const auto colours = officetest::shapeColours(document_, s, k);
                const QString &text = texts_[std::size_t(s)][std::size_t(k - 1)];
                QString blue;
                for (std::size_t i = 0; i < colours.size() && qsizetype(i) < text.size(); ++i)
                    if (colours[i] == 0x0000FF)
                        blue += text.at(qsizetype(i));
                if (!blue.isEmpty())
                    out << QStringLiteral("%1:%2").arg(s + 1).arg(blue.trimmed());
            }
        }
        return out.join(QLatin1Char('|'));
    }

    QStringList lit;
    int calls = 0;
    std::function<void()> onOverrun;

private:
    officetest::ComponentRef document_;
    officetest::Slides texts_;
};

class ImpressShowReadingTest : public apptest::AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        const QString pipe
            = QStringLiteral("lectavo-office-test-%1-show").arg(QCoreApplication::applicationPid());
        START_WINDOWED_OFFICE_OR_SKIP(desktop, pipe, connection);
        setEnv("LECTAVO_AUDIO", QStringLiteral("null-fast"));
        macos::setScriptHost(std::make_unique<macos::DocumentScriptHost>());
        startApp();
        app->StageCode = 0;
        facets::wordPatterns(main()).CompileWordPatterns();
        facets::installedSoftware(main()).wordExists = true;
        facets::highlightControls(main()).lblHighlightExample.setTextColor(
            fw::Color::RGB(0, 0, 255));
        facets::input(main()).lectavoHasFocus = false;
        auto voice = std::make_shared<TTSVoice>();
        voice->voiceName = QStringLiteral("Test");
        voice->voiceType = VoiceTypes::System;
        facets::voiceSelection(main()).nssp = std::make_shared<MyNSSpeechSynthesizerMBS>();
        facets::voiceSelection(main()).currentVoice = voice;
    }
    void TearDown() override
    {
        if (app) {
            facets::speaking(main()).ShutUp(QStringLiteral("test"));
            facets::voiceSelection(main()).nssp.reset();
        }
        macos::unregisterAllScriptableApplications();
        impress.reset();
        officetest::closePresentation(document);
        desktop.stopDesktop(connection);
        AppTest::TearDown();
    }

    officetest::WindowedOffice desktop;
    std::unique_ptr<office::OfficeConnection> connection;
    officetest::ComponentRef document;
    std::shared_ptr<WatchedImpress> impress;
};

TEST_F(ImpressShowReadingTest, PlayReadsTheSlidesTheShowDisplaysAndGivesTheirColoursBack)
{
    const officetest::Slides slides { { QStringLiteral("Title one."),
                                          QStringLiteral("We went by train.") },
        { QStringLiteral("Title two."), QStringLiteral("The bus was late.") },
        { QStringLiteral("Title three."), QStringLiteral("We sang songs.") } };
    document = officetest::openPresentation(connection->session(), slides, false);
    ASSERT_TRUE(document.is());
    unsigned long window = 0;
    ASSERT_TRUE(officetest::WindowedOffice::waitFor(
        [&] {
            const auto windows = desktop.windowsOfClass("libreoffice-impress");
            window = windows.empty() ? 0 : windows.front();
            return window != 0;
        },
        60000));
    ASSERT_TRUE(desktop.activate(window));
    const auto before = [&] {
        std::vector<std::vector<qint64>> all;
        for (int s = 0; s < 3; ++s)
            for (int k = 1; k <= 2; ++k)
                all.push_back(officetest::shapeColours(document, s, k));
        return all;
    };
    const auto own = before();

    // F5 starts the show on the view's slide, the first; the show is moved to the second
    // while the view behind it stays on the first.
    Display *x = desktop.x();
    XTestFakeKeyEvent(x, XKeysymToKeycode(x, XK_F5), True, 0);
    XTestFakeKeyEvent(x, XKeysymToKeycode(x, XK_F5), False, 0);
    XFlush(x);
    const Reference<css::presentation::XPresentation2> show(
        Reference<css::presentation::XPresentationSupplier>(document, UNO_QUERY_THROW)
            ->getPresentation(),
        UNO_QUERY_THROW);
    ASSERT_TRUE(officetest::WindowedOffice::waitFor(
        [&] {
            return show->isRunning() && show->getController().is()
                && show->getController()->getCurrentSlideIndex() == 0;
        },
        testsupport::kHangMs))
        << "the show did not start";
    show->getController()->gotoSlideIndex(1);

    impress = std::make_shared<WatchedImpress>(*connection, document, slides);
    impress->onOverrun = [this] {
        facets::speaking(main()).PressStop(QStringLiteral("test bound"), true);
    };
    macos::registerScriptableApplication(impress);
    facets::pagesPowerPointBridge(main()).InitPointPointAppleScript();
    ASSERT_TRUE(facets::pagesPowerPointBridge(main()).initialisedPowerPointScript);
    facets::reading(main()).highlightType = Highlight::Sentence;
    facets::input(main()).currentApplicationType = Apps::PowerPoint;
    facets::reading(main()).PressPlay(QStringLiteral("test"));
    ASSERT_TRUE(testsupport::pumpUntil([&] {
        return facets::reading(main()).quitTalking
            && facets::speaking(main()).currentVoiceStatus == VoiceStatus::Idle;
    }));

    // The show's slides from the one it displayed, each sentence lit alone as it was spoken.
    EXPECT_EQ(impress->lit,
        QStringList({ QStringLiteral("2:Title two."), QStringLiteral("2:The bus was late."),
            QStringLiteral("3:Title three."), QStringLiteral("3:We sang songs.") }))
        << impress->lit.join(QLatin1String(" / ")).toStdString();
    EXPECT_EQ(show->getController()->getCurrentSlideIndex(), 2) << "the show did not move on";
    EXPECT_EQ(before(), own) << "the slides' own colours did not come back";
    EXPECT_TRUE(log().failures().isEmpty())
        << log().failures().join(QLatin1Char('\n')).toStdString();
    show->end();
}

}  // namespace
