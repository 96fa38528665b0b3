// The main window's suggestions: the refresh for the word being typed over both dictionaries
// with the options as the controls say, the corrective entries (the word itself, its
// homophones, its correction), the next-word suggestions, and the prediction switch with its
// indicators.
#include "app/prediction/PredictionMainFixture.h"
#include "core/App.h"
#include "core/LaunchFacet.h"
#include "core/LectavoMenu.h"
#include "mainwindow/LayoutPredict.h"
#include "mainwindow/PredictionSettingsFacet.h"
#include "mainwindow/ToolbarChoicesFacet.h"
#include "platform/framework/FolderItem.h"
#include "platform/framework/SQLiteDatabase.h"
#include "platform/framework/Toolbar.h"
#include "prediction/PredictionDictionariesFacet.h"
#include "prediction/PredictionFacet.h"
#include "reading/ToolbarButtonsFacet.h"
#include "support/Isolation.h"

#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScreen>

namespace {

using predicttest::PredictionMainTest;

// Sets up small chosen and basic dictionaries, drives the main window's prediction methods over
// them and compares the resulting list, page, hide count and log lines with exact values. A case
// fills the tables with open, and with spelling where it needs homophones or corrections, then
// sets the option controls, calls RefreshPredictWindow or PredictNextWord and reads the outcome
// through list and hides. The list and the hide count carry over from one call to the next within
// a case, so the order of calls matters and several expected counts are running totals. The last
// cases cover the prediction switch and, in a child process, the screen figures.
class PredictionSuggestionsTest : public PredictionMainTest
{
protected:
    // The four tables are the chosen dictionary's words, the basic one's words, then the word
    // pairs of each in the same order. They overlap on purpose: kärl and KÄRL, Then and then, and
    // cat stand on both sides, so that dropping duplicates can be seen. A changed count or row
    // alters the expected order in many of the cases below.
    void openAnimals()
    {
        // Words whose beginnings no English checker accepts, so no corrective entry joins them.
        open({ { "kärl", 5 }, { "kämpe", 3 }, { "Kärrtorp", 2 }, { "dog", 9 } },
            { { "kärra", 7 }, { "KÄRL", 1, "kärl" }, { "kän", 1 } },
            { { "the", "cat", 4 }, { "the", "dog", 4 }, { "the", "Then", 1 },
                { "house", "door", 2 }, { "år", "efter", 3 } },
            { { "the", "end", 9 }, { "the", "then", 5 }, { "the", "cat", 1 } });
        facets::predictControls(main()).chkShowIgnored.setValue(true);
    }
};

// The chosen dictionary goes ahead whatever the counts: Kärrtorp with 2 stands before kärra with
// 7. Within each dictionary the higher count leads.
TEST_F(PredictionSuggestionsTest, TheChosenDictionaryComesFirstThenTheBasicOneOnce)
{
    openAnimals();
    // A page other than the first is set beforehand, to show that a refresh turns back to page 0.
    facets::prediction(main()).currentPredictPage = 3;
    facets::prediction(main()).RefreshPredictWindow(QStringLiteral("kä"));
    EXPECT_EQ(list(), (QStringList { "kärl", "kämpe", "Kärrtorp", "kärra", "kän" }));
    EXPECT_EQ(facets::prediction(main()).currentPredictPage, 0);
    // The basic dictionary's own list still holds KÄRL, which the merged list leaves out because
    // the chosen dictionary already gave kärl; the comparison ignores letter case, also for Ä.
    EXPECT_EQ(facets::prediction(main()).predictionBasicContenderList,
        (std::vector<QString> { "kärra", "KÄRL", "kän" }));
    // The typed word's case: a capital gives title case, capitals give capitals.
    facets::prediction(main()).RefreshPredictWindow(QStringLiteral("Kä"));
    EXPECT_EQ(list(), (QStringList { "Kärl", "Kämpe", "Kärrtorp", "Kärra", "Kän" }));
    facets::prediction(main()).RefreshPredictWindow(QStringLiteral("KÄM"));
    EXPECT_EQ(list(), (QStringList { "KÄMPE" }));
    // The typed word is never logged, only its length.
    EXPECT_EQ(lastOf(linesStarting(QStringLiteral("frmMain.RefreshPredictWindow : "))),
        QStringLiteral("frmMain.RefreshPredictWindow : 3 characters"));
}

// An option counts only while its control can be used: a ticked box that is hidden or disabled is
// taken as off. Each step here changes one control and repeats the same query, so a difference in
// the list comes from that control alone.
TEST_F(PredictionSuggestionsTest, TheOptionsOfTheControlsDecideOrderAndBasicDictionary)
{
    openAnimals();
    // With this option on, the rows no longer run by falling count: Kärrtorp with 2 now precedes
    // kärl with 5. The order applies inside each dictionary, and the chosen one still comes whole
    // before the basic one.
    facets::predictControls(main()).optListWords(0).setValue(true);
    facets::prediction(main()).RefreshPredictWindow(QStringLiteral("kä"));
    EXPECT_EQ(list(), (QStringList { "Kärrtorp", "kämpe", "kärl", "kän", "kärra" }));
    // The value stays true and only the visibility changes, yet the order by count returns.
    facets::predictControls(main()).optListWords(0).setVisible(false);
    facets::prediction(main()).RefreshPredictWindow(QStringLiteral("kä"));
    EXPECT_EQ(list(), (QStringList { "kärl", "kämpe", "Kärrtorp", "kärra", "kän" }));
    // Ticked but disabled: the basic dictionary is not read.
    facets::predictControls(main()).chkIncludeBasicDictionary.setEnabled(false);
    facets::prediction(main()).RefreshPredictWindow(QStringLiteral("kä"));
    EXPECT_EQ(list(), (QStringList { "kärl", "kämpe", "Kärrtorp" }));
    // The basic list is emptied as well, not left with the words of the refresh before.
    EXPECT_TRUE(facets::prediction(main()).predictionBasicContenderList.empty());
}

// The rule pairs zq with xv, so typing Zq also finds words beginning with xv. The capital neither
// stops the rule from matching nor is lost: Xvb takes title case although its own beginning was
// never typed. The word pig shows that unrelated rows stay out.
TEST_F(PredictionSuggestionsTest, PhoneticRulesOfferTheWordsOfTheirSound)
{
    // Letters no checker takes for a word, so no corrective entry joins the rows.
    open({ { "zqa", 2 }, { "xvb", 1 }, { "pig", 3 } }, {});
    facets::predictionSettings(main()).phoneticRules = { { "zq", "xv" } };
    facets::prediction(main()).RefreshPredictWindow(QStringLiteral("Zq"));
    EXPECT_EQ(list(), (QStringList { "Zqa", "Xvb" }));
}

// Both ways out of a refresh, an empty word and prediction being off, hide the window but leave
// the last list as it was.
TEST_F(PredictionSuggestionsTest, NoWordOrPredictionOffLeavesTheListAndHidesTheWindow)
{
    openAnimals();
    facets::prediction(main()).RefreshPredictWindow(QStringLiteral("kä"));
    const QStringList before = list();
    facets::predictControls(main()).chkPredictNextWord.setValue(false);
    facets::prediction(main()).RefreshPredictWindow(QString());
    EXPECT_EQ(hides, 1);
    EXPECT_EQ(list(), before);
    facets::prediction(main()).bPredicting = false;
    // The dictionary has dog, so an unchanged list shows that the word was not looked up while
    // prediction was off.
    facets::prediction(main()).RefreshPredictWindow(QStringLiteral("do"));
    EXPECT_EQ(hides, 2);
    EXPECT_EQ(list(), before);
}

// The empty word is handed on to PredictNextWord, which writes the one log line counted at the
// end. That method finds nothing to look up and does the hiding itself.
TEST_F(PredictionSuggestionsTest, NoWordWithNextWordsOnAsksForThemAndTheyHideAnEmptyList)
{
    openAnimals();
    // Made visible as well as ticked, since a hidden option counts as off.
    facets::predictControls(main()).chkPredictNextWord.setVisible(true);
    facets::predictControls(main()).chkPredictNextWord.setValue(true);
    facets::prediction(main()).RefreshPredictWindow(QStringLiteral("kä"));
    facets::prediction(main()).RefreshPredictWindow(QString());
    // The empty word is no finished word: the window is hidden, the list kept.
    EXPECT_EQ(hides, 1);
    EXPECT_EQ(list().size(), 5);
    EXPECT_EQ(linesStarting(QStringLiteral("frmMain.PredictNextWord : ")).size(), 1);
}

// The two queries fail apart from each other. When the basic dictionary fails, the words already
// found in the chosen one stay in the list, but the window is hidden all the same.
TEST_F(PredictionSuggestionsTest, AFailingQueryIsLoggedAndTheStaleWindowHidden)
{
    openAnimals();
    facets::prediction(main()).RefreshPredictWindow(QStringLiteral("kä"));
    facets::predictionDictionaries(main()).predictDBBase->ExecuteSQL(
        QStringLiteral("DROP TABLE tbl_Prediction"));
    hides = 0;
    facets::prediction(main()).RefreshPredictWindow(QStringLiteral("käm"));
    EXPECT_EQ(list(), (QStringList { "kämpe" }));
    EXPECT_EQ(hides, 1);
    ASSERT_FALSE(log().failures().isEmpty());
    // In this method number 2 marks the basic dictionary's query and number 1 the chosen one's.
    // PredictNextWord numbers them the other way round.
    EXPECT_TRUE(
        lastFailure().startsWith(QStringLiteral("frmMain.RefreshPredictWindow DB Error (2): ")));
    facets::predictionDictionaries(main()).predictDBSubject->ExecuteSQL(
        QStringLiteral("DROP TABLE tbl_Prediction"));
    facets::prediction(main()).RefreshPredictWindow(QStringLiteral("kä"));
    EXPECT_TRUE(list().isEmpty());
    // The count was last reset before the käm refresh, so this is the second hiding since then.
    EXPECT_EQ(hides, 2);
    EXPECT_TRUE(
        lastFailure().startsWith(QStringLiteral("frmMain.RefreshPredictWindow DB Error (1): ")));
    // No dictionary at all: the general failure line.
    facets::predictionDictionaries(main()).predictDBSubject.reset();
    // A null dictionary pointer ends in a logged failure with its own number and not in a crash.
    facets::prediction(main()).RefreshPredictWindow(QStringLiteral("kä"));
    EXPECT_TRUE(
        lastFailure().startsWith(QStringLiteral("frmMain.RefreshPredictWindow Error (1001): ")));
}

// --- Corrective entries ---------------------------------------------------------------------

TEST_F(PredictionSuggestionsTest, ACorrectWordComesFirstFollowedByItsTrimmedHomophones)
{
    // The chosen dictionary also holds to, so the typed word would stand twice if the entry from
    // the rows were not dropped. With three dictionary rows and two homophones the list has five
    // entries, not six.
    open({ { "to", 9 }, { "today", 5 }, { "together", 4 } }, {});
    // The blank after the comma is deliberate: the homophones are split at the comma and must come
    // out without it.
    spelling({ { "to", "too, two" } }, {});
    facets::prediction(main()).RefreshPredictWindow(QStringLiteral("to"));
    EXPECT_EQ(list(), (QStringList { "to", "too", "two", "today", "together" }));
    // In its own case: the dictionary's entry goes as a duplicate.
    facets::prediction(main()).RefreshPredictWindow(QStringLiteral("To"));
    // Dictionary words take the case of what was typed, Today and Together, while the homophones
    // keep the case of their own row.
    EXPECT_EQ(list(), (QStringList { "To", "too", "two", "Today", "Together" }));
}

// The correction goes after the dictionary's words, but never later than the fifth place: its
// index is the smaller of the word count and 4. It is inserted and replaces nothing, so the list
// grows by one.
TEST_F(PredictionSuggestionsTest, AKnownMisspellingGetsItsCorrectionOnTheFirstPage)
{
    struct Case
    {
        int words;
        int place;
    } cases[] = { { 0, 0 }, { 3, 3 }, { 4, 4 }, { 5, 4 }, { 7, 4 } };
    // Filled completely before the cases run and left unchanged after that, so that the pointers
    // taken with constData() stay valid.
    std::vector<QByteArray> names;
    for (int i = 0; i < 7; ++i)
        names.push_back(QByteArray("hte") + char('a' + i));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.words);
        std::vector<predicttest::WordRow> rows;
        // The counts fall from 10, which fixes the order of the rows as htea, hteb, htec and so
        // on.
        for (int i = 0; i < c.words; ++i)
            rows.push_back({ names[std::size_t(i)].constData(), 10 - i });
        open(rows, {});
        spelling({}, { { "hte", "the" } });
        facets::prediction(main()).RefreshPredictWindow(QStringLiteral("hte"));
        const QStringList l = list();
        ASSERT_EQ(l.size(), c.words + 1);
        EXPECT_EQ(l.at(c.place), QStringLiteral("the"));
        // With five or more words the correction takes index 4 and pushes the fifth word, htee, to
        // index 5. For seven words the list runs htea, hteb, htec, hted, the, htee, htef, hteg.
        if (c.words >= 5) {
            EXPECT_EQ(l.at(5), QStringLiteral("htee"));
        }
    }
}

