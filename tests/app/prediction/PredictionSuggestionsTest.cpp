// The main window's suggestions: the refresh for the word being typed over both dictionaries
// with the options as the controls say, the corrective entries (the word itself, its
// homophones, its correction), the next-word suggestions, and the prediction switch with its
// indicators.
#include "app/prediction/PredictionMainFixture.h"
#include "core/App.h"
#include "core/LectavoMenu.h"
#include "platform/framework/Toolbar.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

using predicttest::PredictionMainTest;

class PredictionSuggestionsTest : public PredictionMainTest
{
protected:
    void openAnimals()
    {
        // Words whose beginnings no English checker accepts, so no corrective entry joins them.
        open({ { "kärl", 5 }, { "kämpe", 3 }, { "Kärrtorp", 2 }, { "dog", 9 } },
            { { "kärra", 7 }, { "KÄRL", 1, "kärl" }, { "kän", 1 } },
            { { "the", "cat", 4 }, { "the", "dog", 4 }, { "the", "Then", 1 },
                { "house", "door", 2 } },
            { { "the", "end", 9 }, { "the", "then", 5 }, { "the", "cat", 1 } });
        main().chkShowIgnored.setValue(true);
    }
};

TEST_F(PredictionSuggestionsTest, TheChosenDictionaryComesFirstThenTheBasicOneOnce)
{
    openAnimals();
    main().currentPredictPage = 3;
    main().RefreshPredictWindow(QStringLiteral("kä"));
    EXPECT_EQ(list(), (QStringList { "kärl", "kämpe", "Kärrtorp", "kärra", "kän" }));
    EXPECT_EQ(main().currentPredictPage, 0);
    EXPECT_EQ(
        main().predictionBasicContenderList, (std::vector<QString> { "kärra", "KÄRL", "kän" }));
    // The typed word's case: a capital gives title case, capitals give capitals.
    main().RefreshPredictWindow(QStringLiteral("Kä"));
    EXPECT_EQ(list(), (QStringList { "Kärl", "Kämpe", "Kärrtorp", "Kärra", "Kän" }));
    main().RefreshPredictWindow(QStringLiteral("KÄM"));
    EXPECT_EQ(list(), (QStringList { "KÄMPE" }));
    // The typed word is never logged, only its length.
    EXPECT_EQ(lastOf(linesStarting(QStringLiteral("frmMain.RefreshPredictWindow : "))),
        QStringLiteral("frmMain.RefreshPredictWindow : 3 characters"));
}

TEST_F(PredictionSuggestionsTest, TheOptionsOfTheControlsDecideOrderAndBasicDictionary)
{
    openAnimals();
    main().optListWords(0).setValue(true);
    main().RefreshPredictWindow(QStringLiteral("kä"));
    EXPECT_EQ(list(), (QStringList { "Kärrtorp", "kämpe", "kärl", "kän", "kärra" }));
    main().optListWords(0).setVisible(false);
    main().RefreshPredictWindow(QStringLiteral("kä"));
    EXPECT_EQ(list(), (QStringList { "kärl", "kämpe", "Kärrtorp", "kärra", "kän" }));
    // Ticked but disabled: the basic dictionary is not read.
    main().chkIncludeBasicDictionary.setEnabled(false);
    main().RefreshPredictWindow(QStringLiteral("kä"));
    EXPECT_EQ(list(), (QStringList { "kärl", "kämpe", "Kärrtorp" }));
    EXPECT_TRUE(main().predictionBasicContenderList.empty());
}

TEST_F(PredictionSuggestionsTest, PhoneticRulesOfferTheWordsOfTheirSound)
{
    // Letters no checker takes for a word, so no corrective entry joins the rows.
    open({ { "zqa", 2 }, { "xvb", 1 }, { "pig", 3 } }, {});
    main().phoneticRules = { { "zq", "xv" } };
    main().RefreshPredictWindow(QStringLiteral("Zq"));
    EXPECT_EQ(list(), (QStringList { "Zqa", "Xvb" }));
}

