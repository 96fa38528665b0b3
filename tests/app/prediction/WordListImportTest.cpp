// Import of a word list into a new prediction dictionary through the input window's real
// Import button: lists in several encodings and line ends, read back from the new file
// through a connection of the case's own; the names a taken name gets; and what the user
// is told when the import cannot be done.
#include "app/prediction/PredictionDictionaryFixture.h"
#include "core/GlobalMod.h"
#include "core/LaunchFacet.h"
#include "mainwindow/LayoutPredict.h"
#include "mainwindow/PredictionSettingsFacet.h"
#include "platform/framework/OpenFileDialog.h"
#include "platform/framework/SpecialFolder.h"
#include "platform/framework/WindowInstance.h"
#include "prediction/PredictionDictionariesFacet.h"
#include "prediction/frmInput.h"

#include <QStringEncoder>

namespace {

using LectavoMod::InputTypes;
using predicttest::PredictionDictionaryTest;

class WordListImportTest : public PredictionDictionaryTest
{
protected:
    void SetUp() override
    {
        PredictionDictionaryTest::SetUp();
        makeDictionary(dictionary(QStringLiteral("base")), { "basic" });
        makeDictionary(dictionary(QStringLiteral("Animals")), { "cat" });
        load();
        facets::launch(main()).loading = false;
        fw::setMessageDialogResponder([this](const fw::MessageDialog &d, fw::DesktopWindow *) {
            messages << d.Message;
            EXPECT_TRUE(frmInput::existing() && frmInput::existing()->Visible())
                << "the window is back when the user is told";
            return fw::MessageDialog::Buttons::Action;
        });
        fw::setOpenFileDialogResponder([this](const fw::OpenFileDialog &d) {
            asked.push_back(d);
            return picked;
        });
    }
    void TearDown() override
    {
        fw::setOpenFileDialogResponder(nullptr);
        fw::WindowInstance<frmInput>::reset();
        PredictionDictionaryTest::TearDown();
    }
    QString dictionary(const QString &name)
    {
        return profile(QStringLiteral("Prediction/") + name + QStringLiteral(".db"));
    }
    // A word-list file of these bytes, to be picked in the dialog.
    QString list(const QString &name, const QByteArray &bytes)
    {
        QDir().mkpath(path(QStringLiteral("lists")));
        const QString file = path(QStringLiteral("lists/") + name);
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        picked = fw::FolderItem(file);
        return file;
    }
    frmInput &import()
    {
        frmInput::OpenForNewPredictionDictionary();
        frmInput &w = frmInput::get();
        w.btnOther.Press();
        return w;
    }
    static QStringList sorted(QStringList words)
    {
        words.sort();
        return words;
    }

    fw::FolderItem picked;
    std::vector<fw::OpenFileDialog> asked;
    QStringList messages;
};

TEST_F(WordListImportTest, ListsInEveryEncodingAndLineEndBecomeAChosenDictionary)
{
    struct Case
    {
        const char *what;
        QString file;
        QByteArray bytes;
        QString name;
        QStringList words;
    };
    QStringEncoder utf16(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    const QString swedish = QString::fromUtf8(
        "smörgås\nsjö\nkärlek\nhäst\nöga\nårstid\nfågelsång\n  väg  \nbröd\nmjölk\nsmörgås\n");
    const Case cases[] = {
        { "UTF-16 with a byte-order mark", QStringLiteral("Birds.txt"),
            utf16.encode(QStringLiteral("robin\r\n  owl\t\r\nice cream\r\n\r\ndon't\r\nRobin")),
            QStringLiteral("Birds"), { "Robin", "don't", "ice cream", "owl", "robin" } },
        { "Latin-1", QStringLiteral("Svenska.txt"), swedish.toLatin1(), QStringLiteral("Svenska"),
            QString::fromUtf8("smörgås sjö kärlek häst öga årstid fågelsång väg bröd mjölk")
                .split(u' ') },
        { "UTF-8 with CR LF and a byte-order mark", QStringLiteral("Trees.txt"),
            QByteArray("\xEF\xBB\xBFoak\r\nbirch\r\n\r\n  elm  \r\nOak\r\noak"),
            QStringLiteral("Trees"), { "Oak", "birch", "elm", "oak" } },
        { "a name that is taken gets a number", QStringLiteral("Animals.txt"), QByteArray("dog\n"),
            QStringLiteral("Animals [1]"), { "dog" } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        list(c.file, c.bytes);
        frmInput &w = import();
        EXPECT_TRUE(messages.isEmpty());
        EXPECT_TRUE(w.isClosed());
        EXPECT_EQ(sorted(wordsIn(dictionary(c.name))), sorted(c.words));
        EXPECT_EQ(facets::predictControls(main()).cboDictionaryName.SelectedRowText(), c.name);
        ASSERT_TRUE(facets::predictionDictionaries(main()).predictDBSubject);
        EXPECT_EQ(facets::predictionDictionaries(main()).predictDBSubject->DatabaseFile().Name(),
            c.name + QStringLiteral(".db"));
    }
    EXPECT_EQ(wordsIn(dictionary(QStringLiteral("Animals"))), QStringList { "cat" });
}

TEST_F(WordListImportTest, TheDialogAsksForPlainTextWhereTheLastListWas)
{
    list(QStringLiteral("Birds.txt"), "robin\n");
    import();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].Title, QStringLiteral("Import"));
    EXPECT_EQ(asked[0].Filter, QStringLiteral("txt"));
    EXPECT_TRUE(asked[0].AllowAnyFile);
    EXPECT_EQ(asked[0].InitialFolder, fw::SpecialFolder::Documents()) << "nothing stored yet";
    EXPECT_EQ(facets::predictionSettings(main()).predictionFileInputDirectory,
        fw::FolderItem(path(QStringLiteral("lists"))));

    list(QStringLiteral("Fish.txt"), "cod\n");
    import();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1].InitialFolder, fw::FolderItem(path(QStringLiteral("lists"))));

    facets::predictionSettings(main()).predictionFileInputDirectory
        = fw::FolderItem(path(QStringLiteral("gone")));
    list(QStringLiteral("Trees.txt"), "oak\n");
    import();
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[2].InitialFolder, fw::SpecialFolder::Documents()) << "a folder that is gone";
}

