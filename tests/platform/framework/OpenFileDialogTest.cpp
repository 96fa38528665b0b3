// The open-file dialog: the Qt dialog it makes (one existing file, the kind offered, any file
// besides when asked, the start folder and title), the responder that answers for the user,
// and a dialog without a screen that cancels at once.
#include "platform/framework/OpenFileDialog.h"

#include "FwTestHelpers.h"
#include "support/Fixture.h"

#include <QDir>
#include <QFileDialog>

#include <gtest/gtest.h>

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
