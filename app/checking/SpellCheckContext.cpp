// The text around the checked word in Word and Pages. Word is asked through its library; Pages
// words come from the main window's copy of the body text. The caller keeps one line of it.
#include "bridges/HandlerLibraries.h"
#include "bridges/PagesPowerPointBridgeFacet.h"
#include "bridges/PagesReadingCursorFacet.h"
#include "bridges/WordBridgeFacet.h"
#include "checking/SpellingDataFacet.h"
#include "checking/SpellingListsFacet.h"
#include "checking/SpellingModParts.h"
#include "mainwindow/WindowLink.h"
#include "platform/framework/Guard.h"
#include "platform/framework/Text.h"

namespace SpellingMod {

namespace {

using LectavoMod::CurrentApplications;

// The text a Word context handler leaves, trimmed; empty when it is the checked word.
QString wordContext(const char *handler, const QString &word)
{
    frmMain &m = facets::mainWindow();
    bridges::callHandler(facets::wordBridge(m).lectavoWordScript.get(), QLatin1String(handler), {});
    const QString text = bridges::libraryProperty(
        facets::wordBridge(m).lectavoWordScript.get(), QStringLiteral("strtext"))
                             .trimmed();
    return fw::textEquals(text, word) ? QString() : text;
}

bool pairWithPrevious()
{
    return facets::spellingData().useCompoundWords && wordAndPrevIsCompWord;
}

bool pairWithNext()
{
    return facets::spellingData().useCompoundWords && wordAndNextIsCompWord;
}

}  // namespace

QString parts::documentPreContext(const QString &word)
{
    frmMain &m = facets::mainWindow();
    QString text;
    if (currentAppFocused == CurrentApplications::Word) {
        text = wordContext("getprecontexttext", word);
        // The handler reads up to the selection's end: when the selection covers the checked
        // word, as it does for an error of a whole-document check, the word is not context.
        const bool endsWithWord = !word.isEmpty() && text.size() > word.size()
            && text.endsWith(word, Qt::CaseInsensitive);
        if (endsWithWord)
            text = text.left(text.size() - word.size()).trimmed();
        // A pair with the next word is found on the walk with its first word selected: that
        // word is shown with the pair, not before it.
        const QString first = word.section(u' ', 0, 0);
        if (!endsWithWord && pairWithNext() && word.contains(u' ') && text.size() > first.size()
            && text.endsWith(first, Qt::CaseInsensitive)
            && text.at(text.size() - first.size() - 1).isSpace())
            text = text.left(text.size() - first.size()).trimmed();
        if (pairWithPrevious() && !text.isEmpty() && !endsWithWord) {
            // The text ends with the pair's first word, which the window shows with the pair.
            QStringList pieces = text.split(u' ');
            pieces.removeLast();
            text = pieces.join(u' ');
        }
        // The user's text is not logged, only its size.
        GlobalMod::DebugPrint(
            QStringLiteral("SpellingMod.GetPreContextText = %1 characters").arg(text.size()));
    } else {
        const std::int64_t n = facets::pagesReadingCursor(m).pages_currentwordindex;
        const bool pair = pairWithPrevious();
        std::int64_t first = pair ? n - 7 : n - 6;
        const std::int64_t last = pair ? n - 2 : n - 1;
        const QString tag = pair ? QStringLiteral("[1] ") : QStringLiteral("[2] ");
        GlobalMod::DebugPrint(QStringLiteral("prewordindex ") + tag + QString::number(first));
        first = std::max<std::int64_t>(first, 1);
        GlobalMod::DebugPrint(QStringLiteral("PagesGetWordRange ") + tag + QString::number(first)
            + QStringLiteral(" - ") + QString::number(last));
        text = PagesGetWordRange(first, last, true);
    }
    return text;
}

QString parts::documentPostContext(const QString &word)
{
    frmMain &m = facets::mainWindow();
    if (currentAppFocused == CurrentApplications::Word) {
        QString text = wordContext("getpostcontexttext", word);
        if (!text.isEmpty()) {
            // The text begins with the checked word (for a pair with the previous word, with
            // the pair's second word): what follows it keeps its leading space.
            const QStringList pieces = word.split(u' ');
            const qsizetype cut
                = pairWithPrevious() && pieces.size() > 1 ? pieces.last().size() : word.size();
            text = text.mid(cut);
        }
        GlobalMod::DebugPrint(
            QStringLiteral("SpellingMod.GetPostContextText = %1 characters").arg(text.size()));
        return text;
    }
    const std::int64_t n = facets::pagesReadingCursor(m).pages_currentwordindex;
    const bool pair = pairWithNext();
    const std::int64_t first = pair ? n + 2 : n + 1;
    const std::int64_t last = std::min<std::int64_t>(
        pair ? n + 7 : n + 6, facets::pagesReadingCursor(m).pages_wordcount);
    return PagesGetWordRange(first, last, false);
}

QString PagesGetWordRange(std::int64_t first, std::int64_t last, bool before)
{
    return fw::guard("SpellingMod.PagesGetWordRange", [&]() -> QString {
        const std::vector<QString> &words = facets::pagesReadingCursor().pages_alltext;
        QString text;
        for (std::int64_t number = first; number <= last; ++number) {
            const std::int64_t at = number - 1;
            if (at >= 0 && at < std::int64_t(words.size()))
                text += u' ' + words[std::size_t(at)];
        }
        text = text.trimmed();
        return before ? QString(text + u' ') : QString(u' ' + text);
    });
}

}  // namespace SpellingMod
