// The PowerPoint handler library's source. The sentence and word lists are read up to the
// counts PowerPoint gives, never "until refused", and a selection test that fails answers
// "no selection" rather than the previous call's text.
#include "bridges/HandlerLibraries.h"

namespace bridges {

namespace {
// Indents by two blanks per depth, so depth 3 gives six. AppleScript ignores leading blanks; they
// only keep the generated source readable.
void add(QStringList &out, int depth, const QString &line)
{
    out.append(QString(depth * 2, QLatin1Char(' ')) + line);
}
}  // namespace

// Builds the script line by line, with small lambdas producing the parts that several handlers
// share. The settings are written into the text itself, so a changed colour or highlight option
// takes effect only when the library is built again.
QStringList powerPointLibrarySource(const PowerPointLibrarySettings &s)
{
    QStringList out;
    auto l = [&](int depth, const QString &line) {
        add(out, depth, line);
    };
    const QString colour = colourList8(s.readingColour);
    const QString tell = QStringLiteral("tell application \"Microsoft PowerPoint\"");
    // Emits the lines that set currentSlide: from the running slide show if there is one,
    // otherwise from the active window. With keepView the script also keeps the window's view,
    // which movetonextslide needs to change slide outside a show.
    auto currentSlide = [&](int d, bool keepView) {
        l(d,
            QStringLiteral(
                "set slideShow to slide show view of slide show window of active presentation"));
        l(d, QStringLiteral("if slideShow is missing value then"));
        if (keepView)
            l(d + 1, QStringLiteral("set currentView to view of active window"));
        l(d + 1, QStringLiteral("set currentSlide to slide of view of active window"));
        l(d, QStringLiteral("else"));
        l(d + 1, QStringLiteral("set currentSlide to slide of slideShow"));
        l(d, QStringLiteral("end if"));
    };

    // Handlers leave their result here as well as returning it. Script properties outlive a call,
    // which is also how the colouring handlers remember what undocolour has to restore.
    l(0, QStringLiteral("property strtext : \"\""));
    l(0, QStringLiteral("property gCurrentShape : 0"));
    l(0, QStringLiteral("property gCurrentSentence : 0"));
    // This list and gPreviousTextColour run in parallel: item i of one is the word number whose
    // old colour is item i of the other, so they must grow and be emptied together.
    l(0, QStringLiteral("property gCurrentWord : {}"));
    l(0, QStringLiteral("property gPreviousTextColour : {}"));
    // Separates the entries in the joined lists. Code that splits strtext needs exactly this
    // string, blanks included.
    l(0, QStringLiteral("property gListDelimiter : \"   |*|   \""));

    l(0, QStringLiteral("on movetonextslide()"));
    l(1, tell);
    l(2, QStringLiteral("try"));
    l(3, QStringLiteral("set strtext to \"\""));
    currentSlide(3, true);
    l(3, QStringLiteral("set currentSlideIndex to slide index of currentSlide"));
    // On slide 4 of 5 the test holds and the show or window moves on; on slide 5 it fails and the
    // end marker below is the answer.
    l(3, QStringLiteral("if currentSlideIndex < (count of slides of active presentation) then"));
    l(4, QStringLiteral("if slideShow is missing value then"));
    l(5,
        QStringLiteral(
            "set slide of currentView to slide (currentSlideIndex + 1) of active presentation"));
    l(4, QStringLiteral("else"));
    l(5, QStringLiteral("go to next slide slideShow"));
    l(4, QStringLiteral("end if"));
    // Returning here keeps strtext empty after a move, so that the end marker is set only when
    // there is no further slide.
    l(4, QStringLiteral("return strtext"));
    l(3, QStringLiteral("end if"));
    l(3, QStringLiteral("set strtext to \"***END***\""));
    l(3, QStringLiteral("return strtext"));
    l(2, QStringLiteral("on error errMsg"));
    l(3, QStringLiteral("log errMsg"));
    l(2, QStringLiteral("end try"));
    l(1, QStringLiteral("end tell"));
    l(0, QStringLiteral("end movetonextslide"));

    // Wraps the given steps in the frame common to the colouring handlers. The shape argument is
    // script text, either a parameter name or a property, and the steps may use textRange, which
    // the frame sets.
    auto colouring = [&](const QString &signature, const QStringList &entry, const QString &shape,
                         const QStringList &step) {
        // The closing line of a handler takes the bare name, so "colourshape(shapeNumber)" is cut
        // to "colourshape".
        const QString name = signature.left(signature.indexOf(QLatin1Char('(')));
        l(0, QStringLiteral("on ") + signature);
        // Entry lines stand ahead of the tell block and its try, so the properties are updated
        // even when the shape turns out to have no text.
        for (const QString &e : entry)
            l(1, e);
        l(1, tell);
        l(2, QStringLiteral("try"));
        currentSlide(3, false);
        // A shape number above the slide's count skips the work instead of raising an error.
        l(3,
            QStringLiteral("if (count of shapes in currentSlide) ≥ ") + shape
                + QStringLiteral(" then"));
        l(4,
            QStringLiteral("set currentShape to shape ") + shape
                + QStringLiteral(" of currentSlide"));
        l(4, QStringLiteral("if (has text frame of currentShape) then"));
        l(5, QStringLiteral("set textRange to text range of text frame of currentShape"));
        // This try has no error branch: a step that fails, for example on a word number the
        // sentence lacks, ends the steps quietly without reaching the log of the outer try.
        l(5, QStringLiteral("try"));
        for (const QString &st : step)
            l(6, st);
        l(5, QStringLiteral("end try"));
        l(4, QStringLiteral("end if"));
        l(3, QStringLiteral("end if"));
        l(2, QStringLiteral("on error errMsg"));
        l(3, QStringLiteral("log errMsg"));
        l(2, QStringLiteral("end try"));
        l(1, QStringLiteral("end tell"));
        l(0, QStringLiteral("end ") + name);
    };
    // Without this setting the library has none of the four colouring handlers, so callers cannot
    // count on them being there.
    if (s.tabHighlightShowing) {
        // The old colour is stored before the new one is set. The lists are not emptied on entry,
        // so words of one sentence pile up for undocolour; as only one sentence number is kept,
        // they must be restored or cleared before another sentence's words are coloured.
        colouring(QStringLiteral("colourword(shapeNumber, sentenceNumber, wordNumber)"),
            { QStringLiteral("set gCurrentShape to shapeNumber"),
                QStringLiteral("set gCurrentSentence to sentenceNumber") },
            QStringLiteral("shapeNumber"),
            { QStringLiteral(
                  "set wordRange to word wordNumber of sentence sentenceNumber of textRange"),
                QStringLiteral("set end of gCurrentWord to wordNumber"),
                QStringLiteral(
                    "set end of gPreviousTextColour to (font color of font of wordRange)"),
                QStringLiteral("set font color of font of wordRange to ") + colour });
        // Emptying the lists sends undocolour down its undo branch, since no single word's colour
        // is kept for a whole sentence.
        colouring(QStringLiteral("coloursentence(shapeNumber, sentenceNumber)"),
            { QStringLiteral("set gCurrentShape to shapeNumber"),
                QStringLiteral("set gCurrentSentence to sentenceNumber"),
                QStringLiteral("set gCurrentWord to {}"),
                QStringLiteral("set gPreviousTextColour to {}") },
            QStringLiteral("shapeNumber"),
            { QStringLiteral("set font color of font of sentence sentenceNumber of textRange to ")
                + colour });
        colouring(QStringLiteral("colourshape(shapeNumber)"),
            { QStringLiteral("set gCurrentShape to shapeNumber"),
                QStringLiteral("set gCurrentSentence to 0"),
                QStringLiteral("set gCurrentWord to {}"),
                QStringLiteral("set gPreviousTextColour to {}") },
            QStringLiteral("shapeNumber"),
            { QStringLiteral("set font color of font of textRange to ") + colour });
        // Words coloured singly get their stored colours back: with words 2 and 3 recorded, item 1
        // restores word 2 and item 2 restores word 3, and both lists are then emptied. Otherwise
        // PowerPoint's own undo is used, which takes back the latest action, so no other edit may
        // come between colouring and undoing.
        colouring(QStringLiteral("undocolour()"), {}, QStringLiteral("gCurrentShape"),
            { QStringLiteral("if length of gCurrentWord is greater than 0 and gCurrentSentence is "
                             "greater than 0 then"),
                QStringLiteral("  repeat with i from 1 to length of gCurrentWord"),
                QStringLiteral("    set currentWordNumber to item i of gCurrentWord"),
                QStringLiteral("    set font color of font of word currentWordNumber of sentence "
                               "gCurrentSentence of textRange to item i of gPreviousTextColour"),
                QStringLiteral("  end repeat"), QStringLiteral("  set gCurrentWord to {}"),
                QStringLiteral("  set gPreviousTextColour to {}"), QStringLiteral("else"),
                QStringLiteral("  undo active presentation"), QStringLiteral("end if") });
    }

    // Answers with the shape's position and a character offset joined by an asterisk, such as
    // "3*15" for a selection that starts at character 15 of shape 3.
    l(0, QStringLiteral("on getshapeindex()"));
    l(1, tell);
    l(2, QStringLiteral("try"));
    l(3, QStringLiteral("set currentSelection to selection of active window"));
    l(3, QStringLiteral("set selType to selection type of currentSelection"));
    l(3,
        QStringLiteral(
            "if selType is selection type shapes or selType is selection type text then"));
    l(4,
        QStringLiteral(
            "set shapeIndex to z order position of shape 1 of shape range of currentSelection"));
    // A shape selected as a whole has no text offset, so reading begins at its first character.
    l(4, QStringLiteral("set textOffset to 1"));
    l(4, QStringLiteral("if selType is selection type text then"));
    l(5, QStringLiteral("set textOffset to offset of text range of currentSelection"));
    l(4, QStringLiteral("end if"));
    // Because the first operand is a number, & builds a list, and turning it into text puts the
    // current text item delimiters between the items. They must be empty here, or the answer would
    // have extra characters in it.
    l(4, QStringLiteral("set strtext to (shapeIndex & \"*\" & textOffset) as text"));
    l(3, QStringLiteral("else"));
    // With no shape or text selected, the answer is the start of the first shape.
    l(4, QStringLiteral("set strtext to \"1*1\""));
    l(3, QStringLiteral("end if"));
    l(3, QStringLiteral("return strtext"));
    l(2, QStringLiteral("on error errMsg"));
    l(3, QStringLiteral("log errMsg"));
    l(2, QStringLiteral("end try"));
    l(1, QStringLiteral("end tell"));
    l(0, QStringLiteral("end getshapeindex"));

    // Collects one entry for each shape on the slide and joins them into a single string.
    l(0, QStringLiteral("on getslidetext()"));
    l(1, tell);
    l(2, QStringLiteral("try"));
    currentSlide(3, false);
    l(3, QStringLiteral("set textList to {}"));
    l(3, QStringLiteral("repeat with shapeIndex from 1 to (count of shapes of currentSlide)"));
    l(4, QStringLiteral("set currentShape to shape shapeIndex of currentSlide"));
    l(4, QStringLiteral("if (has text frame of currentShape) then"));
    l(5,
        QStringLiteral(
            "set end of textList to content of text range of text frame of currentShape"));
    l(4, QStringLiteral("else"));
    // A shape without text still adds an empty entry, so entry n always belongs to shape n: a
    // title, a picture and a text box give three entries with the middle one empty.
    l(5, QStringLiteral("set end of textList to \"\""));
    l(4, QStringLiteral("end if"));
    l(3, QStringLiteral("end repeat"));
    // Inside a tell block a plain handler call would be sent to PowerPoint; "my" directs it to
    // this script.
    l(3, QStringLiteral("set strtext to my convertListToString(textList, gListDelimiter)"));
    l(3, QStringLiteral("return strtext"));
    l(2, QStringLiteral("on error errMsg"));
    l(3, QStringLiteral("log errMsg"));
    l(3, QStringLiteral("set strtext to \"\""));
    l(3, QStringLiteral("return strtext"));
    l(2, QStringLiteral("end try"));
    l(1, QStringLiteral("end tell"));
    l(0, QStringLiteral("end getslidetext"));

    // Generates a handler that lists parts of one shape's text. The count and item texts are
    // pasted into the script, so they have to use its names textRange and itemNumber, and
    // shapeNumber must be a parameter in the signature.
    auto lister = [&](const QString &signature, const QString &count, const QString &item) {
        const QString name = signature.left(signature.indexOf(QLatin1Char('(')));
        l(0, QStringLiteral("on ") + signature);
        l(1, tell);
        l(2, QStringLiteral("try"));
        currentSlide(3, false);
        l(3, QStringLiteral("set textList to {}"));
        // The number is not compared with the shape count here; a shape that does not exist raises
        // an error, and the outer error branch answers with the empty text.
        l(3, QStringLiteral("set currentShape to shape shapeNumber of currentSlide"));
        l(3, QStringLiteral("if (has text frame of currentShape) then"));
        l(4, QStringLiteral("set textRange to text range of text frame of currentShape"));
        l(4,
            QStringLiteral("repeat with itemNumber from 1 to (count of ") + count
                + QStringLiteral(")"));
        l(5, QStringLiteral("try"));
        l(6, QStringLiteral("set end of textList to content of ") + item);
        l(5, QStringLiteral("on error"));
        // An item that cannot be read ends the loop but keeps the entries gathered so far.
        l(6, QStringLiteral("exit repeat"));
        l(5, QStringLiteral("end try"));
        l(4, QStringLiteral("end repeat"));
        l(3, QStringLiteral("else"));
        // A single empty entry joins to the empty text, so a shape without text gives the same
        // answer as a failure.
        l(4, QStringLiteral("set end of textList to \"\""));
        l(3, QStringLiteral("end if"));
        l(3, QStringLiteral("set strtext to my convertListToString(textList, gListDelimiter)"));
        l(3, QStringLiteral("return strtext"));
        l(2, QStringLiteral("on error"));
        l(3, QStringLiteral("set strtext to \"\""));
        l(3, QStringLiteral("return strtext"));
        l(2, QStringLiteral("end try"));
        l(1, QStringLiteral("end tell"));
        l(0, QStringLiteral("end ") + name);
    };
    lister(QStringLiteral("getshapesentences(shapeNumber)"),
        QStringLiteral("sentences of textRange"),
        QStringLiteral("sentence itemNumber of textRange"));
    // Works on one sentence of the shape, so word numbers start again at 1 in each sentence, the
    // same numbering colourword takes.
    lister(QStringLiteral("getshapewords(shapeNumber, sentenceNumber)"),
        QStringLiteral("words of sentence sentenceNumber of textRange"),
        QStringLiteral("word itemNumber of sentence sentenceNumber of textRange"));

    l(0, QStringLiteral("on getselectiontype()"));
    // Set ahead of the try, so an error further down leaves this marker as the answer.
    l(1, QStringLiteral("set strtext to \"@noselection@\""));
    l(1, tell);
    l(2, QStringLiteral("try"));
    l(3, QStringLiteral("set currentSelection to selection of active window"));
    l(3, QStringLiteral("set selectionLength to 0"));
    l(3, QStringLiteral("if selection type of currentSelection is selection type text then"));
    l(4, QStringLiteral("set selectedText to content of text range of currentSelection as text"));
    l(4, QStringLiteral("set selectionLength to length of selectedText"));
    l(3, QStringLiteral("end if"));
    // A bare caret counts as text selection of length 0 and keeps the marker. The length test also
    // guards selectedText, which has no value unless text was selected.
    l(3, QStringLiteral("if selectionLength is not 0 then set strtext to selectedText"));
    l(3, QStringLiteral("return strtext"));
    l(2, QStringLiteral("end try"));
    l(1, QStringLiteral("end tell"));
    l(0, QStringLiteral("end getselectiontype"));

    // Splits the text at the search string and joins the pieces with the replacement: "a-b-c" with
    // "-" and "+" becomes "a+b+c".
    l(0, QStringLiteral("on replace_chars(this_text, search_string, replacement_string)"));
    l(1, QStringLiteral("try"));
    l(2, QStringLiteral("set AppleScript's text item delimiters to the search_string"));
    l(2, QStringLiteral("set the item_list to every text item of this_text"));
    l(2, QStringLiteral("set AppleScript's text item delimiters to the replacement_string"));
    l(2, QStringLiteral("set this_text to the item_list as string"));
    l(2, QStringLiteral("set AppleScript's text item delimiters to \"\""));
    l(2, QStringLiteral("return this_text"));
    l(1, QStringLiteral("end try"));
    l(0, QStringLiteral("end replace_chars"));

    // Turning a list into a string puts the current delimiters between its items, so one item
    // comes back unchanged and an empty list gives the empty text.
    l(0, QStringLiteral("on convertListToString(theList, theDelimiter)"));
    l(1, QStringLiteral("set AppleScript's text item delimiters to theDelimiter"));
    l(1, QStringLiteral("set theString to theList as string"));
    // The delimiters stay in force after the handler ends; left set, they would turn up in later
    // list conversions such as the one in getshapeindex.
    l(1, QStringLiteral("set AppleScript's text item delimiters to \"\""));
    l(1, QStringLiteral("return theString"));
    l(0, QStringLiteral("end convertListToString"));
    return out;
}

}  // namespace bridges
