// The open-file dialog: the Qt dialog it makes (one existing file, the kind offered, any file
// besides when asked, the start folder and title), the files it and the save dialog list for
// the kinds offered, the responder that answers for the user, and a dialog without a screen
// that cancels at once.
#include "platform/framework/OpenFileDialog.h"

#include "FwTestHelpers.h"
#include "platform/framework/FileDialogShow.h"
#include "platform/framework/SaveFileDialog.h"
#include "support/Fixture.h"
#include "support/Waits.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>

#include <gtest/gtest.h>

#include <memory>

namespace {

class OpenFileDialogTest : public testsupport::LectavoTest
{
protected:
    void TearDown() override
    {
        fw::setOpenFileDialogResponder(nullptr);
        LectavoTest::TearDown();
    }
};

TEST_F(OpenFileDialogTest, TheQtDialogAsksForOneExistingFileOfTheKindOffered)
{
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("start"))));
    struct Case
    {
        const char *filter;
        const char *filterName;
        bool anyFile;
        QStringList expected;
    };
    const Case cases[] = {
        { "desktop", "Extras", false, { QStringLiteral("Extras (*.desktop)") } },
        { "desktop", "Extras", true,
            { QStringLiteral("Extras (*.desktop)"), QStringLiteral("* (*)") } },
        { "desktop", "", false, { QStringLiteral("*.desktop") } },
        { "", "Extras", false, { QStringLiteral("* (*)") } },
    };
    for (const Case &c : cases) {
        fw::OpenFileDialog d;
        d.Filter = QString::fromLatin1(c.filter);
        d.FilterName = QString::fromLatin1(c.filterName);
        d.AllowAnyFile = c.anyFile;
        d.InitialFolder = fw::FolderItem(path(QStringLiteral("start")));
        d.Title = QStringLiteral("Choose an application");
        const std::unique_ptr<QFileDialog> dialog = fw::detail::makeQtOpenDialog(d);
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptOpen) << c.filter;
        EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile) << c.filter;
        EXPECT_EQ(dialog->nameFilters(), c.expected) << c.filter << " " << c.anyFile;
        EXPECT_EQ(QDir(dialog->directory()).canonicalPath(),
            QDir(path(QStringLiteral("start"))).canonicalPath());
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Choose an application"));
    }
}

