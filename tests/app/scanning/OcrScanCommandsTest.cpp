// The scan commands: the file scan's dialogs and request, the paper scan's request, the screen
// request, and a whole screen scan through the OCR application built with the program, over a
// private session bus.
#include "app/support/AppFixture.h"
#include "core/GlobalMod.h"
#include "platform/framework/Clipboard.h"
#include "platform/framework/FileDialogShow.h"
#include "platform/framework/OpenFileDialog.h"
#include "platform/framework/SaveFileDialog.h"
#include "platform/macos/DistributedNotificationCenter.h"
#include "scanning/MyNSNotificationObserverMBS.h"
#include "scanning/OcravoMod.h"
#include "support/PrivateBus.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFont>
#include <QPainter>

#include <gtest/gtest.h>

#include <signal.h>

namespace {

using testsupport::PrivateBus;
using Types = OcravoMod::DocumentTypes;
using Scans = OcravoMod::ScanTypes;

class OcrScanCommandsTest : public apptest::AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        setEnv("XDG_RUNTIME_DIR", path("run"));
        QDir().mkpath(path("run"));
        startApp();
        OcravoMod::ListenForScanningNotifications();
        ASSERT_NE(OcravoMod::state().defaultObserver, nullptr);
    }
    void TearDown() override
    {
        fw::setSaveFileDialogResponder(nullptr);
        fw::setOpenFileDialogResponder(nullptr);
        AppTest::TearDown();
        macos::DistributedNotificationCenter::resetDefaultBus();
    }
    MyNSNotificationObserverMBS &observer() { return *OcravoMod::state().defaultObserver; }
    // The save dialog answers with answer and records what it offered.
    void saveAs(const QString &answer)
    {
        fw::setSaveFileDialogResponder([this, answer](const fw::SaveFileDialog &d) {
            offered.push_back(d.Filter);
            suggested = d.SuggestedFileName;
            title = d.Title;
            return answer.isEmpty() ? fw::FolderItem() : fw::FolderItem(answer);
        });
    }
    std::vector<QString> offered;
    QString suggested, title;
};

TEST_F(OcrScanCommandsTest, ASavedFileScanFillsTheWholeRequest)
{
    OcravoMod::State &s = OcravoMod::state();
    QDir().mkpath(path("in.pdf folder"));
    // An earlier paper request's flags must not survive into this one.
    observer().openInDefaultApp = true;
    s.lastSavedFileType = Types::Rtf;
    saveAs(path("in.pdf folder/Scan.PDF"));
    OcravoMod::ShowSaveScanFromFile(fw::FolderItem(path("docs/letter.png")), true, false);
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(offered[0], "rtf;pdf;docx;txt");
    EXPECT_EQ(suggested, "letter");
    EXPECT_EQ(title, "Save Scan As");
    EXPECT_EQ(s.lastSavedFileType, Types::Pdf);
    EXPECT_EQ(observer().scanType, Scans::File);
    EXPECT_EQ(observer().inputFilePath, path("docs/letter.png"));
    EXPECT_EQ(observer().outputFilePath, path("in.pdf folder/Scan"));
    EXPECT_EQ(observer().documentType, Types::Pdf);
    EXPECT_TRUE(observer().openAfterScan);
    EXPECT_FALSE(observer().openInDefaultApp);
    EXPECT_EQ(s.scanFileOutputDirectory.NativePath(), path("in.pdf folder"));
    EXPECT_EQ(s.scanFileInputDirectory.NativePath(), path("docs"));
    // Without the OCR application nothing is started.
    EXPECT_FALSE(s.waitingForOcravo);

    // The next dialog offers the type just saved first; a name without a stem is "Untitled".
    saveAs(path("out.txt"));
    OcravoMod::ShowSaveScanFromFile(fw::FolderItem(path("docs/.png")), false, false);
    EXPECT_EQ(suggested, "Untitled");
    saveAs({});
    OcravoMod::ShowSaveScanFromFile(fw::FolderItem(path("docs/x.png")), false, false);
    EXPECT_EQ(offered.back(), "txt;pdf;docx;rtf");
    EXPECT_EQ(s.lastSavedFileType, Types::Txt);  // the cancelled dialog changed nothing
}

