// Applying the pronunciation list to text about to be spoken. The rows are taken from
// lstPronounce when a pass starts and again after every yield point at which events ran, so
// a lookup always sees the rows as they stand at that moment; a hash of them keeps a long
// text from scanning the whole list for every word.
#include "core/AppTexts.h"
#include "input/InputFacet.h"
#include "mainwindow/LayoutSpeech.h"
#include "platform/framework/Error.h"
#include "platform/framework/Guard.h"
#include "platform/framework/RegEx.h"
#include "platform/framework/Text.h"
#include "reading/PronunciationFacet.h"
#include "reading/ReadingFacet.h"
#include "reading/SegmentationFacet.h"
#include "reading/SegmentationText.h"
#include "reading/TextHelpersFacet.h"
#include "reading/VoiceSelectionFacet.h"
#include "reading/WordPatternsFacet.h"
#include "reading/YieldPoint.h"

#include <array>
#include <span>
#include <unordered_map>

namespace {

// FNV-1a over the UTF-16 units: look-up keys are short words, for which this is several times
// quicker than Qt's own string hash.
struct KeyHash
{
    std::size_t operator()(const QString &key) const noexcept
    {
        std::uint64_t h = 14695981039346656037ULL;
        for (const QChar c : key) {
            h ^= c.unicode();
            h *= 1099511628211ULL;
        }
        return std::size_t(h);
    }
};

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
            byWord_.insert_or_assign(
                segmentation::caseFoldKey(list_.CellTextAt(r, 0)), std::move(pronunciation));
        }
    }

    bool empty() const { return byWord_.empty(); }

    // The new pronunciation of text, or nullptr when no row names it.
    const QString *find(QStringView text) const
    {
        if (byWord_.empty())
            return nullptr;
        segmentation::caseFoldKey(text, key_);
        const auto it = byWord_.find(key_);
        return it == byWord_.end() ? nullptr : &it->second;
    }

    // Appends text's new pronunciation, or text itself.
    void appendLookup(QString &out, QStringView text) const
    {
        const QString *pronunciation = find(text);
        if (pronunciation)
            out += *pronunciation;
        else
            out += text;
    }

private:
    const fw::DesktopListBox &list_;
    std::unordered_map<QString, QString, KeyHash> byWord_;
    mutable QString key_;  // reused by every look-up
};

// Whether one character is a punctuation character: the pattern's own answer, asked once per
// character and pass. The pattern is one character class, so a text holds a match exactly when
// one of its characters is one.
class PunctuationCharacters
{
public:
    // pattern is the property itself, read at every question.
    explicit PunctuationCharacters(const std::unique_ptr<fw::RegEx> &pattern)
        : pattern_(pattern)
    {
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
        const char32_t key = character.size() == 2
            ? QChar::surrogateToUcs4(character.at(0), character.at(1))
            : char32_t(character.at(0).unicode());
        const auto it = other_.find(key);
        if (it != other_.end())
            return it->second;
        const bool answer = ask(character);
        other_.emplace(key, answer);
        return answer;
    }

    // A word of two or more characters that holds a punctuation character.
    bool isPunctuated(QStringView word)
    {
        if (segmentation::characterCount(word) < 2)
            return false;
        for (qsizetype i = 0; i < word.size(); i += characterLength(word, i)) {
            if (isPunctuation(word.mid(i, characterLength(word, i))))
                return true;
        }
        return false;
    }

    static qsizetype characterLength(QStringView text, qsizetype i)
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
        if (!pattern_)
            throw fw::NilObjectError(QStringLiteral("A word-splitting pattern is not compiled"));
        return pattern_->Search(character.toString()).has_value();
    }

    const std::unique_ptr<fw::RegEx> &pattern_;
    std::array<std::int8_t, 128> ascii_ {};
    std::unordered_map<char32_t, bool> other_;
};

