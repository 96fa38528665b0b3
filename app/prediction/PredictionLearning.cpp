// Learning from finished words, while typing and in a training: a known word's or pair's score
// rises, a new one is added to the chosen dictionary, by the options of the mode. A word is
// looked up, raised and added under the form it is learned in, so a name kept with its capital
// ("London") is found again and its score rises; the pairs likewise. Everything goes into the
// transactions the dictionaries keep open; while typing, the interval commit is told of each
// word that changed something.
#include "core/GlobalMod.h"
#include "mainwindow/frmMain.h"
#include "platform/framework/Guard.h"
#include "platform/framework/SQLiteDatabase.h"
#include "platform/framework/Text.h"
#include "prediction/PredictionEngine.h"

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

void logStatementFailure(int statement, const QString &message)
{
    GlobalMod::DebugPrint(
        QStringLiteral("frmMain.UpdatePredictedWordData DB Error (%1): ").arg(statement) + message);
}

// Runs one insert of an add operation under its failure lines.
template <typename F> void addingUnder(const char *tag, F &&insert)
{
    fw::guard(tag, [&] {
        try {
            insert();
        } catch (const fw::DatabaseException &e) {
            GlobalMod::DebugPrint(QLatin1String(tag) + QStringLiteral(" DB Error: ") + e.message());
        } catch (const fw::DatabaseIOError &e) {
            GlobalMod::DebugPrint(QLatin1String(tag) + QStringLiteral(" DB Error: ") + e.message());
        }
    });
}

}  // namespace

void PredictionFacet::UpdatePredictedWordData(const QString &word)
{
    frmMain &m = self();
    fw::guard("frmMain.UpdatePredictedWordData", [&] {
        GlobalMod::DebugPrint(QStringLiteral("Updating prediction word data for: ") + word);
        const bool sentenceEnd = endsSentence(word);
        const QString cleaned = m.RemovePunctuation(word, true);
        QString learned;
        bool spelledOk = false;
        if (m.chkSpellcheckPredict.Value()) {
            const QString lower = cleaned.toLower();
            const QString title = fw::titleCase(cleaned);
            if (m.IsCorrectlySpelled(lower)) {
                learned = lower;
                spelledOk = true;
            } else if (m.IsCorrectlySpelled(title)) {
                learned = title;
                spelledOk = true;
            } else {
                learned = word;
            }
        } else {
            learned = cleaned.toLower();
        }
        GlobalMod::DebugPrint(learned + QStringLiteral(" is spelt OK: ")
            + (spelledOk ? QStringLiteral("True") : QStringLiteral("False")));

        const bool training = m.isTraining;
        prediction::LearningOptions options;
        options.frequency = training ? m.chkTrainWordFreq.Value() : m.chkLearnFreq.Value();
        options.newWords = training ? m.chkTrainNewWords.Value() : m.chkAutoAdd.Value();
        options.wordOrder = training ? m.chkTrainWordOrder.Value() : m.chkLearnWordOrder.Value();
        options.addOnlyCorrect = m.chkSpellcheckPredict.Value();
        options.includeBasic
            = m.chkIncludeBasicDictionary.Enabled() && m.chkIncludeBasicDictionary.Value();
        bool changed = false;
        if (m.chkLearnFreq.Value() || m.chkAutoAdd.Value() || (training && !learned.isEmpty())) {
            if (!m.predictDBSubject)
                throw fw::NilObjectError(QStringLiteral("No prediction dictionary is open"));
            changed = prediction::LearnWord(*m.predictDBSubject, m.predictDBBase.get(), learned,
                          spelledOk, options, logStatementFailure,
                          [&](const QString &w) {
                              AddPredictionWord(w);
                          })
                != prediction::Learned::Nothing;
        }
        if (!lastTypedWordIsEndOfSentence && !learned.isEmpty() && !lastTypedWord.isEmpty()
            && options.wordOrder) {
            if (!m.predictDBSubject)
                throw fw::NilObjectError(QStringLiteral("No prediction dictionary is open"));
            changed = prediction::LearnPair(*m.predictDBSubject, m.predictDBBase.get(),
                          lastTypedWord.toLower(), learned, spelledOk, options, logStatementFailure,
                          [&](const QString &p, const QString &w) {
                              AddPredictionNextWord(p, w);
                          })
                    != prediction::Learned::Nothing
                || changed;
        }
        lastTypedWord = learned;
        lastTypedWordIsEndOfSentence = sentenceEnd;
        if (changed && !training)
            m.PredictionWordLearned();
    });
}

void PredictionFacet::AddPredictionWord(const QString &word)
{
    if (isNoWord(word))
        return;
    frmMain &m = self();
    addingUnder("frmMain.AddPredictionWord", [&] {
        GlobalMod::DebugPrint(QStringLiteral("Adding word to prediction dictionary: ") + word);
        if (!m.predictDBSubject)
            throw fw::NilObjectError(QStringLiteral("No prediction dictionary is open"));
        prediction::InsertWord(*m.predictDBSubject, word);
    });
}

void PredictionFacet::AddPredictionNextWord(const QString &prevWord, const QString &nextWord)
{
    if (isNoWord(prevWord) || isNoWord(nextWord))
        return;
    frmMain &m = self();
    addingUnder("frmMain.AddPredictionNextWord", [&] {
        GlobalMod::DebugPrint(
            QStringLiteral("Adding next word to prediction dictionary: ") + nextWord);
        if (!m.predictDBSubject)
            throw fw::NilObjectError(QStringLiteral("No prediction dictionary is open"));
        prediction::InsertPair(*m.predictDBSubject, prevWord, nextWord);
    });
}
