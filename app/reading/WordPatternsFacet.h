// The word-splitting patterns the split and its helpers ask: compiled once at start-up, and
// answered quickly where a pattern allows while a loop over units runs. Methods of the main
// window, main thread only.
#pragma once

#include "platform/framework/RegEx.h"
#include "reading/WordPatternShortcut.h"

#include <QStringView>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class frmMain;
class YieldPoint;

class WordPatternsFacet
{
public:
    // The word-splitting patterns: empty until CompileWordPatterns, then the same objects for
    // the program's life. They are only ever asked whether a search finds a match.
    std::unique_ptr<fw::RegEx> regExPunctuation;
    std::unique_ptr<fw::RegEx> regExPunctuationIncApos;
    std::unique_ptr<fw::RegEx> regExCharNum;
    std::unique_ptr<fw::RegEx> regExPunctNoNumbers;
    std::unique_ptr<fw::RegEx> regExNumber;
    std::unique_ptr<fw::RegEx> regExNumberDashNumber;
    std::unique_ptr<fw::RegEx> regExLetterDashLetter;
    std::unique_ptr<fw::RegEx> regExTextDashText;
    std::unique_ptr<fw::RegEx> regExDate;
    // Amounts of money; nothing compiles or uses it yet.
    std::unique_ptr<fw::RegEx> regExCurrency;
    // The start-up step that compiles the nine patterns, in order, each into a new object. A
    // failure raises; the patterns set before it keep their objects, the others stay empty.
    void CompileWordPatterns();
    // Whether a search of one of them finds a match in text, as the split asks it: the
    // pattern's own answer, given quickly where the pattern allows (WordPatternShortcut).
    // Raises for a pattern not compiled.
    bool patternFinds(const std::unique_ptr<fw::RegEx> &pattern, QStringView text) const
    {
        return found(pattern, text);
    }

    // The loop over units that runs now (its yield point), for the quicker answers: from its
    // start to its end nothing but its yield points' events can change the patterns.
    class UnitLoop
    {
    public:
        UnitLoop(const WordPatternsFacet &facet, const YieldPoint &yield);
        ~UnitLoop();
        UnitLoop(const UnitLoop &) = delete;
        UnitLoop &operator=(const UnitLoop &) = delete;

    private:
        const WordPatternsFacet &facet_;
        const YieldPoint *outer_;
    };

protected:
    WordPatternsFacet() = default;
    ~WordPatternsFacet() = default;

private:
    // Whether a search of pattern finds a match in text; raises for a pattern not compiled.
    bool found(const std::unique_ptr<fw::RegEx> &pattern, QStringView text) const;
    mutable const YieldPoint *unitLoopYield_ = nullptr;
    mutable std::int64_t unitLoopSerial_ = 0;  // counts the starts and ends of such loops
    // The quicker answers of the compiled patterns, by the property that holds each.
    mutable std::vector<std::pair<const std::unique_ptr<fw::RegEx> *, WordPatternShortcut>>
        shortcuts_;
};

namespace facets {
// The WordPatternsFacet of the one main window, or of w (for code outside the facets).
WordPatternsFacet &wordPatterns();
WordPatternsFacet &wordPatterns(frmMain &w);
const WordPatternsFacet &wordPatterns(const frmMain &w);
}  // namespace facets
