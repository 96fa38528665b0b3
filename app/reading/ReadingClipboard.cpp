// Copy and paste with the front application, bringing it back to the front, and the clipboard
// timer that speaks what a copy left on the clipboard.
//
// On X11 the copy of the front application's selection reads the PRIMARY selection (what the
// user selected) when that application owns it, else sends a Control-C, and never to a
// terminal. The user's clipboard is saved whole before Play copies and put back whole by the
// timer. A selection Play copies that is too long for one utterance stays off the clipboard and
// is spoken a piece at a time (CopiedTextPieces).
#include "bridges/HandlerLibraries.h"
#include "bridges/PagesPowerPointBridgeFacet.h"
#include "bridges/WordBridgeFacet.h"
#include "core/App.h"
#include "core/FrontApplication.h"
#include "core/GlobalMod.h"
#include "input/DeafKeyMonitor.h"
#include "input/InputFacet.h"
#include "mainwindow/LayoutWindow.h"
#include "platform/framework/Clipboard.h"
#include "platform/framework/Error.h"
#include "platform/framework/Guard.h"
#include "platform/framework/Scheduler.h"
#include "platform/macos/RemoteControlMBS.h"
#include "platform/macos/X11Selection.h"
#include "reading/ReadingClipboardFacet.h"
#include "reading/SegmentationFacet.h"
#include "reading/SpeakingFacet.h"
#include "scanning/MathsMod.h"

#include <QRegularExpression>
#include <QTextDocument>

namespace {

// The letter v and its key: Command-V, which is Control-V here.
constexpr int kPasteCharCode = 118;
constexpr std::int64_t kPasteKeyCode = 9;

// The longest waits for an application to copy and to come to the front, and the step in
// which each asks again.
constexpr std::int64_t kCopyWaitMs = 100;
constexpr std::int64_t kSwitchWaitMs = 100;
constexpr std::int64_t kWaitStepMs = 5;

// A synthesised Control key combination never goes to a terminal: Control-C interrupts the
// program running there and Control-V quotes the next key the user types. Nor to an application
// that is stopped.
bool frontWindowTakesNoKeys(macos::SelectionSource *source, const char *caller, const char *key)
{
    if (source && source->frontApplicationStopped()) {
        // It would copy or paste once it goes on, after the clipboard was given back.
        GlobalMod::DebugPrint(QLatin1String(caller) + QStringLiteral(": no ") + QLatin1String(key)
            + QStringLiteral(" to a stopped application"));
        return true;
    }
    const QString windowClass = source ? source->frontWindowClass() : QString();
    if (!macos::isTerminalWindowClass(windowClass))
        return false;
    GlobalMod::DebugPrint(QLatin1String(caller) + QStringLiteral(": no ") + QLatin1String(key)
        + QStringLiteral(" to a terminal (") + windowClass + QLatin1Char(')'));
    return true;
}

QString asCopiedText(QString text)
{
    return ReadingClipboardFacet::AsCopiedText(std::move(text));
}

QString htmlAsPlainText(const QByteArray &html)
{
    QTextDocument document;
    document.setHtml(QString::fromUtf8(html));
    return document.toPlainText().trimmed();
}

}  // namespace

void ReadingClipboardFacet::connectReadingControls()
{
    links.windowControls.tmrClipboard.Action = [this] {
        tmrClipboard_Action();
    };
    selectionSource = macos::x11SelectionSource([] {
        return GlobalMod::UsersApplicationName();
    });
    // The spoken units of a Word piece come from Word's own word list of the selection, those
    // of a slide sentence from the sentence being read.
    links.segmentation.wordListFeed = [this] {
        bridges::callHandler(
            links.wordBridge.lectavoWordScript.get(), QStringLiteral("getwordlist"), {});
        return bridges::libraryProperty(
            links.wordBridge.lectavoWordScript.get(), QStringLiteral("strtext"));
    };
    links.segmentation.slideWordsFeed = [this] {
        const auto i = links.pagesPowerPointBridge.pptCurrentItemIndex;
        if (i < 0 || i >= std::int64_t(links.pagesPowerPointBridge.pptItemArray.size()))
            throw fw::OutOfBoundsError(QStringLiteral("no slide sentence ") + QString::number(i));
        QStringList words;
        static const QRegularExpression word(QStringLiteral("\\S+\\s*"));
        auto it = word.globalMatch(
            links.pagesPowerPointBridge.pptItemArray[std::size_t(i)].sentenceText);
        while (it.hasNext())
            words.append(it.next().captured());
        return words.join(QStringLiteral("   |*|   "));
    };
}