TEST_F(PredictionSuggestionsTest, AWordSpeltBySoundGetsTheWordMeantFromTheShippedRules)
{
    // The spelling database as the build makes it with the shipped sound-spelling rules, over a
    // word list and a Hunspell dictionary of the case's own.
    const auto write = [this](const QString &name, const QByteArray &bytes) {
        // The file is local to the lambda, so it is closed and its bytes are written out by the
        // time the path is returned. The tool started later can therefore read it whole.
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << name.toStdString();
        file.write(bytes);
        return path(name);
    };
    const QByteArray words = "the\npeople\nfriend\ntable\nnation\nbecause\npepper\n";
    write(QStringLiteral("en_GB.aff"), "SET UTF-8\n");
    // A Hunspell .dic file begins with the number of its entries, so the 7 must follow the word
    // list above when that changes.
    write(QStringLiteral("en_GB.dic"), "7\n" + words);
    // Builds a JSON array by hand. A comma goes before each object except the first, which is
    // recognised by the text still being the single opening bracket; the closing bracket is added
    // where the file is written. Trimming the list first avoids an empty word after its last line
    // break.
    QByteArray counts = "[";
    for (const QByteArray &word : words.trimmed().split('\n'))
        counts += QByteArray(counts.size() > 1 ? "," : "") + R"({"word": ")" + word + R"("})";
    QProcess tool;
    // The two write calls among the arguments run before the tool starts, so their files exist by
    // then. The dictionary is passed without an extension, as the common stem of the .aff and .dic
    // files written above.
    tool.start(QStringLiteral(LECTAVO_MAKE_SPELLING),
        { QStringLiteral("english"), path(QStringLiteral("made")), QStringLiteral("--schema"),
            QStringLiteral(LECTAVO_SOURCE_DIR "/app/resources/sql/spellings-schema.sql"),
            QStringLiteral("--pronunciations"),
            write(QStringLiteral("cmu.js"), R"js({"the": "DH AH1"})js"),
            QStringLiteral("--frequencies"), write(QStringLiteral("list.json"), counts + "]"),
            QStringLiteral("--dictionary"), path(QStringLiteral("en_GB")),
            QStringLiteral("--sound"),
            QStringLiteral(LECTAVO_SOURCE_DIR "/app/resources/spelling/sound-spellings-en.txt") });
    // False also when the tool could not be started at all, so the exit code is read only after a
    // real run.
    ASSERT_TRUE(tool.waitForFinished(60000));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();

    // None of these words begins with a misspelling tried below, so the word meant cannot come
    // from the dictionary rows.
    open({ { "pepper", 9 }, { "pep", 5 }, { "tab", 4 } }, {});
    auto db = std::make_shared<fw::SQLiteDatabase>();
    db->setDatabaseFile(fw::FolderItem(path(QStringLiteral("made/Spellings.db"))));
    db->Connect();
    facets::settingsLoading(main()).spellingDB = db;
    const std::pair<const char *, const char *> cases[] = { { "pepul", "people" },
        { "peeple", "people" }, { "frend", "friend" }, { "tabul", "table" }, { "nashun", "nation" },
        { "becos", "because" }, { "becuz", "because" } };
    for (const auto &[typed, meant] : cases) {
        facets::prediction(main()).RefreshPredictWindow(QLatin1String(typed));
        EXPECT_TRUE(list().contains(QLatin1String(meant)))
            << typed << ": " << list().join(u',').toStdString();
    }
    // Typed as it is spelt, a word gets no correction.
    facets::prediction(main()).RefreshPredictWindow(QStringLiteral("pepper"));
    // The exact comparison shows two things: the dictionary's own pepper is merged with the typed
    // word, and none of the sound rules adds a correction to it.
    EXPECT_EQ(list(), QStringList { QStringLiteral("pepper") });
}

