// Learning from finished words, while typing and in a training: a known word's or pair's score
// rises, a new one is added to the chosen dictionary, by the options of the mode. A word is
// looked up, raised and added under the form it is learned in, so a name kept with its capital
// ("London") is found again and its score rises; the pairs likewise. Everything goes into the
// transactions the dictionaries keep open; while typing, the interval commit is told of each
// word that changed something.
#include "checking/CheckCommandsFacet.h"
#include "core/GlobalMod.h"
#include "mainwindow/LayoutPredict.h"
#include "platform/framework/Guard.h"
#include "platform/framework/SQLiteDatabase.h"
#include "platform/framework/Text.h"
#include "prediction/PredictionDictionariesFacet.h"
#include "prediction/PredictionEngine.h"
#include "prediction/PredictionFacet.h"
#include "prediction/PredictionTrainingFacet.h"
#include "reading/TextHelpersFacet.h"

namespace {

bool isNoWord(const QString &word)
{
    return word.isEmpty() || word == QStringLiteral(" ") || word == QStringLiteral("\n")
        || word == QStringLiteral("\r") || word == QStringLiteral("\r\n");
}

bool endsSentence(const QString &word)
{
    return word.contains(u'.') || word.contains(u'!') || word.contains(u'?');
}

QString withoutEndMarks(QString word)
{
    while (!word.isEmpty() && (word.back() == u'.' || word.back() == u'!' || word.back() == u'?'))
        word.chop(1);
    return word;
}

void logStatementFailure(int statement, const QString &message)
{
    GlobalMod::DebugPrint(
        QStringLiteral("frmMain.UpdatePredictedWordData DB Error (%1): ").arg(statement) + message);
}

// A failure line with its number, which a final build keeps.
void logAddFailure(const char *tag, int number, const QString &message)
{
    GlobalMod::DebugPrint(
        QLatin1String(tag) + QStringLiteral(" DB Error (%1): ").arg(number) + message);
}

// Runs one insert of an add operation under its failure lines.
template <typename F> void addingUnder(const char *tag, F &&insert)
{
    fw::guard(tag, [&] {
        try {
            insert();
        } catch (const fw::DatabaseException &e) {
            logAddFailure(tag, e.number(), e.message());
        } catch (const fw::DatabaseIOError &e) {
            logAddFailure(tag, e.number(), e.message());
        }
    });
}

}  // namespace

void PredictionFacet::UpdatePredictedWordData(const QString &word)
{
    fw::guard("frmMain.UpdatePredictedWordData", [&] {
        GlobalMod::DebugPrint(QStringLiteral("Updating prediction word data for: ") + word);
        const bool sentenceEnd = endsSentence(word);
        const QString cleaned = links.textHelpers.RemovePunctuation(word, true);
        QString learned;
        bool spelledOk = false;
        if (links.predictControls.chkSpellcheckPredict.Value()) {
            const QString lower = cleaned.toLower();
            const QString title = fw::titleCase(cleaned);
            if (links.checkCommands.IsCorrectlySpelled(lower)) {
                learned = lower;
                spelledOk = true;
            } else if (links.checkCommands.IsCorrectlySpelled(title)) {
                learned = title;
                spelledOk = true;
            } else {
                // As typed, but without the mark that ended the word and its sentence.
                learned = withoutEndMarks(word);
            }
        } else {
            learned = cleaned.toLower();
        }
        GlobalMod::DebugPrint(learned + QStringLiteral(" is spelt OK: ")
            + (spelledOk ? QStringLiteral("True") : QStringLiteral("False")));

        const bool training = links.predictionTraining.isTraining;
        prediction::LearningOptions options;
        options.frequency = training ? links.predictControls.chkTrainWordFreq.Value()
                                     : links.predictControls.chkLearnFreq.Value();
        options.newWords = training ? links.predictControls.chkTrainNewWords.Value()
                                    : links.predictControls.chkAutoAdd.Value();
        options.wordOrder = training ? links.predictControls.chkTrainWordOrder.Value()
                                     : links.predictControls.chkLearnWordOrder.Value();
        options.addOnlyCorrect = links.predictControls.chkSpellcheckPredict.Value();
        options.includeBasic = links.predictControls.chkIncludeBasicDictionary.Enabled()
            && links.predictControls.chkIncludeBasicDictionary.Value();
        const bool learnWord = links.predictControls.chkLearnFreq.Value()
            || links.predictControls.chkAutoAdd.Value() || (training && !learned.isEmpty());
        const bool learnPair = !lastTypedWordIsEndOfSentence && !learned.isEmpty()
            && !lastTypedWord.isEmpty() && options.wordOrder;
        // A dictionary removed or replaced since it was opened takes no more words: it is
        // followed to its path first.
        if (learnWord || learnPair)
            links.predictionDictionaries.FollowMovedDictionaries();
        // Without a dictionary nothing is learned and the previous word stays; that is said
        // once, not at every word.
        if ((learnWord || learnPair)
            && !dictionariesOpen("frmMain.UpdatePredictedWordData", options.includeBasic))
            return;
        bool changed = false;
        if (learnWord) {
            changed = prediction::LearnWord(*links.predictionDictionaries.predictDBSubject,
                          links.predictionDictionaries.predictDBBase.get(), learned, spelledOk,
                          options, logStatementFailure,
                          [&](const QString &w) {
                              AddPredictionWord(w);
                          })
                != prediction::Learned::Nothing;
        }
        if (learnPair) {
            changed = prediction::LearnPair(*links.predictionDictionaries.predictDBSubject,
                          links.predictionDictionaries.predictDBBase.get(), lastTypedWord.toLower(),
                          learned, spelledOk, options, logStatementFailure,
                          [&](const QString &p, const QString &w) {
                              AddPredictionNextWord(p, w);
                          })
                    != prediction::Learned::Nothing
                || changed;
        }
        lastTypedWord = learned;
        lastTypedWordIsEndOfSentence = sentenceEnd;
        if (changed && !training)
            links.predictionDictionaries.PredictionWordLearned();
    });
}

void PredictionFacet::AddPredictionWord(const QString &word)
{
    if (isNoWord(word))
        return;
    addingUnder("frmMain.AddPredictionWord", [&] {
        GlobalMod::DebugPrint(QStringLiteral("Adding word to prediction dictionary: ") + word);
        if (!links.predictionDictionaries.predictDBSubject)
            throw fw::NilObjectError(QStringLiteral("No prediction dictionary is open"));
        prediction::InsertWord(*links.predictionDictionaries.predictDBSubject, word);
    });
}

void PredictionFacet::AddPredictionNextWord(const QString &prevWord, const QString &nextWord)
{
    if (isNoWord(prevWord) || isNoWord(nextWord))
        return;
    addingUnder("frmMain.AddPredictionNextWord", [&] {
        GlobalMod::DebugPrint(
            QStringLiteral("Adding next word to prediction dictionary: ") + nextWord);
        if (!links.predictionDictionaries.predictDBSubject)
            throw fw::NilObjectError(QStringLiteral("No prediction dictionary is open"));
        prediction::InsertPair(*links.predictionDictionaries.predictDBSubject, prevWord, nextWord);
    });
}
