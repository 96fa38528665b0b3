// Showing and clearing the homophones of a Word or Pages document, and the homophone count
// that keeps the toolbar's Homophones button.
//
// Every word Show colours is remembered with the colour it had (Word tells it with the mark it
// makes, Pages through the word's colour). Clear gives that colour back, and only to a word
// that still holds its text in the marking colour: the user's own colours, on other words or
// on a homophone the user coloured before or after, are never lost. In Word, Clear also clears
// the homophones an earlier run coloured (no record of them is left): those wholly in the
// homophone colour. Other applications get a homophone check of their copied selection instead.
#include "analytics/GoogleAnalyticsMod.h"
#include "bridges/HandlerLibraries.h"
#include "bridges/PagesPowerPointBridgeFacet.h"
#include "bridges/PagesReadingCursorFacet.h"
#include "bridges/WordBridgeFacet.h"
#include "checking/CheckCommandsFacet.h"
#include "checking/HomophoneMark.h"
#include "checking/SpellingDataFacet.h"
#include "checking/SpellingMod.h"
#include "checking/SpellingModParts.h"
#include "core/App.h"
#include "core/AppTexts.h"
#include "core/FrontApplication.h"
#include "core/GlobalMod.h"
#include "input/DeafKeyMonitor.h"
#include "input/InputFacet.h"
#include "mainwindow/LayoutCheck.h"
#include "mainwindow/LayoutView.h"
#include "mainwindow/SettingsLoadingFacet.h"
#include "mainwindow/SettingsTabsFacet.h"
#include "mainwindow/ToolbarChoicesFacet.h"
#include "platform/framework/Dictionary.h"
#include "platform/framework/Guard.h"
#include "platform/framework/SQLiteDatabase.h"
#include "reading/ReadingClipboardFacet.h"
#include "reading/ReadingFacet.h"
#include "reading/TextHelpersFacet.h"
#include "reading/ToolbarFacet.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

using bridges::intArgument;
using bridges::libraryProperty;
using bridges::propertyInteger;
using LectavoMod::CurrentApplications;

const QString noSelection = QStringLiteral("@noselection@");

// Runs a handler; whether it reported no error.
bool run(macos::NSAppleScriptMBS *library, const QString &name,
    const std::vector<macos::NSAppleEventDescriptorMBS> &arguments = {})
{
    if (!library)
        throw fw::NilObjectError(QStringLiteral("The handler library is not built"));
    fw::Dictionary error;
    library->executeSubroutine(name, arguments, error);
    return error.KeyCount() == 0;
}

// The selected text of the front Word or Pages document, "@noselection@" at an insertion point,
// or the empty text when the library could not tell.
QString selectionOf(frmMain &w, macos::NSAppleScriptMBS *library, bool pages)
{
    bool answered = false;
    if (pages) {
        const DeafKeyMonitor deaf(facets::input(w).listenForKeyPresses);
        answered = run(library, QStringLiteral("getselectiontype"));
    } else {
        answered = run(library, QStringLiteral("getselectiontype"));
    }
    return answered ? libraryProperty(library, QStringLiteral("strtext")) : QString();
}

// A mark joins the record unless the word is recorded already: its first colour is the one to
// give back, not the marking colour of a second showing.
void remember(std::vector<HomophoneMark> &marks, const HomophoneMark &mark)
{
    const bool known = std::any_of(marks.begin(), marks.end(), [&](const HomophoneMark &m) {
        return m.app == mark.app && m.start == mark.start && m.end == mark.end;
    });
    if (!known)
        marks.push_back(mark);
}

// ---- Word ----

