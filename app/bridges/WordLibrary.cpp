// The Word handler library's source. The reading highlight takes itself off by undoing
// exactly the steps it recorded, and only while the document is unchanged since; otherwise
// it puts the remembered colour back. The user's undo list is never cleared, and a mark that
// recorded one step never undoes a second one.
#include "bridges/HandlerLibraries.h"

namespace bridges {

namespace {

// Appends script lines to a list it only refers to, so the list must outlive it. The depth affects
// just the layout of the script: depth 3 puts six spaces before the line.
class Lines
{
public:
    explicit Lines(QStringList &out)
        : out_(out)
    { }
    Lines &operator()(int depth, const QString &line)
    {
        out_.append(QString(depth * 2, QLatin1Char(' ')) + line);
        return *this;
    }

private:
    QStringList &out_;
};

// Gives an AppleScript colour expression. The parentheses keep it one value wherever it is
// inserted, both after "to" in an assignment and in the middle of the comparison in
// resethomophoneword.
QString rgbColour(Colour c)
{
    return QStringLiteral("(") + colourList16(c) + QStringLiteral(" as RGB color)");
}

}  // namespace

// Returns the script as a list of lines and compiles nothing. Colours and options are written into
// the text as constants, so a changed setting takes effect only in a newly built source. Some
// handlers exist only under a setting: nextword, nextwords, nextsentence, nextparagraph and
// colourword need tabHighlightShowing, while colourhomophoneword and resethomophoneword need
// homophoneMarking. A caller must not count on them otherwise.
QStringList wordLibrarySource(const WordLibrarySettings &s)
{
    QStringList out;
    Lines l(out);
    const QString reading = rgbColour(s.readingColour);
    const QString homophone = rgbColour(s.homophoneColour);
    const QString pairColour = s.homophoneMarking ? homophone : reading;
    const QString back = highlightColourName(s.readingHighlightBackColour);
    // An empty name means that no background is marked. Every line about the reading background is
    // then left out of the script, and a mark consists of the font colour alone.
    const bool background = !back.isEmpty();
    // Also true for version 0, the value held while Word's version is unknown.
    const bool keepCaret = s.wordVersion < 16.0;
    // One undo step for the font colour and one more for the highlight colour. This must equal the
    // number of formatting commands a marking handler issues after remember, or undoing the mark
    // would stop short or go on into an earlier step of the user's.
    const QString steps = background ? QStringLiteral("2") : QStringLiteral("1");
    const QString tell = QStringLiteral("tell application \"Microsoft Word\"");
    const QString fromSelection = QStringLiteral("set myRange to text object of selection");

    // Script properties keep their values from one handler call to the next while the library
    // stays loaded, and all handlers share them. Most handlers leave their text in strtext as well
    // as returning it.
    l(0, QStringLiteral("property strtext : \"\""));
    l(0, QStringLiteral("property startposition : 0"));
    l(0, QStringLiteral("property endposition : 0"));
    l(0, QStringLiteral("property currentposition : 0"));
    // Starting values for the two saved settings. A resetspell without an earlier turnspelloff
    // would therefore switch both checks on.
    l(0, QStringLiteral("property checkspell : true"));
    l(0, QStringLiteral("property checkgram : true"));
    l(0, QStringLiteral("property myRange : \"\""));
    // The last mark: how many undo steps it recorded, the document's length and text then, its
    // range and the colour it covered.
    l(0, QStringLiteral("property markedsteps : 0"));
    // Length and text are both kept. The length is compared first, and the text then catches an
    // edit that leaves the length alone, such as one letter typed over another.
    l(0, QStringLiteral("property markedlength : 0"));
    l(0, QStringLiteral("property markedtext : \"\""));
    l(0, QStringLiteral("property markedstart : 0"));
    l(0, QStringLiteral("property markedend : 0"));
    l(0, QStringLiteral("property markedcolour : {}"));
    // Focus mode: the document's own font colours, one per character, and its length then.
    l(0, QStringLiteral("property keptcolours : {}"));
    // The colours are matched to characters by position, so they can be given back only while the
    // document still has this length.
    l(0, QStringLiteral("property keptlength : 0"));

    // A mark of the range in myRange that records n undo steps.
    auto remember = [&](int depth, const QString &n) {
        // These lines must stand after myRange has its final extent and before the first colour
        // command. Placed later, markedcolour would record the reading colour instead of the
        // colour underneath, and the fallback in the undo handlers would put back the wrong one.
        l(depth, QStringLiteral("set markedsteps to ") + n);
        l(depth, QStringLiteral("set markedlength to (count of characters of active document)"));
        l(depth, QStringLiteral("set markedtext to content of text object of active document"));
        l(depth, QStringLiteral("set markedstart to start of myRange"));
        l(depth, QStringLiteral("set markedend to end of myRange"));
        l(depth, QStringLiteral("set markedcolour to color of font object of myRange"));
    };
    // Starts a handler whose body goes at depth 3, inside the try and the tell. The try has no
    // error branch, so a statement that fails ends the handler quietly, and properties set before
    // that point keep their new values.
    auto open = [&](const QString &handler) {
        l(0, QStringLiteral("on ") + handler);
        l(1, QStringLiteral("try"));
        l(2, tell);
    };
    // Ends what open began, innermost block first. The name comes without parentheses or
    // parameters, since AppleScript wants only the handler's name after "end".
    auto close = [&](const QString &name) {
        l(2, QStringLiteral("end tell"));
        l(1, QStringLiteral("end try"));
        l(0, QStringLiteral("end ") + name);
    };

    // Saves the user's two settings before switching them off; resetspell puts them back. The
    // calls belong in pairs, because a second turnspelloff in a row would save the values that are
    // already off.
    open(QStringLiteral("turnspelloff()"));
    l(3, QStringLiteral("set checkspell to check spelling as you type of settings"));
    l(3, QStringLiteral("set checkgram to check grammar as you type of settings"));
    l(3, QStringLiteral("set check spelling as you type of settings to false"));
    l(3, QStringLiteral("set check grammar as you type of settings to false"));
    close(QStringLiteral("turnspelloff"));

    open(QStringLiteral("resetspell()"));
    l(3, QStringLiteral("set check spelling as you type of settings to checkspell"));
    l(3, QStringLiteral("set check grammar as you type of settings to checkgram"));
    close(QStringLiteral("resetspell"));

    // The start of a pass forgets an earlier mark; the user's undo list stays.
    open(QStringLiteral("clearundo()"));
    // With no steps recorded, the next undolasthighlight handler touches no colours and only
    // collapses the selection.
    l(3, QStringLiteral("set markedsteps to 0"));
    close(QStringLiteral("clearundo"));

    // Builds undolasthighlightsetend and undolasthighlightsetstart from the same lines. They
    // differ only in the end of the selection where the caret is left.
    for (const QString &end : { QStringLiteral("end"), QStringLiteral("start") }) {
        const QString name = QStringLiteral("undolasthighlightset") + end;
        open(name + QStringLiteral("()"));
        // Undoing and selecting can both move the selection, so for these versions its start is
        // saved here and set again after the mark is gone, before the collapse.
        if (keepCaret)
            l(3, QStringLiteral("set currentposition to selection start of selection"));
        l(3, QStringLiteral("if markedsteps > 0 then"));
        // Undo only while the text is as the mark left it: an edit of the user's since then
        // would be the step undone.
        l(4,
            QStringLiteral("if (count of characters of active document) is markedlength and "
                           "(content of text object of active document) is markedtext then"));
        // Takes back the whole mark: twice for font colour with background, once for a mark of
        // font colour alone.
        l(5, QStringLiteral("undo active document times markedsteps"));
        l(4, QStringLiteral("else"));
        // The document has changed, so the undo list is left alone and the recorded positions are
        // recoloured directly. The range is then selected, so that the collapse below ends at one
        // of its edges.
        l(5,
            QStringLiteral(
                "set myRange to create range active document start markedstart end markedend"));
        l(5, QStringLiteral("set color of font object of myRange to markedcolour"));
        if (background)
            l(5, QStringLiteral("set highlight color index of myRange to no highlight"));
        l(5, QStringLiteral("select myRange"));
        l(4, QStringLiteral("end if"));
        // Forgets the mark once it is off. Otherwise a second call would undo again and reach
        // steps that came before the mark.
        l(4, QStringLiteral("set markedsteps to 0"));
        l(3, QStringLiteral("end if"));
        if (keepCaret)
            l(3, QStringLiteral("set selection start of selection to currentposition"));
        // Collapsing to the end leaves the caret behind the word just read, which is where
        // nextword starts from. Collapsing to the start leaves it in front of that word.
        l(3, QStringLiteral("collapse range text object of selection direction collapse ") + end);
        l(3, QStringLiteral("return"));
        close(name);
    }

    // nextwords marks several words as one, for a word the engine speaks that the document
    // holds as several ("3.5", "Anna-Karin").
    for (const bool several : { false, true }) {
        // The setting is the same in both rounds, so leaving at the first one omits both nextword
        // and nextwords.
        if (!s.tabHighlightShowing)
            break;
        open(several ? QStringLiteral("nextwords(numberofwords)") : QStringLiteral("nextword()"));
        l(3, fromSelection);
        // Widens the marked range by the space in front of the word, if there is one. The start
        // goes back one character to look at it; on a space it stays there, on anything else it
        // goes forward again. With the caret at 10 and a space at 9 the range starts at 9.
        // Position 0 has nothing before it, so the step is skipped there.
        if (background) {
            l(3, QStringLiteral("if selection start of selection is not 0 then"));
            l(4,
                QStringLiteral(
                    "set myRange to move start of range myRange by a character item count - 1"));
            l(4, QStringLiteral("set strtext to (content of myRange)"));
            l(4, QStringLiteral("if strtext begins with \" \" then"));
            l(4, QStringLiteral("else"));
            l(5, QStringLiteral("set myRange to move start of range myRange by a character item"));
            l(4, QStringLiteral("end if"));
            l(3, QStringLiteral("end if"));
        }
        l(3,
            several ? QStringLiteral(
                "set myRange to move end of range myRange by a word item count numberofwords")
                    : QStringLiteral("set myRange to move end of range myRange by a word item"));
        // The range is complete here and still has its old colour, as remember needs. One or two
        // formatting commands follow, matching the steps recorded.
        remember(3, steps);
        l(3, QStringLiteral("set color of font object of myRange to ") + reading);
        if (background)
            l(3, QStringLiteral("set highlight color index of myRange to ") + back);
        // Read from the widened range, so with a background the text can begin with the space
        // before the word.
        l(3, QStringLiteral("set strtext to (content of myRange)"));
        close(several ? QStringLiteral("nextwords") : QStringLiteral("nextword"));
    }

    // The range ends collapsed after the words: the words passed over never show selected,
    // and the next word's highlight starts after them.
    open(QStringLiteral("movewords(numberofwords)"));
    // Starts from myRange as the previous handler left it and not from the selection, so a handler
    // that sets the range must have run before.
    l(3,
        QStringLiteral(
            "set myRange to move end of range myRange by a word item count numberofwords"));
    l(3, QStringLiteral("set myRange to collapse range myRange direction collapse end"));
    close(QStringLiteral("movewords"));

    open(QStringLiteral("getactiveworddocumentname()"));
    l(3, QStringLiteral("set strtext to name of active document"));
    l(3, QStringLiteral("return strtext"));
    close(QStringLiteral("getactiveworddocumentname"));

    if (s.tabHighlightShowing) {
        // Builds nextsentence and nextparagraph. Both move the end of the selection's range on by
        // one unit, record the mark, colour it and return its text.
        for (const QString &item : { QStringLiteral("sentence"), QStringLiteral("paragraph") }) {
            open(QStringLiteral("next") + item + QStringLiteral("()"));
            l(3, fromSelection);
            l(3,
                QStringLiteral("set myRange to move end of range myRange by a ") + item
                    + QStringLiteral(" item"));
            remember(3, steps);
            l(3, QStringLiteral("set color of font object of myRange to ") + reading);
            if (background)
                l(3, QStringLiteral("set highlight color index of myRange to ") + back);
            // The sentence goes through gettextincludingmaths, so alternative text replaces the
            // picture placeholders; the paragraph gives its plain content. "my" is needed because
            // an unqualified call inside the tell block would be sent to Word and not to this
            // script.
            if (item == QLatin1String("sentence"))
                l(3, QStringLiteral("set strtext to my gettextincludingmaths(myRange, false)"));
            else
                l(3, QStringLiteral("set strtext to (content of myRange)"));
            l(3, QStringLiteral("return strtext"));
            close(QStringLiteral("next") + item);
        }
    }

    // Selected text wins. With only an insertion point, which Word calls "selection ip", the whole
    // document is returned.
    open(QStringLiteral("gettext()"));
    l(3, QStringLiteral("if selection type of selection is selection normal then"));
    l(4, QStringLiteral("set strtext to content of text object of selection"));
    l(3, QStringLiteral("else if selection type of selection is selection ip then"));
    l(4, QStringLiteral("set strtext to content of text object of active document"));
    l(3, QStringLiteral("end if"));
    l(3, QStringLiteral("return strtext"));
    close(QStringLiteral("gettext"));

    open(QStringLiteral("getalltext()"));
    l(3, QStringLiteral("set strtext to content of text object of active document"));
    l(3, QStringLiteral("return strtext"));
    close(QStringLiteral("getalltext"));

    // Returns the selected text, not the type, and notes its limits in startposition and
    // endposition. For a bare insertion point it returns the marker "@noselection@", which the
    // caller has to tell apart from real text.
    open(QStringLiteral("getselectiontype()"));
    l(3, QStringLiteral("set selType to selection type of selection"));
    l(3,
        QStringLiteral("if selType is selection normal or selType is selection inline shape then"));
    l(4, fromSelection);
    l(4, QStringLiteral("set startposition to selection start of selection"));
    l(4, QStringLiteral("set endposition to selection end of selection"));
    l(4, QStringLiteral("set strtext to my gettextincludingmaths(myRange, false)"));
    l(3, QStringLiteral("else if selType is selection ip then"));
    l(4, QStringLiteral("set strtext to \"@noselection@\""));
    l(3, QStringLiteral("end if"));
    l(3, QStringLiteral("return strtext"));
    close(QStringLiteral("getselectiontype"));

    // Passes true for insertSplitter, so spaces and full stops inside alternative text arrive as
    // tokens. Splitting the sentence into words later then cannot break such a text apart.
    open(QStringLiteral("getsentencetext()"));
    l(3, fromSelection);
    l(3, QStringLiteral("set myRange to move end of range myRange by a sentence item"));
    l(3, QStringLiteral("set strtext to my gettextincludingmaths(myRange, true)"));
    l(3, QStringLiteral("set myRange to change start of range myRange"));
    l(3, QStringLiteral("return strtext"));
    close(QStringLiteral("getsentencetext"));

    // The minus belongs to the number: the start moves six words back, and the text runs from
    // there to the end of the selection. At the start of the document nothing comes before, so the
    // answer is empty.
    open(QStringLiteral("getprecontexttext()"));
    l(3, fromSelection);
    l(3, QStringLiteral("if selection start of selection is not 0 then"));
    l(4, QStringLiteral("set myRange to move start of range myRange by a word item count - 6"));
    l(4, QStringLiteral("set strtext to (content of myRange)"));
    l(4, QStringLiteral("set myRange to change end of range myRange"));
    l(3, QStringLiteral("else"));
    l(4, QStringLiteral("set strtext to \"\""));
    l(3, QStringLiteral("end if"));
    l(3, QStringLiteral("return strtext"));
    close(QStringLiteral("getprecontexttext"));

    // Takes seven words onward from the end of the selection, so with a caret in front of a word
    // this is that word and the six after it. Word counts punctuation marks as words too, so fewer
    // real words may come back.
    open(QStringLiteral("getpostcontexttext()"));
    l(3, fromSelection);
    l(3, QStringLiteral("set myRange to move end of range myRange by a word item count 7"));
    l(3, QStringLiteral("set strtext to (content of myRange)"));
    l(3, QStringLiteral("set myRange to change start of range myRange"));
    l(3, QStringLiteral("return strtext"));
    close(QStringLiteral("getpostcontexttext"));

    // Works on the selected text, or from the caret on by one paragraph. It does not consult the
    // recorded mark: the whole range becomes black without highlight, whatever colours it held
    // before.
    open(QStringLiteral("clearhomophones()"));
    l(3, QStringLiteral("if selection type of selection is selection normal then"));
    l(4, fromSelection);
    l(3, QStringLiteral("else if selection type of selection is selection ip then"));
    l(4, fromSelection);
    l(4, QStringLiteral("set myRange to move end of range myRange by a paragraph item"));
    l(3, QStringLiteral("else"));
    l(4, QStringLiteral("return"));
    l(3, QStringLiteral("end if"));
    l(3, QStringLiteral("set color index of font object of myRange to black"));
    l(3, QStringLiteral("set highlight color index of myRange to no highlight"));
    l(3, QStringLiteral("set myRange to change start of range myRange"));
    l(3, QStringLiteral("return"));
    close(QStringLiteral("clearhomophones"));

    // Only the font colour changes in colourhomophoneword, so it records one step even when the
    // reading mark uses a background and records two.
    if (s.homophoneMarking) {
        open(QStringLiteral("colourhomophoneword()"));
        l(3, fromSelection);
        l(3, QStringLiteral("set myRange to word 1 of myRange"));
        remember(3, QStringLiteral("1"));
        l(3, QStringLiteral("set color of font object of myRange to ") + homophone);
        l(3, QStringLiteral("return"));
        close(QStringLiteral("colourhomophoneword"));

        // Gives a word that colourhomophoneword coloured its earlier colour back, but only
        // while it still holds that text in the homophone colour: a colour the user gave it
        // since stays.
        open(QStringLiteral(
            "resethomophoneword(resetstart, resetend, resettext, resetred, resetgreen, "
            "resetblue)"));
        l(3,
            QStringLiteral(
                "set myRange to create range active document start resetstart end resetend"));
        // Compares the start of the content, so a word stored without its trailing space still
        // matches: "there" fits a range holding "there ". The colour is compared with the same
        // expression that colourhomophoneword writes, so both handlers must come from the same
        // settings.
        l(3,
            QStringLiteral("if (content of myRange) begins with resettext and (color of font "
                           "object of myRange) is ")
                + homophone + QStringLiteral(" then"));
        l(4,
            QStringLiteral("set color of font object of myRange to {resetred, resetgreen, "
                           "resetblue}"));
        l(3, QStringLiteral("end if"));
        l(3, QStringLiteral("return"));
        close(QStringLiteral("resethomophoneword"));
    }

    // With the caret in front of "house" in "their house", the start moves back over "their " and
    // the end forward over "house", so words 1 thru 2 are the pair. The mark is recorded over both
    // words in one step, as one command colours them. Afterwards the start moves forward again
    // past the first word.
    open(QStringLiteral("colourwordandprev()"));
    l(3, fromSelection);
    l(3, QStringLiteral("set myRange to move start of range myRange by a word item count -1"));
    l(3, QStringLiteral("set myRange to move end of range myRange by a word item count 1"));
    remember(3, QStringLiteral("1"));
    l(3, QStringLiteral("set color of font object of words 1 thru 2 of myRange to ") + pairColour);
    l(3, QStringLiteral("set myRange to move start of range myRange by a word item count 1"));
    l(3, QStringLiteral("set myRange to change start of range myRange"));
    close(QStringLiteral("colourwordandprev"));

    // Counterpart of colourwordandprev. The start stays at the selection and the end moves on by
    // two words, so the pair is the current word and the next.
    open(QStringLiteral("colourwordandnext()"));
    l(3, fromSelection);
    l(3, QStringLiteral("set myRange to move end of range myRange by a word item count 2"));
    remember(3, QStringLiteral("1"));
    l(3, QStringLiteral("set color of font object of words 1 thru 2 of myRange to ") + pairColour);
    l(3, QStringLiteral("set myRange to change start of range myRange"));
    close(QStringLiteral("colourwordandnext"));

    // Marks the word at the selection in the same way as nextword, but takes it as word 1 of the
    // range, and neither widens it to the space before nor returns its text.
    if (s.tabHighlightShowing) {
        open(QStringLiteral("colourword()"));
        l(3, fromSelection);
        l(3, QStringLiteral("set myRange to word 1 of myRange"));
        remember(3, steps);
        l(3, QStringLiteral("set color of font object of myRange to ") + reading);
        if (background)
            l(3, QStringLiteral("set highlight color index of myRange to ") + back);
        close(QStringLiteral("colourword"));
    }

    // Builds a handler that steps one format value. The old value is read at the selection, but
    // the new one is written to the selected text, or to the whole document when there is only a
    // caret; the value at the caret then decides for all the text. An empty condition means a
    // plain step without a limit. Otherwise the value steps while it is below the condition and
    // jumps to wrapped once it reaches it.
    auto formatting
        = [&](const QString &name, const QString &read, const QString &target,
              const QString &condition, const QString &stepped, const QString &wrapped) {
              open(name + QStringLiteral("()"));
              l(3, QStringLiteral("if selection type of selection is selection normal then"));
              l(4, QStringLiteral("set myRange to selection"));
              l(3, QStringLiteral("else if selection type of selection is selection ip then"));
              l(4, QStringLiteral("set myRange to text object of active document"));
              l(3, QStringLiteral("else"));
              l(4, QStringLiteral("return"));
              l(3, QStringLiteral("end if"));
              l(3, QStringLiteral("set oldvalue to ") + read);
              if (condition.isEmpty()) {
                  l(3, QStringLiteral("set ") + target + QStringLiteral(" to ") + stepped);
              } else {
                  l(3, QStringLiteral("if oldvalue < ") + condition + QStringLiteral(" then"));
                  l(4, QStringLiteral("set ") + target + QStringLiteral(" to ") + stepped);
                  l(3, QStringLiteral("else"));
                  l(4, QStringLiteral("set ") + target + QStringLiteral(" to ") + wrapped);
                  l(3, QStringLiteral("end if"));
              }
              if (name == QLatin1String("increaselinespacing"))
                  l(3, QStringLiteral("screen refresh"));
              close(name);
          };
    // No condition, so each call takes two points off and nothing wraps round.
    formatting(QStringLiteral("decreasefont"),
        QStringLiteral("font size of font object of selection"),
        QStringLiteral("font size of font object of myRange"), {}, QStringLiteral("oldvalue - 2"),
        {});

    // Focus mode keeps the text's own colours and gives them back at its end; black is only
    // for text that was not kept or has changed length since.
    open(QStringLiteral("greydocument()"));
    // Colours are saved only when none are held. A second call while the text is already grey
    // would otherwise store grey as the document's own colour and lose the real ones.
    l(3, QStringLiteral("set myRange to text object of active document"));
    l(3, QStringLiteral("if keptcolours is {} then"));
    l(4, QStringLiteral("set keptlength to (count of characters of active document)"));
    l(4,
        QStringLiteral(
            "set keptcolours to color of font object of every character of active document"));
    l(3, QStringLiteral("end if"));
    l(3, QStringLiteral("set color index of font object of myRange to gray25"));
    if (background)
        l(3, QStringLiteral("set highlight color index of myRange to no highlight"));
    close(QStringLiteral("greydocument"));

    open(QStringLiteral("blackdocument()"));
    l(3, QStringLiteral("set myRange to text object of active document"));
    l(3,
        QStringLiteral("if keptcolours is not {} and (count of characters of active document) is "
                       "keptlength then"));
    // Puts the colours back one character at a time, since each may differ. Each round is a
    // separate command to Word, so the time grows with the length of the document.
    l(4, QStringLiteral("repeat with charindex from 1 to keptlength"));
    l(5,
        QStringLiteral("set color of font object of character charindex of active document to "
                       "item charindex of keptcolours"));
    l(4, QStringLiteral("end repeat"));
    l(3, QStringLiteral("else"));
    l(4, QStringLiteral("set color index of font object of myRange to black"));
    l(3, QStringLiteral("end if"));
    // An empty list is the sign for greydocument to take a new copy, so this has to happen on both
    // paths.
    l(3, QStringLiteral("set keptcolours to {}"));
    if (background)
        l(3, QStringLiteral("set highlight color index of myRange to no highlight"));
    close(QStringLiteral("blackdocument"));

    // Blackens the sentence from the selection on, which lets it stand out from text that
    // greydocument has turned grey. It records no mark, so the undolasthighlight handlers do not
    // take it back; blackdocument resets the colours of the whole text.
    open(QStringLiteral("blacksentenceandmovestart()"));
    l(3, fromSelection);
    l(3, QStringLiteral("set myRange to move end of range myRange by a sentence item"));
    l(3, QStringLiteral("set color index of font object of myRange to black"));
    if (background)
        l(3, QStringLiteral("set highlight color index of myRange to no highlight"));
    l(3, QStringLiteral("set myRange to change start of range myRange"));
    close(QStringLiteral("blacksentenceandmovestart"));

    open(QStringLiteral("getword()"));
    l(3, fromSelection);
    l(3, QStringLiteral("set strtext to content of word 1 of myRange"));
    l(3, QStringLiteral("set myRange to change start of range myRange"));
    l(3, QStringLiteral("return strtext"));
    close(QStringLiteral("getword"));

    // At position 0 there is no word before, so the range stays at one word and only that is
    // returned. Anywhere else the start moves back a word and the end forward a word: with the
    // caret at 6 in "their house", the range grows to 0 to 11 and both words are returned.
    open(QStringLiteral("getwordandprevword()"));
    l(3, fromSelection);
    l(3, QStringLiteral("set currentposition to selection start of selection"));
    l(3, QStringLiteral("if currentposition > 0 then"));
    l(4, QStringLiteral("set myRange to move start of range myRange by a word item count -1"));
    l(3, QStringLiteral("end if"));
    l(3, QStringLiteral("set myRange to move end of range myRange by a word item count 1"));
    l(3, QStringLiteral("if currentposition > 0 then"));
    l(4, QStringLiteral("set strtext to content of words 1 thru 2 of myRange"));
    // Drops the previous word from the range again, so that it starts at the current one.
    l(4, QStringLiteral("set myRange to move start of range myRange by a word item count 1"));
    l(3, QStringLiteral("else"));
    l(4, QStringLiteral("set strtext to content of word 1 of myRange"));
    l(3, QStringLiteral("end if"));
    l(3, QStringLiteral("set myRange to change start of range myRange"));
    l(3, QStringLiteral("return strtext"));
    close(QStringLiteral("getwordandprevword"));

    open(QStringLiteral("getwordandnextword()"));
    l(3, QStringLiteral("set myRange to move end of range myRange by a word item count 2"));
    l(3, QStringLiteral("set strtext to content of words 1 thru 2 of myRange"));
    l(3, QStringLiteral("set myRange to change start of range myRange"));
    l(3, QStringLiteral("return strtext"));
    close(QStringLiteral("getwordandnextword"));

    // Steps by 2 while below 6 and then returns to 0: from 0 the values run 2, 4, 6, 0.
    formatting(QStringLiteral("increasecharacterspacing"),
        QStringLiteral("spacing of font object of selection"),
        QStringLiteral("spacing of font object of myRange"), QStringLiteral("6"),
        QStringLiteral("oldvalue + 2"), QStringLiteral("0"));
    formatting(QStringLiteral("increasefont"),
        QStringLiteral("font size of font object of selection"),
        QStringLiteral("font size of font object of myRange"), {}, QStringLiteral("oldvalue + 2"),
        {});
    // The comparison is in lines, but Word stores points, hence the conversion both ways. From
    // single spacing the values run 1.5, 2, 2.5 and back to 1; a step to 1.5 lines writes 18
    // points, at 12 points a line.
    formatting(QStringLiteral("increaselinespacing"),
        QStringLiteral("points to lines (line spacing of paragraph format of selection)"),
        QStringLiteral("line spacing of paragraph format of myRange"), QStringLiteral("2.5"),
        QStringLiteral("(lines to points lines oldvalue + 0.5)"),
        QStringLiteral("(lines to points lines 1)"));
    // Counts in half lines from 0 up to 2 and then returns to 0, so no space after the paragraph
    // is one of the values, unlike with line spacing.
    formatting(QStringLiteral("increaseparagraphspacing"),
        QStringLiteral("points to lines (space after of paragraph format of selection)"),
        QStringLiteral("space after of paragraph format of myRange"), QStringLiteral("2"),
        QStringLiteral("(lines to points lines oldvalue + 0.5)"),
        QStringLiteral("(lines to points lines 0)"));

    open(QStringLiteral("movetonextword()"));
    l(3, QStringLiteral("set strtext to \"\""));
    l(3, QStringLiteral("if my atendofdoc() is \"false\" then"));
    l(4, fromSelection);
    // From a caret, moving the start past the end takes the end along, so the range is empty again
    // at the next word. The end then moves over that word, and the text is the next word alone.
    l(4, QStringLiteral("set myRange to move start of range myRange by a word item"));
    l(4, QStringLiteral("set myRange to move end of range myRange by a word item"));
    l(4, QStringLiteral("set strtext to (content of myRange)"));
    l(4, QStringLiteral("set myRange to change start of range myRange"));
    l(3, QStringLiteral("end if"));
    l(3, QStringLiteral("return strtext"));
    close(QStringLiteral("movetonextword"));

    open(QStringLiteral("movetoprevword()"));
    l(3, fromSelection);
    l(3, QStringLiteral("set myRange to move start of range myRange by a word item count - 1"));
    l(3, QStringLiteral("set strtext to (content of myRange)"));
    l(3, QStringLiteral("set myRange to change start of range myRange"));
    l(3, QStringLiteral("return strtext"));
    close(QStringLiteral("movetoprevword"));

    // Follows the same rule as the formatting handlers: selected text is changed alone, and a bare
    // caret means the whole document.
    open(QStringLiteral("setfont(inputstring)"));
    l(3, QStringLiteral("if selection type of selection is selection normal then"));
    l(4, QStringLiteral("set name of font object of selection to inputstring"));
    l(3, QStringLiteral("else if selection type of selection is selection ip then"));
    l(4, QStringLiteral("set myRange to text object of active document"));
    l(4, QStringLiteral("set name of font object of myRange to inputstring"));
    l(3, QStringLiteral("end if"));
    close(QStringLiteral("setfont"));

    open(QStringLiteral("getcurrentposition()"));
    l(3, QStringLiteral("set currentposition to selection start of selection"));
    l(3, QStringLiteral("return currentposition"));
    close(QStringLiteral("getcurrentposition"));

    // The last character of a document is its final paragraph mark, and the caret cannot go behind
    // it, hence the minus 1. "Hello" with its mark counts 6 characters, and the last caret
    // position is 5. The answer is the text "true" or "false" and not a boolean, so callers must
    // compare it as text. It also overwrites the shared currentposition and endposition.
    open(QStringLiteral("atendofdoc()"));
    l(3, QStringLiteral("set currentposition to selection start of selection"));
    l(3, QStringLiteral("set endposition to (number of characters in active document) - 1"));
    l(3, QStringLiteral("if currentposition is endposition then"));
    l(4, QStringLiteral("set strtext to \"true\""));
    l(3, QStringLiteral("else"));
    l(4, QStringLiteral("set strtext to \"false\""));
    l(3, QStringLiteral("end if"));
    l(3, QStringLiteral("return strtext"));
    close(QStringLiteral("atendofdoc"));

    // Builds movetostartofparagraph, movetostartofdoc and movetostartofsentence. The document
    // needs no move, because its text object already begins at the start; the other two take the
    // start of the selection's range back by one unit.
    for (const QString &item :
        { QStringLiteral("paragraph"), QStringLiteral("doc"), QStringLiteral("sentence") }) {
        open(QStringLiteral("movetostartof") + item + QStringLiteral("()"));
        if (item == QLatin1String("doc")) {
            l(3, QStringLiteral("set myRange to text object of active document"));
        } else {
            l(3, fromSelection);
            l(3,
                QStringLiteral("set myRange to move start of range myRange by a ") + item
                    + QStringLiteral(" item count -1"));
        }
        l(3, QStringLiteral("set myRange to change start of range myRange"));
        close(QStringLiteral("movetostartof") + item);
    }

    // Returns the words of the sentence as one string, joined with the same separator that pieces
    // in SlideItems.cpp splits at. A word that is just a slash with one or two spaces is taken as
    // a placeholder, and its hyperlink or inline shape is asked for a text to use instead.
    open(QStringLiteral("getwordlist()"));
    l(3, fromSelection);
    l(3, QStringLiteral("set myRange to move end of range myRange by a sentence item"));
    l(3, QStringLiteral("set wordList to {}"));
    l(3, QStringLiteral("repeat with i from 1 to (count of words of myRange)"));
    l(4, QStringLiteral("set wordText to content of word i of myRange"));
    l(4, QStringLiteral("if wordText is \"/ \" or wordText is \"/  \" then"));
    l(5, QStringLiteral("set altText to \"\""));
    l(5, QStringLiteral("try"));
    // The screen tip of a hyperlink comes first. If it ends with "~numoran" it is used alone;
    // otherwise the alternative text of the inline shapes is added behind it. An error in this
    // inner try keeps what was found so far and lets the loop go on.
    l(6,
        QStringLiteral(
            "set altText to (screen tip of every hyperlink of word i of myRange) as string"));
    l(6,
        QStringLiteral(
            "if altText does not end with \"~numoran\" then set altText to altText & ((alternative "
            "text of every inline shape of word i of myRange) as string)"));
    l(5, QStringLiteral("end try"));
    // Makes the alternative text a single word. Line ends become spaces first, so they are turned
    // into tokens too: "x squared." becomes "x__altTextWordSplit__squared__altTextFullStop__" and
    // a space. With no text found, the slash stays in the list as it is.
    l(5,
        QStringLiteral("if altText is not \"\" then set wordText to my replace_chars(my "
                       "replace_chars(my replace_chars(altText, return, \" \"), \" \", "
                       "\"__altTextWordSplit__\"), \".\", \"__altTextFullStop__\") & \" \""));
    l(4, QStringLiteral("end if"));
    l(4, QStringLiteral("set end of wordList to wordText"));
    l(3, QStringLiteral("end repeat"));
    l(3, QStringLiteral("set myRange to change start of range myRange"));
    l(3, QStringLiteral("set strtext to my convertListToString(wordList, \"   |*|   \")"));
    l(3, QStringLiteral("return strtext"));
    close(QStringLiteral("getwordlist"));

    // Joins the words of rng into one text, with the same placeholder rule as getwordlist. It
    // works in its own variables and returns the result, so the caller decides whether strtext is
    // set. insertSplitter chooses between tokens, for text that will be split into words, and
    // plain readable text.
    open(QStringLiteral("gettextincludingmaths(rng, insertSplitter)"));
    l(3, QStringLiteral("set outText to \"\""));
    l(3, QStringLiteral("repeat with i from 1 to (count of words of rng)"));
    l(4, QStringLiteral("set wordText to content of word i of rng"));
    l(4, QStringLiteral("if wordText is \"/ \" or wordText is \"/  \" then"));
    l(5, QStringLiteral("set altText to \"\""));
    l(5, QStringLiteral("try"));
    l(6,
        QStringLiteral(
            "set altText to (screen tip of every hyperlink of word i of rng) as string"));
    l(6,
        QStringLiteral("if altText does not end with \"~numoran\" then set altText to altText & "
                       "((alternative text of every inline shape of word i of rng) as string)"));
    l(5, QStringLiteral("end try"));
    l(5, QStringLiteral("if altText is not \"\" then"));
    l(6,
        QStringLiteral("if insertSplitter then set altText to my replace_chars(my replace_chars(my "
                       "replace_chars(altText, return, \" \"), \" \", \"__altTextWordSplit__\"), "
                       "\".\", \"__altTextFullStop__\") & \" \""));
    l(6, QStringLiteral("set wordText to altText & \" \""));
    // Ordinary words bring their own trailing space, but the text so far may end without one, for
    // instance in an opening bracket. The added space keeps the alternative text from running into
    // it.
    l(6,
        QStringLiteral("if outText is not \"\" and outText does not end with \" \" then set "
                       "wordText to \" \" & wordText"));
    l(5, QStringLiteral("end if"));
    l(4, QStringLiteral("end if"));
    l(4, QStringLiteral("set outText to outText & wordText"));
    l(3, QStringLiteral("end repeat"));
    l(3, QStringLiteral("return outText"));
    close(QStringLiteral("gettextincludingmaths"));

    // Replaces by splitting at the search string and joining the parts with the replacement: "a.b"
    // with "." and "-" becomes the parts "a" and "b" and then "a-b". The delimiters hold for the
    // whole script, so they are set back to empty; otherwise later conversions of a list to a
    // string would put the replacement between the items.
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

    // Joins the items with the delimiter between them and none at either end: "one" and "two" give
    // "one   |*|   two". It sets the delimiters back to empty for the same reason as
    // replace_chars.
    l(0, QStringLiteral("on convertListToString(theList, theDelimiter)"));
    l(1, QStringLiteral("set AppleScript's text item delimiters to theDelimiter"));
    l(1, QStringLiteral("set theString to theList as string"));
    l(1, QStringLiteral("set AppleScript's text item delimiters to \"\""));
    l(1, QStringLiteral("return theString"));
    l(0, QStringLiteral("end convertListToString"));
    return out;
}

}  // namespace bridges
