// The Pages handler library's source: 450 lines with the homophone handler, 440 without.
// Text is cleaned in the script itself rather than through the shell, so no document text
// reaches a command line; double spaces are closed up where they stand, so the body text's
// styling survives; the caret probe undoes its paste only when the marker went in, and gives
// the clipboard back on every road. Focus mode gives the body text its own colours back.
#include "bridges/HandlerLibraries.h"

namespace bridges {

namespace {

// Builds the Pages script line by line: handler() wraps a body in the common try and tell lines,
// and operator() writes single lines where a handler needs another shape. In the finished script
// the handlers leave their results in top-level properties, which outlast the call. Those that
// need the caret or the selection work Pages through keystrokes and the clipboard, then count
// words with trimOutPunct and theSplit. Colours have an order of calls: greydocument or
// keepdocumentcolours stores them, and a later blackdocument gives them back and empties the
// store.
class Source
{
public:
    void operator()(int depth, const QString &line)
    {
        lines.append(QString(depth * 2, QLatin1Char(' ')) + line);
    }
    // A handler whose whole body is a try block inside "tell application "Pages"" and, with
    // document, "tell front document".
    void handler(const QString &signature, const QStringList &body, bool document = true)
    {
        // The closing line takes the bare name: "setfont(inputstring)" opens with its whole
        // signature and closes as "end setfont".
        const QString name = signature.left(signature.indexOf(QLatin1Char('(')));
        (*this)(0, QStringLiteral("on ") + signature);
        (*this)(1, QStringLiteral("try"));
        (*this)(2, QStringLiteral("tell application \"Pages\""));
        // The depth follows the innermost tell; a body that nests further brings its own leading
        // blanks.
        const int d = document ? 4 : 3;
        if (document)
            (*this)(3, QStringLiteral("tell front document"));
        // The try around the body has no error branch, so a line that fails ends the handler
        // quietly: the lines after it are skipped, and properties set before it keep their new
        // values.
        for (const QString &b : body)
            (*this)(d, b);
        if (document)
            (*this)(3, QStringLiteral("end tell"));
        (*this)(2, QStringLiteral("end tell"));
        (*this)(1, QStringLiteral("end try"));
        (*this)(0, QStringLiteral("end ") + name);
    }
    QStringList lines;
};

}  // namespace

// The colours enter the source as literals, so a changed colour reaches Pages only through a newly
// generated and compiled script. A readingColour of 0x0000FF, for instance, is written as {0, 0,
// 65535}.
QStringList pagesLibrarySource(const PagesLibrarySettings &s)
{
    Source l;
    const QString reading = colourList16(s.readingColour);
    // A handler that sets one of these names writes the property, unless a parameter of the same
    // name hides it. Names not listed here, such as counter or cleantext in getword, are local and
    // gone after the call, so a result that the program is to read needs its entry here.
    const char *const properties[][2] = { { "strtext", "\"\"" }, { "inputstring", "\"\"" },
        { "inputstart", "\"\"" }, { "inputend", "\"\"" }, { "wordcol", "\"\"" },
        { "wordcolred", "0" }, { "wordcolgreen", "0" }, { "wordcolblue", "0" },
        { "wordnumber", "0" }, { "paragraphnumber", "0" }, { "wordtext", "\"\"" },
        { "paragraphtext", "\"\"" }, { "charoffset", "0" }, { "paraoffset", "0" },
        { "wordcount", "0" }, { "paracount", "0" }, { "endofparagraphindex", "0" },
        { "textisselected", "false" }, { "textbeforecaret", "\"\"" },
        { "selectionstartindex", "0" }, { "selectionendindex", "0" } };
    for (const auto &p : properties)
        l(0, QStringLiteral("property %1 : %2").arg(QLatin1String(p[0]), QLatin1String(p[1])));

    l(0, QStringLiteral("on delaysometime()"));
    l(1, QStringLiteral("try"));
    l(2, QStringLiteral("delay 0.05"));
    l(1, QStringLiteral("end try"));
    l(0, QStringLiteral("end delaysometime"));
    // Both font handlers differ only in the sign: one pass writes increasefont with "+ 2", the
    // other decreasefont with "- 2".
    for (const QString &sign : { QStringLiteral("+"), QStringLiteral("-") }) {
        const QString name = sign == QLatin1String("+") ? QStringLiteral("increasefont")
                                                        : QStringLiteral("decreasefont");
        l.handler(name + QStringLiteral("()"),
            { QStringLiteral("tell body text"),
                QStringLiteral("  set size to ((its size) ") + sign + QStringLiteral(" 2)"),
                QStringLiteral("end tell") });
    }
    // The parameter hides the property inputstring, so choosing a font leaves the kept colours
    // alone.
    l.handler(QStringLiteral("setfont(inputstring)"),
        { QStringLiteral("set font of body text to inputstring") });
    // When the marking is off the script has no handler of this name at all.
    if (s.homophoneMarking) {
        l.handler(QStringLiteral("colourhomophoneword(wordindex)"),
            { QStringLiteral("set color of word wordindex of body text to ")
                    + colourList16(s.homophoneColour),
                QStringLiteral("return") });
    }
    // getselectedtextindices leaves its findings in textisselected, selectionstartindex and
    // selectionendindex, so it has to run first. The "my" sends the call to the script; inside a
    // tell block it would otherwise go to Pages.
    l.handler(QStringLiteral("blackselection()"),
        { QStringLiteral("my getselectedtextindices()"), QStringLiteral("if textisselected then"),
            QStringLiteral("  set color of words selectionstartindex thru selectionendindex of "
                           "body text to {0, 0, 0}"),
            QStringLiteral("end if") });
    l.handler(QStringLiteral("blackparagraph(paragraphindex)"),
        { QStringLiteral("set color of paragraph paragraphindex of body text to {0, 0, 0}") });
    // The word goes into strtext as well as into the return value, because askHandler reads the
    // property and not the return value.
    l.handler(QStringLiteral("colourword(colourwordindex)"),
        { QStringLiteral("set color of word colourwordindex of body text to ") + reading,
            QStringLiteral("set strtext to word colourwordindex of body text"),
            QStringLiteral("return strtext") });
    l.handler(QStringLiteral("colourparagraph(paragraphindex)"),
        { QStringLiteral("set color of paragraph paragraphindex of body text to ") + reading,
            QStringLiteral("set strtext to paragraph paragraphindex of body text"),
            QStringLiteral("return strtext") });
    // The caller passes the colour to give back, in 16-bit components such as getwordcolour leaves
    // in wordcolred, wordcolgreen and wordcolblue.
    l.handler(QStringLiteral("unhighlightword(wordindex, resetwordcolourred, resetwordcolourgreen, "
                             "resetwordcolourblue)"),
        { QStringLiteral("set wordcolourlist to {resetwordcolourred, resetwordcolourgreen, "
                         "resetwordcolourblue}"),
            QStringLiteral("set color of word wordindex of body text to wordcolourlist"),
            QStringLiteral("set strtext to word wordindex of body text"),
            QStringLiteral("return strtext") });
    // Written out by hand because one line stands before the tell blocks, where handler() has no
    // place for it. With 3 as the index, word 2 gets the passed colour back and then word 3 is
    // coloured. The index has to be 2 or more: the word before it is addressed first, and a
    // failure there ends the try.
    l(0,
        QStringLiteral("on highlightwordandunhighlightprevious(colourwordindex, "
                       "resetwordcolourred, resetwordcolourgreen, resetwordcolourblue)"));
    l(1, QStringLiteral("try"));
    l(2, QStringLiteral("set resetwordindex to colourwordindex - 1"));
    l(2, QStringLiteral("tell application \"Pages\""));
    l(3, QStringLiteral("tell front document"));
    l(4,
        QStringLiteral("set color of word resetwordindex of body text to {resetwordcolourred, "
                       "resetwordcolourgreen, resetwordcolourblue}"));
    l(4, QStringLiteral("set color of word colourwordindex of body text to ") + reading);
    l(4, QStringLiteral("set strtext to word colourwordindex of body text"));
    l(3, QStringLiteral("end tell"));
    l(2, QStringLiteral("end tell"));
    l(1, QStringLiteral("end try"));
    l(0, QStringLiteral("end highlightwordandunhighlightprevious"));
    // Both ends count characters from 1 and belong to the range, so 5 thru 7 colours three
    // characters. This differs from getword, whose inputindex counts from 0.
    l.handler(QStringLiteral("colourrange(inputstart, inputend)"),
        { QStringLiteral("set color of characters inputstart thru inputend of body text to ")
            + reading });
    l.handler(QStringLiteral("resetrange(inputstart, inputend, resetwordcolourred, "
                             "resetwordcolourgreen, resetwordcolourblue)"),
        { QStringLiteral("set color of characters inputstart thru inputend of body text to "
                         "{resetwordcolourred, resetwordcolourgreen, resetwordcolourblue}") });
    l.handler(QStringLiteral("blackrange(inputstart, inputend)"),
        { QStringLiteral(
            "set color of characters inputstart thru inputend of body text to {0,0,0}") });
    // Here the ends are word numbers, and strtext receives only the last word of the range, not
    // the whole of it.
    l.handler(QStringLiteral("colourwordrange(inputstart, inputend)"),
        { QStringLiteral("set color of words inputstart thru inputend of body text to ") + reading,
            QStringLiteral("set strtext to word inputend of body text") });
    // Focus mode keeps the body text's own colours, one per character, in inputstring (a
    // property no handler sets: parameters of that name hide it) and gives them back at its
    // end; black is only for text that was not kept or has changed length since.
    l.handler(QStringLiteral("greydocument()"),
        { QStringLiteral("if class of inputstring is not list then set inputstring to color of "
                         "every character of body text"),
            QStringLiteral("set color of body text to {49344, 49344, 49344}") });
    // Outside focus mode the reading keeps the body text's colours the same way before each
    // piece, so that the piece's end gives the document its own colours back, not black.
    l.handler(QStringLiteral("keepdocumentcolours()"),
        { QStringLiteral("if class of inputstring is not list then set inputstring to color of "
                         "every character of body text") });
    // The length test keeps colours from landing on the wrong characters after an edit. Emptying
    // inputstring at the end matters as much: greydocument and keepdocumentcolours store colours
    // only while it is not a list, so they take a fresh set next time, and until then a second
    // call cannot store the focus grey as the document's own colours.
    l.handler(QStringLiteral("blackdocument()"),
        { QStringLiteral("if (class of inputstring is list) and ((count of inputstring) = (count "
                         "of characters of body text)) then"),
            QStringLiteral("  repeat with charindex from 1 to (count of inputstring)"),
            QStringLiteral("    set color of character charindex of body text to item charindex "
                           "of inputstring"),
            QStringLiteral("  end repeat"), QStringLiteral("else"),
            QStringLiteral("  set color of body text to {0, 0, 0}"), QStringLiteral("end if"),
            QStringLiteral("set inputstring to \"\"") });

    // An inputindex of -1 asks for the caret, and getcaretposition then fills textbeforecaret;
    // otherwise the index counts from 0. The words up to there give wordnumber. Ends stay
    // untrimmed on purpose: with the caret after "The " the split gives "The" and an empty item,
    // so word 2, the one about to start, is found. The paragraph loop adds 1 for each break: with
    // paragraphs of 7 and 5 characters, offset 10 passes 8 and stops at 14, giving paragraph 2,
    // paraoffset 8 and endofparagraphindex 14.
    l.handler(QStringLiteral("getword(inputindex)"),
        { QStringLiteral("set wordcount to count of words of body text"),
            QStringLiteral("set paracount to count of paragraphs of body text"),
            QStringLiteral("if inputindex is -1 then"),
            QStringLiteral("  set charoffset to my getcaretposition()"), QStringLiteral("else"),
            QStringLiteral("  set charoffset to inputindex"),
            QStringLiteral(
                "  set textbeforecaret to characters 1 thru (charoffset+1) of body text as string"),
            QStringLiteral("end if"),
            QStringLiteral("set cleantext to my trimOutPunct(textbeforecaret, true, false)"),
            QStringLiteral("set wordnumber to count of (my theSplit(cleantext, \" \"))"),
            QStringLiteral("if wordnumber is 0 then set wordnumber to 1"),
            QStringLiteral("set wordtext to word wordnumber of body text"),
            QStringLiteral("set wordcol to color of word wordnumber of body text"),
            QStringLiteral("set wordcolred to item 1 of wordcol"),
            QStringLiteral("set wordcolgreen to item 2 of wordcol"),
            QStringLiteral("set wordcolblue to item 3 of wordcol"),
            QStringLiteral("set counter to 1"), QStringLiteral("set runningcount to 0"),
            QStringLiteral("set paragraphnumber to 1"), QStringLiteral("set paraoffset to 0"),
            QStringLiteral("repeat while counter ≤ paracount"),
            QStringLiteral("  set runningcount to runningcount + (count of characters of paragraph "
                           "counter of body text) + 1"),
            QStringLiteral("  if runningcount > charoffset then"),
            QStringLiteral("    set paragraphnumber to counter"), QStringLiteral("    exit repeat"),
            QStringLiteral("  end if"), QStringLiteral("  set paraoffset to runningcount"),
            QStringLiteral("  set counter to counter + 1"), QStringLiteral("end repeat"),
            QStringLiteral("set paragraphtext to paragraph paragraphnumber of body text"),
            QStringLiteral("set endofparagraphindex to paraoffset + (length of paragraphtext) + 1"),
            QStringLiteral("return -1") });
    // alltext is a snapshot, while the deletions shorten the live text, so removed shifts each
    // position back. In "a  b  c" the first pair deletes character 2; the second is found at 5 in
    // the snapshot and deletes character 4 of the live text.
    l.handler(QStringLiteral("replacedoublespaces()"),
        { QStringLiteral("set alltext to body text as string"), QStringLiteral("set removed to 0"),
            QStringLiteral("set charindex to 1"),
            QStringLiteral("repeat while charindex < (length of alltext)"),
            QStringLiteral("  if (text charindex thru (charindex + 1) of alltext) is \"  \" then"),
            QStringLiteral("    delete character (charindex - removed) of body text"),
            QStringLiteral("    set removed to removed + 1"),
            QStringLiteral("    set charindex to charindex + 2"), QStringLiteral("  else"),
            QStringLiteral("    set charindex to charindex + 1"), QStringLiteral("  end if"),
            QStringLiteral("end repeat") });
    l.handler(QStringLiteral("getwordfromindex(inputindex)"),
        { QStringLiteral("set wordtext to word inputindex of body text"),
            QStringLiteral("return wordtext") });
    // The blank added after each earlier paragraph stands for its break, so paraoffset is measured
    // as in getword: after a first paragraph of 7 characters, paragraph 2 has offset 8.
    l.handler(QStringLiteral("getparagraph(paragraphindex)"),
        { QStringLiteral("set paragraphtext to paragraph paragraphindex of body text"),
            QStringLiteral("set earliertext to \"\""),
            QStringLiteral("repeat with counter from 1 to (paragraphindex - 1)"),
            QStringLiteral(
                "  set earliertext to earliertext & (paragraph counter of body text) & \" \""),
            QStringLiteral("end repeat"), QStringLiteral("set paraoffset to length of earliertext"),
            QStringLiteral("return paragraphtext") });
    // The body speaks only to the script's own handlers, so it needs no front document. The text
    // "@noselection@" lets a caller tell a missing selection from a copy that came back empty.
    l.handler(QStringLiteral("getselectiontype()"),
        { QStringLiteral("set textisselected to my settextisselected()"),
            QStringLiteral("if textisselected then"),
            QStringLiteral("  set strtext to my getselectedtext()"), QStringLiteral("else"),
            QStringLiteral("  set strtext to \"@noselection@\""), QStringLiteral("end if"),
            QStringLiteral("return strtext") },
        false);
    // Leaves the three components in properties in the 16-bit range; component8 brings such a
    // value back to a byte.
    l.handler(QStringLiteral("getwordcolour(wordindex)"),
        { QStringLiteral("set wordcol to color of word wordindex of body text"),
            QStringLiteral("set wordcolred to item 1 of wordcol"),
            QStringLiteral("set wordcolgreen to item 2 of wordcol"),
            QStringLiteral("set wordcolblue to item 3 of wordcol") });
    // Cleans the text but keeps sentence ends, each turned into a full stop: "Hi, Bob! Go."
    // becomes "Hi Bob. Go."
    l.handler(QStringLiteral("getalltext()"),
        { QStringLiteral("set strtext to body text as string"),
            QStringLiteral("set strtext to my trimOutPunct(strtext, false, false)"),
            QStringLiteral("return strtext") });
    // The text as Pages gives it, with breaks and punctuation untouched.
    l.handler(QStringLiteral("getalltextasis()"),
        { QStringLiteral("set strtext to body text as string"), QStringLiteral("return strtext") });
    // Takes the selection when there is one and the whole cleaned text otherwise. The selection is
    // not cleaned, so the two answers differ in their punctuation.
    l.handler(QStringLiteral("gettext()"),
        { QStringLiteral("set textisselected to my settextisselected()"),
            QStringLiteral("if textisselected then"),
            QStringLiteral("  set strtext to my getselectedtext()"), QStringLiteral("else"),
            QStringLiteral("  set strtext to my getalltext()"), QStringLiteral("end if"),
            QStringLiteral("return strtext") },
        false);
    // Infers a selection from whether one menu item of Pages is enabled. The item is found by
    // position, so a changed menu order changes what this answers.
    l(0, QStringLiteral("on settextisselected()"));
    l(1, QStringLiteral("try"));
    l(2, QStringLiteral("tell application \"Pages\" to activate"));
    l(2,
        QStringLiteral(
            "tell application \"System Events\" to set textisselected to enabled of menu item 5 of "
            "menu 1 of menu bar item 4 of menu bar 1 of process \"Pages\""));
    l(2, QStringLiteral("return textisselected"));
    l(1, QStringLiteral("end try"));
    l(0, QStringLiteral("end settextisselected"));
    l(0, QStringLiteral("on getselectedtext()"));
    l(1, QStringLiteral("set keptclipboard to the clipboard"));
    // Returned as it is when the copy or the reading fails.
    l(1, QStringLiteral("set selectedtext to \"\""));
    l(1, QStringLiteral("try"));
    // System Events types into the application in front, so Pages has to be there before the
    // keystroke.
    l(2, QStringLiteral("tell application \"Pages\" to activate"));
    l(2,
        QStringLiteral("tell application \"System Events\" to keystroke \"c\" using command down"));
    // Pages handles the keystroke in its own time; read at once, the clipboard could still hold
    // the old content.
    l(2, QStringLiteral("delay 0.1"));
    l(2, QStringLiteral("set selectedtext to the clipboard as text"));
    l(2, QStringLiteral("delay 0.1"));
    l(1, QStringLiteral("end try"));
    // Stands after the try, so the clipboard is given back when a line inside it failed, too.
    l(1, QStringLiteral("set the clipboard to keptclipboard"));
    l(1, QStringLiteral("return selectedtext"));
    l(0, QStringLiteral("end getselectedtext"));
    l(0, QStringLiteral("on getcaretposition()"));
    l(1, QStringLiteral("set keptclipboard to the clipboard"));
    // Three zero-width spaces: invisible while they stand in the document, and unlikely to occur
    // in its own text as a run.
    l(1,
        QStringLiteral(
            "set marker to (character id 8203) & (character id 8203) & (character id 8203)"));
    l(1, QStringLiteral("set alltext to \"\""));
    l(1, QStringLiteral("try"));
    l(2, QStringLiteral("set the clipboard to marker"));
    l(2, QStringLiteral("tell application \"Pages\" to activate"));
    l(2,
        QStringLiteral("tell application \"System Events\" to keystroke \"v\" using command down"));
    l(2, QStringLiteral("delay 0.1"));
    l(2,
        QStringLiteral(
            "tell application \"Pages\" to set alltext to body text of front document as string"));
    l(2, QStringLiteral("delay 0.1"));
    // Without the marker in the text, the undo would take back the user's own last edit instead of
    // the paste.
    l(2, QStringLiteral("if alltext contains marker then"));
    l(3,
        QStringLiteral("tell application \"System Events\" to keystroke \"z\" using command down"));
    l(2, QStringLiteral("end if"));
    l(1, QStringLiteral("end try"));
    l(1, QStringLiteral("set the clipboard to keptclipboard"));
    // The text before the marker is the text before the caret; its length is the offset, so a
    // caret after "The " gives 4. The property textbeforecaret is set here for getword and
    // getselectedtextindices, which read it after the call.
    l(1, QStringLiteral("set textbeforecaret to item 1 of my theSplit(alltext, marker)"));
    l(1, QStringLiteral("set charoffset to length of textbeforecaret"));
    l(1, QStringLiteral("return charoffset"));
    l(0, QStringLiteral("end getcaretposition"));
    // The selection is copied before the caret probe because pasting the marker replaces it. With
    // "One two " before the caret and "three four" selected, the start is 2 + 1 = 3 and the end 3
    // + 2 - 1 = 4.
    l.handler(QStringLiteral("getselectedtextindices()"),
        { QStringLiteral("set textisselected to my settextisselected()"),
            QStringLiteral("if textisselected then"),
            QStringLiteral("  set wordcount to count of words of body text"),
            QStringLiteral("  set strtext to my getselectedtext()"),
            QStringLiteral("  set charoffset to my getcaretposition()"),
            QStringLiteral(
                "  set selectionstartindex to (count of (my getwordarray(textbeforecaret))) + 1"),
            QStringLiteral("  set selectionendindex to selectionstartindex + (count of (my "
                           "getwordarray(strtext))) - 1"),
            QStringLiteral("end if") });

    // The ends are trimmed before the split, since a blank at the end would add an empty item and
    // raise the count by one.
    l(0, QStringLiteral("on getwordarray(textIn)"));
    l(1, QStringLiteral("set textOut to my trim(textIn)"));
    l(1, QStringLiteral("set textOut to my trimOutPunct(textOut, false, false)"));
    l(1, QStringLiteral("return my theSplit(textOut, \" \")"));
    l(0, QStringLiteral("end getwordarray"));
    l(0, QStringLiteral("on theSplit(theString, theDelimiter)"));
    l(1, QStringLiteral("try"));
    // The delimiters are shared by all of AppleScript, not local to a handler, so the old ones are
    // put back after the split.
    l(2, QStringLiteral("set oldDelimiters to AppleScript's text item delimiters"));
    l(2, QStringLiteral("set AppleScript's text item delimiters to theDelimiter"));
    l(2, QStringLiteral("set theArray to every text item of theString"));
    l(2, QStringLiteral("set AppleScript's text item delimiters to oldDelimiters"));
    l(2, QStringLiteral("return theArray"));
    l(1, QStringLiteral("end try"));
    l(0, QStringLiteral("end theSplit"));
    // Replaces by splitting at the search string and joining with the replacement: "a-b" becomes
    // {"a", "b"} and then "a b".
    l(0, QStringLiteral("on replace_chars(this_text, search_string, replacement_string)"));
    l(1, QStringLiteral("try"));
    l(2, QStringLiteral("set AppleScript's text item delimiters to the search_string"));
    l(2, QStringLiteral("set the item_list to every text item of this_text"));
    l(2, QStringLiteral("set AppleScript's text item delimiters to the replacement_string"));
    l(2, QStringLiteral("set this_text to the item_list as string"));
    // Turning a list into text puts the current delimiters between its items; one left over here
    // would turn up between the characters that getword joins.
    l(2, QStringLiteral("set AppleScript's text item delimiters to \"\""));
    l(2, QStringLiteral("return this_text"));
    l(1, QStringLiteral("end try"));
    l(0, QStringLiteral("end replace_chars"));
    // Removes blanks only; line breaks at the ends stay.
    l(0, QStringLiteral("on trim(someText)"));
    l(1, QStringLiteral("repeat while someText starts with \" \""));
    l(2, QStringLiteral("set someText to text 2 thru -1 of someText"));
    l(1, QStringLiteral("end repeat"));
    l(1, QStringLiteral("repeat while someText ends with \" \""));
    l(2, QStringLiteral("set someText to text 1 thru -2 of someText"));
    l(1, QStringLiteral("end repeat"));
    l(1, QStringLiteral("return someText"));
    l(0, QStringLiteral("end trim"));
    // The cleaning runs in the script: the marks of the POSIX punctuation class, one by one.
    l(0, QStringLiteral("on trimOutPunct(someText, includingSentenceBreaks, trimEnds)"));
    // Stands in for sentence ends while punctuation is cleared. It holds letters and digits only,
    // so the punctuation loop leaves it whole.
    l(1, QStringLiteral("set markertext to \"afcn12Ace0\""));
    l(1, QStringLiteral("set textOut to someText"));
    l(1, QStringLiteral("if trimEnds then set textOut to my trim(someText)"));
    // Breaks and dashes become blanks, apostrophes and commas go.
    l(1,
        QStringLiteral("repeat with swap in {{ASCII character 10, \" \"}, {ASCII character 13, "
                       "\" \"}, {character id 160, \" \"}, {\"•\", \" \"}, {\"'\", \"\"}, "
                       "{\",\", \"\"}, {\"—\", \" \"}, {\"–\", \" \"}}"));
    l(2,
        QStringLiteral("set textOut to my replace_chars(textOut, item 1 of swap, item 2 of swap)"));
    l(1, QStringLiteral("end repeat"));
    // Has to come before the punctuation loop, which would turn these marks into blanks. With
    // includingSentenceBreaks true nothing is set aside, and they go like other punctuation.
    l(1, QStringLiteral("repeat with stopchar in {\".\", \"?\", \"!\"}"));
    l(2,
        QStringLiteral("if not includingSentenceBreaks then set textOut to my "
                       "replace_chars(textOut, stopchar, markertext)"));
    l(1, QStringLiteral("end repeat"));
    // The quote and the backslash are escaped twice, once for C++ and once for AppleScript.
    // Apostrophe and comma are absent because the swaps above have removed them, which keeps
    // "don't" one word, "dont".
    l(1, QStringLiteral("set punctchars to \"!\\\"#$%&()*+-./:;<=>?@[\\\\]^_`{|}~\""));
    l(1, QStringLiteral("repeat with punctchar in (characters of punctchars)"));
    l(2, QStringLiteral("set textOut to my replace_chars(textOut, punctchar, \" \")"));
    l(1, QStringLiteral("end repeat"));
    // Every sentence end comes back as a full stop, whichever of the three marks it was.
    l(1,
        QStringLiteral("if not includingSentenceBreaks then set textOut to my "
                       "replace_chars(textOut, markertext, \".\")"));
    // One pass only halves a longer run, so it repeats: four blanks become two, then one. A double
    // blank left standing would give theSplit an empty item and throw the word count off.
    l(1, QStringLiteral("repeat while (offset of \"  \" in textOut) > 0"));
    l(2, QStringLiteral("set textOut to my replace_chars(textOut, \"  \", \" \")"));
    l(1, QStringLiteral("end repeat"));
    l(1, QStringLiteral("return textOut"));
    l(0, QStringLiteral("end trimOutPunct"));
    return l.lines;
}

}  // namespace bridges
