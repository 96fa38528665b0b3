// The screenshot reader window over a screen scan: its place over the captured area, reading
// item by item through the main window's speech with the speaking test plug-in, the highlight
// boxes of each highlight type following the spoken words, and its buttons and the main
// window's Play and Stop.
#include "app/support/AppFixture.h"
#include "core/App.h"
#include "platform/framework/Clipboard.h"
#include "platform/framework/PluginHost.h"
#include "platform/framework/Scheduler.h"
#include "platform/framework/XMLDocument.h"
#include "platform/macos/DistributedNotificationCenter.h"
#include "reading/EngineClasses.h"
#include "reading/ReadingFacet.h"
#include "reading/SpeakingFacet.h"
#include "reading/SpeechEventsFacet.h"
#include "reading/VoiceSelectionFacet.h"
#include "reading/WordPatternsFacet.h"
#include "scanning/MyNSNotificationObserverMBS.h"
#include "scanning/OcravoMod.h"
#include "scanning/ScreenshotReaderFacet.h"
#include "scanning/frmScreenCapture.h"
#include "scanning/frmScreenshotReader.h"
#include "support/PrivateBus.h"
#include "support/Screenshots.h"

#include <QCoreApplication>
#include <QDir>
#include <QFontMetrics>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <signal.h>
#include <string>
#include <vector>

namespace {

using testsupport::PrivateBus;
using Highlight = LectavoMod::HighlightTypes;
using Status = LectavoMod::VoiceStatus;

// Two lines of a captured page, in twips at 150 dots per inch: "Hello world." on the first
// line, "The second line." starting at its end and running onto the second.
const char *const pagePositions = R"(<?xml version="1.0" encoding="UTF-8"?>
<document><page><zones><textZone>
 <ln t="288" b="528"><wd l="192" r="672">Hello</wd><space l="672" width="96"/>
  <wd l="768" r="1344">world.</wd><space l="1344" width="96"/><wd l="1440" r="1728">The</wd></ln>
 <ln t="672" b="912"><wd l="192" r="672">second</wd><space l="672" width="96"/>
  <wd l="768" r="1152">line.</wd></ln>
</textZone></zones></page></document>
)";
const char *const pageText = "Hello world. \r\nThe second line.\r\n";

std::string rectsText(const std::vector<QRectF> &rects)
{
    QStringList out;
    for (const QRectF &r : rects)
        out << QStringLiteral("%1,%2,%3,%4")
                   .arg(r.left())
                   .arg(r.top())
                   .arg(r.width())
                   .arg(r.height());
    return out.join(QLatin1Char(' ')).toStdString();
}