TEST_F(WordListImportTest, ABasicNamedListNeverBecomesTheBasicDictionary)
{
    // Also where the profile has no basic dictionary of its own: "base.db" would become it.
    for (const bool withBasic : { true, false }) {
        SCOPED_TRACE(withBasic);
        if (!withBasic) {
            facets::predictControls(main()).cboDictionaryName.chooseRow(
                rowOf(QStringLiteral("Animals")));
            ASSERT_TRUE(QFile::remove(dictionary(QStringLiteral("base"))));
            QFile::remove(dictionary(QStringLiteral("BASE [1]")));
        }
        list(QStringLiteral("BASE.txt"), "extra\n");
        EXPECT_TRUE(import().isClosed());
        EXPECT_EQ(wordsIn(dictionary(QStringLiteral("BASE [1]"))), QStringList { "extra" });
        EXPECT_EQ(facets::predictControls(main()).cboDictionaryName.SelectedRowText(),
            QStringLiteral("BASE [1]"));
        if (withBasic)
            EXPECT_EQ(wordsIn(dictionary(QStringLiteral("base"))), QStringList { "basic" });
        else
            EXPECT_FALSE(QFileInfo::exists(dictionary(QStringLiteral("base"))));
    }
}

TEST_F(WordListImportTest, WhenEveryNumberIsTakenNothingIsMergedAndTheUserIsTold)
{
    for (int n = 1; n <= 100; ++n)
        makeDictionary(dictionary(QStringLiteral("Animals [%1]").arg(n)), { "taken" });
    const QStringList before = QDir(profile(QStringLiteral("Prediction"))).entryList(QDir::Files);
    list(QStringLiteral("Animals.txt"), "dog\n");
    frmInput &w = import();
    EXPECT_EQ(messages, QStringList { QStringLiteral("This file already exists!") });
    EXPECT_FALSE(w.isClosed());
    EXPECT_TRUE(w.Visible());
    EXPECT_EQ(wordsIn(dictionary(QStringLiteral("Animals"))), QStringList { "cat" });
    EXPECT_EQ(wordsIn(dictionary(QStringLiteral("Animals [100]"))), QStringList { "taken" });
    EXPECT_EQ(QDir(profile(QStringLiteral("Prediction"))).entryList(QDir::Files), before);
}

TEST_F(WordListImportTest, AListThatCannotBeReadIsToldAndMakesNothing)
{
    const QStringList before = QDir(profile(QStringLiteral("Prediction"))).entryList(QDir::Files);
    picked = fw::FolderItem(path(QStringLiteral("lists/Missing.txt")));
    QDir().mkpath(path(QStringLiteral("lists")));
    frmInput &w = import();
    EXPECT_EQ(messages, QStringList { QStringLiteral("The word list could not be imported.") });
    EXPECT_TRUE(w.Visible());
    EXPECT_FALSE(w.isClosed());
    EXPECT_EQ(QDir(profile(QStringLiteral("Prediction"))).entryList(QDir::Files), before);
    EXPECT_EQ(facets::predictionSettings(main()).predictionFileInputDirectory,
        fw::FolderItem(path(QStringLiteral("lists"))))
        << "the folder is kept before the reading";
}

TEST_F(WordListImportTest, ACancelMakesNothingAndLeavesTheWindowHidden)
{
    const fw::FolderItem last = facets::predictionSettings(main()).predictionFileInputDirectory;
    const QStringList before = QDir(profile(QStringLiteral("Prediction"))).entryList(QDir::Files);
    picked = fw::FolderItem();
    frmInput &w = import();
    EXPECT_FALSE(w.isClosed());
    EXPECT_FALSE(w.Visible());
    EXPECT_EQ(facets::predictionSettings(main()).predictionFileInputDirectory, last);
    EXPECT_EQ(QDir(profile(QStringLiteral("Prediction"))).entryList(QDir::Files), before);

    // The next opener shows the same window again.
    frmInput::OpenForNewPredictionDictionary();
    EXPECT_EQ(&frmInput::get(), &w);
    EXPECT_TRUE(w.Visible());
}

TEST_F(WordListImportTest, ImportDoesNothingInTheOtherModes)
{
    list(QStringLiteral("Birds.txt"), "robin\n");
    frmInput::OpenForPredictionWord();
    frmInput &w = frmInput::get();
    w.btnOther_Pressed();
    EXPECT_TRUE(asked.empty());
    EXPECT_TRUE(w.Visible());
    EXPECT_FALSE(QFileInfo::exists(dictionary(QStringLiteral("Birds"))));
}

}  // namespace