TEST_F(PredictionSuggestionsTest, NoWordOrPredictionOffLeavesTheListAndHidesTheWindow)
{
    openAnimals();
    main().RefreshPredictWindow(QStringLiteral("kä"));
    const QStringList before = list();
    main().chkPredictNextWord.setValue(false);
    main().RefreshPredictWindow(QString());
    EXPECT_EQ(hides, 1);
    EXPECT_EQ(list(), before);
    main().bPredicting = false;
    main().RefreshPredictWindow(QStringLiteral("do"));
    EXPECT_EQ(hides, 2);
    EXPECT_EQ(list(), before);
}

TEST_F(PredictionSuggestionsTest, NoWordWithNextWordsOnAsksForThemAndTheyHideAnEmptyList)
{
    openAnimals();
    main().chkPredictNextWord.setVisible(true);
    main().chkPredictNextWord.setValue(true);
    main().RefreshPredictWindow(QStringLiteral("kä"));
    main().RefreshPredictWindow(QString());
    // The empty word is no finished word: the window is hidden, the list kept.
    EXPECT_EQ(hides, 1);
    EXPECT_EQ(list().size(), 5);
    EXPECT_EQ(linesStarting(QStringLiteral("frmMain.PredictNextWord : ")).size(), 1);
}

TEST_F(PredictionSuggestionsTest, AFailingQueryIsLoggedAndTheStaleWindowHidden)
{
    openAnimals();
    main().RefreshPredictWindow(QStringLiteral("kä"));
    main().predictDBBase->ExecuteSQL(QStringLiteral("DROP TABLE tbl_Prediction"));
    hides = 0;
    main().RefreshPredictWindow(QStringLiteral("käm"));
    EXPECT_EQ(list(), (QStringList { "kämpe" }));
    EXPECT_EQ(hides, 1);
    ASSERT_FALSE(log().failures().isEmpty());
    EXPECT_TRUE(
        lastFailure().startsWith(QStringLiteral("frmMain.RefreshPredictWindow DB Error (2): ")));
    main().predictDBSubject->ExecuteSQL(QStringLiteral("DROP TABLE tbl_Prediction"));
    main().RefreshPredictWindow(QStringLiteral("kä"));
    EXPECT_TRUE(list().isEmpty());
    EXPECT_EQ(hides, 2);
    EXPECT_TRUE(
        lastFailure().startsWith(QStringLiteral("frmMain.RefreshPredictWindow DB Error (1): ")));
    // No dictionary at all: the general failure line.
    main().predictDBSubject.reset();
    main().RefreshPredictWindow(QStringLiteral("kä"));
    EXPECT_TRUE(
        lastFailure().startsWith(QStringLiteral("frmMain.RefreshPredictWindow Error (1001): ")));
}

// --- Corrective entries ---------------------------------------------------------------------

TEST_F(PredictionSuggestionsTest, ACorrectWordComesFirstFollowedByItsTrimmedHomophones)
{
    open({ { "to", 9 }, { "today", 5 }, { "together", 4 } }, {});
    spelling({ { "to", "too, two" } }, {});
    main().RefreshPredictWindow(QStringLiteral("to"));
    EXPECT_EQ(list(), (QStringList { "to", "too", "two", "today", "together" }));
    // In its own case: the dictionary's entry goes as a duplicate.
    main().RefreshPredictWindow(QStringLiteral("To"));
    EXPECT_EQ(list(), (QStringList { "To", "too", "two", "Today", "Together" }));
}

TEST_F(PredictionSuggestionsTest, AKnownMisspellingGetsItsCorrectionOnTheFirstPage)
{
    struct Case
    {
        int words;
        int place;
    } cases[] = { { 0, 0 }, { 3, 3 }, { 4, 4 }, { 7, 4 } };
    std::vector<QByteArray> names;
    for (int i = 0; i < 7; ++i)
        names.push_back(QByteArray("hte") + char('a' + i));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.words);
        std::vector<predicttest::WordRow> rows;
        for (int i = 0; i < c.words; ++i)
            rows.push_back({ names[std::size_t(i)].constData(), 10 - i });
        open(rows, {});
        spelling({}, { { "hte", "the" } });
        main().RefreshPredictWindow(QStringLiteral("hte"));
        const QStringList l = list();
        ASSERT_EQ(l.size(), c.words + 1);
        EXPECT_EQ(l.at(c.place), QStringLiteral("the"));
        if (c.words == 7) {
            EXPECT_EQ(l.at(5), QStringLiteral("htee"));
        }
    }
}