// The captured picture: the page's words in black on white where the positions put them.
fw::Picture capturedPicture()
{
    QImage image(300, 80, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    QFont f = p.font();
    f.setPixelSize(20);
    p.setFont(f);
    p.drawText(QPointF(20, 50), QStringLiteral("Hello"));
    p.drawText(QPointF(80, 50), QStringLiteral("world."));
    p.drawText(QPointF(150, 50), QStringLiteral("The"));
    p.drawText(QPointF(20, 90), QStringLiteral("second"));
    p.end();
    return fw::Picture(image);
}

class ScreenshotReaderTest : public apptest::AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        setEnv("LECTAVO_AUDIO", QStringLiteral("null-fast"));
        startApp();
        app->StageCode = 0;
        facets::wordPatterns(main()).CompileWordPatterns();
        host = std::make_unique<fw::PluginHost>();
        ASSERT_TRUE(
            host->loadPlugin(QStringLiteral(LECTAVO_TEST_PLUGIN_DIR "/libSpeakingTables.so")));
        auto v = std::make_shared<TTSVoice>();
        v->voiceName = QStringLiteral("Test");
        v->voiceType = VoiceTypes::Cerence;
        facets::voiceSelection(main()).cerence = std::make_shared<MyCerenceClass>(*host);
        facets::voiceSelection(main()).currentVoice = v;
        OcravoMod::State &ocr = OcravoMod::state();
        ocr.useReadingWindow = true;
        ocr.ocravoAppVersion = 2.0;
        OcravoMod::State &scan = OcravoMod::state();
        scan.ssrRect = fw::Rect { 100, 200, 300, 80 };
        scan.ssrImage = capturedPicture();
        scan.ssrText = QString::fromUtf8(pageText);
        scan.ssrXMLCoordinates
            = std::make_shared<fw::XMLDocument>(QString::fromUtf8(pagePositions));
        facets::speechEvents(main()).speechEventObserver
            = [this](const SpeechEventsFacet::SpeechEvent &e) {
                  // The observer hears an event before the reader does: what it sees is the
                  // reader's state after the event before.
                  if (frmScreenshotReader *r = frmScreenshotReader::existing())
                      before.push_back(snapshot(*r));
                  kinds.push_back(e.kind);
                  if (atEvent)
                      atEvent(kinds.size());
              };
    }
    void TearDown() override
    {
        facets::speechEvents(main()).speechEventObserver = nullptr;
        facets::speaking(main()).ShutUp(QStringLiteral("test"));
        settle();
        facets::voiceSelection(main()).cerence.reset();
        app.reset();
        host.reset();
        AppTest::TearDown();
        macos::DistributedNotificationCenter::resetDefaultBus();
    }

    struct Snapshot
    {
        std::int64_t text;
        std::int64_t word;
        std::string rects;
    };
    static Snapshot snapshot(const frmScreenshotReader &r)
    {
        return { r.currentTextItemIndex, r.currentWordItemIndex,
            rectsText(r.currentHighlightRects()) };
    }
    // The reader's state after each speech event, in order.
    std::vector<Snapshot> after() const
    {
        std::vector<Snapshot> out(before.begin() + (before.empty() ? 0 : 1), before.end());
        if (const frmScreenshotReader *r = frmScreenshotReader::existing())
            out.push_back(snapshot(*r));
        return out;
    }
    void settle() { testsupport::pumpFor(30); }
    // Opens the reader as a finished screen scan does and lets it read to its end.
    frmScreenshotReader &openAndRead(Highlight type)
    {
        facets::reading(main()).highlightType = type;
        app->ScanFromScreenTextReceived(QString::fromUtf8(pageText));
        frmScreenshotReader *r = frmScreenshotReader::existing();
        EXPECT_NE(r, nullptr);
        EXPECT_TRUE(waitForEnd(*r));
        return *r;
    }
    bool waitForEnd(frmScreenshotReader &r)
    {
        return testsupport::pumpUntil([&] {
            return !r.voiceIsSpeaking;
        });
    }
    int count(SpeechEventsFacet::SpeechEvent::Kind k) const
    {
        return int(std::count(kinds.begin(), kinds.end(), k));
    }

    std::unique_ptr<fw::PluginHost> host;
    std::vector<Snapshot> before;
    std::vector<SpeechEventsFacet::SpeechEvent::Kind> kinds;
    // Run as the n-th speech event arrives (from 1), before the reader hears of it.
    std::function<void(std::size_t n)> atEvent;
};

using Kind = SpeechEventsFacet::SpeechEvent::Kind;