// The asterisk query lists just the entries of the spelling tables; neither house nor horse is
// among them.
TEST_F(PredictionSuggestionsTest, AWordWithAWildcardIsNeverOfferedAsItself)
{
    open({ { "house", 3 }, { "horse", 2 } }, {});
    spelling({ { "h*se", "x" } }, { { "h*se", "hose" } });
    facets::prediction(main()).RefreshPredictWindow(QStringLiteral("h*se"));
    // The look-ups use the word with its asterisk; the word itself is offered only as the
    // homophone row's first entry, as it counts as not spelt correctly.
    EXPECT_EQ(list(), (QStringList { "h*se", "x", "hose" }));
    spelling({}, {});
    facets::prediction(main()).RefreshPredictWindow(QStringLiteral("h_se"));
    // The underscore here spans two letters, ou in house and or in horse, unlike the single
    // character it stands for in an SQL LIKE pattern. With the spelling tables empty, the typed
    // text itself does not appear.
    EXPECT_EQ(list(), (QStringList { "house", "horse" }));
}

// The dictionary has no too, so its presence shows whether the homophone row was used. The
// language is changed between refreshes without opening anything again, so it is read at each
// refresh.
TEST_F(PredictionSuggestionsTest, HomophonesOnlyForSwedishAndEnglishProfiles)
{
    open({ { "to", 9 }, { "today", 5 } }, {});
    spelling({ { "to", "too,two" } }, {});
    GlobalMod::state().appLanguage = QStringLiteral("nl");
    facets::prediction(main()).RefreshPredictWindow(QStringLiteral("to"));
    EXPECT_FALSE(list().contains(QStringLiteral("too")));
    GlobalMod::state().appLanguage = QStringLiteral("en-US");
    facets::prediction(main()).RefreshPredictWindow(QStringLiteral("to"));
    EXPECT_TRUE(list().contains(QStringLiteral("too")));
    // Swedish by its plain code only: a regional code is not taken for it.
    GlobalMod::state().appLanguage = QStringLiteral("sv");
    facets::prediction(main()).RefreshPredictWindow(QStringLiteral("to"));
    EXPECT_TRUE(list().contains(QStringLiteral("too")));
    GlobalMod::state().appLanguage = QStringLiteral("sv-SE");
    facets::prediction(main()).RefreshPredictWindow(QStringLiteral("to"));
    EXPECT_FALSE(list().contains(QStringLiteral("too")));
    // The state is global, so the language is put back by hand. The checks above are EXPECT and
    // not ASSERT, so this line is reached even when one of them fails.
    GlobalMod::state().appLanguage = QStringLiteral("en-GB");
}