ReadingClipboardFacet::ClipboardContents ReadingClipboardFacet::SaveClipboard()
{
    ClipboardContents contents;
    fw::Clipboard board;
    contents.formats = board.Formats();
    for (const QString &format : contents.formats)
        contents.data.append(board.RawData(format));
    return contents;
}

void ReadingClipboardFacet::RestoreClipboard(const ClipboardContents &contents)
{
    fw::Clipboard board;
    if (contents.formats.isEmpty()) {
        board.setText(QString());
        return;
    }
    for (qsizetype i = 0; i < contents.formats.size(); ++i)
        board.setRawData(contents.formats[i], contents.data.value(i));
    board.Close();
}

QString ReadingClipboardFacet::PressCopy()
{
    return copy(false);
}

void ReadingClipboardFacet::PressCopyForReading()
{
    copy(true);
}

bool ReadingClipboardFacet::copyRefused(const char *caller) const
{
    if (!copying_)
        return false;
    GlobalMod::DebugPrint(QLatin1String(caller) + QStringLiteral(": a copy is under way"));
    return true;
}

QString ReadingClipboardFacet::copy(bool forReading, qsizetype mostCharacters, bool *tooLong)
{
    if (tooLong)
        *tooLong = false;
    return fw::guard("frmMain.PressCopy", [&]() -> QString {
        // The copy lets events run while it waits: a press handled then copies nothing of its
        // own, which would empty the clipboard this copy is about to read.
        if (copyRefused("frmMain.PressCopy"))
            return {};
        copying_ = true;
        struct Done
        {
            bool &copying;
            ~Done() { copying = false; }
        } done { copying_ };
        if (forReading)
            links.speaking.copiedPieces.clear();  // the new copy is read, not the last one
        QString result;
        {
            // The program owns the emptied clipboard at once: nothing to wait for.
            fw::Clipboard board;
            board.setText(QString());
        }
        fw::doEvents();
        GlobalMod::DebugPrint(QStringLiteral("frmMain.PressCopy"));

        bool longer = false;
        QString selected;
        if (selectionSource)
            selected = mostCharacters >= 0
                ? selectionSource->primarySelectionUpTo(mostCharacters, longer)
                : selectionSource->primarySelection();
        const QString failed = selectionSource ? selectionSource->selectionError() : QString();
        const auto refuseAsTooLong = [&] {
            if (tooLong)
                *tooLong = true;
            GlobalMod::DebugPrint(QStringLiteral("Clipboard is more than ")
                + QString::number(mostCharacters) + QStringLiteral(" characters, not taken"));
            return QString();
        };
        // It is there, and longer than the caller takes: no Control-C copies it instead.
        if (longer)
            return refuseAsTooLong();
        if (forReading && selected.size() > CopiedTextPieces::kWhole) {
            // Too long for one utterance: kept once as it came and spoken a piece at a time,
            // each made ready as it is handed on; the clipboard, which would hold it again, is
            // left out.
            const qsizetype size = selected.size();
            links.speaking.copiedPieces.load(std::move(selected));
            GlobalMod::DebugPrint(QStringLiteral("Clipboard is ") + QString::number(size)
                + QStringLiteral(" characters, read in pieces"));
            return {};
        }
        if (!selected.isEmpty()) {
            result = selected;
            fw::Clipboard board;
            board.setText(selected);  // where the reading and the checks look for it
        } else if (!failed.isEmpty()) {
            // The selection's owner went or fell silent during the transfer: no Control-C to
            // whatever window is in front now, and nothing to read.
            GlobalMod::DebugPrint(
                QStringLiteral("frmMain.PressCopy: the selection could not be read: ") + failed);
        } else if (selectionSource) {
            if (!frontWindowTakesNoKeys(selectionSource.get(), "frmMain.PressCopy", "Control-C")) {
                {
                    DeafKeyMonitor deaf(links.input.listenForKeyPresses);
                    if (selectionSource->sendControlC())
                        awaitCopy();
                }
                fw::Clipboard board;
                if (board.RawDataAvailable(QStringLiteral("public.html")))
                    result = htmlAsPlainText(board.RawData(QStringLiteral("public.html")));
                else
                    result = board.Text();
            }
        }
        result = asCopiedText(result);
        // The application's own copy (the Control-C's) came whole; it is not taken either.
        if (mostCharacters >= 0 && result.size() > mostCharacters)
            return refuseAsTooLong();
        // The copied text stays out of the log: it may be a password.
        GlobalMod::DebugPrint(QStringLiteral("Clipboard is ") + QString::number(result.size())
            + QStringLiteral(" characters"));
        return result;
    });
}

