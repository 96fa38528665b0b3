// The word-splitting patterns: their texts, compiled once at start-up, and their quicker
// answers, which hold only while a loop over units runs with nothing else changing them.
#include "platform/framework/Error.h"
#include "reading/WordPatternsFacet.h"
#include "reading/YieldPoint.h"

#include <QString>

namespace {

// The accented letters the patterns accept as letters of a word, in their order.
const QString kAccented
    = QString::fromUtf8("ÀÈÌÒÙàèìòùÁÉÍÓÚÝáéíóúýÂÊÎÔÛâêîôûÃÑÕãñõÄËÏÖÜŸäëïöüÿçÇŒœßØøÅåÆæÞþÐð");

using Shortcut = WordPatternShortcut::Kind;

struct PatternText
{
    std::unique_ptr<fw::RegEx> WordPatternsFacet::*property;
    QString text;
    // What a search of it needs, so that most words are answered without running it.
    Shortcut shortcut = Shortcut::Search;
    QString needs = {};  // NeedsOneOf: characters without another letter case
};

// The patterns in the order they are compiled.
std::vector<PatternText> patternTexts()
{
    const QString letters = QStringLiteral("a-zA-Z") + kAccented;
    const QString alphanumerics = QStringLiteral("a-zA-Z0-9") + kAccented;
    const QString hyphen = QStringLiteral("-");
    return {
        { &WordPatternsFacet::regExPunctuation, QStringLiteral("[^'^\\w^") + kAccented + u']',
            Shortcut::OneCharacterClass },
        { &WordPatternsFacet::regExPunctuationIncApos, QStringLiteral("[^\\w^") + kAccented + u']',
            Shortcut::OneCharacterClass },
        { &WordPatternsFacet::regExCharNum, QStringLiteral("[0-9'\\w") + kAccented + u"]+",
            Shortcut::OneCharacterClass },
        { &WordPatternsFacet::regExPunctNoNumbers,
            QStringLiteral("[^0-9^'^\\w^") + kAccented + u"]+", Shortcut::OneCharacterClass },
        { &WordPatternsFacet::regExNumber, QStringLiteral("[0-9]+"), Shortcut::OneCharacterClass },
        { &WordPatternsFacet::regExNumberDashNumber, QStringLiteral("[0-9]+-[0-9]+"),
            Shortcut::NeedsOneOf, hyphen },
        { &WordPatternsFacet::regExLetterDashLetter, u'[' + letters + u"]+-[" + letters + u"]+",
            Shortcut::NeedsOneOf, hyphen },
        { &WordPatternsFacet::regExTextDashText,
            u'[' + alphanumerics + u"]+-[" + alphanumerics + u"]+", Shortcut::NeedsOneOf, hyphen },
        { &WordPatternsFacet::regExDate, QStringLiteral("\\d+[/-]\\d+[/-]\\d+"),
            Shortcut::NeedsOneOf, QStringLiteral("/-") },
    };
}

}  // namespace

void WordPatternsFacet::CompileWordPatterns()
{
    shortcuts_.clear();
    for (const PatternText &p : patternTexts()) {
        auto regex = std::make_unique<fw::RegEx>();
        regex->setSearchPattern(p.text);
        this->*p.property = std::move(regex);
        shortcuts_.emplace_back(
            &(this->*p.property), WordPatternShortcut(p.text, p.shortcut, p.needs));
    }
}

bool WordPatternsFacet::found(const std::unique_ptr<fw::RegEx> &pattern, QStringView text) const
{
    if (!pattern)
        throw fw::NilObjectError(QStringLiteral("A word-splitting pattern is not compiled"));
    // Inside a loop over units only its yield points run other code that could change the
    // patterns: their texts need comparing once per loop and after each pump.
    const std::int64_t unchangedSince
        = unitLoopYield_ ? (unitLoopSerial_ << 32) + unitLoopYield_->pumps() : -1;
    for (auto &[property, shortcut] : shortcuts_) {
        if (property == &pattern)
            return shortcut.found(*pattern, text, unchangedSince);
    }
    return pattern->Search(text.toString()).has_value();
}

WordPatternsFacet::UnitLoop::UnitLoop(const WordPatternsFacet &facet, const YieldPoint &yield)
    : facet_(facet)
    , outer_(facet.unitLoopYield_)
{
    facet_.unitLoopYield_ = &yield;
    ++facet_.unitLoopSerial_;
}

WordPatternsFacet::UnitLoop::~UnitLoop()
{
    // A loop that a pump inside another ran has ended: the outer loop compares again.
    facet_.unitLoopYield_ = outer_;
    ++facet_.unitLoopSerial_;
}