// One application of the list: rows, punctuation and the yield point of the pass.
struct PronouncePass
{
    explicit PronouncePass(frmMain &window)
        : main(window)
        , rows(facets::speechControls(window).lstPronounce)
        , punctuation(facets::wordPatterns(window).regExPunctuationIncApos)
        , yield(facets::segmentation(window).loopYieldIntervalMs)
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

// The length of the character that ends at `end` (one UTF-16 unit, or a surrogate pair).
qsizetype characterLengthBefore(QStringView text, qsizetype end)
{
    return end >= 2 && text.at(end - 1).isLowSurrogate() && text.at(end - 2).isHighSurrogate() ? 2
                                                                                               : 1;
}

// Appends a row whose own text holds punctuation ("t.ex.", "e.g."), matched as written: the
// word whole, or without the punctuation before or after it that the row does not hold (the
// comma after "t.ex.,", the bracket before "(e.g."). False when no such row names it.
bool appendPunctuatedRow(QString &out, QStringView word, PronouncePass &pass)
{
    qsizetype lead = 0;
    while (lead < word.size()) {
        const qsizetype length = PunctuationCharacters::characterLength(word, lead);
        if (!pass.punctuation.isPunctuation(word.mid(lead, length)))
            break;
        lead += length;
    }
    const qsizetype starts[] = { 0, lead };
    for (const qsizetype from : std::span(starts).first(lead > 0 ? 2 : 1)) {
        const QStringView rest = word.mid(from);
        for (qsizetype end = rest.size(); end > 0;) {
            const QStringView candidate = rest.left(end);
            // A candidate without punctuation is the pieces' own look-up.
            if (!pass.punctuation.isPunctuated(candidate))
                break;
            if (const QString *pronunciation = pass.rows.find(candidate)) {
                out += word.left(from);
                out += *pronunciation;
                out += rest.mid(end);
                return true;
            }
            const qsizetype length = characterLengthBefore(rest, end);
            if (!pass.punctuation.isPunctuation(rest.mid(end - length, length)))
                break;
            end -= length;
        }
    }
    return false;
}

// Appends a word with punctuation: a row that holds the word's punctuation as written, or
// else piece by piece, the letters between punctuation characters looked up and the
// punctuation kept as it is.
void appendPunctuated(QString &out, QStringView word, PronouncePass &pass)
{
    if (appendPunctuatedRow(out, word, pass))
        return;
    qsizetype pending = 0;  // where the letters not yet looked up begin
    for (qsizetype i = 0; i < word.size();) {
        const qsizetype length = PunctuationCharacters::characterLength(word, i);
        const QStringView character = word.mid(i, length);
        if (pass.punctuation.isPunctuation(character)) {
            if (i > pending)
                pass.rows.appendLookup(out, word.mid(pending, i - pending));
            out += character;
            pending = i + length;
        }
        i += length;
    }
    if (word.size() > pending)
        pass.rows.appendLookup(out, word.mid(pending));
}

VoiceTypes voiceTypeOf(const frmMain &window)
{
    if (!facets::voiceSelection(window).currentVoice)
        throw fw::NilObjectError(QStringLiteral("No voice is set"));
    return facets::voiceSelection(window).currentVoice->voiceType;
}

// The words of an already cleaned text replaced and joined again.
QString pronounceWords(const QString &cleaned, PronouncePass &pass)
{
    QString joined;
    joined.reserve(cleaned.size() + cleaned.size() / 8);
    QString spoken;
    qsizetype from = 0;
    bool first = true;
    for (;;) {
        const qsizetype space = cleaned.indexOf(QLatin1Char(' '), from);
        const qsizetype end = space < 0 ? cleaned.size() : space;
        const QStringView word = QStringView(cleaned).mid(from, end - from).trimmed();
        spoken.resize(0);
        // Without rows a word is spoken as it is, its pieces between punctuation too: the
        // punctuation pattern, asked for each character, is not asked.
        if (!pass.rows.empty() && pass.punctuation.isPunctuated(word))
            appendPunctuated(spoken, word, pass);
        else
            pass.rows.appendLookup(spoken, word);
        if (first) {
            joined += spoken;
            first = false;
        } else if (facets::speechControls(pass.main).chkPause.Value()
            && voiceTypeOf(pass.main) != VoiceTypes::Acapela) {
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
    if (text == QStringLiteral("/"))
        return AppTexts::strCalcDividedBy();
    if (text == QStringLiteral("+"))
        return AppTexts::strCalcPlus();
    if (text == QStringLiteral("-"))
        return AppTexts::strCalcMinus();
    if (text == QStringLiteral("*"))
        return AppTexts::strCalcMultipliedBy();
    if (text == QStringLiteral(".") || text == QStringLiteral(","))
        return AppTexts::strCalcDecimalPoint();
    return text;
}

bool calculatorInFront(const frmMain &window)
{
    return facets::input(window).currentApplicationType
        == LectavoMod::CurrentApplications::Calculator;
}

}  // namespace

QString PronunciationFacet::ApplyPronounce(const QString &text)
{
    QString result = text;
    fw::guard("frmMain.ApplyPronounce", [&] {
        if (calculatorInFront(self()) && segmentation::isOneCharacter(text)) {
            result = calculatorKey(text);
            return;
        }
        const QString cleaned = links.textHelpers.RemoveWordStyledText(text);
        result = cleaned;
        PronouncePass pass(self());
        result = links.textHelpers.RemoveWordStyledText(pronounceWords(cleaned, pass));
    });
    return result;
}

QString PronunciationFacet::ApplyPronounceToWordArray()
{
    QString accumulated;
    fw::guard("frmMain.ApplyPronounceToWordArray", [&] {
        if (!links.reading.wordsToSpeak)
            throw fw::NilObjectError(QStringLiteral("There are no spoken units"));
        // The handles, not the list: an event at a yield point may replace the list.
        const WordItemList units = *links.reading.wordsToSpeak;
        PronouncePass pass(self());
        for (const std::shared_ptr<WordItem> &unit : units) {
            const QString &t = unit->contentString;
            const QString spoken
                = calculatorInFront(self()) && segmentation::isOneCharacter(fw::trim(t))
                ? calculatorKey(t)
                : pronounceWords(links.textHelpers.RemoveWordStyledText(t), pass);
            unit->contentString = spoken;
            accumulated += links.textHelpers.RemoveWordStyledText(spoken) + QLatin1Char(' ');
            pass.next();
        }
        accumulated = fw::trim(accumulated);
    });
    return accumulated;
}
