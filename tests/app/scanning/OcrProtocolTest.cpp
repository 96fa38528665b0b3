// The notification exchange with the OCR application, over a private session bus: the request
// posted when the OCR application is ready, the screen and file completions, and the sender
// check that keeps every other connection on the bus out.
#include "Recognition.h"
#include "app/support/AppFixture.h"
#include "core/App.h"
#include "core/GlobalMod.h"
#include "core/LaunchFacet.h"
#include "mainwindow/LayoutScan.h"
#include "mainwindow/SettingsLoadingFacet.h"
#include "platform/framework/Clipboard.h"
#include "platform/framework/Localization.h"
#include "platform/framework/MessageDialog.h"
#include "platform/macos/DistributedNotificationCenter.h"
#include "platform/macos/NSUserDefaultsMBS.h"
#include "platform/macos/Workspace.h"
#include "scanning/MyNSNotificationObserverMBS.h"
#include "scanning/OcrFacet.h"
#include "scanning/OcravoMod.h"
#include "scanning/frmScreenshotReader.h"
#include "support/PrivateBus.h"

#include <QDir>
#include <QFile>
#include <QUrl>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

using testsupport::PrivateBus;
using Types = OcravoMod::DocumentTypes;
using Scans = OcravoMod::ScanTypes;

const QString ready = QStringLiteral("com.vantrasoftware.Ocravo.ReadyToScan");
const QString screenDone = QStringLiteral("com.vantrasoftware.Ocravo.ScanFromScreenComplete");
const QString fileDone = QStringLiteral("com.vantrasoftware.Ocravo.ScanFromFileComplete");

class OcrProtocolTest : public testsupport::WithSuiteBus<apptest::AppTest>
{
protected:
    void SetUp() override
    {
        WithSuiteBus::SetUp();
        if (IsSkipped())
            return;
        macos::DistributedNotificationCenter::setDefaultBus(connection(QStringLiteral("program")));
        ocr = std::make_unique<macos::DistributedNotificationCenter>(
            connection(QStringLiteral("ocr")));
        ASSERT_TRUE(ocr->registerName(MyNSNotificationObserverMBS::ocravoBusName));
        stranger = std::make_unique<macos::DistributedNotificationCenter>(
            connection(QStringLiteral("stranger")));
        for (const char *name : { "ScanFromScreen", "ScanFromFileToPDFFile",
                 "ScanFromFileToTextFile", "ScanFromPaper" }) {
            ocr->addObserver(QStringLiteral("com.vantrasoftware.Lectavo.") + QLatin1String(name),
                [this](const macos::DistributedNotification &r) {
                    requests.push_back(r);
                });
        }
        setEnv("XDG_RUNTIME_DIR", path("run"));
        QDir().mkpath(path("run"));
        startApp();
        app->StageCode = 0;  // a development build keeps the notification log lines
        OcravoMod::ListenForScanningNotifications();
        ASSERT_NE(OcravoMod::state().defaultObserver, nullptr);
        macos::setWorkspaceRecorder(&openings);
        fw::setMessageDialogResponder([this](const fw::MessageDialog &d, fw::DesktopWindow *) {
            messages.push_back(d.Message + QStringLiteral(" / ") + d.Explanation);
            return fw::MessageDialog::Buttons::Action;
        });
    }
    void TearDown() override
    {
        fw::setMessageDialogResponder(nullptr);
        macos::setWorkspaceRecorder(nullptr);
        ocr.reset();
        stranger.reset();
        AppTest::TearDown();
        macos::DistributedNotificationCenter::resetDefaultBus();
    }
    MyNSNotificationObserverMBS &observer() { return *OcravoMod::state().defaultObserver; }
    QString ocrName() const { return ocr->uniqueName(); }
    // A notification as the OCR application sends it.
    void fromOcr(const QString &name, const QVariantMap &info = {})
    {
        observer().GotNotification(name, info, ocrName());
    }
    QString scanFile(const QString &name, const QByteArray &bytes)
    {
        const QString file = OcravoMod::scanFolder().NativePath() + QLatin1Char('/') + name;
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return file;
    }
    static QByteArray utf16(const QString &text)
    {
        QByteArray bytes(text.size() * 2, '\0');
        for (qsizetype i = 0; i < text.size(); ++i)
            qToLittleEndian<quint16>(text[i].unicode(), bytes.data() + 2 * i);
        return bytes;
    }
    QString picture(const QString &name, int w, int h)
    {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(Qt::white);
        const QString file = OcravoMod::scanFolder().NativePath() + QLatin1Char('/') + name;
        EXPECT_TRUE(image.save(file, "PNG"));
        return file;
    }
    QVariantMap screenInfo(const QString &text, const QString &pic, const QString &xml)
    {
        QVariantMap info;
        if (!text.isNull())
            info.insert("com.vantrasoftware.Ocravo.OutputFilePath", text);
        if (!pic.isNull())
            info.insert("com.vantrasoftware.Ocravo.InputFilePath", pic);
        if (!xml.isNull())
            info.insert("com.vantrasoftware.Ocravo.OutputXMLFilePath", xml);
        return info;
    }
    bool loggedExactly(const QString &line) { return log().lines().contains(line); }

