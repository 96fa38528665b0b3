// Learning from finished words through the main window, read back from the dictionaries'
// rows: the word's cleaned form, sentence ends, the spell check's forms (names included), the
// options of typing and of training, the basic dictionary, the pairs, the add operations and
// their failures.
#include "app/prediction/PredictionMainFixture.h"
#include "mainwindow/LayoutPredict.h"
#include "prediction/PredictionDictionariesFacet.h"
#include "prediction/PredictionFacet.h"
#include "prediction/PredictionTrainingFacet.h"

namespace {

using predicttest::PredictionMainTest;

// Feeds finished words to the main window's UpdatePredictedWordData and compares the stored scores
// with the ones seeded beforehand. A case starts with openWords, may change the switches with
// typing, and then calls finish; chosen, basic and the fixture's scoreIn and pairIn read the
// result back. The words of a finish call act as running text: each may pair with the one before
// it, which the window keeps in lastTypedWord. That state carries over between finish calls, so a
// second call continues the text of the first. Expected numbers are the seeded score plus one for
// each rise, and nullopt means that no such row exists.
class PredictionLearningTest : public PredictionMainTest
{
protected:
    void openWords()
    {
        // The order is chosen words, basic words, chosen pairs, basic pairs. "garden" and the pair
        // "the garden" are held by the basic dictionary alone, and "ok" has two rows there that
        // differ only in matchText.
        open({ { "house", 3 }, { "the", 5 } },
            { { "garden", 4 }, { "ok", 2 }, { "ok", 6, "okay" } }, { { "the", "house", 2 } },
            { { "the", "garden", 3 } });
        // Must follow open, which loads the settings, so that the switches hold these values
        // whatever was loaded.
        typing(true, true, true, false);
    }
    void typing(bool newWords, bool frequency, bool wordOrder, bool spellCheck)
    {
        facets::predictControls(main()).chkAutoAdd.setValue(newWords);
        facets::predictControls(main()).chkLearnFreq.setValue(frequency);
        facets::predictControls(main()).chkLearnWordOrder.setValue(wordOrder);
        facets::predictControls(main()).chkSpellcheckPredict.setValue(spellCheck);
    }
    // Calls the update once per word, in order; the order decides which pairs arise.
    void finish(std::initializer_list<const char *> words)
    {
        for (const char *w : words)
            facets::prediction(main()).UpdatePredictedWordData(QString::fromUtf8(w));
    }
    // Returns the window's own pointer by reference, so after a reopening or a reset the next call
    // sees the current connection and not an earlier one.
    std::shared_ptr<fw::SQLiteDatabase> &chosen()
    {
        return facets::predictionDictionaries(main()).predictDBSubject;
    }
    std::shared_ptr<fw::SQLiteDatabase> &basic()
    {
        return facets::predictionDictionaries(main()).predictDBBase;
    }
};

TEST_F(PredictionLearningTest, KnownWordsRiseNewOnesAreAddedInTheirCleanedForm)
{
    openWords();
    finish({ "House", "house,", "(Tree)", "3.5", "e.g." });
    // The seeded 3 rises to 4 with "House" and to 5 with "house,": case and comma are gone before
    // the lookup.
    EXPECT_EQ(scoreIn(chosen(), "house"), 5);
    EXPECT_EQ(scoreIn(chosen(), "tree"), 1);
    EXPECT_EQ(scoreIn(chosen(), "35"), 1);
    EXPECT_EQ(scoreIn(chosen(), "eg"), 1);
    EXPECT_EQ(facets::prediction(main()).lastTypedWord, QStringLiteral("eg"));
    // The last dot of "e.g." counts as a sentence end, although the cleaned word has lost both
    // dots.
    EXPECT_TRUE(facets::prediction(main()).lastTypedWordIsEndOfSentence);
    // The log shows the word as received, before the cleaning. With value(0) a missing line gives
    // an empty string and a failed comparison, not an access past the end.
    EXPECT_EQ(linesStarting(QStringLiteral("Updating prediction word data for: ")).value(0),
        QStringLiteral("Updating prediction word data for: House"));
    // The spell check is off here, so False doesn't mean that the word was rejected.
    EXPECT_TRUE(log().lines().contains(QStringLiteral("house is spelt OK: False")));
}

TEST_F(PredictionLearningTest, AWordOnlyTheBasicDictionaryHoldsRisesThereAndIsNotCopied)
{
    openWords();
    finish({ "garden" });
    // The basic row goes from 4 to 5, and the chosen dictionary gets no row even though adding new
    // words is on.
    EXPECT_EQ(scoreIn(basic(), "garden"), 5);
    EXPECT_EQ(scoreIn(chosen(), "garden"), std::nullopt);
    // Only the row of the word itself rises, not another row of the same text.
    finish({ "ok" });
    // scoreIn reads only the first row with a given text, so both "ok" rows are fetched here.
    // Sorting by matchText puts "ok" (2, now 3) before "okay" (still 6).
    auto rows = basic()->SelectSQL(
        QStringLiteral("SELECT matchText, score FROM tbl_Prediction WHERE text = 'ok' ORDER BY "
                       "matchText"));
    ASSERT_FALSE(rows.AfterLastRow());
    EXPECT_EQ(rows.ColumnAt(1).IntegerValue(), 3);
    rows.MoveToNextRow();
    ASSERT_FALSE(rows.AfterLastRow());
    EXPECT_EQ(rows.ColumnAt(0).StringValue(), QStringLiteral("okay"));
    EXPECT_EQ(rows.ColumnAt(1).IntegerValue(), 6);
    // Not included: such a word counts as new.
    facets::predictControls(main()).chkIncludeBasicDictionary.setEnabled(false);
    // The checkbox keeps its tick from open; disabling it is enough to leave the basic dictionary
    // out. "garden" is therefore added to the chosen one with 1, while the basic row stays at 5.
    finish({ "garden" });
    EXPECT_EQ(scoreIn(chosen(), "garden"), 1);
    EXPECT_EQ(scoreIn(basic(), "garden"), 5);
}

TEST_F(PredictionLearningTest, TheOptionsOfTypingDecideWhatIsLearned)
{
    struct Case
    {
        bool newWords, frequency, wordOrder;
        // The scores expected after "the house tree". A seeded pair rises only with both frequency
        // and word order on: "the house" goes from 2 to 3 in the first case and stays at 2 in the
        // others.
        std::optional<std::int64_t> house, tree, pairTheHouse, pairTheTree;
    } cases[] = {
        { true, true, true, 4, 1, 3, std::nullopt },
        { true, false, true, 3, 1, 2, std::nullopt },
        { false, true, false, 4, std::nullopt, 2, std::nullopt },
        { true, true, false, 4, 1, 2, std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(
            std::to_string(c.newWords) + std::to_string(c.frequency) + std::to_string(c.wordOrder));
        // Rebuilds both dictionaries, so that the rises of one case don't add to the next.
        openWords();
        typing(c.newWords, c.frequency, c.wordOrder, false);
        // The previous word belongs to the window and not to the dictionaries, so reopening them
        // can't be relied on to empty it; a leftover "tree" could pair with the first "the".
        facets::prediction(main()).lastTypedWord.clear();
        finish({ "the", "house", "tree" });
        EXPECT_EQ(scoreIn(chosen(), "house"), c.house);
        EXPECT_EQ(scoreIn(chosen(), "tree"), c.tree);
        EXPECT_EQ(pairIn(chosen(), "the", "house"), c.pairTheHouse);
        // "tree" follows "house": a new pair with word order on.
        EXPECT_EQ(pairIn(chosen(), "house", "tree"),
            c.wordOrder ? std::optional<std::int64_t>(1) : std::nullopt);
        // Only neighbours are paired, and "house" stands between these two.
        EXPECT_EQ(pairIn(chosen(), "the", "tree"), c.pairTheTree);
    }
}

TEST_F(PredictionLearningTest, ASentenceEndFormsNoPairWithTheNextWord)
{
    openWords();
    finish({ "end.", "Next", "word" });
    EXPECT_EQ(scoreIn(chosen(), "end"), 1);
    EXPECT_EQ(scoreIn(chosen(), "next"), 1);
    EXPECT_EQ(pairIn(chosen(), "end", "next"), std::nullopt);
    // The sentence end blocks just the one pair; "next" is again a previous word for "word".
    EXPECT_EQ(pairIn(chosen(), "next", "word"), 1);
    // An empty piece empties the previous word: the next word forms no pair.
    finish({ "", "tree" });
    EXPECT_EQ(pairIn(chosen(), "word", "tree"), std::nullopt);
    // The two are the seeded "the house" and the new "next word", so no other pair slipped in.
    EXPECT_EQ(pairCount(chosen()), 2);
}

TEST_F(PredictionLearningTest, KnownPairsRiseInTheDictionaryThatHoldsThem)
{
    openWords();
    finish({ "the", "house", "the", "garden" });
    // The seeded 2 becomes 3. "the garden" rises from 3 to 4 in the basic dictionary and is not
    // copied, just as with single words.
    EXPECT_EQ(pairIn(chosen(), "the", "house"), 3);
    EXPECT_EQ(pairIn(basic(), "the", "garden"), 4);
    EXPECT_EQ(pairIn(chosen(), "the", "garden"), std::nullopt);
    // The previous word is paired in lower case.
    finish({ "The", "house" });
    EXPECT_EQ(pairIn(chosen(), "the", "house"), 4);
}

TEST_F(PredictionLearningTest, WithoutTheSpellCheckANameIsLearnedInLowerCase)
{
    openWords();
    finish({ "London", "London" });
    // The first "London" adds the row with 1 and the second raises it, so both went through the
    // same lower-case form.
    EXPECT_EQ(scoreIn(chosen(), "london"), 2);
    EXPECT_EQ(scoreIn(chosen(), "London"), std::nullopt);
}

TEST_F(PredictionLearningTest, WithTheSpellCheckANameKeepsItsCapitalAndItsScoreRises)
{
    openWords();
    typing(true, true, true, true);
    finish({ "London", "london", "London." });
    // The capitalised row is added with 1, then the lower-case "london" and "London." each raise
    // that same row.
    EXPECT_EQ(scoreIn(chosen(), "London"), 3);
    EXPECT_EQ(scoreIn(chosen(), "london"), std::nullopt);
    EXPECT_TRUE(log().lines().contains(QStringLiteral("London is spelt OK: True")));
    // A pair with a name as its next word rises too.
    finish({ "to", "London", "to", "London" });
    // The first "to London" adds the pair with 1 and the second raises it, so the lookup of the
    // next word must find the capitalised form.
    EXPECT_EQ(pairIn(chosen(), "to", "London"), 2);
}

// A word the checker accepts in lower case is learned so, however it was written: at the start
// of a sentence, or in capitals.
TEST_F(PredictionLearningTest, WithTheSpellCheckAnAcceptedWordIsLearnedInLowerCase)
{
    openWords();
    typing(true, true, true, true);
    finish({ "Tree", "TREE", "tree." });
    // All three spellings end in one row: 1, 2, 3. The capital is kept only for a word that the
    // checker refuses in lower case.
    EXPECT_EQ(scoreIn(chosen(), "tree"), 3);
    EXPECT_EQ(scoreIn(chosen(), "Tree"), std::nullopt);
    EXPECT_EQ(scoreIn(chosen(), "TREE"), std::nullopt);
}

TEST_F(PredictionLearningTest, AWordRejectedInBothFormsStaysAsReceivedAndIsNeverAdded)
{
    openWords();
    typing(true, true, true, true);
    finish({ "Xyzzy,", "house" });
    // The list is as seeded, although adding new words is on: with the spell check on, a rejected
    // word gets no row.
    EXPECT_EQ(textsIn(chosen()), (QStringList { "house", "the" }));
    // As a previous word the rejected form does make a pair, in lower case and with its comma
    // still attached.
    EXPECT_EQ(pairIn(chosen(), "xyzzy,", "house"), 1);
    EXPECT_TRUE(log().lines().contains(QStringLiteral("Xyzzy, is spelt OK: False")));
    finish({ "house", "Xyzzy," });
    // As a next word it makes none, yet it still becomes the previous word for whatever follows.
    EXPECT_EQ(pairIn(chosen(), "house", "Xyzzy,"), std::nullopt);
    EXPECT_EQ(facets::prediction(main()).lastTypedWord, QStringLiteral("Xyzzy,"));
    // The mark that ended the word and its sentence is no part of it, and no pair follows.
    finish({ "Xyzzy?", "house" });
    // Both spellings are looked up, so a pair stored with the mark or without it would be noticed.
    EXPECT_EQ(pairIn(chosen(), "xyzzy?", "house"), std::nullopt);
    EXPECT_EQ(pairIn(chosen(), "xyzzy", "house"), std::nullopt);
    EXPECT_EQ(facets::prediction(main()).lastTypedWord, QStringLiteral("house"));
    finish({ "Xyzzy." });
    EXPECT_TRUE(log().lines().contains(QStringLiteral("Xyzzy is spelt OK: False")));
    EXPECT_EQ(facets::prediction(main()).lastTypedWord, QStringLiteral("Xyzzy"));
}

TEST_F(PredictionLearningTest, TrainingUsesItsOwnOptions)
{
    openWords();
    // With all switches of typing off, whatever is learned below must come from the training
    // options.
    typing(false, false, false, false);
    facets::predictControls(main()).chkTrainNewWords.setValue(true);
    facets::predictControls(main()).chkTrainWordOrder.setValue(true);
    facets::predictControls(main()).chkTrainWordFreq.setValue(false);
    facets::predictionTraining(main()).isTraining = true;
    finish({ "the", "house", "garden", "tree" });
    facets::predictionTraining(main()).isTraining = false;
    // Frequency is off for training, so "house" stays at 3 and the seeded pair "the house" at 2,
    // while new words and new pairs are still added with 1.
    EXPECT_EQ(scoreIn(chosen(), "house"), 3);
    EXPECT_EQ(scoreIn(chosen(), "tree"), 1);
    EXPECT_EQ(pairIn(chosen(), "the", "house"), 2);
    // "garden" is known only to the basic dictionary, but a new pair with it goes into the chosen
    // one.
    EXPECT_EQ(pairIn(chosen(), "house", "garden"), 1);
    EXPECT_EQ(pairIn(chosen(), "garden", "tree"), 1);
}

TEST_F(PredictionLearningTest, WithoutAChosenDictionaryTheFailureIsLoggedAndThePreviousWordKept)
{
    openWords();
    finish({ "house" });
    facets::predictionDictionaries(main()).predictDBSubject.reset();
    finish({ "tree" });
    // The failure comes before the previous word is replaced, so "tree" leaves no trace there.
    EXPECT_EQ(facets::prediction(main()).lastTypedWord, QStringLiteral("house"));
    EXPECT_TRUE(
        lastFailure().startsWith(QStringLiteral("frmMain.UpdatePredictedWordData Error (1001): ")));
}

TEST_F(PredictionLearningTest, AFailingStatementIsLoggedWithItsNumberAndTheRestGoesOn)
{
    openWords();
    // Only the basic dictionary loses its pairs; the chosen one keeps its table, so its seeded
    // pair can still rise from 2 to 3.
    basic()->ExecuteSQL(QStringLiteral("DROP TABLE tbl_NextWord"));
    finish({ "the", "house" });
    EXPECT_EQ(pairIn(chosen(), "the", "house"), 3);
    EXPECT_TRUE(
        lastFailure().startsWith(QStringLiteral("frmMain.UpdatePredictedWordData DB Error (6): ")));
    // Unlike with no chosen dictionary at all, the update runs to its end and the previous word
    // moves on.
    EXPECT_EQ(facets::prediction(main()).lastTypedWord, QStringLiteral("house"));
}

TEST_F(PredictionLearningTest, AddingAWordIgnoresNoWordsAndKnownWords)
{
    openWords();
    // Drops the lines logged while opening, so that the emptiness check below concerns the blank
    // words alone.
    log().clear();
    for (const char *w : { "", " ", "\n" })
        facets::prediction(main()).AddPredictionWord(QString::fromUtf8(w));
    EXPECT_TRUE(log().lines().isEmpty());
    facets::prediction(main()).AddPredictionWord(QStringLiteral("house"));
    facets::prediction(main()).AddPredictionWord(QStringLiteral("Oslo"));
    facets::prediction(main()).AddPredictionWord(QStringLiteral("Oslo"));
    EXPECT_EQ(scoreIn(chosen(), "house"), 3);
    // The word is stored as given, capital included, and the second call leaves its score at 1:
    // adding is not learning.
    EXPECT_EQ(scoreIn(chosen(), "Oslo"), 1);
    EXPECT_TRUE(log().failures().isEmpty());
    // Three calls give three lines though only one row is new, so the line doesn't prove that a
    // word was added.
    EXPECT_EQ(linesStarting(QStringLiteral("Adding word to prediction dictionary: ")).size(), 3);
    auto rows = chosen()->SelectSQL(
        QStringLiteral("SELECT matchText, pronounce, userWord FROM tbl_Prediction WHERE text = ?"),
        { "Oslo" });
    EXPECT_EQ(rows.ColumnAt(0).StringValue(), QStringLiteral("Oslo"));
    EXPECT_EQ(rows.ColumnAt(1).StringValue(), QString());
    EXPECT_EQ(rows.ColumnAt(2).IntegerValue(), 1);
    facets::predictionDictionaries(main()).predictDBSubject.reset();
    facets::prediction(main()).AddPredictionWord(QStringLiteral("tree"));
    EXPECT_TRUE(
        lastFailure().startsWith(QStringLiteral("frmMain.AddPredictionWord Error (1001): ")));
}

TEST_F(PredictionLearningTest, ADatabaseFailureOfAnAddIsItsOwnNumberedLineInAFinalBuildToo)
{
    openWords();
    // A final build keeps only the lines that carry a number.
    App::shared().StageCode = App::StageFinal;
    chosen()->ExecuteSQL(QStringLiteral("DROP TABLE tbl_Prediction"));
    facets::prediction(main()).AddPredictionWord(QStringLiteral("tree"));
    // Exactly one line is expected; if the count differs, the whole log is printed.
    EXPECT_EQ(linesStarting(QStringLiteral("frmMain.AddPredictionWord DB Error (1): no such table"))
                  .size(),
        1)
        << log().lines().join(u'\n').toStdString();
    chosen()->ExecuteSQL(QStringLiteral("DROP TABLE tbl_NextWord"));
    facets::prediction(main()).AddPredictionNextWord(QStringLiteral("the"), QStringLiteral("tree"));
    EXPECT_EQ(
        linesStarting(QStringLiteral("frmMain.AddPredictionNextWord DB Error (1): no such table"))
            .size(),
        1);
}

TEST_F(PredictionLearningTest, WhatIsLearnedIsCommittedByTheIntervalWhenSavingIsOn)
{
    openWords();
    facets::predictControls(main()).chkSavePredictOnExit.setValue(true);
    finish({ "tree" });
    EXPECT_EQ(facets::predictionDictionaries(main()).learnedSinceCommit, 1);
    // The program's own connection already holds the word in its open transaction; the file, read
    // by its path, doesn't show it before the commit.
    EXPECT_FALSE(wordsIn(profile(QStringLiteral("Prediction/Words.db"))).contains("tree"));
    facets::predictionDictionaries(main()).CommitLearnedPrediction();
    EXPECT_TRUE(wordsIn(profile(QStringLiteral("Prediction/Words.db"))).contains("tree"));
    // A word that changes nothing is not counted.
    typing(false, false, false, false);
    finish({ "unknown" });
    // Zero also shows that the commit set the count back from 1.
    EXPECT_EQ(facets::predictionDictionaries(main()).learnedSinceCommit, 0);
}

}  // namespace