// The file scan's dialogs as the user sees them: Scan from PDF/File lists the pictures and
// PDFs a scan takes (a picture scan only the pictures), and Save Scan As offers each result type
// as a choice of its own, the last one saved first; the type chosen there is the type saved.
TEST_F(OcrScanCommandsTest, TheFileScanDialogsListWhatAScanTakesAndOfferEachResultType)
{
    OcravoMod::SetupOcravo();  // the file types, also without the OCR application
    OcravoMod::State &s = OcravoMod::state();
    const QString docs = path("docs");
    ASSERT_TRUE(QDir().mkpath(docs));
    for (const char *name : { "letter.pdf", "photo.png", "picture.jpeg", "page.jpg", "scan.tiff",
             "old.tif", "notes.txt", "essay.docx", "speech.wav" }) {
        QFile f(docs + QLatin1Char('/') + QLatin1String(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << name;
    }
    s.scanFileInputDirectory = fw::FolderItem(docs);
    // The names the real dialog's view shows in its folder.
    const auto listed = [](QFileDialog &dialog) {
        QStringList names;
        auto *model = dialog.findChild<QFileSystemModel *>();
        if (!model)
            return names;
        const QModelIndex root = model->index(dialog.directory().absolutePath());
        if (model->canFetchMore(root))
            model->fetchMore(root);
        for (int i = 0; i < model->rowCount(root); ++i)
            names << model->fileName(model->index(i, 0, root));
        names.sort();
        return names;
    };
    const QStringList pictures
        = { "old.tif", "page.jpg", "photo.png", "picture.jpeg", "scan.tiff" };
    const QStringList scannable = QStringList { "letter.pdf" } + pictures;
    for (const bool picturesOnly : { false, true }) {
        SCOPED_TRACE(picturesOnly ? "pictures only" : "pictures and PDFs");
        const QStringList expected = picturesOnly ? pictures : [&] {
            QStringList all = scannable;
            all.sort();
            return all;
        }();
        QStringList shown;
        QString shownTitle;
        fw::setOpenFileDialogResponder([&](const fw::OpenFileDialog &d) {
            const std::unique_ptr<QFileDialog> dialog = fw::detail::makeQtOpenDialog(d);
            shownTitle = dialog->windowTitle();
            testsupport::pumpUntil(
                [&] {
                    shown = listed(*dialog);
                    return shown == expected;
                },
                5000);
            return fw::FolderItem();
        });
        OcravoMod::ScanFromFile(false, false, picturesOnly);
        EXPECT_EQ(shownTitle, "Scan from PDF/File");
        EXPECT_EQ(shown, expected);
    }

    s.lastSavedFileType = Types::Rtf;
    QStringList kinds;
    fw::setSaveFileDialogResponder([&](const fw::SaveFileDialog &d) {
        const std::unique_ptr<QFileDialog> dialog = fw::detail::makeQtSaveDialog(d);
        kinds = dialog->nameFilters();
        EXPECT_EQ(dialog->selectedNameFilter(), "*.rtf");
        // The user picks Word and types a name without an extension.
        dialog->selectNameFilter(QStringLiteral("*.docx"));
        dialog->selectFile(QStringLiteral("letter"));
        return fw::detail::chosenFile(*dialog);
    });
    OcravoMod::ShowSaveScanFromFile(fw::FolderItem(docs + "/photo.png"), false, false);
    EXPECT_EQ(kinds, QStringList({ "*.rtf", "*.pdf", "*.docx", "*.txt" }));
    EXPECT_EQ(s.lastSavedFileType, Types::Docx);
    EXPECT_EQ(observer().documentType, Types::Docx);
    EXPECT_EQ(observer().outputFilePath, docs + "/letter");
}

TEST_F(OcrScanCommandsTest, TheSaveDialogsOrderFollowsTheLastType)
{
    EXPECT_EQ(OcravoMod::saveDialogFilter(Types::Txt), "txt;pdf;docx;rtf");
    EXPECT_EQ(OcravoMod::saveDialogFilter(Types::Rtf), "rtf;pdf;docx;txt");
    EXPECT_EQ(OcravoMod::saveDialogFilter(Types::Docx), "docx;pdf;rtf;txt");
    EXPECT_EQ(OcravoMod::saveDialogFilter(Types::Pdf), "pdf;docx;rtf;txt");
    EXPECT_EQ(OcravoMod::saveDialogFilter(static_cast<Types>(9)), "pdf;docx;rtf;txt");
}

TEST_F(OcrScanCommandsTest, APaperScanAsksForTheOutputFolder)
{
    OcravoMod::State &s = OcravoMod::state();
    s.lastSavedFileType = Types::Docx;
    OcravoMod::ScanFromPaper(true, true);
    EXPECT_EQ(observer().scanType, Scans::Paper);
    ASSERT_EQ(log().failures().size(), 1);  // no output folder yet
    EXPECT_TRUE(log().failures()[0].startsWith("OcravoMod.ScanFromPaper Error ("));
    s.scanFileOutputDirectory = fw::FolderItem(path("scans"));
    OcravoMod::ScanFromPaper(false, true);
    EXPECT_EQ(observer().outputFilePath, path("scans"));
    EXPECT_EQ(observer().documentType, Types::Docx);
    EXPECT_TRUE(observer().inputFilePath.isEmpty());
    EXPECT_FALSE(s.waitingForOcravo);
}

TEST_F(OcrScanCommandsTest, AScreenRequestCarriesNothingOfTheFileRequestBefore)
{
    observer().scanType = Scans::File;
    observer().outputFilePath = path("letter");
    observer().documentType = Types::Docx;
    observer().openAfterScan = true;
    OcravoMod::StartScreenScan(OcravoMod::screenCaptureFile());
    EXPECT_EQ(observer().scanType, Scans::Screen);
    EXPECT_EQ(observer().inputFilePath, path("run/lectavo-scans/OCV_screenshot.png"));
    EXPECT_TRUE(observer().outputFilePath.isEmpty());
    EXPECT_EQ(observer().documentType, Types::Txt);
    EXPECT_FALSE(observer().openAfterScan);
}

TEST_F(OcrScanCommandsTest, AScreenScanWithoutTheApplicationOnlyStoresTheMathsFlag)
{
    bool shown = false;
    OcravoMod::showScreenCapture() = [&] {
        shown = true;
    };
    OcravoMod::ScanFromScreen(true);
    EXPECT_TRUE(OcravoMod::state().isMaths);
    EXPECT_FALSE(shown);
    OcravoMod::showScreenCapture() = nullptr;
}

TEST_F(OcrScanCommandsTest, AWholeScreenScanThroughTheOcrApplication)
{
    PrivateBus bus;
    if (!bus.start())
        GTEST_SKIP() << "no dbus-daemon";
    // The program's observer and the OCR application it starts share the private bus.
    setEnv("DBUS_SESSION_BUS_ADDRESS", bus.address());
    macos::DistributedNotificationCenter::setDefaultBus(bus.connect("whole-scan"));
    OcravoMod::state().defaultObserver.reset();
    OcravoMod::ListenForScanningNotifications();
    OcravoMod::State &s = OcravoMod::state();
    s.scanFileOcravo = fw::FolderItem(QStringLiteral(LECTAVO_BUILD_DIR)
        + "/share/lectavo/Application Support/Vantra Software/Ocravo.app");
    s.scanningAvailable = true;
    const fw::FolderItem capture = OcravoMod::screenCaptureFile();
    {
        QImage image(800, 120, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(36);
        p.setFont(font);
        p.setPen(Qt::black);
        p.drawText(20, 70, QStringLiteral("Captured words are read"));
        p.end();
        ASSERT_TRUE(image.save(capture.NativePath(), "PNG"));
    }
    ASSERT_TRUE(OcravoMod::SetPictureResolution(capture, 150));
    EXPECT_EQ(std::lround(QImage(capture.NativePath()).dotsPerMeterX() * 0.0254), 150);
    OcravoMod::StartScreenScan(capture);
    EXPECT_TRUE(s.waitingForOcravo);
    const bool done = PrivateBus::waitFor(
        [&] {
            return s.haveScannedFromScreen;
        },
        60000);
    // The OCR application keeps running for the next scan; this test ends it.
    macos::DistributedNotificationCenter &centre = s.defaultObserver->centre();
    const qint64 pid = centre.processOf(centre.ownerOf(MyNSNotificationObserverMBS::ocravoBusName));
    if (pid > 0)
        ::kill(pid_t(pid), SIGTERM);
    ASSERT_TRUE(done);
    EXPECT_FALSE(s.waitingForOcravo);
    // The OCR application ends each line with a space for the reader.
    EXPECT_EQ(s.ssrText, "Captured words are read ");
    EXPECT_EQ(fw::Clipboard().Text(), s.ssrText);
    ASSERT_NE(s.ssrXMLCoordinates, nullptr);
    const auto lines = s.ssrXMLCoordinates->DocumentElement().XPath("page/zones/textZone/ln");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].ChildElements("wd").size(), 4u);
    EXPECT_EQ(s.ssrImage.Width(), 800);
    EXPECT_FALSE(capture.Exists());  // the three files are removed once read
}

}  // namespace
