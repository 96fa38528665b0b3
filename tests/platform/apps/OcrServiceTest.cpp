// The OCR application's side of the exchange, over a private session bus: it answers the
// program's requests (screen, file and paper through SANE's test backend) and only the
// program's, and keeps screen results in the private folder of the capture.
#include "Recognition.h"
#include "ScanFolder.h"
#include "Service.h"
#include "support/Fixture.h"
#include "support/PrivateBus.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFont>
#include <QPainter>
#include <QProcess>

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

namespace {

using testsupport::PrivateBus;

const QString lectavo = QStringLiteral("com.vantrasoftware.Lectavo.");

class OcrServiceTest : public testsupport::WithSuiteBus<testsupport::LectavoTest>
{
protected:
    void SetUp() override
    {
        WithSuiteBus::SetUp();
        if (IsSkipped())
            return;
        program = std::make_unique<macos::DistributedNotificationCenter>(
            connection(QStringLiteral("program")));
        ASSERT_TRUE(program->registerName(ocr::Service::programBusName));
        stranger = std::make_unique<macos::DistributedNotificationCenter>(
            connection(QStringLiteral("stranger")));
        service = std::make_unique<ocr::Service>(connection(QStringLiteral("ocr")));
        QString error;
        ASSERT_TRUE(service->start(&error)) << error.toStdString();
        for (const char *name : { "ReadyToScan", "ScanFromScreenComplete", "ScanFromFileComplete" })
            program->addObserver(QStringLiteral("com.vantrasoftware.Ocravo.") + QLatin1String(name),
                [this](const macos::DistributedNotification &d) {
                    answers.push_back(d);
                });
        // The program's scan folder, as it makes it: the user's own, closed to others.
        ASSERT_TRUE(QDir().mkpath(scans()));
        ::chmod(QFile::encodeName(scans()).constData(), 0700);
    }
    void TearDown() override
    {
        service.reset();
        program.reset();
        stranger.reset();
        LectavoTest::TearDown();
    }
    QVariantMap request(const QString &input, const QString &output, int type, int language = 0)
    {
        return { { lectavo + "InputFilePath", input }, { lectavo + "OutputFilePath", output },
            { lectavo + "FileType", qlonglong(type) },
            { lectavo + "ScanLanguage", qlonglong(language) }, { lectavo + "Silent", false },
            { lectavo + "WindowTitle", "Lectavo" } };
    }
    static QString page(const QString &file, const QString &text)
    {
        QImage image(700, 160, QImage::Format_RGB32);
        image.fill(Qt::white);
        image.setDotsPerMeterX(int(std::lround(150 / 0.0254)));
        image.setDotsPerMeterY(int(std::lround(150 / 0.0254)));
        QPainter p(&image);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(40);
        p.setFont(font);
        p.setPen(Qt::black);
        p.drawText(30, 90, text);
        p.end();
        EXPECT_TRUE(image.save(file, "PNG"));
        return file;
    }
    // The scan folder, or name in it.
    static QString scans(const QString &name = {})
    {
        return name.isEmpty() ? ocr::scanFolderPath() : ocr::scanFolderPath() + u'/' + name;
    }
    static QByteArray read(const QString &file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // The built OCR application started on the test's bus (the service here let go first),
    // once it has said it is ready.
    void startApplication(QProcess &ocravo)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DBUS_SESSION_BUS_ADDRESS", bus_->address());
        ocravo.setProcessEnvironment(environment);
        ocravo.start(QStringLiteral(LECTAVO_OCRAVO), {});
        ASSERT_TRUE(ocravo.waitForStarted(5000));
        ASSERT_TRUE(PrivateBus::waitFor([&] {
            return !answers.empty();
        })) << ocravo.readAllStandardError().toStdString();
    }
    std::unique_ptr<macos::DistributedNotificationCenter> program, stranger;
    std::unique_ptr<ocr::Service> service;
    std::vector<macos::DistributedNotification> answers;
};

TEST_F(OcrServiceTest, ItAnnouncesThatItIsReadyAndASecondCopyStandsBack)
{
    service->announceReady();
    ASSERT_TRUE(PrivateBus::waitFor([&] {
        return !answers.empty();
    }));
    EXPECT_EQ(answers[0].name, "com.vantrasoftware.Ocravo.ReadyToScan");
    EXPECT_EQ(answers[0].sender, program->ownerOf(ocr::Service::busName));
    ocr::Service second(bus_->connect("second-copy"));
    QString error;
    EXPECT_FALSE(second.start(&error));
    EXPECT_EQ(error, "The OCR application is running already");

    // Opened again for the next scan, the second copy has the running one say it is ready.
    answers.clear();
    EXPECT_TRUE(second.reopenRunning());
    ASSERT_TRUE(PrivateBus::waitFor([&] {
        return !answers.empty();
    }));
    EXPECT_EQ(answers[0].name, "com.vantrasoftware.Ocravo.ReadyToScan");
    EXPECT_EQ(answers[0].sender, program->ownerOf(ocr::Service::busName));
}

// The application as the program starts it: with Tesseract on one thread, unless the
// environment sets a limit of its own.
TEST_F(OcrServiceTest, TheApplicationRecognisesOnOneThreadUnlessToldOtherwise)
{
    service.reset();  // the started application takes the name
    for (const char *given : { "", "3" }) {
        SCOPED_TRACE(given);
        answers.clear();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DBUS_SESSION_BUS_ADDRESS", bus_->address());
        environment.remove("OMP_THREAD_LIMIT");
        if (*given)
            environment.insert("OMP_THREAD_LIMIT", given);
        QProcess ocravo;
        ocravo.setProcessEnvironment(environment);
        ocravo.start(QStringLiteral(LECTAVO_OCRAVO), {});
        ASSERT_TRUE(ocravo.waitForStarted(5000));
        ASSERT_TRUE(PrivateBus::waitFor(
            [&] {
                return !answers.empty();
            },
            30000))
            << ocravo.readAllStandardError().toStdString();
        EXPECT_EQ(answers[0].name, "com.vantrasoftware.Ocravo.ReadyToScan");
        // It started itself again in the same process.
        EXPECT_EQ(program->processOf(answers[0].sender), ocravo.processId());
        QFile environ(QStringLiteral("/proc/%1/environ").arg(ocravo.processId()));
        ASSERT_TRUE(environ.open(QIODevice::ReadOnly));
        const QList<QByteArray> entries = environ.readAll().split('\0');
        EXPECT_TRUE(entries.contains(QByteArray("OMP_THREAD_LIMIT=") + (*given ? given : "1")));
        ocravo.terminate();
        EXPECT_TRUE(ocravo.waitForFinished(10000));
        ASSERT_TRUE(PrivateBus::waitFor([&] {
            return program->ownerOf(ocr::Service::busName).isEmpty();
        }));
    }
}

TEST_F(OcrServiceTest, AScreenRequestIsAnsweredWithTheTextPictureAndPositions)
{
    const QString capture = page(scans("OCV_screenshot.png"), "Read this aloud");
    program->postNotificationName(lectavo + "ScanFromScreen", {}, request(capture, {}, 0));
    ASSERT_TRUE(PrivateBus::waitFor(
        [&] {
            return !answers.empty();
        },
        30000));
    const macos::DistributedNotification &done = answers[0];
    EXPECT_EQ(done.name, "com.vantrasoftware.Ocravo.ScanFromScreenComplete");
    const QString text = done.userInfo.value("com.vantrasoftware.Ocravo.OutputFilePath").toString();
    const QString pic = done.userInfo.value("com.vantrasoftware.Ocravo.InputFilePath").toString();
    const QString xml
        = done.userInfo.value("com.vantrasoftware.Ocravo.OutputXMLFilePath").toString();
    EXPECT_EQ(pic, capture);
    EXPECT_EQ(QFileInfo(text).absolutePath(), scans());
    // The reader's form of the text: its one line ends with a space.
    EXPECT_EQ(read(text), "Read this aloud ");
    const QByteArray positions = read(xml);
    const QString decoded = QString::fromUtf16(
        reinterpret_cast<const char16_t *>(positions.constData()), positions.size() / 2);
    EXPECT_TRUE(decoded.startsWith("<?xml version=\"1.0\" encoding=\"UTF-16\"?>"));
    EXPECT_TRUE(decoded.contains(">aloud</wd>"));
}

TEST_F(OcrServiceTest, AnAnswerGivesBackTheRequestsNumber)
{
    const QString capture = page(scans("OCV_screenshot.png"), "Numbered");
    QVariantMap numbered = request(capture, {}, 0);
    numbered.insert(lectavo + "RequestID", qlonglong(7));
    program->postNotificationName(lectavo + "ScanFromScreen", {}, numbered);
    QVariantMap file = request(capture, scans("Result"), 0);
    file.insert(lectavo + "RequestID", qlonglong(8));
    program->postNotificationName(lectavo + "ScanFromFileToTextFile", {}, file);
    // Without a number the answer has none.
    program->postNotificationName(
        lectavo + "ScanFromFileToTextFile", {}, request(capture, scans("Plain"), 0));
    ASSERT_TRUE(PrivateBus::waitFor(
        [&] {
            return answers.size() >= 3;
        },
        60000));
    EXPECT_EQ(answers[0].name, "com.vantrasoftware.Ocravo.ScanFromScreenComplete");
    EXPECT_EQ(answers[0].userInfo.value("com.vantrasoftware.Ocravo.RequestID").toLongLong(), 7);
    EXPECT_EQ(answers[1].name, "com.vantrasoftware.Ocravo.ScanFromFileComplete");
    EXPECT_EQ(answers[1].userInfo.value("com.vantrasoftware.Ocravo.RequestID").toLongLong(), 8);
    EXPECT_FALSE(answers[2].userInfo.contains("com.vantrasoftware.Ocravo.RequestID"));
    EXPECT_TRUE(answers[2].userInfo.contains("com.vantrasoftware.Ocravo.OutputFilePath"));
}

TEST_F(OcrServiceTest, RequestsFromAnotherConnectionOrWithASharedFolderAreRefused)
{
    const QString capture = page(scans("c.png"), "Private words");
    stranger->postNotificationName(lectavo + "ScanFromScreen", {}, request(capture, {}, 0));
    PrivateBus::settle(1500);
    EXPECT_TRUE(answers.empty());
    EXPECT_FALSE(QFile::exists(scans("c.txt")));

    QDir().mkpath(path("shared"));
    ::chmod(QFile::encodeName(path("shared")).constData(), 0777);
    const QString open = page(path("shared/c.png"), "Private words");
    program->postNotificationName(lectavo + "ScanFromScreen", {}, request(open, {}, 0));
    // The program is told at once that this request gets no result.
    ASSERT_TRUE(PrivateBus::waitFor([&] {
        return !answers.empty();
    }));
    EXPECT_EQ(answers[0].name, "com.vantrasoftware.Ocravo.ScanFromScreenComplete");
    EXPECT_EQ(answers[0].userInfo,
        (QVariantMap {
            { "com.vantrasoftware.Ocravo.Error", "The capture is not in the scan folder" } }));
    EXPECT_FALSE(QFile::exists(path("shared/c.txt")));
}

TEST_F(OcrServiceTest, ARequestThatCannotBeDoneIsAnsweredWithItsReasonAndNumber)
{
    QFile broken(path("broken.png"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    broken.close();
    QVariantMap file = request(path("broken.png"), scans("Result"), 0);
    file.insert(lectavo + "RequestID", qlonglong(4));
    program->postNotificationName(lectavo + "ScanFromFileToTextFile", {}, file);
    QVariantMap paper = request({}, path("no such folder"), 0);
    paper.insert(lectavo + "RequestID", qlonglong(5));
    program->postNotificationName(lectavo + "ScanFromPaper", {}, paper);
    ASSERT_TRUE(PrivateBus::waitFor([&] {
        return answers.size() >= 2;
    }));
    const struct
    {
        qlonglong number;
        const char *error;
        const char *kind;  // the reason the program words for the user, or none
    } expected[] = { { 4, "The file cannot be read as a picture or PDF", "Unreadable" },
        { 5, "A paper scan without its folder", nullptr } };
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(answers[i].name, "com.vantrasoftware.Ocravo.ScanFromFileComplete");
        QVariantMap answer { { "com.vantrasoftware.Ocravo.RequestID", expected[i].number },
            { "com.vantrasoftware.Ocravo.Error", expected[i].error } };
        if (expected[i].kind)
            answer.insert("com.vantrasoftware.Ocravo.ErrorKind", expected[i].kind);
        EXPECT_EQ(answers[i].userInfo, answer);
    }
    EXPECT_FALSE(QFile::exists(scans("Result.txt")));
}

TEST_F(OcrServiceTest, AFileRequestSavesTheDocumentOfItsType)
{
    const QString input = page(path("letter.png"), "Dear reader");
    const struct
    {
        const char *name;
        int type;
        const char *extension;
    } cases[] = { { "ScanFromFileToTextFile", 0, "txt" }, { "ScanFromFileToTextFile", 2, "docx" },
        { "ScanFromFileToPDFFile", 3, "pdf" } };
    for (const auto &c : cases) {
        answers.clear();
        program->postNotificationName(
            lectavo + c.name, {}, request(input, scans("out-%1").arg(c.type), c.type));
        ASSERT_TRUE(PrivateBus::waitFor(
            [&] {
                return !answers.empty();
            },
            30000))
            << c.extension;
        EXPECT_EQ(answers[0].name, "com.vantrasoftware.Ocravo.ScanFromFileComplete");
        const QString result
            = answers[0].userInfo.value("com.vantrasoftware.Ocravo.OutputFilePath").toString();
        EXPECT_EQ(result, scans("out-%1.%2").arg(c.type).arg(QLatin1String(c.extension)));
        EXPECT_TRUE(QFileInfo(result).size() > 0) << c.extension;
    }
    EXPECT_EQ(read(scans("out-0.txt")), "Dear reader");
}

TEST_F(OcrServiceTest, APaperScanComesFromTheScannerIntoTheFolder)
{
    // SANE's test backend, enabled in a configuration of the test's own.
    QDir().mkpath(path("sane"));
    {
        QFile dll(path("sane/dll.conf"));
        ASSERT_TRUE(dll.open(QIODevice::WriteOnly));
        dll.write("test\n");
    }
    setEnv("SANE_CONFIG_DIR", path("sane"));
    setEnv("OCRAVO_SCANNER", "test");
    program->postNotificationName(lectavo + "ScanFromPaper", {}, request({}, scans(), 0));
    ASSERT_TRUE(PrivateBus::waitFor(
        [&] {
            return !answers.empty();
        },
        60000));
    EXPECT_EQ(answers[0].name, "com.vantrasoftware.Ocravo.ScanFromFileComplete");
    EXPECT_EQ(answers[0].userInfo.value("com.vantrasoftware.Ocravo.OutputFilePath").toString(),
        scans("Scan.txt"));
    EXPECT_TRUE(QFile::exists(scans("Scan.txt")));
    // A second scan does not replace the first.
    answers.clear();
    program->postNotificationName(lectavo + "ScanFromPaper", {}, request({}, scans(), 0));
    ASSERT_TRUE(PrivateBus::waitFor(
        [&] {
            return !answers.empty();
        },
        60000));
    EXPECT_EQ(answers[0].userInfo.value("com.vantrasoftware.Ocravo.OutputFilePath").toString(),
        scans("Scan 2.txt"));
}

// Without any scanner the paper scan's answer says so by its kind, which the program puts in
// words of its own.
TEST_F(OcrServiceTest, APaperScanWithoutAnyScannerSaysNoScannerWasFound)
{
    // SANE with no backend at all, as on a computer without a scanner.
    QDir().mkpath(path("sane"));
    {
        QFile dll(path("sane/dll.conf"));
        ASSERT_TRUE(dll.open(QIODevice::WriteOnly));
    }
    setEnv("SANE_CONFIG_DIR", path("sane"));
    setEnv("OCRAVO_SCANNER", QString());
    program->postNotificationName(lectavo + "ScanFromPaper", {}, request({}, scans(), 0));
    ASSERT_TRUE(PrivateBus::waitFor(
        [&] {
            return !answers.empty();
        },
        60000));
    EXPECT_EQ(answers[0].name, "com.vantrasoftware.Ocravo.ScanFromFileComplete");
    EXPECT_EQ(answers[0].userInfo,
        (QVariantMap { { "com.vantrasoftware.Ocravo.Error", "No scanner was found" },
            { "com.vantrasoftware.Ocravo.ErrorKind", "NoScanner" } }));
    EXPECT_TRUE(QDir(scans()).isEmpty());
}

// Any process may have taken the program's name while it was not running, and ask as the
// program does: results go only into the scan folder, whatever folder of the user's the request
// names (the home folder and .ssh are the user's own and closed to others too), onto names
// nothing holds, and never through a link.
TEST_F(OcrServiceTest, ResultsGoOnlyIntoTheScanFolderAndOverNoFileOfTheUsers)
{
    const QString home = qEnvironmentVariable("HOME");
    const QString input = page(scans("letter.png"), "Dear reader");
    for (const QString &folder : QStringList { home, home + "/.ssh", home + "/.config" }) {
        ASSERT_TRUE(QDir().mkpath(folder));
        ::chmod(QFile::encodeName(folder).constData(), 0700);
    }
    const auto own = [](const QString &file) {
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << file.toStdString();
        f.write("the user's own");
        return file;
    };
    const QStringList users = { own(home + "/notes.txt"), own(home + "/.ssh/authorized_keys.txt"),
        own(home + "/.config/settings.pdf"), own(scans("Kept.txt")) };
    ASSERT_TRUE(QFile::link(home + "/notes.txt", scans("trap.txt")));
    ASSERT_TRUE(QFile::link(scans(), home + "/linked-scans"));
    const QString outside = QStringLiteral("The output is not in the scan folder");
    const struct
    {
        const char *request;
        QString output;
        int type;
        QString error;  // none: written, at written
        QString written;
    } cases[] = {
        { "ScanFromFileToTextFile", home + "/notes", 0, outside, {} },
        { "ScanFromFileToTextFile", home + "/.ssh/authorized_keys", 0, outside, {} },
        { "ScanFromFileToPDFFile", home + "/.config/settings", 3, outside, {} },
        { "ScanFromPaper", home, 0, outside, {} },
        { "ScanFromPaper", home + "/.ssh", 0, outside, {} },
        // In the scan folder a link, or a file the application did not make, keeps its name.
        { "ScanFromFileToTextFile", scans("trap"), 0, {}, scans("trap 2.txt") },
        { "ScanFromFileToTextFile", scans("Kept"), 0, {}, scans("Kept 2.txt") },
        // The scan folder by another path is the scan folder.
        { "ScanFromFileToTextFile", home + "/linked-scans/Result", 0, {}, scans("Result.txt") },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.output.toStdString());
        answers.clear();
        program->postNotificationName(lectavo + c.request, {}, request(input, c.output, c.type));
        ASSERT_TRUE(PrivateBus::waitFor(
            [&] {
                return !answers.empty();
            },
            30000));
        EXPECT_EQ(answers[0].name, "com.vantrasoftware.Ocravo.ScanFromFileComplete");
        if (c.error.isEmpty()) {
            EXPECT_EQ(
                answers[0].userInfo.value("com.vantrasoftware.Ocravo.OutputFilePath"), c.written);
            EXPECT_EQ(read(c.written), "Dear reader");
        } else {
            EXPECT_EQ(answers[0].userInfo,
                (QVariantMap { { "com.vantrasoftware.Ocravo.Error", c.error } }));
        }
        for (const QString &file : users)
            EXPECT_EQ(read(file), "the user's own") << file.toStdString();
    }
    EXPECT_TRUE(QFileInfo(scans("trap.txt")).isSymLink());
    // Nothing but the results: the folders each request wrote in are gone.
    QStringList left = QDir(scans()).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    left.sort();
    EXPECT_EQ(left,
        (QStringList {
            "Kept 2.txt", "Kept.txt", "Result.txt", "letter.png", "trap 2.txt", "trap.txt" }));
    // A screen request's capture must lie in the scan folder too: results go beside it.
    answers.clear();
    const QString capture = page(home + "/.ssh/authorized_keys.png", "ssh-ed25519 AAAA");
    program->postNotificationName(lectavo + "ScanFromScreen", {}, request(capture, {}, 0));
    ASSERT_TRUE(PrivateBus::waitFor([&] {
        return !answers.empty();
    }));
    EXPECT_EQ(answers[0].userInfo,
        (QVariantMap {
            { "com.vantrasoftware.Ocravo.Error", "The capture is not in the scan folder" } }));
    EXPECT_EQ(read(home + "/.ssh/authorized_keys.txt"), "the user's own");
}

// A scan folder that is not the user's own private folder takes nothing: one made open to
// others, or a link put in its place.
TEST_F(OcrServiceTest, AScanFolderOpenToOthersOrALinkTakesNoResult)
{
    const QString input = page(path("letter.png"), "Dear reader");
    const QString elsewhere = path("elsewhere");
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    ::chmod(QFile::encodeName(elsewhere).constData(), 0700);
    const std::function<void()> spoil[] = {
        [&] {
            ::chmod(QFile::encodeName(scans()).constData(), 0777);
        },
        [&] {
            ASSERT_TRUE(QDir(scans()).removeRecursively());
            ASSERT_TRUE(QFile::link(elsewhere, scans()));
        },
    };
    for (const auto &make : spoil) {
        make();
        answers.clear();
        program->postNotificationName(
            lectavo + "ScanFromFileToTextFile", {}, request(input, scans("Result"), 0));
        ASSERT_TRUE(PrivateBus::waitFor(
            [&] {
                return !answers.empty();
            },
            30000));
        EXPECT_EQ(answers[0].userInfo,
            (QVariantMap { { "com.vantrasoftware.Ocravo.Error",
                "The scan folder is not there as the user's own private folder" } }));
        EXPECT_FALSE(QFile::exists(scans("Result.txt")));
    }
    EXPECT_TRUE(QDir(elsewhere).isEmpty());
}

// What the user picks as a picture may be anything: a named pipe or a device would hold the
// application in open() or read() for good, deaf to later requests and to the end signal, and
// a picture far larger than a page would take gigabytes. Each is refused at once with its reason
// (the bound named), and the next request is answered. The application as the program starts
// it, as the pipe would hold a test in process too.
TEST_F(OcrServiceTest, AnInputThatIsNoPlainFileOrTooLargeIsRefusedAndTheNextIsAnswered)
{
    service.reset();  // the started application takes the name
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("pipe.png")).constData(), 0600), 0);
    ASSERT_TRUE(QDir().mkpath(path("folder.png")));
    {
        // Blank, as a page seen by a scanner at a wild resolution: small on disk.
        QImage blank(9000, 9000, QImage::Format_Mono);
        blank.fill(1);
        ASSERT_TRUE(blank.save(path("large.png"), "PNG"));
    }
    const QString notPlain = QStringLiteral("The input is not a plain file");
    const struct
    {
        QString input;
        QString error;
    } cases[] = {
        { path("pipe.png"), notPlain },
        { QStringLiteral("/dev/zero"), notPlain },
        { path("folder.png"), notPlain },
        { path("large.png"),
            QStringLiteral(
                "The picture is 9000 x 9000 pixels: the largest taken is 40 million pixels") },
    };
    QProcess ocravo;
    startApplication(ocravo);
    if (HasFatalFailure())
        return;
    const QString next = page(path("next.png"), "Still here");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.input.toStdString());
        answers.clear();
        QVariantMap refused = request(c.input, scans("Refused"), 0);
        refused.insert(lectavo + "RequestID", qlonglong(1));
        program->postNotificationName(lectavo + "ScanFromFileToTextFile", {}, refused);
        QVariantMap after = request(next, scans("Next"), 0);
        after.insert(lectavo + "RequestID", qlonglong(2));
        program->postNotificationName(lectavo + "ScanFromFileToTextFile", {}, after);
        ASSERT_TRUE(PrivateBus::waitFor(
            [&] {
                return answers.size() >= 2;
            },
            60000))
            << "it answered " << answers.size() << " of the two requests";
        EXPECT_EQ(answers[0].userInfo,
            (QVariantMap { { "com.vantrasoftware.Ocravo.RequestID", qlonglong(1) },
                { "com.vantrasoftware.Ocravo.Error", c.error },
                { "com.vantrasoftware.Ocravo.ErrorKind", "Unreadable" } }));
        EXPECT_EQ(answers[1].userInfo.value("com.vantrasoftware.Ocravo.RequestID"), qlonglong(2));
        const QString written
            = answers[1].userInfo.value("com.vantrasoftware.Ocravo.OutputFilePath").toString();
        EXPECT_EQ(read(written), "Still here");
        QFile::remove(written);
    }
    EXPECT_FALSE(QFile::exists(scans("Refused.txt")));
    ocravo.terminate();
    ASSERT_TRUE(ocravo.waitForFinished(testsupport::kHangMs)) << "the end signal went unheard";
    EXPECT_EQ(ocravo.exitStatus(), QProcess::NormalExit);
}

