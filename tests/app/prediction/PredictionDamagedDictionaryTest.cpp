// A chosen dictionary of the user's own that turns out damaged: it is set aside, and the first
// row of the rebuilt chooser is chosen and opened in the same run, so that the next word typed
// gets suggestions. With no dictionary left at all, typing shows no empty window and logs one
// line, not one at every key.
#include "app/prediction/PredictionMainFixture.h"
#include "core/LaunchFacet.h"
#include "mainwindow/LayoutPredict.h"
#include "prediction/PredictionDictionariesFacet.h"
#include "prediction/PredictionFacet.h"
#include "prediction/frmPrediction.h"

#include <QRandomGenerator>

namespace {

using predicttest::PredictionMainTest;

class PredictionDamagedDictionaryTest : public PredictionMainTest
{
protected:
    // What a disk error or a stray copy leaves: bytes that are no database at all, the same in
    // every run.
    static QByteArray randomBytes()
    {
        QRandomGenerator random(54);
        QByteArray bytes(20000, Qt::Uninitialized);
        for (char &b : bytes)
            b = char(random.bounded(256));
        return bytes;
    }
    QStringList setAsideCopies(const QString &name)
    {
        return QDir(profile(QStringLiteral("Prediction")))
            .entryList({ name + QStringLiteral(".corrupt-*") }, QDir::Files);
    }
    bool windowShown()
    {
        const frmPrediction *w = frmPrediction::existing();
        return w && !w->hiddenFromUser;
    }
    // The failure lines of the engine's routines, which run at every key and word.
    QStringList engineFailures()
    {
        QStringList out;
        for (const char *tag : { "frmMain.RefreshPredictWindow", "frmMain.PredictNextWord",
                 "frmMain.UpdatePredictedWordData", "frmMain.ShowPredictionPage" })
            out += failuresOf(tag);
        return out;
    }
    // Types word letter by letter as the key monitor passes it on, then ends it with a blank.
    void type(const QString &word)
    {
        for (qsizetype n = 1; n <= word.size(); ++n)
            facets::prediction(main()).RefreshPredictWindow(word.left(n));
        facets::prediction(main()).UpdatePredictedWordData(word);
        facets::prediction(main()).PredictNextWord(word);
    }
};

TEST_F(PredictionDamagedDictionaryTest, ADamagedChosenDictionaryGivesWayToTheChoosersFirstRow)
{
    const QString basic = App::strBasicDictionary();
    struct Case
    {
        const char *what;
        bool withBasic;  // the profile has its basic dictionary
        bool atStart;  // damaged when the settings load, else when chosen later
        QString opened;  // the row chosen and opened in its place
        QStringList rows;  // the rebuilt chooser
    };
    const Case cases[] = {
        { "at start, the basic one first", true, true, basic, { basic, "Spare" } },
        { "chosen later, the basic one first", true, false, basic, { basic, "Spare" } },
        { "at start, no basic one", false, true, "Spare", { "Spare" } },
    };
    const QByteArray damaged = randomBytes();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        startApp(LectavoType::Main);
        QDir(profile(QString())).removeRecursively();
        const QString mine = profile(QStringLiteral("Prediction/Mine.db"));
        if (c.withBasic)
            fill(profile(QStringLiteral("Prediction/base.db")),
                { { "house", 9 }, { "horse", 4 }, { "dog", 2 } }, {});
        fill(profile(QStringLiteral("Prediction/Spare.db")),
            { { "house", 9 }, { "horse", 4 }, { "dog", 2 } }, {});
        fill(mine, { { "hello", 5 } }, {});
        if (c.atStart) {
            writeBytes(mine, damaged);
            setProfile(QStringLiteral("predictdictionaryname"), QStringLiteral("Mine"));
        }
        load();
        facets::launch(main()).loading = false;
        fw::DesktopPopupMenu &chooser = facets::predictControls(main()).cboDictionaryName;
        if (!c.atStart) {
            ASSERT_EQ(chooser.SelectedRowText(), rows().at(0));
            writeBytes(mine, damaged);
            chooser.chooseRow(rowOf(QStringLiteral("Mine")));
        }

        const QStringList copies = setAsideCopies(QStringLiteral("Mine.db"));
        ASSERT_EQ(copies.size(), 1);
        EXPECT_EQ(readBytes(profile(QStringLiteral("Prediction/") + copies.at(0))), damaged)
            << "the damaged file is kept as it was";
        EXPECT_FALSE(QFileInfo::exists(mine));
        EXPECT_EQ(rows(), c.rows) << "the chooser no longer names the damaged dictionary";
        EXPECT_EQ(chooser.SelectedRowText(), c.opened);
        const std::shared_ptr<fw::SQLiteDatabase> &open
            = facets::predictionDictionaries(main()).predictDBSubject;
        ASSERT_TRUE(open);
        EXPECT_TRUE(open->IsConnected());
        EXPECT_EQ(textsIn(open), (QStringList { "dog", "horse", "house" }));
        const QStringList lines = failuresOf("frmMain.LoadPrediction");
        ASSERT_EQ(lines.size(), 1) << log().failures().join(u'\n').toStdString();
        EXPECT_TRUE(lines.at(0).contains(QStringLiteral("“Mine.db”")));
        EXPECT_TRUE(lines.at(0).contains(copies.at(0)));

        // The next word typed has its suggestions from the dictionary now open.
        facets::prediction(main()).bPredicting = true;
        log().clear();
        facets::prediction(main()).RefreshPredictWindow(QStringLiteral("h"));
        EXPECT_EQ(list(), (QStringList { "house", "horse" }));
        EXPECT_TRUE(windowShown());
        ASSERT_TRUE(frmPrediction::existing());
        EXPECT_EQ(frmPrediction::existing()->lblFSuggestion(0).Text(), QStringLiteral("house"));
        EXPECT_TRUE(log().failures().isEmpty()) << log().failures().join(u'\n').toStdString();
    }
}