    std::unique_ptr<macos::DistributedNotificationCenter> ocr, stranger;
    std::vector<macos::DistributedNotification> requests;
    std::vector<macos::WorkspaceRequest> openings;
    QStringList messages;
};

TEST_F(OcrProtocolTest, ReadyOverTheBusPostsTheRequestWithItsEntriesAndNumber)
{
    OcravoMod::State &s = OcravoMod::state();
    s.waitingForOcravo = true;
    s.selectedLanguageIndex = 5;
    GlobalMod::state().appTitle = "Lectavo";
    observer().clearRequest();
    observer().scanType = Scans::Screen;
    observer().inputFilePath = "/x/capture.png";
    ASSERT_TRUE(ocr->postNotificationName(ready, {}, {}));
    ASSERT_TRUE(PrivateBus::waitFor([&] {
        return !requests.empty();
    }));
    const macos::DistributedNotification &r = requests.front();
    EXPECT_EQ(r.name, "com.vantrasoftware.Lectavo.ScanFromScreen");
    EXPECT_EQ(r.sender, OcravoMod::state().defaultObserver->centre().uniqueName());
    const QVariantMap expected = {
        { "com.vantrasoftware.Lectavo.InputFilePath", "/x/capture.png" },
        { "com.vantrasoftware.Lectavo.OutputFilePath", "" },
        { "com.vantrasoftware.Lectavo.FileType", qlonglong(0) },
        { "com.vantrasoftware.Lectavo.ScanLanguage", qlonglong(5) },
        { "com.vantrasoftware.Lectavo.Silent", false },
        { "com.vantrasoftware.Lectavo.WindowTitle", "Lectavo" },
        { "com.vantrasoftware.Lectavo.RequestID", qlonglong(observer().requestNumber()) },
    };
    EXPECT_EQ(r.userInfo, expected);
    EXPECT_TRUE(s.waitingForOcravo);
    EXPECT_TRUE(loggedExactly("Notification name: " + ready));
}

TEST_F(OcrProtocolTest, ANotificationFromAnotherConnectionIsIgnored)
{
    OcravoMod::state().waitingForOcravo = true;
    observer().scanType = Scans::File;
    observer().documentType = Types::Pdf;
    ASSERT_TRUE(stranger->postNotificationName(ready, {}, {}));
    // A completion naming a file to open, from the stranger too.
    const QString doc = path("evil.pdf");
    QFile(doc).open(QIODevice::WriteOnly);
    observer().openAfterScan = true;
    ASSERT_TRUE(stranger->postNotificationName(
        fileDone, {}, { { "com.vantrasoftware.Ocravo.OutputFilePath", doc } }));
    PrivateBus::settle();
    EXPECT_TRUE(requests.empty());
    EXPECT_TRUE(openings.empty());
    EXPECT_TRUE(OcravoMod::state().waitingForOcravo);
    // The OCR application itself is heard.
    ASSERT_TRUE(ocr->postNotificationName(ready, {}, {}));
    EXPECT_TRUE(PrivateBus::waitFor([&] {
        return requests.size() == 1;
    }));
}