// Colours the first word at Word's selection and records the mark the library made.
void colourWord(frmMain &w, const QString &word)
{
    macos::NSAppleScriptMBS *library = facets::wordBridge(w).lectavoWordScript.get();
    if (!run(library, QStringLiteral("colourhomophoneword")))
        return;
    HomophoneMark mark;
    mark.app = CurrentApplications::Word;
    mark.start = propertyInteger(library, QStringLiteral("markedstart"));
    mark.end = propertyInteger(library, QStringLiteral("markedend"));
    mark.word = word;
    const QVariantList before
        = library->valueDescriptorForProperty(QStringLiteral("markedcolour")).value().toList();
    if (before.size() != 3 || mark.end <= mark.start)
        return;
    for (int i = 0; i < 3; ++i)
        mark.before[std::size_t(i)] = before.at(i).toInt();
    remember(homophoneMarks(), mark);
}

QString nextWordInWord(frmMain &w)
{
    return facets::textHelpers(w).RemoveWordStyledText(
        facets::reading(w).MoveToNextWord(facets::input(w).currentApplicationType, 0));
}

void wordSelectionWalk(frmMain &w)
{
    macos::NSAppleScriptMBS *library = facets::wordBridge(w).lectavoWordScript.get();
    const std::int64_t end = propertyInteger(library, QStringLiteral("endposition"));
    std::int64_t position = propertyInteger(library, QStringLiteral("startposition"));
    std::int64_t previous = 0;
    int stalls = 0;
    QString word = facets::reading(w).GetWord();
    while (position < end) {
        // Word stops moving at the end of the document: a third pass without a move ends it.
        if (position == previous && ++stalls > 2)
            break;
        if (facets::checkCommands(w).IsHomophone(word))
            colourWord(w, word);
        word = nextWordInWord(w);
        previous = position;
        if (run(library, QStringLiteral("getcurrentposition")))
            position = propertyInteger(library, QStringLiteral("currentposition"));
    }
}

void wordCaretWalk(frmMain &w)
{
    QString word = facets::reading(w).GetWord();
    while (!word.isEmpty()) {
        bool pair = false;
        if (facets::spellingData(w).useCompoundWords) {
            const QString both = facets::reading(w).GetWordAndNextWord().trimmed();
            if (facets::checkCommands(w).IsCompWord(both)) {
                pair = true;
                colourWord(w, word);
                facets::reading(w).MoveToNextWord(facets::input(w).currentApplicationType, 0);
                colourWord(w, both.section(QLatin1Char(' '), -1));
            }
        }
        if (!pair && facets::checkCommands(w).IsHomophone(word))
            colourWord(w, word);
        word = nextWordInWord(w);
    }
}

// The Word range that Clear works on: the selection, or from the insertion point to the end
// of its paragraph; with its text when it is known to be the document's text there.
struct WordRange
{
    std::int64_t from = 0;
    std::int64_t to = 0;
    QString text;
};

WordRange wordClearRange(frmMain &w, const QString &selection)
{
    macos::NSAppleScriptMBS *library = facets::wordBridge(w).lectavoWordScript.get();
    if (selection != noSelection) {
        WordRange range { propertyInteger(library, QStringLiteral("startposition")),
            propertyInteger(library, QStringLiteral("endposition")), selection };
        // Objects in the selection are spoken as their texts: positions would not match.
        if (range.text.size() != range.to - range.from)
            range.text.clear();
        return range;
    }
    if (!run(library, QStringLiteral("getcurrentposition")))
        return {};
    const std::int64_t caret = propertyInteger(library, QStringLiteral("currentposition"));
    // The text from the caret to its paragraph's end, asked of the selection alone: a long
    // document is not read whole for it.
    QStringList lines { QStringLiteral("tell application \"Microsoft Word\""),
        QStringLiteral("set myRange to text object of selection"),
        QStringLiteral("set myRange to move end of range myRange by a paragraph item count 1"),
        QStringLiteral("set strtext to (content of myRange as text)"),
        QStringLiteral("return strtext"), QStringLiteral("end tell") };
    const QString rest = GlobalMod::RunApplescript(lines);
    return { caret, caret + std::int64_t(rest.size()), rest };
}