TEST_F(PredictionDamagedDictionaryTest, WithNoDictionaryLeftTypingShowsNothingAndLogsOneLine)
{
    // The user's only dictionary is damaged and the language ships none to take its place.
    QDir(profile(QString())).removeRecursively();
    writeBytes(profile(QStringLiteral("Prediction/Mine.db")), randomBytes());
    load();
    facets::launch(main()).loading = false;
    ASSERT_FALSE(facets::predictionDictionaries(main()).predictDBSubject);
    EXPECT_EQ(rows(), QStringList());
    facets::prediction(main()).bPredicting = true;
    facets::predictControls(main()).chkPredictNextWord.setVisible(true);
    facets::predictControls(main()).chkPredictNextWord.setValue(true);
    log().clear();

    for (const char *word : { "hello", "there", "again" }) {
        SCOPED_TRACE(word);
        facets::prediction(main()).RefreshPredictWindow(QString::fromUtf8(word).left(1));
        EXPECT_FALSE(windowShown()) << "an empty window at the word's first letter";
        type(QString::fromUtf8(word));
        EXPECT_FALSE(windowShown());
        EXPECT_TRUE(list().isEmpty());
    }
    const QStringList lines = engineFailures();
    ASSERT_EQ(lines.size(), 1) << log().failures().join(u'\n').toStdString();
    EXPECT_TRUE(lines.at(0).contains(QStringLiteral("No prediction dictionary is open")));

    // Once a dictionary is open again the engine works, and when it goes again that is said
    // once more.
    fill(profile(QStringLiteral("Prediction/Spare.db")), { { "house", 3 } }, {});
    facets::predictionDictionaries(main()).LoadPredictionFilenames();
    facets::predictControls(main()).cboDictionaryName.chooseRow(rowOf(QStringLiteral("Spare")));
    ASSERT_TRUE(facets::predictionDictionaries(main()).predictDBSubject);
    facets::prediction(main()).RefreshPredictWindow(QStringLiteral("h"));
    EXPECT_EQ(list(), QStringList { "house" });
    EXPECT_TRUE(windowShown());
    facets::predictionDictionaries(main()).predictDBSubject.reset();
    type(QStringLiteral("hello"));
    type(QStringLiteral("hello"));
    EXPECT_EQ(engineFailures().size(), 2) << log().failures().join(u'\n').toStdString();
    EXPECT_FALSE(windowShown());
}

}  // namespace