TEST_F(OcrProtocolTest, RequestNamesFollowTheScanAndDocumentType)
{
    OcravoMod::state().waitingForOcravo = true;
    observer().outputFilePath = path("chosen");
    const struct
    {
        Scans scan;
        Types type;
        const char *name;
    } cases[] = {
        { Scans::Screen, Types::Pdf, "com.vantrasoftware.Lectavo.ScanFromScreen" },
        { Scans::File, Types::Pdf, "com.vantrasoftware.Lectavo.ScanFromFileToPDFFile" },
        { Scans::File, Types::Docx, "com.vantrasoftware.Lectavo.ScanFromFileToTextFile" },
        { Scans::File, Types::Txt, "com.vantrasoftware.Lectavo.ScanFromFileToTextFile" },
        { Scans::Paper, Types::Rtf, "com.vantrasoftware.Lectavo.ScanFromPaper" },
    };
    for (const auto &c : cases) {
        requests.clear();
        observer().scanType = c.scan;
        observer().documentType = c.type;
        fromOcr(ready);
        ASSERT_TRUE(PrivateBus::waitFor([&] {
            return !requests.empty();
        })) << c.name;
        EXPECT_EQ(requests[0].name, c.name);
        EXPECT_EQ(requests[0].userInfo.value("com.vantrasoftware.Lectavo.FileType").toLongLong(),
            qint64(c.type));
        // A file or paper scan is written into the private scan folder, never straight where
        // the user chose: the program moves it there.
        const QString folder = OcravoMod::scanFolder().NativePath();
        const QString expected = c.scan == Scans::Screen ? path("chosen")
            : c.scan == Scans::File                      ? folder + "/OCV_file"
                                                         : folder;
        EXPECT_EQ(
            requests[0].userInfo.value("com.vantrasoftware.Lectavo.OutputFilePath"), expected);
    }
    // An unknown kind posts nothing; two ready notifications post twice.
    requests.clear();
    observer().scanType = static_cast<Scans>(5);
    fromOcr(ready);
    PrivateBus::settle(200);
    EXPECT_TRUE(requests.empty());
    observer().scanType = Scans::Paper;
    fromOcr(ready);
    fromOcr(ready.toUpper());  // the name in capitals counts the same
    EXPECT_TRUE(PrivateBus::waitFor([&] {
        return requests.size() == 2;
    }));
}

// From the settings pane to the OCR application: the language picked by its name in the
// shipped names file is the number the next request carries, which the OCR application reads
// as that language.
TEST_F(OcrProtocolTest, TheScanLanguagePickedByItsNameGoesWithTheRequest)
{
    setEnv("LECTAVO_RESOURCES", QStringLiteral(LECTAVO_BUILD_DIR "/share/lectavo/Resources"));
    fw::setInterfaceLanguage("sv");
    GlobalMod::state().appLanguage = "sv";
    facets::settingsLoading(main()).userPrefs = macos::NSUserDefaultsMBS::standardUserDefaults();
    facets::settingsLoading(main()).userPrefs->setDictionaryValue("sv", QVariantMap {});
    facets::launch(main()).loading = true;
    facets::ocr(main()).AddScanLanguages();
    facets::launch(main()).loading = false;
    int czech = -1;
    for (int row = 0; row < facets::scanControls(main()).cboOmnipageLanguage.RowCount(); ++row) {
        if (facets::scanControls(main()).cboOmnipageLanguage.RowTextAt(row)
            == QLatin1String("Tjeckiska"))
            czech = row;
    }
    ASSERT_GE(czech, 0);
    facets::scanControls(main()).cboOmnipageLanguage.chooseRow(czech);
    observer().clearRequest();
    observer().scanType = Scans::Screen;
    observer().startWaiting();
    fromOcr(ready);
    ASSERT_TRUE(PrivateBus::waitFor([&] {
        return !requests.empty();
    }));
    const qint64 number
        = requests[0].userInfo.value("com.vantrasoftware.Lectavo.ScanLanguage").toLongLong();
    EXPECT_EQ(number, czech);
    EXPECT_EQ(ocr::tesseractLanguage(number), "ces");
}

TEST_F(OcrProtocolTest, NotWaitingOrAnotherNameOnlyLogs)
{
    fromOcr(ready);
    EXPECT_TRUE(loggedExactly("Notification name: " + ready));
    OcravoMod::state().waitingForOcravo = true;
    fromOcr(ready + ".Again");
    PrivateBus::settle(200);
    EXPECT_TRUE(requests.empty());
    EXPECT_TRUE(OcravoMod::state().waitingForOcravo);
}

TEST_F(OcrProtocolTest, AScreenCompletionTakesInTheResultsAndRemovesTheFiles)
{
    OcravoMod::State &s = OcravoMod::state();
    s.waitingForOcravo = true;
    s.screenScale = 2.0;
    const QString text = scanFile("s.txt", QStringLiteral("Hej världen\r\nrad två").toUtf8());
    const QString pic = picture("s.png", 801, 600);
    const QString xml = scanFile("s.xml",
        utf16(QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-16\"?><document><page><zones>"
                             "<textZone><ln t=\"1440\" b=\"1680\"><wd l=\"0\" r=\"960\">Hej</wd>"
                             "</ln></textZone></zones></page></document>")));
    fromOcr(screenDone, screenInfo(text, pic, xml));
    EXPECT_FALSE(s.waitingForOcravo);
    EXPECT_EQ(s.ssrText, QStringLiteral("Hej världen\r\nrad två"));
    EXPECT_EQ(s.ssrImage.Width(), 400);
    EXPECT_EQ(s.ssrImage.Height(), 300);
    ASSERT_EQ(s.ssrImage.representations().size(), 2u);
    EXPECT_EQ(s.ssrImage.representations()[1].width(), 801);
    ASSERT_NE(s.ssrXMLCoordinates, nullptr);
    EXPECT_EQ(s.ssrXMLCoordinates->DocumentElement().XPath("page/zones/textZone/ln").size(), 1u);
    EXPECT_TRUE(s.haveScannedFromScreen);
    // Without the reader the text goes to the clipboard and is spoken.
    EXPECT_EQ(fw::Clipboard().Text(), s.ssrText);
    for (const QString &f : { text, pic, xml })
        EXPECT_FALSE(QFile::exists(f)) << f.toStdString();
}