// The homophones in the range that no mark of this run covers: each is given the document's
// automatic colour through "resethomophoneword", which changes a word only while all of it
// holds the program's homophone colour. So the colouring an earlier run left is cleared,
// while other words of that colour and homophones of other colours keep theirs. (A homophone
// the user gave exactly the program's colour cannot be told from one the program coloured.)
void clearEarlierWordColouring(
    frmMain &w, const WordRange &range, const std::vector<std::pair<qint64, qint64>> &given)
{
    macos::NSAppleScriptMBS *library = facets::wordBridge(w).lectavoWordScript.get();
    static const QRegularExpression words(
        QStringLiteral("[\\p{L}\\p{N}]+(?:['\u2019][\\p{L}\\p{N}]+)*"));
    for (const QRegularExpressionMatch &found : words.globalMatch(range.text)) {
        const QString word = found.captured();
        const std::int64_t start = range.from + found.capturedStart();
        const std::int64_t end = start + found.capturedLength();
        const bool ours = std::any_of(given.begin(), given.end(), [&](const auto &span) {
            return span.first < end && start < span.second;
        });
        if (ours || !facets::checkCommands(w).IsHomophone(word))
            continue;
        run(library, QStringLiteral("resethomophoneword"),
            { intArgument(start), intArgument(end),
                macos::NSAppleEventDescriptorMBS::descriptorWithString(word), intArgument(0),
                intArgument(0), intArgument(0) });
    }
}

// ---- Pages ----

std::array<int, 3> pagesWordColour(macos::NSAppleScriptMBS *library, std::int64_t index)
{
    if (!run(library, QStringLiteral("getwordcolour"), { intArgument(index) }))
        return { -1, -1, -1 };
    return { int(propertyInteger(library, QStringLiteral("wordcolred"))),
        int(propertyInteger(library, QStringLiteral("wordcolgreen"))),
        int(propertyInteger(library, QStringLiteral("wordcolblue"))) };
}

void pagesPasses(frmMain &w, std::int64_t first, std::int64_t last)
{
    macos::NSAppleScriptMBS *library = facets::pagesPowerPointBridge(w).lectavoPagesScript.get();
    for (std::int64_t index = first; index <= last; ++index) {
        const QString word = facets::pagesReadingCursor(w).PagesGetWord(index, true);
        if (!facets::checkCommands(w).IsHomophone(word))
            continue;
        HomophoneMark mark;
        mark.app = CurrentApplications::Pages;
        mark.start = mark.end = index;
        mark.word = word;
        mark.before = pagesWordColour(library, index);
        run(library, QStringLiteral("colourhomophoneword"), { intArgument(index) });
        mark.marked = pagesWordColour(library, index);
        if (mark.before[0] >= 0 && mark.marked[0] >= 0 && mark.marked != mark.before)
            remember(homophoneMarks(), mark);
    }
}

// The first and last word number of the Pages selection; both 0 when Pages could not tell.
std::pair<std::int64_t, std::int64_t> pagesSelectedWords(frmMain &w)
{
    macos::NSAppleScriptMBS *library = facets::pagesPowerPointBridge(w).lectavoPagesScript.get();
    const DeafKeyMonitor deaf(facets::input(w).listenForKeyPresses);
    if (!run(library, QStringLiteral("getselectedtextindices")))
        return { 0, 0 };
    facets::pagesReadingCursor(w).pages_wordcount
        = propertyInteger(library, QStringLiteral("wordcount"));
    return { propertyInteger(library, QStringLiteral("selectionstartindex")),
        propertyInteger(library, QStringLiteral("selectionendindex")) };
}