TEST_F(ScreenshotReaderTest, TheWindowLiesOverTheCapturedAreaWithItsStripAbove)
{
    facets::reading(main()).highlightType = Highlight::Sentence;
    app->ScanFromScreenTextReceived(QString::fromUtf8(pageText));
    frmScreenshotReader *r = frmScreenshotReader::existing();
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(OcravoMod::state().screenshotReaderWindowShowing);
    EXPECT_EQ(r->Bounds(), (fw::Rect { 100, 176, 300, 104 }));
    EXPECT_EQ(r->cnvScreenshot.Left(), 0);
    EXPECT_EQ(r->cnvScreenshot.Top(), 24);
    EXPECT_EQ(r->cnvScreenshot.Width(), 300);
    EXPECT_EQ(r->cnvScreenshot.Height(), 80);
    EXPECT_EQ(r->closeButton.Tooltip(), QStringLiteral("Close"));
    EXPECT_EQ(r->copyButton.Tooltip(), QStringLiteral("Copy"));
    // Reading starts by itself with the first sentence, boxed in the highlight colour.
    EXPECT_TRUE(r->voiceIsSpeaking);
    EXPECT_EQ(r->playButtonPicture(), QStringLiteral("stop_ssr"));
    EXPECT_EQ(r->playButton.Tooltip(), QStringLiteral("Stop"));
    EXPECT_EQ(rectsText(r->currentHighlightRects()), "20,30,125,25");
    const QImage shot = r->widget()->grab().toImage();
    testsupport::writeScreenshot(r->widget(), QStringLiteral("screenshot-reader-sentence.png"));
    // Inside the box the white page turns yellowish; outside it stays white.
    const QColor inBox = shot.pixelColor(QPoint(22, 24 + 32) * shot.devicePixelRatio());
    const QColor outside = shot.pixelColor(QPoint(290, 24 + 70) * shot.devicePixelRatio());
    EXPECT_LT(inBox.blue(), 240);
    EXPECT_GT(inBox.red(), 240);
    EXPECT_EQ(outside, QColor(Qt::white));
    EXPECT_TRUE(waitForEnd(*r));
}

TEST_F(ScreenshotReaderTest, EachHighlightTypeFollowsTheSpokenItems)
{
    struct Case
    {
        Highlight type;
        // After each event (word or end), what the canvas boxes.
        std::vector<std::string> boxes;
        int utterances;
    };
    const std::string hello = "20,25,55,35";
    const std::string world = "75,25,70,35";
    const std::string the = "145,25,35,35";
    const std::string second = "20,65,55,35";
    const std::string line = "75,65,45,35";
    const Case cases[] = {
        // Words: each word event moves the box on, through both sentences.
        { Highlight::Word, { hello, world, world, the, second, line, "" }, 2 },
        // Trails: the sentence from its first word up to the word being spoken.
        { Highlight::WordTrail,
            { hello, "20,25,125,35", "20,25,125,35", the, the + " 20,65,55,35",
                the + " 20,65,100,35", "" },
            2 },
        // Sentences: the sentence being spoken, on both its lines.
        { Highlight::Sentence,
            { "20,30,125,25", "20,30,125,25", "145,30,35,25 20,70,100,25",
                "145,30,35,25 20,70,100,25", "145,30,35,25 20,70,100,25",
                "145,30,35,25 20,70,100,25", "" },
            2 },
        // Paragraphs: the text has two, read one by one.
        { Highlight::Paragraph,
            { "20,30,125,25", "20,30,125,25", "145,30,35,25 20,70,100,25",
                "145,30,35,25 20,70,100,25", "145,30,35,25 20,70,100,25",
                "145,30,35,25 20,70,100,25", "" },
            2 },
        { Highlight::None, { "", "", "", "", "", "", "" }, 2 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.type));
        before.clear();
        kinds.clear();
        frmScreenshotReader &r = openAndRead(c.type);
        EXPECT_EQ(count(Kind::Word), 5);
        EXPECT_EQ(count(Kind::Finish), c.utterances);
        std::vector<std::string> boxes;
        for (const Snapshot &s : after())
            boxes.push_back(s.rects);
        EXPECT_EQ(boxes, c.boxes);
        EXPECT_EQ(r.currentTextItemIndex, -1);
        EXPECT_EQ(r.currentWordItemIndex, -1);
        EXPECT_EQ(r.playButtonPicture(), QStringLiteral("play_ssr"));
        testsupport::writeScreenshot(
            r.widget(), QStringLiteral("screenshot-reader-%1.png").arg(int(c.type)));
        r.Close();
        settle();
        EXPECT_FALSE(OcravoMod::state().screenshotReaderWindowShowing);
    }
}