void ReadingClipboardFacet::awaitCopy()
{
    // Until the application has put its copy on the clipboard, and no longer than it takes one
    // that has nothing to copy; the program's events run in between.
    const std::int64_t end = fw::nowMs() + kCopyWaitMs;
    fw::doEvents();
    while (!selectionSource->clipboardTakenSinceControlC()) {
        if (fw::nowMs() >= end) {
            GlobalMod::DebugPrint(QStringLiteral("frmMain.PressCopy: nothing was copied within ")
                + QString::number(kCopyWaitMs) + QStringLiteral(" ms"));
            return;
        }
        fw::sleepMs(kWaitStepMs);
        fw::doEvents();
    }
}

QString ReadingClipboardFacet::PressCopyKeepingClipboard(qsizetype mostCharacters, bool *tooLong)
{
    if (tooLong)
        *tooLong = false;
    // What a copy under way holds on the clipboard is not the user's to save and give back.
    if (copyRefused("frmMain.PressCopyKeepingClipboard"))
        return {};
    GiveClipboardBack();
    const ClipboardContents saved = SaveClipboard();
    const QString text = copy(false, mostCharacters, tooLong);
    RestoreClipboard(saved);
    return text;
}

QString ReadingClipboardFacet::SelectedText(qsizetype mostCharacters)
{
    return fw::guard("frmMain.SelectedText", [&]() -> QString {
        if (!selectionSource)
            return {};
        bool tooLong = false;
        return asCopiedText(mostCharacters >= 0
                ? selectionSource->primarySelectionUpTo(mostCharacters, tooLong)
                : selectionSource->primarySelection());
    });
}

void ReadingClipboardFacet::PressPaste()
{
    fw::guard("frmMain.PressPaste", [&] {
        using RC = macos::RemoteControlMBS;
        GlobalMod::DebugPrint(QStringLiteral("frmMain.PressPaste"));
        if (frontWindowTakesNoKeys(selectionSource.get(), "frmMain.PressPaste", "Control-V"))
            return;
        DeafKeyMonitor deaf(links.input.listenForKeyPresses);
        // Command comes up again whatever fails once it went down (and before the monitor
        // hears again): a key left held would change all later typing on the machine.
        struct CommandHeld
        {
            ~CommandHeld() { RC::MacPressCommandKey(false); }
        };
        RC::MacPressCommandKey(true);
        const CommandHeld held;
        RC::MacPressKey(kPasteCharCode, kPasteKeyCode);
        // The keys reach the application in the order they were sent, Control held at the V
        // whenever it comes up; the caller waits for the application to ask for the clipboard.
        fw::doEvents();
    });
}

