// The Pages reading cursor: the word, paragraph and sentence positions of the front Pages
// document and the colouring of its words and sentences, all through the Pages library.
#include "bridges/HandlerLibraries.h"
#include "bridges/PagesPowerPointBridgeFacet.h"
#include "bridges/PagesReadingCursorFacet.h"
#include "checking/SpellingMod.h"
#include "core/GlobalMod.h"
#include "input/DeafKeyMonitor.h"
#include "input/InputFacet.h"
#include "platform/framework/Guard.h"
#include "platform/framework/Scheduler.h"
#include "platform/macos/SummaryMBS.h"
#include "reading/ReadingFacet.h"
#include "reading/SpeakingFacet.h"
#include "reading/TextHelpersFacet.h"

namespace {

using bridges::intArgument;
using bridges::libraryProperty;
using bridges::propertyInteger;

// Handlers hand their answer back through library properties, so this is read right after the call
// it belongs to, before another handler can replace strtext.
QString text(const macos::NSAppleScriptMBS *library)
{
    return libraryProperty(library, QStringLiteral("strtext"));
}

// Reads the three wordcol properties as they stand, so a handler that fills them, such as
// getwordcolour, has to run first.
fw::Color savedColour(const macos::NSAppleScriptMBS *library)
{
    return fw::Color::RGB(bridges::component8(library, QStringLiteral("wordcolred")),
        bridges::component8(library, QStringLiteral("wordcolgreen")),
        bridges::component8(library, QStringLiteral("wordcolblue")));
}

// The saved colour as the three 16-bit components a handler gives back.
std::vector<macos::NSAppleEventDescriptorMBS> components16(const fw::Color &c)
{
    // Multiplying by 257 spreads 0 to 255 over the full 16-bit range: 0 stays 0, 128 becomes 32896
    // and 255 becomes 65535. A factor of 256 would stop short of full intensity.
    return { intArgument(c.Red() * 257), intArgument(c.Green() * 257),
        intArgument(c.Blue() * 257) };
}

}  // namespace

// Has two paths. A lookup by word number only moves the word indices and fetches the text, while a
// lookup at the caret or at a character position reloads the whole cursor, including the counts,
// offsets and saved colour that the other methods rely on.
QString PagesReadingCursorFacet::PagesGetWord(std::int64_t index, bool byWordNumber)
{
    return fw::guard(
        "frmMain.PagesGetWord",
        [&] {
            macos::NSAppleScriptMBS *library = links.pagesPowerPointBridge.lectavoPagesScript.get();
            QString word;
            // An index of -1 goes to the caret path even when byWordNumber is true, which is how
            // PagesGetParagraphText refreshes the cursor.
            if (index != -1 && byWordNumber) {
                // The limit comes from the last full refresh and starts at 0, so word numbers find
                // nothing until a caret or position lookup has run. A number above it leaves the
                // cursor alone and gives an empty word.
                if (index <= pages_wordcount) {
                    pages_currentwordindex = index;
                    // Moving the start along with the current word makes a word trail begin here.
                    // The paragraph data, pages_currentword and the saved colour keep the values
                    // of the last full refresh.
                    pages_startwordindex = index;
                    bridges::callHandler(
                        library, QStringLiteral("getwordfromindex"), { intArgument(index) });
                    word = libraryProperty(library, QStringLiteral("wordtext"));
                }
            } else {
                // The library pastes a marker and presses keys at the caret: our own key
                // monitor must not take them for the user's typing, whatever happens.
                {
                    // Lives only for this inner block, which holds nothing but the handler call;
                    // the properties are read after it has ended.
                    const DeafKeyMonitor deaf(links.input.listenForKeyPresses);
                    bridges::callHandler(
                        library, QStringLiteral("getword"), { intArgument(index) });
                }
                // All of these values describe the one getword call above, so they are taken
                // before getalltext is run on the same library.
                pages_currentword = libraryProperty(library, QStringLiteral("wordtext"));
                pages_currentwordindex = propertyInteger(library, QStringLiteral("wordnumber"));
                pages_currentparagraphindex
                    = propertyInteger(library, QStringLiteral("paragraphnumber"));
                pages_wordcount = propertyInteger(library, QStringLiteral("wordcount"));
                pages_paragraphcount = propertyInteger(library, QStringLiteral("paracount"));
                pages_startcharindex = propertyInteger(library, QStringLiteral("charoffset"));
                pages_startparaindex = propertyInteger(library, QStringLiteral("paraoffset"));
                pages_paragraphtext = libraryProperty(library, QStringLiteral("paragraphtext"));
                pages_endofparagraphindex
                    = propertyInteger(library, QStringLiteral("endofparagraphindex"));
                // The colour the word has now, before any highlighting;
                // PagesHighlightCharacterRange and PagesHighlightNextWord hand it back to Pages
                // later.
                pages_originalwordcolour = savedColour(library);
                pages_startwordindex = pages_currentwordindex;
                word = pages_currentword;
                // The words of the body text as the context of a checked word takes them.
                bridges::callHandler(library, QStringLiteral("getalltext"), {});
                // Splitting keeps empty parts, so two blanks in a row produce an empty entry: "a",
                // blank, blank, "b" gives three entries. An empty text gives one empty entry, not
                // an empty list.
                const QStringList all
                    = libraryProperty(library, QStringLiteral("strtext")).split(u' ');
                pages_alltext.assign(all.begin(), all.end());
                // The callback may be unset, and calling an empty std::function throws, hence the
                // second test.
                if (SpellingMod::checkingAWord && pagesGiveFocusBack)
                    pagesGiveFocusBack();
            }
            // While a document is read the word goes back exactly as Pages gave it. In other
            // states it is reduced to plain text and its case is noted for the spelling check;
            // pages_currentword keeps the unreduced form.
            if (links.speaking.currentVoiceStatus != LectavoMod::VoiceStatus::ReadingDocument) {
                word = links.textHelpers.RemoveWordStyledText(word);
                SpellingMod::checkCapitalisedWord = links.textHelpers.GetCaseTypeFromWord(word)
                    != LectavoMod::CaseType::LowerCase;
            }
            return word;
        },
        QString());
}