// Both spellings come from the same dictionary. Duplicates inside one dictionary are removed only
// when a corrective entry joins the list, whereas a word repeated by the basic dictionary is
// dropped without one.
TEST_F(PredictionSuggestionsTest, WithoutACorrectiveEntryDuplicatesStay)
{
    open({ { "xqa", 3 }, { "XQA", 2, "xqa" } }, {});
    spelling({}, {});
    facets::prediction(main()).RefreshPredictWindow(QStringLiteral("xq"));
    EXPECT_EQ(list(), (QStringList { "xqa", "XQA" }));
}

// --- Next words -----------------------------------------------------------------------------

TEST_F(PredictionSuggestionsTest, NextWordsOfTheChosenDictionaryComeFirstEachOnce)
{
    openAnimals();
    // A capital, a trailing blank and a full stop are all removed before the look-up, so the four
    // forms find the same pairs.
    const char *words[] = { "The", "the ", "the.", "THE" };
    for (const char *w : words) {
        SCOPED_TRACE(w);
        facets::prediction(main()).currentPredictPage = 2;
        facets::prediction(main()).PredictNextWord(QString::fromUtf8(w));
        // The chosen dictionary gives cat, dog and Then; of the basic one's end, then and cat only
        // end is new, and it comes last despite its count of 9. Unlike a refresh, the words do not
        // follow the typed case: THE still gives cat, not CAT.
        EXPECT_EQ(list(), (QStringList { "cat", "dog", "Then", "end" }));
        EXPECT_EQ(facets::prediction(main()).currentPredictPage, 0);
    }
    facets::prediction(main()).PredictNextWord(QStringLiteral("house."));
    EXPECT_EQ(list(), (QStringList { "door" }));
    // The dictionaries fold the letter case of English letters only: "År" is looked up as "år".
    facets::prediction(main()).PredictNextWord(QStringLiteral("År"));
    EXPECT_EQ(list(), (QStringList { "efter" }));
    facets::predictControls(main()).chkIncludeBasicDictionary.setEnabled(false);
    facets::prediction(main()).PredictNextWord(QStringLiteral("the"));
    EXPECT_EQ(list(), (QStringList { "cat", "dog", "Then" }));
}