TEST_F(PredictionSuggestionsTest, AWordWithAWildcardIsNeverOfferedAsItself)
{
    open({ { "house", 3 }, { "horse", 2 } }, {});
    spelling({ { "h*se", "x" } }, { { "h*se", "hose" } });
    main().RefreshPredictWindow(QStringLiteral("h*se"));
    // The look-ups use the word with its asterisk; the word itself is offered only as the
    // homophone row's first entry, as it counts as not spelt correctly.
    EXPECT_EQ(list(), (QStringList { "h*se", "x", "hose" }));
    spelling({}, {});
    main().RefreshPredictWindow(QStringLiteral("h_se"));
    EXPECT_EQ(list(), (QStringList { "house", "horse" }));
}

TEST_F(PredictionSuggestionsTest, HomophonesOnlyForSwedishAndEnglishProfiles)
{
    open({ { "to", 9 }, { "today", 5 } }, {});
    spelling({ { "to", "too,two" } }, {});
    GlobalMod::state().appLanguage = QStringLiteral("nl");
    main().RefreshPredictWindow(QStringLiteral("to"));
    EXPECT_FALSE(list().contains(QStringLiteral("too")));
    GlobalMod::state().appLanguage = QStringLiteral("en-US");
    main().RefreshPredictWindow(QStringLiteral("to"));
    EXPECT_TRUE(list().contains(QStringLiteral("too")));
    GlobalMod::state().appLanguage = QStringLiteral("en-GB");
}

TEST_F(PredictionSuggestionsTest, WithoutACorrectiveEntryDuplicatesStay)
{
    open({ { "xqa", 3 }, { "XQA", 2, "xqa" } }, {});
    spelling({}, {});
    main().RefreshPredictWindow(QStringLiteral("xq"));
    EXPECT_EQ(list(), (QStringList { "xqa", "XQA" }));
}

// --- Next words -----------------------------------------------------------------------------

TEST_F(PredictionSuggestionsTest, NextWordsOfTheChosenDictionaryComeFirstEachOnce)
{
    openAnimals();
    const char *words[] = { "The", "the ", "the.", "THE" };
    for (const char *w : words) {
        SCOPED_TRACE(w);
        main().currentPredictPage = 2;
        main().PredictNextWord(QString::fromUtf8(w));
        EXPECT_EQ(list(), (QStringList { "cat", "dog", "Then", "end" }));
        EXPECT_EQ(main().currentPredictPage, 0);
    }
    main().PredictNextWord(QStringLiteral("house."));
    EXPECT_EQ(list(), (QStringList { "door" }));
    main().chkIncludeBasicDictionary.setEnabled(false);
    main().PredictNextWord(QStringLiteral("the"));
    EXPECT_EQ(list(), (QStringList { "cat", "dog", "Then" }));
}

TEST_F(PredictionSuggestionsTest, NothingLeftOfTheWordHidesTheWindowAndKeepsTheList)
{
    openAnimals();
    main().PredictNextWord(QStringLiteral("the"));
    for (const char *w : { ", ", "", " . " }) {
        hides = 0;
        main().PredictNextWord(QString::fromUtf8(w));
        EXPECT_EQ(hides, 1) << w;
        EXPECT_EQ(list().size(), 4) << w;
    }
}

TEST_F(PredictionSuggestionsTest, AFailingNextWordQueryHidesTheWindowWithItsEmptiedList)
{
    openAnimals();
    main().PredictNextWord(QStringLiteral("the"));
    main().predictDBBase->ExecuteSQL(QStringLiteral("DROP TABLE tbl_NextWord"));
    hides = 0;
    main().PredictNextWord(QStringLiteral("the"));
    EXPECT_TRUE(list().isEmpty());
    EXPECT_EQ(hides, 1);
    EXPECT_TRUE(lastFailure().startsWith(QStringLiteral("frmMain.PredictNextWord DB Error (1): ")));
    main().chkIncludeBasicDictionary.setValue(false);
    main().predictDBSubject->ExecuteSQL(QStringLiteral("DROP TABLE tbl_NextWord"));
    main().PredictNextWord(QStringLiteral("the"));
    EXPECT_EQ(hides, 2);
    EXPECT_TRUE(lastFailure().startsWith(QStringLiteral("frmMain.PredictNextWord DB Error (2): ")));
    main().predictDBSubject.reset();
    main().PredictNextWord(QStringLiteral("the"));
    EXPECT_EQ(hides, 3);
    EXPECT_TRUE(lastFailure().startsWith(QStringLiteral("frmMain.PredictNextWord Error (1001): ")));
}