// The first and last word number of the caret's paragraph; first above last when it has none.
std::pair<std::int64_t, std::int64_t> pagesCaretParagraphWords(frmMain &w)
{
    facets::pagesReadingCursor(w).PagesGetWord(-1, true);
    const QString text = facets::pagesReadingCursor(w).pages_paragraphtext;
    const std::int64_t offset = facets::pagesReadingCursor(w).pages_startparaindex;
    // Pages' words are runs of letters and digits (with apostrophes and commas inside): the
    // paragraph's first and last such character name its first and last word.
    const auto wordCharacter = [](QChar c) {
        return c.isLetterOrNumber();
    };
    const auto firstAt = std::find_if(text.begin(), text.end(), wordCharacter);
    if (firstAt == text.end())
        return { 1, 0 };
    const auto lastAt = std::find_if(text.rbegin(), text.rend(), wordCharacter);
    facets::pagesReadingCursor(w).PagesGetWord(offset + (firstAt - text.begin()), false);
    const std::int64_t first = facets::pagesReadingCursor(w).pages_currentwordindex;
    facets::pagesReadingCursor(w).PagesGetWord(offset + (text.rend() - lastAt) - 1, false);
    return { first, facets::pagesReadingCursor(w).pages_currentwordindex };
}

}  // namespace

std::vector<HomophoneMark> &homophoneMarks()
{
    static std::vector<HomophoneMark> marks;
    return marks;
}

void CheckCommandsFacet::ShowHomophones()
{
    fw::guard("frmMain.ShowHomophones", [&] {
        frmMain &w = self();
        fw::Dictionary screen;
        screen.setValue(
            QStringLiteral("screen"), GlobalMod::state().currentApplicationNameNotOurselves);
        GoogleAnalyticsMod::SendGoogleAnalytics4Event(QStringLiteral("HomophonesShown"),
            QStringLiteral("Feature"), QStringLiteral("Homophones"), screen);

        const CurrentApplications app = links.input.currentApplicationType;
        if (app == CurrentApplications::Word) {
            const QString selection
                = selectionOf(w, links.wordBridge.lectavoWordScript.get(), false);
            if (selection == noSelection)
                wordCaretWalk(w);
            else
                wordSelectionWalk(w);
        } else if (app == CurrentApplications::Pages) {
            const QString selection
                = selectionOf(w, links.pagesPowerPointBridge.lectavoPagesScript.get(), true);
            if (selection == noSelection) {
                const QString rest = links.pagesReadingCursor.PagesGetParagraphText(-1, true);
                const std::int64_t first = links.pagesReadingCursor.pages_startwordindex;
                pagesPasses(w, first, first + links.textHelpers.GetWordCountFromString(rest) - 1);
            } else {
                const auto [first, last] = pagesSelectedWords(w);
                pagesPasses(w, first, last);
            }
        } else {
            // No other application can be coloured: its selection gets a homophone check.
            copyForCheck();
            SpellingMod::currentCheckMode = SpellingMod::CheckModes::HomophonesAll;
            SpellingMod::bNeedToResetSpelling = false;
            if (App::shared().mainStatusItem)
                GlobalMod::GiveOurselvesFocus();
            SpellingMod::LaunchCheck(
                SpellingMod::CheckModes::HomophonesAll, CurrentApplications::Other);
        }
    });
}

