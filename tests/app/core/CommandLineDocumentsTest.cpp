// Documents given on the command line reach the program as opened documents, after the
// start-up, as a desktop program started with file arguments receives them.
#include "ShellTestSupport.h"
#include "platform/framework/SpecialFolder.h"
#include "platform/macos/Workspace.h"

#include <QFile>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

using shelltest::ShellTest;

// The fixture puts three one-byte files under docs, one of them with a leading dash, so that the
// tests can tell a real file from an option by its name. The vector below collects what the
// program hands to the desktop.
class CommandLineDocumentsTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // The recorder writes into the fixture's own vector, so it must be set before the program
        // runs for an opening to be counted.
        macos::setWorkspaceRecorder(&openings);
        // Making docs/sub makes docs as well. QFile creates no folders, so without this the opens
        // below would fail.
        QDir().mkpath(path("docs/sub"));
        for (const char *name : { "docs/letter.png", "docs/-dash.pdf", "docs/sub/notes.txt" }) {
            QFile f(path(QString::fromLatin1(name)));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("x");
        }
    }
    QStringList names(const std::vector<fw::FolderItem> &items)
    {
        // The order of the items is kept, so comparing the list also checks the order in which
        // documents were found.
        QStringList out;
        for (const fw::FolderItem &item : items)
            out << item.NativePath();
        return out;
    }

    std::vector<macos::WorkspaceRequest> openings;
};

TEST_F(CommandLineDocumentsTest, FilesAreTakenFromPathsAndFileUrlsAndOptionsAreSkipped)
{
    const QString docs = path("docs");
    // Of these nine arguments three survive. The bare letter.png is resolved against docs, the
    // file URL becomes a path, and -dash.pdf counts because it follows "--". The option, the
    // missing file, the folder, the web address, the empty string and "--" itself drop out.
    const QStringList arguments { QStringLiteral("letter.png"), QStringLiteral("--verbose"),
        QUrl::fromLocalFile(docs + "/sub/notes.txt").toString(), docs + "/missing.txt",
        docs + "/sub", QStringLiteral("http://example.invalid/a.pdf"), QString(),
        QStringLiteral("--"), QStringLiteral("-dash.pdf") };
    const std::vector<fw::FolderItem> found = App::documentsFromArguments(arguments, docs);
    EXPECT_EQ(names(found),
        (QStringList { docs + "/letter.png", docs + "/sub/notes.txt", docs + "/-dash.pdf" }));
    // Before "--" a dash begins an option, even when a file of that name exists.
    EXPECT_TRUE(App::documentsFromArguments({ QStringLiteral("-dash.pdf") }, docs).empty());
    // What the user named stays out of the log.
    for (const QString &line : log().lines())
        EXPECT_FALSE(line.contains(QStringLiteral("missing"))) << line.toStdString();
}

TEST_F(CommandLineDocumentsTest, TheyWaitForTheStartUpAndAreThenScanned)
{
    QDir().mkpath(
        fw::SpecialFolder::SharedApplicationData().NativePath() + "/Vantra Software/Ocravo.app");
    GlobalMod::state().applicationsDirectory = fw::FolderItem(path("Applications"));
    GlobalMod::state().appID = QStringLiteral("com.vantrasoftware.Lectavo");
    App::Options options;
    options.edition = LectavoType::Main;
    options.documents = App::documentsFromArguments(
        { path("docs/letter.png"), path("docs/sub/notes.txt") }, path("docs"));
    app = std::make_unique<App>(options);
    app->Start();
    record();
    // Start() alone must leave the documents waiting; they are passed on only once launch() has
    // run.
    EXPECT_TRUE(recorder.calls.isEmpty());
    launch();
    EXPECT_EQ(recorder.calls,
        (QStringList { "ShowSaveScanFromFile(letter.png,false,false)",
            "ShowSaveScanFromFile(notes.txt,false,false)" }));
    // This edition takes the documents in itself, so none may reach the desktop as well.
    EXPECT_TRUE(openings.empty());
    EXPECT_TRUE(log().failures().isEmpty()) << log().failures().join('\n').toStdString();
}

class OpenedDocumentNamesTest : public CommandLineDocumentsTest,
                                public ::testing::WithParamInterface<const char *>
{ };

TEST_P(OpenedDocumentNamesTest, WithoutScanningTheyOpenInTheirApplicationAndTheProgramEnds)
{
    const QString file = path("docs/" + QString::fromUtf8(GetParam()));
    QFile f(file);
    // The file must exist, since missing ones are dropped from the arguments. For letter.png this
    // empties the file SetUp made; the other names are new.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    GlobalMod::state().appID = QStringLiteral("com.vantrasoftware.Lectavo");
    App::Options options;
    options.edition = LectavoType::SE;
    options.documents = App::documentsFromArguments({ file }, path("docs"));
    app = std::make_unique<App>(options);
    app->Start();
    record();
    launch();
    // An assertion that ends the test, because the next lines read element 0.
    ASSERT_EQ(openings.size(), 1u);
    // An address the desktop can open, naming that very file.
    const QUrl address(openings[0].target, QUrl::StrictMode);
    EXPECT_TRUE(address.isValid()) << openings[0].target.toStdString();
    // For "brev å #2 100%.tiff" an unescaped # would cut the path off as a fragment, and a lone %
    // is invalid in strict mode. The path comes back whole only if both were percent-encoded.
    EXPECT_EQ(address.toLocalFile(), file);
    EXPECT_EQ(recorder.calls, QStringList { "Quit(0)" });
    EXPECT_TRUE(log().failures().isEmpty()) << log().failures().join('\n').toStdString();
}

// Names as a file manager hands them on: spaces, letters beyond ASCII, URL characters.
INSTANTIATE_TEST_SUITE_P(Names, OpenedDocumentNamesTest,
    ::testing::Values("letter.png", "letter one.png", "brev å #2 100%.tiff"));

}  // namespace