TEST_F(ScreenshotReaderTest, AtTheEndOfTheTextTheMainWindowsPlayReadsItAgain)
{
    frmScreenshotReader &r = openAndRead(Highlight::Sentence);
    EXPECT_EQ(facets::speaking(main()).currentVoiceStatus, Status::Idle);
    kinds.clear();
    facets::reading(main()).PressPlay(QStringLiteral("test"));
    EXPECT_TRUE(r.voiceIsSpeaking);
    EXPECT_EQ(r.currentTextItemIndex, 0);
    EXPECT_TRUE(waitForEnd(r));
    EXPECT_EQ(count(Kind::Word), 5);
}

TEST_F(ScreenshotReaderTest, ThePlayButtonStopsAndStartsAgainFromTheFirstItem)
{
    facets::reading(main()).highlightType = Highlight::Sentence;
    frmScreenshotReader *r = nullptr;
    std::int64_t itemAtStop = -2;
    // The first word of the second sentence: the user presses the play button.
    atEvent = [&](std::size_t n) {
        if (n != 4 || !r)
            return;
        itemAtStop = r->currentTextItemIndex;
        r->playButton_Action();
    };
    app->ScanFromScreenTextReceived(QString::fromUtf8(pageText));
    r = frmScreenshotReader::existing();
    ASSERT_NE(r, nullptr);
    ASSERT_TRUE(waitForEnd(*r));
    settle();
    EXPECT_EQ(itemAtStop, 1);
    EXPECT_EQ(r->currentTextItemIndex, -1);
    EXPECT_EQ(rectsText(r->currentHighlightRects()), "");
    EXPECT_EQ(r->playButtonPicture(), QStringLiteral("play_ssr"));
    // The stopped sentence is not read on, and nothing after it.
    EXPECT_LE(count(Kind::Word), 5);
    atEvent = nullptr;
    r->playButton_Action();
    EXPECT_TRUE(r->voiceIsSpeaking);
    EXPECT_EQ(r->currentTextItemIndex, 0);
    EXPECT_EQ(rectsText(r->currentHighlightRects()), "20,30,125,25");
    EXPECT_TRUE(waitForEnd(*r));
}

TEST_F(ScreenshotReaderTest, TheMainWindowsStopAndPlayReachTheReader)
{
    facets::reading(main()).highlightType = Highlight::Word;
    Status statusAtStop = Status::Idle;
    atEvent = [&](std::size_t n) {
        if (n != 2)
            return;
        statusAtStop = facets::speaking(main()).currentVoiceStatus;
        facets::speaking(main()).PressStop(QStringLiteral("test"), true);
    };
    app->ScanFromScreenTextReceived(QString::fromUtf8(pageText));
    frmScreenshotReader *r = frmScreenshotReader::existing();
    ASSERT_NE(r, nullptr);
    ASSERT_TRUE(waitForEnd(*r));
    settle();
    EXPECT_EQ(statusAtStop, Status::ReadingDocument);
    EXPECT_FALSE(r->voiceIsSpeaking);
    EXPECT_EQ(r->currentTextItemIndex, -1);
    EXPECT_EQ(facets::speaking(main()).currentVoiceStatus, Status::Idle);
    EXPECT_EQ(count(Kind::Finish), 1);
    atEvent = nullptr;
    facets::reading(main()).PressPlay(QStringLiteral("test"));
    EXPECT_TRUE(r->voiceIsSpeaking);
    EXPECT_EQ(r->currentTextItemIndex, 0);
    EXPECT_EQ(r->currentWordItemIndex, -1);
    EXPECT_TRUE(waitForEnd(*r));
}