// With a paragraph number the text is fetched whole from Pages; with a negative number the answer
// is cut from the paragraph text that PagesGetWord cached.
QString PagesReadingCursorFacet::PagesGetParagraphText(std::int64_t paragraph, bool refresh)
{
    return fw::guard(
        "frmMain.PagesGetParagraphText",
        [&] {
            if (paragraph >= 0) {
                macos::NSAppleScriptMBS *library
                    = links.pagesPowerPointBridge.lectavoPagesScript.get();
                bridges::callHandler(
                    library, QStringLiteral("getparagraph"), { intArgument(paragraph) });
                const QString result = libraryProperty(library, QStringLiteral("paragraphtext"));
                // Reading a numbered paragraph starts at its first character. The cached
                // pages_paragraphtext and pages_startparaindex are not touched here, so a later
                // request for the caret's paragraph needs refresh set.
                pages_startcharindex = propertyInteger(library, QStringLiteral("paraoffset"));
                pages_currentparagraphindex = paragraph;
                return result;
            }
            if (refresh)
                PagesGetWord(-1, true);
            // The caret's distance into the paragraph is taken off its length: a paragraph of 10
            // characters starting at 100 with the caret at 104 leaves 6, so the last 6 characters
            // are returned.
            const std::int64_t rest = std::int64_t(pages_paragraphtext.size())
                - (pages_startcharindex - pages_startparaindex);
            // A caret past its paragraph's end leaves nothing of it to read.
            return rest > 0 ? pages_paragraphtext.right(qsizetype(rest)) : QString();
        },
        QString());
}

// Positions come from adding up sentence lengths, so they match the document only while the
// sentences cover the text without gaps and start is the position of its first character.
void PagesReadingCursorFacet::PagesGetSentences(const QString &paragraphText, std::int64_t start)
{
    fw::guard("frmMain.PagesGetSentences", [&] {
        const macos::SummaryMBS summary(paragraphText);
        pages_sentencecount = summary.SentenceCount();
        pagesSentences.clear();
        std::int64_t position = start;
        for (std::int64_t i = 0; i < pages_sentencecount; ++i) {
            SentenceItem item;
            item.contentString = summary.SentenceAtIndex(i);
            item.startIndex = position;
            const std::int64_t end = position + std::int64_t(item.contentString.size());
            // Sentences before the last end on their own last character, and the last one ends one
            // past it. With start 10 and lengths 5 and 4, the ranges are 10 to 14 and 15 to 19.
            item.endIndex = i == pages_sentencecount - 1 ? end : end - 1;
            position = end;
            pagesSentences.push_back(item);
            GlobalMod::DebugPrint(QStringLiteral("frmMain.PagesGetSentences (%1) is \"%2\"")
                                      .arg(i)
                                      .arg(item.contentString));
            GlobalMod::DebugPrint(
                QStringLiteral("Start = %1, end = %2").arg(item.startIndex).arg(item.endIndex));
        }
        pages_currentsentenceindex = 0;
        // Makes the next PagesHighlightNextWord save the colour afresh instead of restoring a word
        // of the previous sentence.
        newSentence = true;
    });
}

// The word number goes to the library unchecked, and neither the cursor nor the saved colour
// changes; a caller that wants the old colour back reads it beforehand.
QString PagesReadingCursorFacet::PagesColourWord(std::int64_t word)
{
    return fw::guard(
        "frmMain.PagesColourWord",
        [&] {
            GlobalMod::DebugPrint(QStringLiteral("frmMain.PagesColourWord: %1").arg(word));
            macos::NSAppleScriptMBS *library = links.pagesPowerPointBridge.lectavoPagesScript.get();
            bridges::callHandler(library, QStringLiteral("colourword"), { intArgument(word) });
            return text(library);
        },
        QString());
}