TEST_F(OcrProtocolTest, APictureFromAScaleOfOneAndAHalfLiesOverTheCapturedArea)
{
    OcravoMod::State &s = OcravoMod::state();
    s.waitingForOcravo = true;
    s.screenScale = 1.5;
    fromOcr(screenDone, screenInfo({}, picture("p.png", 600, 300), {}));
    EXPECT_EQ(s.ssrImage.Width(), 400);
    EXPECT_EQ(s.ssrImage.Height(), 200);

    s.waitingForOcravo = true;
    s.screenScale = 1.0;
    fromOcr(screenDone, screenInfo({}, picture("q.png", 600, 300), {}));
    EXPECT_EQ(s.ssrImage.Width(), 600);
    EXPECT_EQ(s.ssrImage.representations().size(), 1u);
}

TEST_F(OcrProtocolTest, ACompletionWithoutPictureOrPositionsLeavesNoneOfThePreviousScan)
{
    OcravoMod::State &s = OcravoMod::state();
    s.ssrImage = fw::Picture(10, 10);
    s.ssrXMLCoordinates = std::make_shared<fw::XMLDocument>(QStringLiteral("<old/>"));
    s.waitingForOcravo = true;
    const QString text = scanFile("t.txt", "only text");
    fromOcr(screenDone, screenInfo(text, {}, {}));
    EXPECT_EQ(s.ssrText, "only text");
    EXPECT_TRUE(s.ssrImage.isNull());
    EXPECT_EQ(s.ssrXMLCoordinates, nullptr);
    EXPECT_TRUE(s.haveScannedFromScreen);
    EXPECT_FALSE(QFile::exists(text));

    // A missing text file: empty text, still handed on.
    s.waitingForOcravo = true;
    fw::Clipboard().setText("before");
    fromOcr(screenDone, screenInfo(path("run/lectavo-scans/none.txt"), {}, {}));
    EXPECT_EQ(s.ssrText, "");
    EXPECT_EQ(fw::Clipboard().Text(), "");
}

TEST_F(OcrProtocolTest, ResultFilesOutsideTheScanFolderAreNeitherReadNorRemoved)
{
    OcravoMod::State &s = OcravoMod::state();
    s.waitingForOcravo = true;
    const QString outside = path("precious.txt");
    {
        QFile f(outside);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("the user's own file");
    }
    // A link inside the folder to the same file is no result either.
    const QString link = OcravoMod::scanFolder().NativePath() + "/link.txt";
    ASSERT_TRUE(QFile::link(outside, link));
    fromOcr(screenDone, screenInfo(outside, link, {}));
    EXPECT_EQ(s.ssrText, "");
    EXPECT_TRUE(QFile::exists(outside));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
}