TEST_F(ScreenshotReaderTest, NothingRecognisedShowsPlayAtOnce)
{
    OcravoMod::state().ssrText.clear();
    OcravoMod::state().ssrXMLCoordinates.reset();
    facets::reading(main()).highlightType = Highlight::Word;
    app->ScanFromScreenTextReceived(QString());
    frmScreenshotReader *r = frmScreenshotReader::existing();
    ASSERT_NE(r, nullptr);
    EXPECT_FALSE(r->voiceIsSpeaking);
    EXPECT_EQ(r->playButtonPicture(), QStringLiteral("play_ssr"));
    EXPECT_EQ(r->playButton.Tooltip(), QStringLiteral("Play"));
    EXPECT_TRUE(r->wordItemArray.empty());
    EXPECT_TRUE(r->sentenceItemArray.empty());
    EXPECT_TRUE(log().failures().isEmpty()) << log().failures().join(u'\n').toStdString();
}

TEST_F(ScreenshotReaderTest, CopyPutsTheRecognisedTextOnTheClipboard)
{
    for (const QString &text : { QString::fromUtf8(pageText), QString() }) {
        OcravoMod::state().ssrText = text;
        facets::reading(main()).highlightType = Highlight::Sentence;
        app->ScanFromScreenTextReceived(text);
        frmScreenshotReader *r = frmScreenshotReader::existing();
        ASSERT_NE(r, nullptr);
        {
            fw::Clipboard board;
            board.setText(QStringLiteral("before"));
        }
        r->copyButton_Action();
        fw::Clipboard board;
        EXPECT_EQ(board.Text(), text);
        r->Close();
        settle();
    }
}

TEST_F(ScreenshotReaderTest, EscapeClosesTheReaderAndStopsTheSpeech)
{
    facets::reading(main()).highlightType = Highlight::Sentence;
    app->ScanFromScreenTextReceived(QString::fromUtf8(pageText));
    frmScreenshotReader *r = frmScreenshotReader::existing();
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(facets::speaking(main()).currentVoiceStatus, Status::ReadingDocument);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(r->widget(), &escape);
    EXPECT_EQ(frmScreenshotReader::existing(), nullptr);
    EXPECT_FALSE(OcravoMod::state().screenshotReaderWindowShowing);
    EXPECT_EQ(facets::speaking(main()).currentVoiceStatus, Status::Idle);
    EXPECT_FALSE(facets::reading(main()).naturalStop);
}

TEST_F(ScreenshotReaderTest, AReaderClosedWhileItsReadingStartsIsNotUsedAfterwards)
{
    // The system voice's stop lets events run while the next item starts: a quit or a close
    // that comes in then closes the reader under its own Play and Stop.
    facets::reading(main()).highlightType = Highlight::Sentence;
    frmScreenshotReader &r = openAndRead(Highlight::Sentence);
    auto v = std::make_shared<TTSVoice>();
    v->voiceName = QStringLiteral("Test");
    v->voiceType = VoiceTypes::System;
    facets::voiceSelection(main()).nssp = std::make_shared<MyNSSpeechSynthesizerMBS>();
    facets::voiceSelection(main()).currentVoice = v;
    for (const bool play : { true, false }) {
        SCOPED_TRACE(play ? "Play" : "Stop");
        // The second reader opens reading, and is stopped.
        frmScreenshotReader &open = play ? r : frmScreenshotReader::shared();
        fw::post([&open] {
            open.Close();
        });
        if (play)
            open.ScreenshotReaderPlay();
        else
            open.ScreenshotReaderStop();
        settle();
        EXPECT_EQ(frmScreenshotReader::existing(), nullptr);
        EXPECT_FALSE(OcravoMod::state().screenshotReaderWindowShowing);
    }
    facets::speaking(main()).ShutUp(QStringLiteral("test"));
    facets::voiceSelection(main()).nssp.reset();
}