// Blanks, commas and full stops are stripped first, so each of these inputs counts as empty. The
// four words found for the are kept.
TEST_F(PredictionSuggestionsTest, NothingLeftOfTheWordHidesTheWindowAndKeepsTheList)
{
    openAnimals();
    facets::prediction(main()).PredictNextWord(QStringLiteral("the"));
    for (const char *w : { ", ", "", " . " }) {
        hides = 0;
        facets::prediction(main()).PredictNextWord(QString::fromUtf8(w));
        EXPECT_EQ(hides, 1) << w;
        EXPECT_EQ(list().size(), 4) << w;
    }
}

// Unlike a refresh, a failure in the basic dictionary here leaves nothing of the chosen one's
// words either: the list ends up empty.
TEST_F(PredictionSuggestionsTest, AFailingNextWordQueryHidesTheWindowWithItsEmptiedList)
{
    openAnimals();
    facets::prediction(main()).PredictNextWord(QStringLiteral("the"));
    facets::predictionDictionaries(main()).predictDBBase->ExecuteSQL(
        QStringLiteral("DROP TABLE tbl_NextWord"));
    hides = 0;
    facets::prediction(main()).PredictNextWord(QStringLiteral("the"));
    EXPECT_TRUE(list().isEmpty());
    EXPECT_EQ(hides, 1);
    EXPECT_TRUE(lastFailure().startsWith(QStringLiteral("frmMain.PredictNextWord DB Error (1): ")));
    // Leaves the basic dictionary with its missing table out of the query, so that the next
    // failure comes from the chosen one and carries number 2.
    facets::predictControls(main()).chkIncludeBasicDictionary.setValue(false);
    facets::predictionDictionaries(main()).predictDBSubject->ExecuteSQL(
        QStringLiteral("DROP TABLE tbl_NextWord"));
    facets::prediction(main()).PredictNextWord(QStringLiteral("the"));
    EXPECT_EQ(hides, 2);
    EXPECT_TRUE(lastFailure().startsWith(QStringLiteral("frmMain.PredictNextWord DB Error (2): ")));
    facets::predictionDictionaries(main()).predictDBSubject.reset();
    facets::prediction(main()).PredictNextWord(QStringLiteral("the"));
    EXPECT_EQ(hides, 3);
    EXPECT_TRUE(lastFailure().startsWith(QStringLiteral("frmMain.PredictNextWord Error (1001): ")));
}

