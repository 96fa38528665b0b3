// The quicker ways the segmentation answers what it used to work out in full: each is held
// against the full answer. The patterns' quicker answers against the pattern's own search (over
// characters and texts chosen to reach every way out: class members and not, the characters a
// pattern needs, surrogate pairs and lone surrogates), also after a pattern changes; the list
// separator's cut against QString::split; the pronunciation rows' one-character words against the
// text comparison, also when an event changes the rows halfway through a split; and the yield
// point that reads the clock less often while iterations are quick.
#include "app/reading/SegmentationFixture.h"
#include "mainwindow/LayoutSpeech.h"
#include "platform/framework/RegEx.h"
#include "reading/ReadingFacet.h"
#include "reading/SegmentationFacet.h"
#include "reading/WordPatternsFacet.h"

#include <QObject>

#include <functional>
#include <random>

namespace {

using LectavoMod::CurrentApplications;
using LectavoMod::HighlightTypes;
using segtest::SegmentationTest;
using Pattern = std::unique_ptr<fw::RegEx> WordPatternsFacet::*;

const Pattern kPatterns[] = { &WordPatternsFacet::regExPunctuation,
    &WordPatternsFacet::regExPunctuationIncApos, &WordPatternsFacet::regExCharNum,
    &WordPatternsFacet::regExPunctNoNumbers, &WordPatternsFacet::regExNumber,
    &WordPatternsFacet::regExNumberDashNumber, &WordPatternsFacet::regExLetterDashLetter,
    &WordPatternsFacet::regExTextDashText, &WordPatternsFacet::regExDate };

// Texts of up to six characters drawn from characters each pattern treats differently.
QStringList mixedTexts(int count)
{
    const QString alphabet = QString::fromUtf8("aZé9'^_-/–—. ,:&\t\r\nßŸÿΩωⅠⓐ中") + QChar(0x212A)
        + QChar(0x0130) + QChar(0x017F);
    const QString pair = QString::fromUcs4(U"\U0001D400");  // a letter outside the plane
    std::mt19937 random(42);
    std::uniform_int_distribution<int> length(0, 6);
    std::uniform_int_distribution<int> pick(0, int(alphabet.size()) + 2);
    QStringList texts;
    for (int n = 0; n < count; ++n) {
        QString text;
        for (int k = length(random); k > 0; --k) {
            const int p = pick(random);
            if (p < alphabet.size())
                text += alphabet.at(p);
            else if (p == alphabet.size())
                text += pair;
            else if (p == alphabet.size() + 1)
                text += QChar(0xD835);  // a lone high surrogate
            else
                text += QChar(0xDC00);  // a lone low surrogate
        }
        texts << text;
    }
    return texts;
}

class SegmentationShortcutsTest : public SegmentationTest
{
protected:
    // Every text, and every character of the first planes alone, answered as the pattern does.
    void expectAnswersOfPatterns(const QStringList &texts)
    {
        for (const Pattern p : kPatterns) {
            const std::unique_ptr<fw::RegEx> &pattern = facets::wordPatterns(main()).*p;
            SCOPED_TRACE(pattern->SearchPattern().toStdString());
            for (char32_t c = 0; c < 0x3000; ++c) {
                const QString one = QString::fromUcs4(&c, 1);
                ASSERT_EQ(facets::wordPatterns(main()).patternFinds(pattern, one),
                    pattern->Search(one).has_value())
                    << "U+" << std::hex << std::uint32_t(c);
            }
            for (const QString &text : texts) {
                ASSERT_EQ(facets::wordPatterns(main()).patternFinds(pattern, text),
                    pattern->Search(text).has_value())
                    << text.toStdString();
            }
        }
    }
};

TEST_F(SegmentationShortcutsTest, EveryPatternAnswersAsItsOwnSearchDoes)
{
    expectAnswersOfPatterns(mixedTexts(4000));
}

TEST_F(SegmentationShortcutsTest, APatternThatChangesIsAnsweredByItsNewText)
{
    const std::unique_ptr<fw::RegEx> &number = facets::wordPatterns(main()).regExNumber;
    ASSERT_TRUE(facets::wordPatterns(main()).patternFinds(number, QStringLiteral("b1")));
    number->setSearchPattern(QStringLiteral("[a]+"));
    EXPECT_FALSE(facets::wordPatterns(main()).patternFinds(number, QStringLiteral("b1")));
    EXPECT_TRUE(facets::wordPatterns(main()).patternFinds(number, QStringLiteral("bA")));
    number->Options.CaseSensitive = true;
    EXPECT_FALSE(facets::wordPatterns(main()).patternFinds(number, QStringLiteral("bA")));

    // Its own text, with letter case now mattering: the answers kept before are not used. The
    // capital sharp s is a letter of the class only without regard to letter case.
    const std::unique_ptr<fw::RegEx> &letters = facets::wordPatterns(main()).regExCharNum;
    const QString capitalSharpS(QChar(0x1E9E));
    ASSERT_TRUE(facets::wordPatterns(main()).patternFinds(letters, capitalSharpS));
    letters->Options.CaseSensitive = true;
    ASSERT_FALSE(letters->Search(capitalSharpS).has_value());
    EXPECT_FALSE(facets::wordPatterns(main()).patternFinds(letters, capitalSharpS));

    // A pattern object put in place of another is answered by what it is.
    facets::wordPatterns(main()).regExDate = std::make_unique<fw::RegEx>();
    facets::wordPatterns(main()).regExDate->setSearchPattern(QStringLiteral("x"));
    EXPECT_TRUE(facets::wordPatterns(main()).patternFinds(
        facets::wordPatterns(main()).regExDate, QStringLiteral("x")));
}

TEST_F(SegmentationShortcutsTest, TheListSeparatorCutsAsSplitDoes)
{
    const QString s = segmentation::kListSeparator;
    QStringList texts = { QString(), s, s + s, QStringLiteral("a") + s + QStringLiteral("b"),
        QStringLiteral("a   |*|") + s, QStringLiteral("|*|   ") + s + QStringLiteral("|"),
        QStringLiteral("a|b") + s + QStringLiteral("c|*|d"), s + QStringLiteral("end"),
        QStringLiteral("start") + s, QStringLiteral("   |*|  "),
        QStringLiteral("x   |*|   |*|   y"), QStringLiteral("|||") };
    // Random texts of spaces, bars, stars and letters find every overlap of the separator.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> length(0, 40);
    std::uniform_int_distribution<int> pick(0, 3);
    for (int n = 0; n < 3000; ++n) {
        QString text;
        for (int k = length(random); k > 0; --k)
            text += QStringLiteral(" |*a").at(pick(random));
        texts << text;
    }
    for (const QString &text : texts) {
        ASSERT_EQ(segmentation::splitAtListSeparator(text),
            text.split(s, Qt::KeepEmptyParts, Qt::CaseSensitive))
            << '"' << text.toStdString() << '"';
    }
}

class ListedSymbolsTest : public SegmentationTest
{
protected:
    void SetUp() override
    {
        SegmentationTest::SetUp();
        setFront(CurrentApplications::Word);
        facets::reading(main()).highlightType = HighlightTypes::Word;
    }
    // The unit of the symbol between "50" and "off": 1 when a row lists it, else 0.
    std::int64_t symbolCount(const QString &symbol)
    {
        const WordItemList units = wordUnits(
            { QStringLiteral("50"), symbol + u' ', QStringLiteral("off") }, VoiceTypes::System);
        return units.size() == 3 ? units[1]->highlightWordCount : -1;
    }
};

TEST_F(ListedSymbolsTest, ARowListsASymbolExactlyWhenTheTextComparisonFindsThemEqual)
{
    const QString deseretCapital = QString::fromUcs4(U"\U00010400");
    const QString deseretSmall = QString::fromUcs4(U"\U00010428");
    const QStringList rows = { QStringLiteral("Ω"), QStringLiteral("Ⅰ"), QStringLiteral("ⓐ"),
        deseretCapital, QStringLiteral("%%"), QStringLiteral(" #") };
    const QStringList symbols = { QStringLiteral("Ω"), QStringLiteral("ω"), QString(QChar(0x2126)),
        QStringLiteral("ⅰ"), QStringLiteral("Ⓐ"), deseretSmall, deseretCapital, QStringLiteral("%"),
        QStringLiteral("#"), QStringLiteral("§") };
    for (const QString &row : rows)
        addPronunciation(row, QStringLiteral("spoken"));
    for (const QString &symbol : symbols) {
        SCOPED_TRACE(symbol.toStdString());
        bool listed = false;
        for (const QString &row : rows)
            listed = listed || fw::textEquals(row, symbol);
        EXPECT_EQ(symbolCount(symbol), listed ? 1 : 0);
    }
    // The comparison the rows are held to: case variants are equal, longer words never.
    EXPECT_EQ(symbolCount(QStringLiteral("ω")), 1);
    EXPECT_EQ(symbolCount(deseretSmall), 1);
    EXPECT_EQ(symbolCount(QStringLiteral("%")), 0);
}

TEST_F(ListedSymbolsTest, RowsThatAnEventChangesHalfwayAreReadAgain)
{
    facets::segmentation(main()).loopYieldIntervalMs
        = 0;  // events run after every word and every unit
    addPronunciation(QStringLiteral("#"), QStringLiteral("hash"));
    // Six words: the maths step lets events run six times, then the units once each, so the
    // eighth run comes after the first "% " unit, which has read the rows. Each run takes one
    // round of Qt's queued calls.
    QObject context;
    int runs = 0;
    std::function<void()> tick = [&] {
        if (++runs < 8) {
            QMetaObject::invokeMethod(&context, tick, Qt::QueuedConnection);
            return;
        }
        facets::speechControls(main()).lstPronounce.RemoveAllRows();
        addPronunciation(QStringLiteral("%"), QStringLiteral("percent"));
    };
    QMetaObject::invokeMethod(&context, tick, Qt::QueuedConnection);
    const WordItemList units
        = wordUnits({ QStringLiteral("50"), QStringLiteral("% "), QStringLiteral("50"),
                        QStringLiteral("% "), QStringLiteral("50"), QStringLiteral("# ") },
            VoiceTypes::System);
    ASSERT_EQ(runs, 8);
    EXPECT_EQ(segtest::highlightCounts(units), (std::vector<std::int64_t> { 1, 0, 1, 1, 1, 0 }));
}

TEST_F(ListedSymbolsTest, TypographicDashesAreDashesOnceMadePlainAndOtherSymbolsAreNot)
{
    // Between two numbers a dash makes the first number no word of its own for the system
    // voice; a dash that Word writes typographically counts as one, as it did.
    struct DashCase
    {
        QString between;
        std::vector<std::int64_t> highlight;
    };
    const DashCase cases[] = {
        { QStringLiteral("–"), { 0, 0, 1 } }, { QStringLiteral("—"), { 0, 0, 1 } },
        { QStringLiteral("¬–"), { 0, 0, 1 } }, { QStringLiteral("+"), { 1, 0, 1 } },
        { QStringLiteral("‐"), { 1, 0, 1 } },  // a hyphen that is not made plain
    };
    for (const DashCase &c : cases) {
        SCOPED_TRACE(c.between.toStdString());
        const WordItemList units = wordUnits(
            { QStringLiteral("1990"), c.between, QStringLiteral("2000") }, VoiceTypes::System);
        EXPECT_EQ(segtest::highlightCounts(units), c.highlight);
    }
}

TEST_F(SegmentationShortcutsTest, AfterQuickIterationsEventsStillRunSoonAfterTheInterval)
{
    // 300 quick words, then one whose formula takes the whole interval: the loop reads the clock
    // less often while nothing moved, but runs the events within eight words of that one.
    int converted = 0;
    MathsMod::state().spokenForm = [&](const QString &, bool) {
        if (++converted == 301)
            clock().sleep(facets::segmentation(main()).loopYieldIntervalMs);
        return QStringLiteral("x");
    };
    int convertedWhenTheEventRan = -1;
    fw::post([&] {
        convertedWhenTheEventRan = converted;
    });
    QStringList words;
    for (int i = 0; i < 400; ++i)
        words.append(QStringLiteral("x~latex"));
    setFront(CurrentApplications::Pages);
    EXPECT_EQ(split(words.join(u' ')).size(), 400u);
    EXPECT_GE(convertedWhenTheEventRan, 301);
    EXPECT_LE(convertedWhenTheEventRan, 301 + 8);
}

}  // namespace