// Damaged word positions cost only the boxes: the text still reaches the reader, which reads
// it without them, the failure is a line of the final build's log, and the three files go.
TEST_F(OcrProtocolTest, UnreadablePositionsStillHandTheTextOnAndTheFilesGo)
{
    OcravoMod::State &s = OcravoMod::state();
    s.useReadingWindow = true;
    s.ocravoAppVersion = 2.0;
    app->StageCode = App::StageFinal;
    // Cut short, and written in UTF-8 where UTF-16 is read.
    for (const QByteArray &damaged :
        { utf16("<document><page><zones"), QByteArray("<document><page></page></document>") }) {
        SCOPED_TRACE(damaged.toHex().toStdString());
        log().clear();
        s.waitingForOcravo = true;
        s.haveScannedFromScreen = false;
        s.ssrXMLCoordinates = std::make_shared<fw::XMLDocument>(QStringLiteral("<old/>"));
        const QString text = scanFile("u.txt", "Cats sit. Dogs run.");
        const QString pic = picture("u.png", 300, 100);
        const QString xml = scanFile("u.xml", damaged);
        fromOcr(screenDone, screenInfo(text, pic, xml));
        EXPECT_FALSE(s.waitingForOcravo);
        EXPECT_EQ(s.ssrText, "Cats sit. Dogs run.");
        EXPECT_EQ(s.ssrXMLCoordinates, nullptr);
        EXPECT_EQ(s.ssrImage.Width(), 300);
        EXPECT_TRUE(s.haveScannedFromScreen);
        ASSERT_TRUE(s.screenshotReaderWindowShowing);
        frmScreenshotReader *reader = frmScreenshotReader::existing();
        ASSERT_NE(reader, nullptr);
        EXPECT_TRUE(reader->wordItemArray.empty());
        ASSERT_EQ(reader->sentenceItemArray.size(), 2u);
        EXPECT_EQ(reader->sentenceItemArray[0].itemText, "Cats sit.");
        EXPECT_TRUE(reader->sentenceItemArray[0].rects().empty());
        // The one failure of the bridge is the positions' (the reader's speech has no voice
        // here, which is not this case's matter).
        QStringList bridge;
        for (const QString &line : log().failures())
            if (line.startsWith("MyNSNotificationObserverMBS"))
                bridge << line;
        ASSERT_EQ(bridge.size(), 1) << log().failures().join('\n').toStdString();
        EXPECT_TRUE(
            bridge[0].startsWith("MyNSNotificationObserverMBS.screenComplete (positions) Error ("));
        for (const QString &f : { text, pic, xml })
            EXPECT_FALSE(QFile::exists(f)) << f.toStdString();
        reader->Close();
        ASSERT_TRUE(testsupport::pumpUntil([] {
            return frmScreenshotReader::existing() == nullptr;
        }));
    }
}