// A flood of large requests from anyone costs the application no wait on the bus per request:
// it answers at once after it, and ends on the end signal. Without that, 300 requests held it
// for minutes.
TEST_F(OcrServiceTest, AFloodOfLargeRequestsLeavesItAnsweringAndItEndsOnTheEndSignal)
{
    service.reset();  // the started application takes the name
    QProcess ocravo;
    startApplication(ocravo);
    if (HasFatalFailure())
        return;
    answers.clear();

    // A raw connection: the flood is not also delivered back to a centre of the test's.
    QDBusConnection flooder = bus_->connect(QStringLiteral("flooder"));
    const QString huge(1 << 20, QLatin1Char('x'));
    for (int i = 0; i < 300; ++i) {
        QDBusMessage m = QDBusMessage::createSignal(macos::DistributedNotificationCenter::path,
            macos::DistributedNotificationCenter::interfaceName,
            macos::DistributedNotificationCenter::member);
        m.setArguments({ QString(lectavo + "ScanFromFileToTextFile"), QString(),
            request(huge, scans("out"), 0) });
        ASSERT_TRUE(flooder.send(m));
        // A call answered means the message before it has left: a message this large does
        // not go out at once.
        flooder.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.DBus"));
    }
    // From the program's own name, too large to be one of its requests: dropped unanswered.
    for (int i = 0; i < 20; ++i) {
        program->postNotificationName(
            lectavo + "ScanFromFileToTextFile", {}, request(huge, scans("out"), 0));
        program->ownerOf(ocr::Service::busName);
    }
    QElapsedTimer since;
    since.start();
    program->postNotificationName(ocr::Service::reopenRequest, {}, {});
    ASSERT_TRUE(PrivateBus::waitFor([&] {
        return !answers.empty();
    })) << "it never answered after the flood";
    const qint64 readyMs = since.elapsed();
    PrivateBus::settle(500);
    ASSERT_EQ(answers.size(), 1u) << "only the ready answer: the rest were dropped";
    EXPECT_EQ(answers[0].name, "com.vantrasoftware.Ocravo.ReadyToScan");
    // A bound far above what it takes (well under a second once the flood is through the bus)
    // and far below the minutes of a wait per request.
    EXPECT_LT(readyMs, 20000) << "the ready answer took " << readyMs << " ms";
    EXPECT_FALSE(QFile::exists(scans("out.txt")));

    since.restart();
    ocravo.terminate();
    ASSERT_TRUE(ocravo.waitForFinished(testsupport::kHangMs));
    EXPECT_LT(since.elapsed(), 20000) << "the end signal took " << since.elapsed() << " ms";
    EXPECT_EQ(ocravo.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(ocravo.exitCode(), 0);
}

}  // namespace