QString PagesReadingCursorFacet::PagesColourWordRange(std::int64_t first, std::int64_t last)
{
    return fw::guard(
        "frmMain.PagesColourWordRange",
        [&] {
            GlobalMod::DebugPrint(
                QStringLiteral("frmMain.PagesColourWordRange: %1-%2").arg(first).arg(last));
            macos::NSAppleScriptMBS *library = links.pagesPowerPointBridge.lectavoPagesScript.get();
            bridges::callHandler(library, QStringLiteral("colourwordrange"),
                { intArgument(first), intArgument(last) });
            const QString result = text(library);
            GlobalMod::DebugPrint(
                QStringLiteral("frmMain.PagesColourWordRangecolourwordrange: ") + result);
            return result;
        },
        QString());
}

void PagesReadingCursorFacet::PagesHighlightCharacterRange(
    std::int64_t start, std::int64_t end, LectavoMod::HighlightColourOptions option)
{
    fw::guard("frmMain.PagesHighlightCharacterRange", [&] {
        using Option = LectavoMod::HighlightColourOptions;
        // Each handled option sets both pointers; any other value returns from the switch, so no
        // handler is called without a name.
        const char *handler = nullptr;
        const char *note = nullptr;
        switch (option) {
        case Option::Black:
            handler = "blackrange";
            note = "Colouring range black: ";
            break;
        case Option::OriginalWordColour:
            handler = "resetrange";
            note = "Resetting range colour: ";
            break;
        case Option::ReadingColour:
            handler = "colourrange";
            note = "Colouring range: ";
            break;
        default:
            return;
        }
        // Pages numbers characters from 1 and has no character 0: a range that starts at the
        // document's first character would otherwise colour nothing.
        std::vector<macos::NSAppleEventDescriptorMBS> arguments {
            intArgument(std::max<std::int64_t>(start, 1)), intArgument(end)
        };
        // Only resetrange takes a colour: its arguments are start, end, red, green and blue, in
        // that order.
        if (option == Option::OriginalWordColour) {
            for (const auto &c : components16(pages_originalwordcolour))
                arguments.push_back(c);
        }
        bridges::callHandler(links.pagesPowerPointBridge.lectavoPagesScript.get(),
            QLatin1String(handler), arguments);
        GlobalMod::DebugPrint(QLatin1String(note) + QStringLiteral("%1 to %2").arg(start).arg(end));
    });
}

// Colours the word at pages_currentwordindex in the way the highlight type asks and then steps the
// index. It reads newSentence but does not clear it, so that is left to the caller.
QString PagesReadingCursorFacet::PagesHighlightNextWord()
{
    return fw::guard(
        "frmMain.PagesHighlightNextWord",
        [&] {
            macos::NSAppleScriptMBS *library = links.pagesPowerPointBridge.lectavoPagesScript.get();
            if (newSentence) {
                bridges::callHandler(library, QStringLiteral("getwordcolour"),
                    { intArgument(pages_currentwordindex) });
                pages_originalwordcolour = savedColour(library);
                // The status is noted before events run, so that only a change from active to idle
                // counts as a stop; a call made while already idle carries on.
                const bool reading
                    = links.speaking.currentVoiceStatus != LectavoMod::VoiceStatus::Idle;
                fw::doEvents();
                // A Stop that ran meanwhile has given the document back: no word is coloured.
                if (reading && links.speaking.currentVoiceStatus == LectavoMod::VoiceStatus::Idle)
                    return QString();
            }
            QString word;
            switch (links.reading.highlightType) {
            case LectavoMod::HighlightTypes::Word:
                if (newSentence) {
                    word = PagesColourWord(pages_currentwordindex);
                } else {
                    // The word about to be coloured keeps its own colour for the next step,
                    // which gives it back; a word of another colour than the sentence's first
                    // one would otherwise take that one.
                    bridges::callHandler(library, QStringLiteral("getwordcolour"),
                        { intArgument(pages_currentwordindex) });
                    // Read before the highlight handler runs, because afterwards the word would
                    // show the reading colour. If word 1 was red and word 2 is blue, this step
                    // gives red back to word 1 and keeps blue for the step after.
                    const auto own = savedColour(library);
                    std::vector<macos::NSAppleEventDescriptorMBS> arguments { intArgument(
                        pages_currentwordindex) };
                    for (const auto &c : components16(pages_originalwordcolour))
                        arguments.push_back(c);
                    bridges::callHandler(
                        library, QStringLiteral("highlightwordandunhighlightprevious"), arguments);
                    word = text(library);
                    pages_originalwordcolour = own;
                }
                break;
            case LectavoMod::HighlightTypes::WordTrail:
                // The whole stretch is coloured again at each step, such as words 3 to 5 when
                // reading began at 3, and no earlier word is given its colour back.
                word = PagesColourWordRange(pages_startwordindex, pages_currentwordindex);
                break;
            default:
                break;
            }
            // The index moves on even when the highlight type colours nothing; the early return
            // after a stop is the one path that leaves it in place.
            ++pages_currentwordindex;
            GlobalMod::DebugPrint(QStringLiteral("Pages highlight word: ") + word);
            return word;
        },
        QString());
}