TEST_F(ScreenshotReaderTest, AScanCommandThatComesInWhileTheReaderClosesLeavesTheCaptureToTheFirst)
{
    // The scan key reaches both the menu bar and the key watch: the second command arrives
    // while the first is closing the reader, whose speech lets events run. The capture
    // window must come from the first, after the reader has gone from the screen.
    frmScreenshotReader &r = openAndRead(Highlight::Sentence);
    (void)r;
    auto v = std::make_shared<TTSVoice>();
    v->voiceName = QStringLiteral("Test");
    v->voiceType = VoiceTypes::System;
    facets::voiceSelection(main()).nssp = std::make_shared<MyNSSpeechSynthesizerMBS>();
    facets::voiceSelection(main()).currentVoice = v;
    fw::post([] {
        OcravoMod::showScreenCapture()();
    });
    facets::screenshotReader(main()).CloseScreenshotReader();
    EXPECT_EQ(frmScreenCapture::existing(), nullptr) << "a capture window opened over the reader";
    EXPECT_EQ(frmScreenshotReader::existing(), nullptr);
    OcravoMod::showScreenCapture()();
    frmScreenCapture *capture = frmScreenCapture::existing();
    ASSERT_NE(capture, nullptr);
    capture->Close();
    settle();
    facets::voiceSelection(main()).nssp.reset();
}

TEST_F(ScreenshotReaderTest, AWordSpokenAsSeveralHoldsItsPlaceForAllTheirEvents)
{
    facets::reading(main()).highlightType = Highlight::Word;
    OcravoMod::state().ssrText.clear();
    app->ScanFromScreenTextReceived(QString());
    frmScreenshotReader *r = frmScreenshotReader::existing();
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->wordItemArray.size(), 5U);
    r->wordItemArray[1].skipCount = 2;
    r->currentWordItemIndex = -1;
    const int repaints = r->repaintRequests();
    std::vector<std::int64_t> positions;
    for (int i = 0; i < 5; ++i) {
        r->VoiceWillSpeakWord();
        positions.push_back(r->currentWordItemIndex);
    }
    // Word 0, then word 1 for its three events (the index stands one before it between
    // them), then word 2.
    EXPECT_EQ(positions, (std::vector<std::int64_t> { 0, 0, 0, 1, 2 }));
    EXPECT_EQ(r->repaintRequests() - repaints, 3);
    EXPECT_EQ(r->wordItemArray[1].skipCount, 2);
    EXPECT_FALSE(r->currentWordItem.has_value());
    // More events than words run the position on past the end, and nothing is boxed.
    for (int i = 0; i < 4; ++i)
        r->VoiceWillSpeakWord();
    EXPECT_EQ(r->currentWordItemIndex, 6);
    EXPECT_EQ(rectsText(r->currentHighlightRects()), "");
    // An end event drops the copy of a word still being counted.
    r->currentWordItemIndex = 0;
    r->VoiceWillSpeakWord();
    EXPECT_TRUE(r->currentWordItem.has_value());
    r->VoiceDidFinishSpeaking(false);
    EXPECT_FALSE(r->currentWordItem.has_value());
}

