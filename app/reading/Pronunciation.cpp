// Applying the pronunciation list to text about to be spoken. The rows are taken from
// lstPronounce when a pass starts and again after every yield point at which events ran, so
// a lookup always sees the rows as they stand at that moment; a hash of them keeps a long
// text from scanning the whole list for every word.
#include "core/InterfaceTexts.h"
#include "mainwindow/frmMain.h"
#include "platform/framework/Error.h"
#include "platform/framework/Guard.h"
#include "platform/framework/RegEx.h"
#include "platform/framework/Text.h"
#include "reading/PronunciationFacet.h"
#include "reading/SegmentationText.h"
#include "reading/YieldPoint.h"

#include <QHash>

#include <array>

namespace {

// The rows of the list at one moment: the first row of each word (letter case ignored), and
// its new pronunciation with "-" for each space.
class PronounceRows
{
public:
    explicit PronounceRows(const fw::DesktopListBox &list)
        : list_(list)
    {
        reload();
    }

    void reload()
    {
        byWord_.clear();
        // Backwards, so that the row nearest the top wins.
        for (int r = list_.RowCount() - 1; r >= 0; --r) {
            QString pronunciation = list_.CellTextAt(r, 1);
            pronunciation.replace(QLatin1Char(' '), QLatin1Char('-'));
            byWord_.insert(segmentation::caseFoldKey(list_.CellTextAt(r, 0)), pronunciation);
        }
    }

    // The new pronunciation of text, or text itself when no row names it.
    QString lookup(const QString &text) const
    {
        if (byWord_.isEmpty())
            return text;
        const auto it = byWord_.constFind(segmentation::caseFoldKey(text));
        return it == byWord_.cend() ? text : *it;
    }

private:
    const fw::DesktopListBox &list_;
    QHash<QString, QString> byWord_;
};

// Whether one character is a punctuation character: the pattern's own answer, asked once per
// character and pass. The pattern is one character class, so a text holds a match exactly when
// one of its characters is one.
class PunctuationCharacters
{
public:
    explicit PunctuationCharacters(const std::unique_ptr<fw::RegEx> &pattern)
        : pattern_(pattern)
    {
        if (!pattern_)
            throw fw::NilObjectError(QStringLiteral("A word-splitting pattern is not compiled"));
        ascii_.fill(kUnknown);
    }

    bool isPunctuation(QStringView character)
    {
        if (character.size() == 1 && character.at(0).unicode() < 128) {
            std::int8_t &known = ascii_[character.at(0).unicode()];
            if (known == kUnknown)
                known = ask(character) ? 1 : 0;
            return known == 1;
        }
        const QString key = character.toString();
        const auto it = other_.constFind(key);
        if (it != other_.cend())
            return *it;
        const bool answer = ask(character);
        other_.insert(key, answer);
        return answer;
    }

    // A word of two or more characters that holds a punctuation character.
    bool isPunctuated(const QString &word)
    {
        if (segmentation::characterCount(word) < 2)
            return false;
        for (qsizetype i = 0; i < word.size(); i += characterLength(word, i)) {
            if (isPunctuation(QStringView(word).mid(i, characterLength(word, i))))
                return true;
        }
        return false;
    }

    static qsizetype characterLength(const QString &text, qsizetype i)
    {
        return text.at(i).isHighSurrogate() && i + 1 < text.size()
                && text.at(i + 1).isLowSurrogate()
            ? 2
            : 1;
    }

private:
    static constexpr std::int8_t kUnknown = -1;
    bool ask(QStringView character) const
    {
        return pattern_->Search(character.toString()).has_value();
    }

    const std::unique_ptr<fw::RegEx> &pattern_;
    std::array<std::int8_t, 128> ascii_ {};
    QHash<QString, bool> other_;
};

// One application of the list: rows, punctuation and the yield point of the pass.
struct PronouncePass
{
    explicit PronouncePass(frmMain &window)
        : main(window)
        , rows(window.lstPronounce)
        , punctuation(window.regExPunctuationIncApos)
        , yield(window.loopYieldIntervalMs)
    { }

    // The end of one iteration: events may have changed the rows.
    void next()
    {
        if (yield())
            rows.reload();
    }