// The files the dialogs list, as the user sees them: the program's lists of file types separate
// their extensions with semicolons ("jpg;jpeg;pdf"), which once made one pattern that no file
// matched, so Scan from PDF/File listed nothing.
TEST_F(OpenFileDialogTest, TheDialogsListTheFilesOfEveryExtensionOffered)
{
    const QString start = path(QStringLiteral("start"));
    ASSERT_TRUE(QDir().mkpath(start));
    for (const char *name :
        { "letter.pdf", "photo.jpg", "scan.tiff", "notes.txt", "essay.docx", "speech.wav" }) {
        QFile file(start + QLatin1Char('/') + QLatin1String(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << name;
    }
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
    const struct
    {
        const char *filter;
        bool save;
        QStringList expected;
    } cases[] = {
        { "jpg;jpeg;pdf;png;tif;tiff", false,
            { QStringLiteral("letter.pdf"), QStringLiteral("photo.jpg"),
                QStringLiteral("scan.tiff") } },
        { "docx txt", false, { QStringLiteral("essay.docx"), QStringLiteral("notes.txt") } },
        { "pdf;docx;rtf;txt", true, { QStringLiteral("letter.pdf") } },
        { "wav", true, { QStringLiteral("speech.wav") } },
    };
    for (const auto &c : cases) {
        std::unique_ptr<QFileDialog> dialog;
        if (c.save) {
            fw::SaveFileDialog d;
            d.Filter = QString::fromLatin1(c.filter);
            d.InitialFolder = fw::FolderItem(start);
            dialog = fw::detail::makeQtSaveDialog(d);
            // Each kind a choice of its own, the first chosen.
            EXPECT_EQ(dialog->nameFilters().size(),
                QString::fromLatin1(c.filter).count(QLatin1Char(';')) + 1)
                << c.filter;
        } else {
            fw::OpenFileDialog d;
            d.Filter = QString::fromLatin1(c.filter);
            d.InitialFolder = fw::FolderItem(start);
            dialog = fw::detail::makeQtOpenDialog(d);
        }
        testsupport::pumpEventsUntil(
            [&] {
                return listed(*dialog) == c.expected;
            },
            5000);
        EXPECT_EQ(listed(*dialog), c.expected) << c.filter;
    }
}

// The kind chosen in a save dialog is the kind saved: a name typed without an extension takes
// the chosen kind's; a name with one keeps it; an open dialog's choice is the file as it is.
TEST_F(OpenFileDialogTest, ASavedNameWithoutAnExtensionTakesTheKindChosen)
{
    const QString start = path("start");
    ASSERT_TRUE(QDir().mkpath(start));
    const struct
    {
        const char *kind;  // the name filter chosen
        const char *typed;
        const char *saved;
    } cases[] = {
        { "*.docx", "letter", "letter.docx" },
        { "*.txt", "letter", "letter.txt" },
        { "*.docx", "notes.rtf", "notes.rtf" },
        { "*.pdf", "two words", "two words.pdf" },
    };
    for (const auto &c : cases) {
        fw::SaveFileDialog d;
        d.Filter = QStringLiteral("pdf;docx;rtf;txt");
        d.InitialFolder = fw::FolderItem(start);
        const std::unique_ptr<QFileDialog> dialog = fw::detail::makeQtSaveDialog(d);
        dialog->selectNameFilter(QString::fromLatin1(c.kind));
        dialog->selectFile(QString::fromLatin1(c.typed));
        EXPECT_EQ(fw::detail::chosenFile(*dialog).NativePath(),
            start + QLatin1Char('/') + QLatin1String(c.saved))
            << c.typed;
    }
    fw::OpenFileDialog open;
    open.Filter = QStringLiteral("pdf");
    open.InitialFolder = fw::FolderItem(start);
    QFile file(start + QStringLiteral("/README"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const std::unique_ptr<QFileDialog> dialog = fw::detail::makeQtOpenDialog(open);
    dialog->selectFile(start + QStringLiteral("/README"));
    EXPECT_EQ(fw::detail::chosenFile(*dialog).NativePath(), start + QStringLiteral("/README"));
}

TEST_F(OpenFileDialogTest, AResponderAnswersForTheUserAndANullAnswerCancels)
{
    std::vector<QString> asked;
    fw::setOpenFileDialogResponder([&](const fw::OpenFileDialog &d) {
        asked.push_back(d.Filter);
        return d.Filter == QLatin1String("desktop")
            ? fw::FolderItem(path(QStringLiteral("a.desktop")))
            : fw::FolderItem();
    });
    fw::OpenFileDialog entries;
    entries.Filter = QStringLiteral("desktop");
    EXPECT_EQ(entries.ShowModal().NativePath(), path(QStringLiteral("a.desktop")));
    fw::OpenFileDialog other;
    other.Filter = QStringLiteral("txt");
    EXPECT_TRUE(other.ShowModal().isNull());
    EXPECT_EQ(asked, (std::vector<QString> { QStringLiteral("desktop"), QStringLiteral("txt") }));
}

TEST_F(OpenFileDialogTest, WithoutAScreenOrAResponderTheDialogIsCancelledAtOnce)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("offscreen"));
    fw::OpenFileDialog d;
    d.Filter = QStringLiteral("desktop");
    EXPECT_TRUE(d.ShowModal().isNull());
    EXPECT_TRUE(fwtest::logged(log(), QStringLiteral("OpenFileDialog: no screen")));
}

}  // namespace