void CheckCommandsFacet::ClearHomophones()
{
    fw::guard("frmMain.ClearHomophones", [&] {
        frmMain &w = self();
        GoogleAnalyticsMod::SendGoogleAnalytics4Event(QStringLiteral("HomophonesCleared"),
            QStringLiteral("Feature"), QStringLiteral("Homophones"));

        const CurrentApplications app = links.input.currentApplicationType;
        if (app != CurrentApplications::Word && app != CurrentApplications::Pages)
            return;
        const bool pages = app == CurrentApplications::Pages;
        macos::NSAppleScriptMBS *library = pages
            ? links.pagesPowerPointBridge.lectavoPagesScript.get()
            : links.wordBridge.lectavoWordScript.get();
        const QString selection = selectionOf(w, library, pages);
        std::int64_t from = 0;
        std::int64_t to = 0;
        WordRange range;
        if (pages) {
            std::tie(from, to)
                = selection != noSelection ? pagesSelectedWords(w) : pagesCaretParagraphWords(w);
        } else {
            range = wordClearRange(w, selection);
            from = range.from;
            to = range.to;
        }
        // The spans of this run's marks handled here: their colour is the one given back.
        std::vector<std::pair<qint64, qint64>> given;

        std::vector<HomophoneMark> &marks = homophoneMarks();
        for (auto it = marks.begin(); it != marks.end();) {
            const HomophoneMark &m = *it;
            // Word marks within or across the range; Pages word numbers from first to last.
            const bool inRange = m.app == app
                && (pages ? m.start >= from && m.start <= to : m.end > from && m.start < to);
            if (!inRange) {
                ++it;
                continue;
            }
            if (pages) {
                if (links.pagesReadingCursor.PagesGetWord(m.start, true) == m.word
                    && pagesWordColour(library, m.start) == m.marked)
                    run(library, QStringLiteral("unhighlightword"),
                        { intArgument(m.start), intArgument(m.before[0]), intArgument(m.before[1]),
                            intArgument(m.before[2]) });
            } else {
                run(library, QStringLiteral("resethomophoneword"),
                    { intArgument(m.start), intArgument(m.end),
                        macos::NSAppleEventDescriptorMBS::descriptorWithString(m.word),
                        intArgument(m.before[0]), intArgument(m.before[1]),
                        intArgument(m.before[2]) });
            }
            given.emplace_back(m.start, m.end);
            // Given back or changed by the user since: either way no longer ours.
            it = marks.erase(it);
        }
        if (!pages)
            clearEarlierWordColouring(w, range, given);
    });
}

void CheckCommandsFacet::CheckHomophoneStatus()
{
    fw::guard("frmMain.CheckHomophoneStatus", [&] {
        const bool wasShowing = links.toolbarChoices.toolHomophonesShowing;
        if (links.settingsTabs.tabCheckShowing && links.settingsTabs.tabCheckHomophonesShowing) {
            const int rows = links.checkControls.lstHomophones.RowCount();
            if (rows > 0) {
                homophonesCount = rows;
            } else {
                // Every row counts, ignored ones too: the list may show them all again.
                homophonesCount = 0;
                if (links.settingsLoading.spellingDB) {
                    SpellingMod::parts::databaseStep("frmMain.CheckHomophoneStatus", [&] {
                        fw::RowSet result = links.settingsLoading.spellingDB->SelectSQL(
                            QStringLiteral("SELECT * FROM `tbl_HPhones`;"));
                        std::int64_t count = 0;
                        for (; !result.AfterLastRow(); result.MoveToNextRow())
                            ++count;
                        result.Close();
                        homophonesCount = count;
                    });
                }
            }
            // The View tab's row of the Homophones button follows the flag.
            const auto tick = [&](bool on) {
                if (!links.settingsTabs.tabViewShowing)
                    return;
                fw::DesktopListBox &list = links.viewControls.lstToolbarButtons;
                for (int r = 0; r < list.RowCount(); ++r) {
                    if (list.CellTextAt(r, 1) == AppTexts::strHomophones()) {
                        list.setCellCheckBoxValueAt(r, 0, on);
                        break;
                    }
                }
            };
            if (homophonesCount == 0) {
                links.toolbarChoices.toolHomophonesShowing = false;
                tick(false);
            } else if (rows == 1) {
                // The user's first homophone brings the button back; with more, a button the
                // user hid stays hidden.
                links.toolbarChoices.toolHomophonesShowing = true;
                tick(true);
            }
        }
        if (App::shared().currentTarget != LectavoType::SE
            && links.toolbarChoices.toolHomophonesShowing != wasShowing) {
            links.toolbar.LoadToolbar();
            links.toolbar.UpdateToolbarStatus();
        }
    });
}