void ReadingClipboardFacet::SwitchToApp(const QString &given)
{
    fw::guard("frmMain.SwitchToApp", [&] {
        const QString name = given.isEmpty() ? GlobalMod::state().lastApplicationName : given;
        GlobalMod::DebugPrint(QStringLiteral("frmMain.SwitchToApp ") + name);
        GlobalMod::BringProcessWithNameToFront(name);
        // Until the application has the keyboard, for the keys that may follow, and no longer
        // than a switch takes (an application of that name may not be running).
        const std::int64_t end = fw::nowMs() + kSwitchWaitMs;
        while (!GlobalMod::KeyboardIsWith(name) && fw::nowMs() < end)
            fw::sleepMs(kWaitStepMs);
    });
}

void ReadingClipboardFacet::PressCommandTab()
{
    fw::guard("frmMain.PressCommandTab", [&] {
        SwitchToApp(QString());
    });
}

void ReadingClipboardFacet::GiveClipboardBack()
{
    if (!givingBack_)
        return;
    const GivingBack back = std::move(*givingBack_);
    givingBack_.reset();
    fw::guard("frmMain.tmrClipboard.Action", [&] {
        if (back.contents) {
            RestoreClipboard(*back.contents);
        } else {
            fw::Clipboard board;
            board.setText(back.text);
        }
    });
}

QString ReadingClipboardFacet::AsCopiedText(QString text)
{
    // X selections of GTK programs end their lines with CR LF, as plain text is sent between
    // programs; the text in the program itself has LF, which is what goes back.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return MathsMod::RemoveMathMLFromString(text);
}

QString ReadingClipboardFacet::TextToSpeak(QString clipboardText)
{
    clipboardText.replace(QChar(13), QLatin1Char(' '));
    return MathsMod::RemoveMathMLFromString(clipboardText);
}

void ReadingClipboardFacet::tmrClipboard_Action()
{
    fw::guard("frmMain.tmrClipboard.Action", [&] {
        links.speaking.PrepareVoice();  // what the copy left is spoken now
        QString text;
        {
            fw::Clipboard board;
            links.windowControls.tmrClipboard.setRunMode(fw::Timer::RunModes::Off);
            // A long copied text is in the speaking facet's pieces, not on the clipboard.
            if (!links.speaking.copiedPieces.loaded())
                text = TextToSpeak(board.Text());
        }
        // Play saved the user's whole clipboard before it copied; anyone else left the text
        // to write back in oldClipBoardText. It is given back once the voice has the text, so
        // that the first sound waits for nothing of it, and also when speaking fails.
        givingBack_ = GivingBack { std::move(clipboardToRestore), oldClipBoardText };
        clipboardToRestore.reset();
        struct GiveBack
        {
            ReadingClipboardFacet &facet;
            ~GiveBack() { facet.GiveClipboardBack(); }
        } giveBack { *this };
        if (links.speaking.copiedPieces.loaded()) {
            links.speaking.SpeakNextCopiedPiece(QStringLiteral("frmMain.tmrClipboard.Action"));
        } else if (!text.trimmed().isEmpty()) {
            links.speaking.SpeakIt(text, LectavoMod::VoiceStatus::ClipboardText, true,
                QStringLiteral("frmMain.tmrClipboard.Action"));
        } else {
            // Play found nothing to read (nothing selected, or the application gave no text):
            // it says so rather than stay silent.
            GlobalMod::DebugPrint(QStringLiteral("frmMain.tmrClipboard.Action: nothing to read"));
            links.speaking.SpeakIt(App::strErrorNoTextSelected(),
                LectavoMod::VoiceStatus::ClipboardText, false,
                QStringLiteral("frmMain.tmrClipboard.Action"));
        }
        GlobalMod::DebugPrint(QStringLiteral("oldClipBoardText = ")
            + QString::number(oldClipBoardText.size()) + QStringLiteral(" characters"));
    });
}