// --- The switch -----------------------------------------------------------------------------

TEST_F(PredictionSuggestionsTest, TheSwitchSetsEveryIndicatorAndReportsUserSwitches)
{
    openAnimals();
    GlobalMod::state().currentApplicationNameNotOurselves = QStringLiteral("Editor");
    // Switching off makes no window only to hide it.
    main().PressPrediction(false);
    EXPECT_FALSE(frmPrediction::existing());
    EXPECT_EQ(hides, 0);
    frmPrediction::get().ShowToUser();
    main().toolPredictShowing = true;
    main().InitialiseToolbarButtons();
    ASSERT_TRUE(main().toolPredict);
    fw::DesktopMenuItem &item = App::shared().menu().item(QStringLiteral("mnuPredict"));
    for (bool on : { true, false, false }) {
        SCOPED_TRACE(on);
        events.clear();
        hides = 0;
        main().PressPrediction(on);
        EXPECT_EQ(main().bPredicting, on);
        EXPECT_EQ(main().toolPredict->Pressed(), on);
        EXPECT_EQ(item.HasCheckMark(), on);
        EXPECT_EQ(hides, on ? 0 : 1);
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(
            events[0].name, on ? QStringLiteral("PredictionOn") : QStringLiteral("PredictionOff"));
        EXPECT_EQ(events[0].category, QStringLiteral("Feature"));
        EXPECT_EQ(events[0].feature, QStringLiteral("Prediction"));
        if (on) {
            EXPECT_EQ(events[0].parameters.Value(QStringLiteral("screen")).toString(),
                QStringLiteral("Editor"));
        }
        EXPECT_EQ(lastOf(linesStarting(QStringLiteral("frmMain.PressPrediction "))),
            on ? QStringLiteral("frmMain.PressPrediction True")
               : QStringLiteral("frmMain.PressPrediction False"));
    }
    // While loading no event; the button not on the toolbar keeps its pressed state.
    events.clear();
    main().loading = true;
    main().toolPredictShowing = false;
    main().PressPrediction(true);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(main().toolPredict->Pressed());
    EXPECT_TRUE(item.HasCheckMark());
    EXPECT_TRUE(main().bPredicting);
}

// --- Screen figures -----------------------------------------------------------------------

TEST_F(PredictionSuggestionsTest, TheScreenFiguresSumTheWidthsAndTakeTheTallestHeight)
{
    std::int64_t width = 0;
    std::int64_t height = 0;
    const QList<QScreen *> screens = QGuiApplication::screens();
    ASSERT_FALSE(screens.isEmpty());
    for (const QScreen *screen : screens) {
        width += screen->geometry().width();
        height = std::max<std::int64_t>(height, screen->geometry().height());
    }
    main().screenWidth = 99999;
    main().currentScreenCount = 7;
    for (int round = 0; round < 2; ++round) {
        log().clear();
        main().SetScreenProperties();
        EXPECT_EQ(main().currentScreenCount, screens.size());
        EXPECT_EQ(main().screenWidth, width);
        EXPECT_EQ(main().maxScreenHeight, height);
        EXPECT_EQ(linesStarting(QStringLiteral("screenWidth = ")),
            QStringList { QStringLiteral("screenWidth = %1").arg(width) });
        EXPECT_EQ(linesStarting(QStringLiteral("currentScreenCount = ")),
            QStringList { QStringLiteral("currentScreenCount = %1").arg(screens.size()) });
        EXPECT_EQ(linesStarting(QStringLiteral("maxScreenHeight = ")),
            QStringList { QStringLiteral("maxScreenHeight = %1").arg(height) });
    }
}

}  // namespace