    frmMain &main;
    PronounceRows rows;
    PunctuationCharacters punctuation;
    YieldPoint yield;
};

// A word with punctuation, piece by piece: the letters between punctuation characters looked
// up, the punctuation kept as it is.
QString pronouncePunctuated(const QString &word, PronouncePass &pass)
{
    QString out;
    QString pending;
    for (qsizetype i = 0; i < word.size();) {
        const qsizetype length = PunctuationCharacters::characterLength(word, i);
        const QStringView character = QStringView(word).mid(i, length);
        if (pass.punctuation.isPunctuation(character)) {
            if (!pending.isEmpty()) {
                out += pass.rows.lookup(pending);
                pending.clear();
            }
            out += character;
        } else {
            pending += character;
        }
        i += length;
    }
    if (!pending.isEmpty())
        out += pass.rows.lookup(pending);
    return out;
}

VoiceTypes voiceTypeOf(const frmMain &window)
{
    if (!window.currentVoice)
        throw fw::NilObjectError(QStringLiteral("No voice is set"));
    return window.currentVoice->voiceType;
}

// The words of an already cleaned text replaced and joined again.
QString pronounceWords(const QString &cleaned, PronouncePass &pass)
{
    QString joined;
    joined.reserve(cleaned.size() + cleaned.size() / 8);
    qsizetype from = 0;
    bool first = true;
    for (;;) {
        const qsizetype space = cleaned.indexOf(QLatin1Char(' '), from);
        const qsizetype end = space < 0 ? cleaned.size() : space;
        const QString word = fw::trim(cleaned.mid(from, end - from));
        const QString spoken = pass.punctuation.isPunctuated(word) ? pronouncePunctuated(word, pass)
                                                                   : pass.rows.lookup(word);
        if (first) {
            joined = spoken;
            first = false;
        } else if (pass.main.chkPause.Value() && voiceTypeOf(pass.main) != VoiceTypes::Acapela) {
            // A colon makes the engine pause; an Acapela voice is given the option instead.
            if (!spoken.isEmpty())
                joined += QStringLiteral(": ") + spoken;
        } else {
            joined += QLatin1Char(' ') + spoken;  // an empty word keeps its space
        }
        pass.next();
        if (space < 0)
            break;
        from = space + 1;
    }
    return joined;
}

// A single Calculator key spoken by name; any other text as it is.
QString calculatorKey(const QString &text)
{
    const char *key = nullptr;
    if (text == QStringLiteral("/"))
        key = "App.strCalcDividedBy";
    else if (text == QStringLiteral("+"))
        key = "App.strCalcPlus";
    else if (text == QStringLiteral("-"))
        key = "App.strCalcMinus";
    else if (text == QStringLiteral("*"))
        key = "App.strCalcMultipliedBy";
    else if (text == QStringLiteral(".") || text == QStringLiteral(","))
        key = "App.strCalcDecimalPoint";
    return key ? InterfaceTexts::localisedText(key) : text;
}

bool calculatorInFront(const frmMain &window)
{
    return window.currentApplicationType == LectavoMod::CurrentApplications::Calculator;
}

}  // namespace

frmMain &PronunciationFacet::self()
{
    return static_cast<frmMain &>(*this);
}

QString PronunciationFacet::ApplyPronounce(const QString &text)
{
    QString result = text;
    fw::guard("frmMain.ApplyPronounce", [&] {
        if (calculatorInFront(self()) && segmentation::isOneCharacter(text)) {
            result = calculatorKey(text);
            return;
        }
        const QString cleaned = self().RemoveWordStyledText(text);
        result = cleaned;
        PronouncePass pass(self());
        result = self().RemoveWordStyledText(pronounceWords(cleaned, pass));
    });
    return result;
}

QString PronunciationFacet::ApplyPronounceToWordArray()
{
    QString accumulated;
    fw::guard("frmMain.ApplyPronounceToWordArray", [&] {
        if (!self().wordsToSpeak)
            throw fw::NilObjectError(QStringLiteral("There are no spoken units"));
        // The handles, not the list: an event at a yield point may replace the list.
        const WordItemList units = *self().wordsToSpeak;
        PronouncePass pass(self());
        for (const std::shared_ptr<WordItem> &unit : units) {
            const QString &t = unit->contentString;
            const QString spoken
                = calculatorInFront(self()) && segmentation::isOneCharacter(fw::trim(t))
                ? calculatorKey(t)
                : pronounceWords(self().RemoveWordStyledText(t), pass);
            unit->contentString = spoken;
            accumulated += self().RemoveWordStyledText(spoken) + QLatin1Char(' ');
            pass.next();
        }
        accumulated = fw::trim(accumulated);
    });
    return accumulated;
}
