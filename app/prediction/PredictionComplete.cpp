// Completing a chosen suggestion in the front application: the letters still missing, or,
// when what was typed does not begin the word, Backspaces for it and then the whole word,
// followed by one space, each character a key press of its own with the event loop running
// between them. A pick by row takes the word its row of the prediction window shows. A pick
// that arrives while a completion types is ignored: its keys would land between this one's
// and garble the user's text. Characters are typed as they are: the key synthesis takes any
// character the keyboard layout can produce. A suggestion that can be no word (too long, or
// holding control characters) types nothing. Nothing is typed while the function key that
// picked the word is still down: its grab would take the keys, and the Backspaces lost
// there left the start of the word typed before the chosen one ("bbecause"). Where the
// application tells what stands before its caret, the Backspaces go only when that is the
// word typed.
#include "analytics/GoogleAnalyticsMod.h"
#include "core/GlobalMod.h"
#include "input/InputFacet.h"
#include "input/KeystrokesFacet.h"
#include "platform/framework/Error.h"
#include "platform/framework/Guard.h"
#include "platform/framework/Scheduler.h"
#include "platform/macos/AccessibilityMBS.h"
#include "platform/macos/RemoteControlMBS.h"
#include "prediction/DictionaryWords.h"
#include "prediction/PredictionFacet.h"
#include "prediction/frmPrediction.h"

namespace {

// The Backspace key: its character and the virtual key code of the Delete key.
constexpr int kBackspaceChar = 8;
constexpr std::int64_t kBackspaceKey = 51;
// How long a completion waits for the key that picked the word to come up, in ms; a key held
// longer loses its grab, and its release goes to the front application.
constexpr std::int64_t kKeysUpMs = 1000;

// The characters of text, a surrogate pair kept together.
QStringList characters(const QString &text)
{
    QStringList out;
    for (const char32_t c : text.toUcs4())
        out.append(QString::fromUcs4(&c, 1));
    return out;
}

}  // namespace

void PredictionFacet::CompletePrediction(const QString &word, const QString &typedAtPick)
{
    // The word in progress as it was at the pick: typed is often the key monitor's own, which
    // the events run below change.
    const QString typed = typedAtPick;
    if (completingPrediction) {
        GlobalMod::DebugPrint(QStringLiteral(
            "frmMain.CompletePrediction: a completion is typing; the pick is ignored"));
        return;
    }
    completingPrediction = true;
    refreshAfterCompletion = false;
    // The keys typed (and any the user typed meanwhile) may reach the key monitor before the
    // completion ends, which leaves the prediction window alone while it types: once it ends,
    // the window follows the word typed since, as it does after any key.
    struct Done
    {
        PredictionFacet &facet;
        ~Done()
        {
            facet.completingPrediction = false;
            if (facet.refreshAfterCompletion)
                facet.RefreshPredictWindow(facet.links.input.echoWordText);
        }
    } done { *this };
    if (word.isEmpty())
        return;
    fw::guard("frmMain.CompletePrediction", [&] {
        // A dictionary made before its words were checked may hold a whole file as one
        // "word": typed at 25 keys a second into the user's document it would go on for days.
        if (!dictionarywords::isDictionaryWord(word)) {
            throw fw::Error(EINVAL,
                QStringLiteral("the suggestion of %1 characters is longer than %2 or holds "
                               "control characters; nothing is typed")
                    .arg(dictionarywords::characterCount(word))
                    .arg(dictionarywords::kLongestWord));
        }
        GlobalMod::DebugPrint(
            QStringLiteral("frmMain.CompletePrediction: Word is \"") + word + QLatin1Char('"'));
        GlobalMod::DebugPrint(QStringLiteral("frmMain.CompletePrediction: typedString is \"")
            + typed + QLatin1Char('"'));
        if (!macos::RemoteControlMBS::WaitForKeysUp(kKeysUpMs))
            GlobalMod::DebugPrint(QStringLiteral(
                "frmMain.CompletePrediction: a key is still held; its grab is ended"));
        const QStringList wordChars = characters(word);
        const QStringList typedChars = characters(typed);
        const qsizetype n = typedChars.size();
        QString rest;
        if (wordChars.mid(0, n).join(QString()).compare(typed, Qt::CaseInsensitive) == 0) {
            rest = wordChars.mid(n).join(QString());
        } else {
            // What is removed is checked first where the application tells what stands
            // before its caret: the word typed, whole (no letter or digit just before it, as
            // when the key monitor missed the word's first letter), or nothing is replaced.
            const std::optional<QString> before
                = macos::AccessibilityMBS::backend()->focusedTextBeforeCaret(int(n) + 1);
            if (before) {
                const qsizetype start = before->size() - typed.size();
                const bool whole = before->endsWith(typed, Qt::CaseInsensitive)
                    && (start == 0 || !before->at(start - 1).isLetterOrNumber());
                if (!whole)
                    throw fw::Error(EINVAL,
                        QStringLiteral("the %1 characters before the caret are not the word "
                                       "typed, whole; nothing is replaced")
                            .arg(n));
            }
            for (qsizetype i = 0; i < n; ++i) {
                macos::RemoteControlMBS::MacPressKey(kBackspaceChar, kBackspaceKey);
                fw::doEventsFor(20);
            }
            links.input.echoWordText.clear();
            rest = word;
        }
        rest += QLatin1Char(' ');
        GlobalMod::DebugPrint(
            QStringLiteral("frmMain.CompletePrediction: Rest of word to type is \"") + rest
            + QLatin1Char('"'));
        const QStringList toType = characters(rest);
        GlobalMod::DebugPrint(
            QStringLiteral("frmMain.CompletePrediction: Number of characters to type is %1")
                .arg(toType.size()));
        for (const QString &c : toType)
            links.keystrokes.TypeThisLetter(c);
        fw::doEventsFor(50);
        GoogleAnalyticsMod::SendGoogleAnalytics4Event(
            QStringLiteral("PredictionSuggestionSelected "), QStringLiteral("Feature"),
            QStringLiteral("Prediction"));
    });
}

void PredictionFacet::CompletePrediction(std::int64_t row)
{
    QString word;
    const bool read = fw::guard(
        "frmMain.CompletePrediction",
        [&] {
            word = frmPrediction::get().lblFSuggestion(static_cast<int>(row)).Text();
            return true;
        },
        false);
    if (read)
        CompletePrediction(word, links.input.echoWordText);
}