// --- The switch -----------------------------------------------------------------------------

TEST_F(PredictionSuggestionsTest, TheSwitchSetsEveryIndicatorAndReportsUserSwitches)
{
    openAnimals();
    GlobalMod::state().currentApplicationNameNotOurselves = QStringLiteral("Editor");
    // Switching off makes no window only to hide it.
    facets::prediction(main()).PressPrediction(false);
    // Checked through existing, because get would itself create the window whose absence is being
    // tested.
    EXPECT_FALSE(frmPrediction::existing());
    EXPECT_EQ(hides, 0);
    frmPrediction::get().ShowToUser();
    facets::toolbarChoices(main()).toolPredictShowing = true;
    facets::toolbarButtons(main()).InitialiseToolbarButtons();
    ASSERT_TRUE(facets::toolbarButtons(main()).toolPredict);
    fw::DesktopMenuItem &item = App::shared().menu().item(QStringLiteral("mnuPredict"));
    // Off is pressed twice: a press that changes nothing still hides the window, writes its log
    // line and reports its event.
    for (bool on : { true, false, false }) {
        SCOPED_TRACE(on);
        events.clear();
        hides = 0;
        facets::prediction(main()).PressPrediction(on);
        EXPECT_EQ(facets::prediction(main()).bPredicting, on);
        EXPECT_EQ(facets::toolbarButtons(main()).toolPredict->Pressed(), on);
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
    facets::launch(main()).loading = true;
    facets::toolbarChoices(main()).toolPredictShowing = false;
    facets::prediction(main()).PressPrediction(true);
    EXPECT_TRUE(events.empty());
    // The last press of the loop left the button up, and it stays up although prediction is now
    // on, because the toolbar choice was cleared. The menu's check mark has no such condition and
    // follows the switch.
    EXPECT_FALSE(facets::toolbarButtons(main()).toolPredict->Pressed());
    EXPECT_TRUE(item.HasCheckMark());
    EXPECT_TRUE(facets::prediction(main()).bPredicting);
}

// --- Screen figures -----------------------------------------------------------------------

// Runs in the program started on a desktop of two displays (the case below): 1920 x 1080 on the
// left, 1280 x 800 beside it, so that the tallest is not the last.
TEST_F(PredictionSuggestionsTest, DISABLED_TwoDisplaysChild)
{
    ASSERT_EQ(QGuiApplication::screens().size(), 2);
    // Wrong figures are put in first, and the call is made twice, to show that the sum starts from
    // zero each time: a width added to the old value would give 6400 in the second round.
    facets::prediction(main()).screenWidth = 99999;
    facets::prediction(main()).currentScreenCount = 7;
    for (int round = 0; round < 2; ++round) {
        // Cleared in each round, since the comparisons below expect exactly one line for each
        // figure.
        log().clear();
        facets::prediction(main()).SetScreenProperties();
        EXPECT_EQ(facets::prediction(main()).currentScreenCount, 2);
        EXPECT_EQ(facets::prediction(main()).screenWidth, 1280 + 1920);
        EXPECT_EQ(facets::prediction(main()).maxScreenHeight, 1080);
        EXPECT_EQ(linesStarting(QStringLiteral("screenWidth = ")),
            QStringList { QStringLiteral("screenWidth = 3200") });
        EXPECT_EQ(linesStarting(QStringLiteral("currentScreenCount = ")),
            QStringList { QStringLiteral("currentScreenCount = 2") });
        EXPECT_EQ(linesStarting(QStringLiteral("maxScreenHeight = ")),
            QStringList { QStringLiteral("maxScreenHeight = 1080") });
    }
}

// Qt picks its platform and screens when the application starts, so this process cannot change its
// own. The layout is passed through the environment to a child that runs the disabled case above,
// and an empty failure text means that it passed.
TEST_F(PredictionSuggestionsTest, TheScreenFiguresSumTheWidthsAndTakeTheTallestHeight)
{
    // Qt's offscreen desktop with the two displays of its configuration file.
    const QString config = path(QStringLiteral("two-displays.json"));
    QFile file(config);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({ "screens": [
        { "name": "left", "x": 0, "y": 0, "width": 1920, "height": 1080, "logicalDpi": 96 },
        { "name": "right", "x": 1920, "y": 0, "width": 1280, "height": 800, "logicalDpi": 96 }
    ] })");
    // Closed before the child starts, so that the whole configuration is on disk when Qt reads it.
    file.close();
    QProcessEnvironment env = testsupport::childCasesEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + config);
    EXPECT_EQ(testsupport::childCasesFailure(
                  QStringLiteral("PredictionSuggestionsTest.DISABLED_TwoDisplaysChild"), env),
        "");
}

}  // namespace