// The whole road after a capture: the picture goes to the OCR application built with the
// program (over a private session bus), its completion opens the reader over the captured area
// with the words it recognised, and reading them boxes each word where the picture shows it.
TEST_F(ScreenshotReaderTest, ACapturedPictureIsRecognisedAndReadWordByWord)
{
    setEnv("XDG_RUNTIME_DIR", path("run"));
    QDir().mkpath(path("run"));
    PrivateBus bus;
    if (!bus.start())
        GTEST_SKIP() << "no dbus-daemon";
    setEnv("DBUS_SESSION_BUS_ADDRESS", bus.address());
    macos::DistributedNotificationCenter::setDefaultBus(bus.connect("reader-road"));
    OcravoMod::State &s = OcravoMod::state();
    s.defaultObserver.reset();
    OcravoMod::ListenForScanningNotifications();
    ASSERT_NE(s.defaultObserver, nullptr);
    s.scanFileOcravo = fw::FolderItem(QStringLiteral(LECTAVO_BUILD_DIR)
        + "/share/lectavo/Application Support/Vantra Software/Ocravo.app");
    s.scanningAvailable = true;

    // What the capture window leaves: the picture at 150 dots per inch and its place.
    const QStringList words = { "Captured", "words", "are", "read" };
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(36);
    const QFontMetrics metrics(font);
    std::vector<std::pair<int, int>> drawn;  // each word's left and right on the picture
    const fw::FolderItem capture = OcravoMod::screenCaptureFile();
    {
        QImage image(800, 120, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        p.setFont(font);
        p.setPen(Qt::black);
        int x = 20;
        for (const QString &w : words) {
            p.drawText(x, 70, w);
            drawn.emplace_back(x, x + metrics.horizontalAdvance(w));
            x += metrics.horizontalAdvance(w + QLatin1Char(' '));
        }
        p.end();
        ASSERT_TRUE(image.save(capture.NativePath(), "PNG"));
    }
    ASSERT_TRUE(OcravoMod::SetPictureResolution(capture, 150));
    s.ssrRect = fw::Rect { 100, 200, 800, 120 };
    s.screenScale = 1.0;
    facets::reading(main()).highlightType = Highlight::Word;

    OcravoMod::StartScreenScan(capture);
    ASSERT_TRUE(s.waitingForOcravo);
    const bool opened = PrivateBus::waitFor(
        [] {
            return frmScreenshotReader::existing() != nullptr;
        },
        60000);
    macos::DistributedNotificationCenter &centre = s.defaultObserver->centre();
    const qint64 pid = centre.processOf(centre.ownerOf(MyNSNotificationObserverMBS::ocravoBusName));
    if (pid > 0)
        ::kill(pid_t(pid), SIGTERM);
    ASSERT_TRUE(opened) << log().lines().join(u'\n').toStdString();
    frmScreenshotReader &r = *frmScreenshotReader::existing();
    EXPECT_FALSE(s.waitingForOcravo);
    EXPECT_EQ(s.ssrText.trimmed(), words.join(QLatin1Char(' ')));
    // Over the captured area, with the button strip above it.
    EXPECT_EQ(r.Bounds(), (fw::Rect { 100, 176, 800, 144 }));
    QStringList items;
    for (const OCRTextItem &w : r.wordItemArray)
        items << w.itemText;
    EXPECT_EQ(items, words);
    ASSERT_TRUE(waitForEnd(r));

    // The engine's n-th word event boxes the n-th word, where the picture shows it.
    EXPECT_EQ(count(Kind::Word), int(words.size()));
    std::vector<Snapshot> boxed;
    const std::vector<Snapshot> states = after();
    for (std::size_t i = 0; i < kinds.size() && i < states.size(); ++i)
        if (kinds[i] == Kind::Word)
            boxed.push_back(states[i]);
    ASSERT_EQ(boxed.size(), std::size_t(words.size()));
    for (std::size_t i = 0; i < boxed.size(); ++i) {
        SCOPED_TRACE(words[qsizetype(i)].toStdString());
        ASSERT_EQ(boxed[i].word, std::int64_t(i));
        const std::vector<QRectF> &rects = r.wordItemArray[i].rects();
        ASSERT_EQ(rects.size(), 1u);
        EXPECT_EQ(boxed[i].rects, rectsText(rects));
        const double middle = rects[0].center().x();
        EXPECT_GT(middle, drawn[i].first);
        EXPECT_LT(middle, drawn[i].second);
        // The line's box holds the text's height (drawn from 70 up by the font's ascent).
        EXPECT_LT(rects[0].top(), 70 - metrics.ascent() / 2);
        EXPECT_GT(rects[0].bottom(), 70);
    }
    r.Close();
    settle();
}

}  // namespace