// The OCR application writes a file or paper scan into the private scan folder; the program
// moves it to where the user chose, then opens it as asked.
TEST_F(OcrProtocolTest, AFileCompletionMovesTheResultWhereTheUserChoseAndOpensItAsAsked)
{
    OcravoMod::State &s = OcravoMod::state();
    QDir().mkpath(path("out"));
    const auto complete = [&](const QString &staged, bool open, bool inDefault) {
        openings.clear();
        s.waitingForOcravo = true;
        observer().openAfterScan = open;
        observer().openInDefaultApp = inDefault;
        fromOcr(fileDone, { { "com.vantrasoftware.Ocravo.OutputFilePath", staged } });
        EXPECT_FALSE(s.waitingForOcravo);
    };
    observer().clearRequest();
    observer().scanType = Scans::File;
    observer().outputFilePath = path("out/letter");
    // Not to be opened: moved all the same, nothing remembered.
    s.lastSavedFileType = Types::Txt;
    const QString first = scanFile("OCV_file.pdf", "%PDF-1.4 first");
    complete(first, false, true);
    EXPECT_TRUE(openings.empty());
    EXPECT_EQ(s.lastSavedFileType, Types::Txt);
    EXPECT_FALSE(QFile::exists(first));
    QFile moved(path("out/letter.pdf"));
    ASSERT_TRUE(moved.open(QIODevice::ReadOnly));
    EXPECT_EQ(moved.readAll(), "%PDF-1.4 first");

    complete(scanFile("Scan.PDF", "%PDF"), true, true);
    ASSERT_EQ(openings.size(), 1u);
    EXPECT_EQ(openings[0].target, QUrl::fromLocalFile(path("out/letter.PDF")).toString());
    EXPECT_EQ(s.lastSavedFileType, Types::Pdf);
    EXPECT_EQ(s.scanFileOutputDirectory.NativePath(), path("out"));

    complete(scanFile("OCV_file.docx", "PK"), true, false);
    ASSERT_EQ(openings.size(), 1u);
    EXPECT_EQ(openings[0].target, QUrl::fromLocalFile(path("out/letter.docx")).toString());
    EXPECT_EQ(s.lastSavedFileType, Types::Docx);

    // Another kind counts as a PDF but is neither moved nor handed to the desktop.
    complete(scanFile("c.desktop", "[Desktop Entry]"), true, true);
    EXPECT_TRUE(openings.empty());
    EXPECT_EQ(s.lastSavedFileType, Types::Pdf);
    EXPECT_FALSE(QFile::exists(path("out/letter.desktop")));

    // A missing result: remembered, not opened.
    complete(OcravoMod::scanFolder().NativePath() + "/gone.txt", true, true);
    EXPECT_TRUE(openings.empty());
    EXPECT_EQ(s.lastSavedFileType, Types::Txt);
    EXPECT_FALSE(QFile::exists(path("out/letter.txt")));

    // A result named outside the scan folder is no result of this scan: it stays where it is,
    // and neither it nor the user's file of that name is opened.
    QDir().mkpath(path("elsewhere"));
    {
        QFile f(path("elsewhere/x.txt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("someone else's");
    }
    complete(path("elsewhere/x.txt"), true, true);
    EXPECT_TRUE(openings.empty());
    EXPECT_TRUE(QFile::exists(path("elsewhere/x.txt")));
    EXPECT_FALSE(QFile::exists(path("out/letter.txt")));
    EXPECT_TRUE(loggedExactly("A scan result outside the scan folder is ignored."));

    // A paper scan goes into the chosen folder as "Scan", numbered when that is taken.
    observer().scanType = Scans::Paper;
    observer().outputFilePath = path("out");
    complete(scanFile("Scan.txt", "page one"), true, true);
    complete(scanFile("Scan.txt", "page two"), true, true);
    for (const auto &[file, text] :
        { std::pair { "out/Scan.txt", "page one" }, std::pair { "out/Scan 2.txt", "page two" } }) {
        QFile f(path(file));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << file;
        EXPECT_EQ(f.readAll(), text);
    }
    // A name with a space is handed over as a well-formed address.
    ASSERT_EQ(openings.size(), 1u);
    EXPECT_EQ(openings[0].target,
        QUrl::fromLocalFile(path("out/Scan 2.txt")).toString(QUrl::FullyEncoded));
}

// The bounded wait for an answer: what the user is told, and a late answer to the request given
// up.
const QString notAnswered = QStringLiteral(
    "The scan could not be finished / Ocravo did not answer in time. Please try the scan again.");

TEST_F(OcrProtocolTest, AnOcrApplicationThatNeverSaysItIsReadyIsGivenUp)
{
    OcravoMod::State &s = OcravoMod::state();
    observer().clearRequest();
    observer().startWaiting();
    EXPECT_TRUE(s.waitingForOcravo);
    clock().advance(MyNSNotificationObserverMBS::readyLimitMs - 1000);
    EXPECT_TRUE(s.waitingForOcravo);
    EXPECT_TRUE(messages.isEmpty());
    clock().advance(2000);
    EXPECT_FALSE(s.waitingForOcravo);
    EXPECT_EQ(messages, QStringList { notAnswered });
    EXPECT_TRUE(loggedExactly("The OCR application did not answer the scan request in time."));
    // Said once, and a ready that comes after the request was given up posts nothing.
    clock().advance(60'000);
    EXPECT_EQ(messages.size(), 1);
    fromOcr(ready);
    PrivateBus::settle(200);
    EXPECT_TRUE(requests.empty());
}

TEST_F(OcrProtocolTest, OnceReadyEachKindOfScanHasItsOwnTimeToAnswer)
{
    for (const Scans kind : { Scans::Screen, Scans::File, Scans::Paper }) {
        SCOPED_TRACE(int(kind));
        messages.clear();
        observer().clearRequest();
        observer().scanType = kind;
        observer().startWaiting();
        clock().advance(1000);
        fromOcr(ready);
        const std::int64_t limit = MyNSNotificationObserverMBS::answerLimitMs(kind);
        EXPECT_GT(limit, MyNSNotificationObserverMBS::readyLimitMs);
        clock().advance(limit - 1000);
        EXPECT_TRUE(OcravoMod::state().waitingForOcravo);
        EXPECT_TRUE(messages.isEmpty());
        clock().advance(2000);
        EXPECT_FALSE(OcravoMod::state().waitingForOcravo);
        EXPECT_EQ(messages, QStringList { notAnswered });
    }
    // A paper scan is given more time than a screen capture.
    EXPECT_LT(MyNSNotificationObserverMBS::answerLimitMs(Scans::Screen),
        MyNSNotificationObserverMBS::answerLimitMs(Scans::Paper));
}

TEST_F(OcrProtocolTest, AnOcrApplicationThatEndsAfterItWasReadyIsGivenUpAtOnce)
{
    observer().clearRequest();
    observer().startWaiting();
    fromOcr(ready);
    clock().advance(1000);
    EXPECT_TRUE(OcravoMod::state().waitingForOcravo);
    ocr.reset();  // its connection closes, and its name with it
    ASSERT_TRUE(PrivateBus::waitFor([&] {
        return observer().centre().ownerOf(MyNSNotificationObserverMBS::ocravoBusName).isEmpty();
    }));
    clock().advance(1000);
    EXPECT_FALSE(OcravoMod::state().waitingForOcravo);
    EXPECT_EQ(messages, QStringList { notAnswered });
    EXPECT_TRUE(loggedExactly("The OCR application ended without answering the scan request."));
}

TEST_F(OcrProtocolTest, ALateAnswerToARequestGivenUpIsIgnored)
{
    OcravoMod::State &s = OcravoMod::state();
    s.ssrText = "earlier";
    observer().clearRequest();
    observer().startWaiting();
    const std::int64_t first = observer().requestNumber();
    clock().advance(MyNSNotificationObserverMBS::readyLimitMs + 1000);
    ASSERT_FALSE(s.waitingForOcravo);
    observer().clearRequest();
    observer().startWaiting();
    EXPECT_NE(observer().requestNumber(), first);

    QVariantMap late = screenInfo(scanFile("late.txt", "old words"), {}, {});
    late.insert("com.vantrasoftware.Ocravo.RequestID", qlonglong(first));
    fromOcr(screenDone, late);
    EXPECT_TRUE(s.waitingForOcravo);
    EXPECT_EQ(s.ssrText, "earlier");
    EXPECT_FALSE(s.haveScannedFromScreen);
    EXPECT_TRUE(loggedExactly("An answer to an earlier scan request is ignored."));

    QVariantMap current = screenInfo(scanFile("now.txt", "new words"), {}, {});
    current.insert("com.vantrasoftware.Ocravo.RequestID", qlonglong(observer().requestNumber()));
    fromOcr(screenDone, current);
    EXPECT_FALSE(s.waitingForOcravo);
    EXPECT_EQ(s.ssrText, "new words");
    // The answered request is not given up later.
    clock().advance(MyNSNotificationObserverMBS::answerLimitMs(Scans::Paper) + 1000);
    EXPECT_EQ(messages, QStringList { notAnswered });
}

TEST_F(OcrProtocolTest, AFileAnswerOfAnotherRequestOpensNothing)
{
    QDir().mkpath(path("out"));
    const QString staged = scanFile("a.txt", "text");
    observer().clearRequest();
    observer().scanType = Scans::File;
    observer().outputFilePath = path("out/a");
    observer().openAfterScan = true;
    observer().openInDefaultApp = true;
    observer().startWaiting();
    fromOcr(fileDone,
        { { "com.vantrasoftware.Ocravo.OutputFilePath", staged },
            { "com.vantrasoftware.Ocravo.RequestID", qlonglong(observer().requestNumber() + 1) } });
    EXPECT_TRUE(openings.empty());
    EXPECT_TRUE(OcravoMod::state().waitingForOcravo);
    EXPECT_FALSE(QFile::exists(path("out/a.txt")));
    fromOcr(fileDone,
        { { "com.vantrasoftware.Ocravo.OutputFilePath", staged },
            { "com.vantrasoftware.Ocravo.RequestID", qlonglong(observer().requestNumber()) } });
    EXPECT_EQ(openings.size(), 1u);
    EXPECT_FALSE(OcravoMod::state().waitingForOcravo);
    clock().advance(MyNSNotificationObserverMBS::answerLimitMs(Scans::File) + 1000);
    EXPECT_TRUE(messages.isEmpty());
}

// The program's name held by another process (one posing as the program while it did not run):
// the OCR application would take that one's requests, so a final build, which keeps only
// failure lines, says so.
TEST_F(OcrProtocolTest, AProgramNameTakenByAnotherProcessIsAFailureLineOfTheFinalBuild)
{
    app->StageCode = App::StageFinal;
    log().clear();
    macos::DistributedNotificationCenter::setDefaultBus(bus_->connect("second-program"));
    MyNSNotificationObserverMBS second;
    EXPECT_TRUE(second.listen());
    const QString holder
        = QString::number(second.centre().processOf(observer().centre().uniqueName()));
    EXPECT_EQ(log().lines(),
        QStringList { "MyNSNotificationObserverMBS.listen Error (16): The bus name "
                      "com.vantrasoftware.Lectavo is taken by another process ("
            + holder + "): the OCR application will not answer this program." });
}

TEST_F(OcrProtocolTest, AnAnswerThatTheScanFailedEndsTheWaitAndSaysSo)
{
    OcravoMod::State &s = OcravoMod::state();
    s.ssrText = "earlier";
    for (const QString &done : { screenDone, fileDone }) {
        SCOPED_TRACE(done.toStdString());
        messages.clear();
        openings.clear();
        observer().clearRequest();
        observer().scanType = done == screenDone ? Scans::Screen : Scans::File;
        observer().openAfterScan = true;
        observer().startWaiting();
        fromOcr(done,
            { { "com.vantrasoftware.Ocravo.RequestID", qlonglong(observer().requestNumber()) },
                { "com.vantrasoftware.Ocravo.Error", "The capture cannot be read" } });
        EXPECT_FALSE(s.waitingForOcravo);
        EXPECT_EQ(messages,
            QStringList { "The scan could not be finished / Ocravo could not read the picture or "
                          "the page. Please try the scan again." });
        EXPECT_TRUE(loggedExactly("MyNSNotificationObserverMBS.GotNotification Error (0): The "
                                  "OCR application could not finish the scan: The capture "
                                  "cannot be read"));
        EXPECT_EQ(s.ssrText, "earlier");
        EXPECT_FALSE(s.haveScannedFromScreen);
        EXPECT_TRUE(openings.empty());
        // Nothing more is said when the wait's time would have run out.
        clock().advance(MyNSNotificationObserverMBS::answerLimitMs(Scans::Paper) + 1000);
        EXPECT_EQ(messages.size(), 1);
    }
}

// A damaged file reaches the user as a message, and a final build, which drops the notes,
// still logs why; no scanner at all is said in its own words.
TEST_F(OcrProtocolTest, AFailedScanIsAFailureLineOfTheFinalBuildAndNoScannerIsSaidSo)
{
    app->StageCode = App::StageFinal;
    const struct
    {
        const char *kind;
        const char *error;
        const char *message;
    } cases[] = {
        { nullptr, "The file cannot be read as a picture or PDF",
            "The scan could not be finished / Ocravo could not read the picture or the page. "
            "Please try the scan again." },
        { "Unreadable", "The file cannot be read as a picture or PDF",
            "The scan could not be finished / Ocravo could not read the picture or the page. "
            "Please try the scan again." },
        { "NoScanner", "No scanner was found",
            "No scanner was found / Please connect the scanner, switch it on and try the scan "
            "again." },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.error);
        messages.clear();
        log().clear();
        observer().clearRequest();
        observer().scanType
            = c.kind && QByteArray(c.kind) == "NoScanner" ? Scans::Paper : Scans::File;
        observer().startWaiting();
        QVariantMap answer
            = { { "com.vantrasoftware.Ocravo.RequestID", qlonglong(observer().requestNumber()) },
                  { "com.vantrasoftware.Ocravo.Error", c.error } };
        if (c.kind)
            answer.insert("com.vantrasoftware.Ocravo.ErrorKind", c.kind);
        fromOcr(fileDone, answer);
        EXPECT_FALSE(OcravoMod::state().waitingForOcravo);
        EXPECT_EQ(messages, QStringList { c.message });
        EXPECT_EQ(log().failures(),
            QStringList { QStringLiteral("MyNSNotificationObserverMBS.GotNotification Error (0): "
                                         "The OCR application could not finish the scan: ")
                + c.error });
    }
}

// A result that nothing on the computer opens: the user is told where it was saved, and Copy
// puts that on the clipboard.
TEST_F(OcrProtocolTest, AResultThatCannotBeOpenedSaysWhereItWasSaved)
{
    macos::setWorkspaceRecorder(nullptr);
    QDir().mkpath(path("out"));
    // The desktop's opener finds no program for it (xdg-open's exit code 3).
    const QString opener = path("xdg-open");
    {
        QFile f(opener);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\nexit 3\n");
    }
    QFile::setPermissions(opener, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const struct
    {
        const char *file;
        bool inDefaultApp;
        bool openerInstalled;
    } cases[] = {
        { "a.txt", true, true },  // no program takes the document
        { "b.pdf", false, true },  // the PDF reader asked for is not installed
        { "b.pdf", true, false },  // no desktop opener at all
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        messages.clear();
        macos::setAddressOpener(c.openerInstalled ? opener : path("no-such-opener"));
        fw::Clipboard().setText("before");
        observer().clearRequest();
        observer().scanType = Scans::File;
        observer().openAfterScan = true;
        observer().openInDefaultApp = c.inDefaultApp;
        observer().outputFilePath = path("out/") + QFileInfo(c.file).completeBaseName();
        observer().startWaiting();
        const QString result = path("out/") + c.file;
        fromOcr(fileDone,
            { { "com.vantrasoftware.Ocravo.OutputFilePath", scanFile(c.file, "result") } });
        ASSERT_TRUE(testsupport::pumpUntil(
            [&] {
                return !messages.isEmpty();
            },
            10000));
        EXPECT_EQ(messages,
            QStringList { "The scan result could not be opened / No program on this computer "
                          "opened it. It was saved as "
                + result });
        // The responder pressed Copy.
        EXPECT_EQ(fw::Clipboard().Text(), result);
    }
    macos::setAddressOpener({});
}

}  // namespace
