// The partner grammar window's document side: marking the current sentence in Word or Pages,
// taking the marking back, writing the correction over the sentence in the document or in the
// copied text, and the two Word queries. Each marking and replacement script ends by setting
// strtext, so that a script whose body failed inside its try block is known to have failed:
// only a marking known to be in place is undone (by as many undo steps as it took), and a
// replacement that did not happen moves no later sentence and ends the pass.
#include "bridges/HandlerLibraries.h"
#include "bridges/WordBridgeFacet.h"
#include "checking/SpellingMod.h"
#include "core/GlobalMod.h"
#include "core/GlobalModScripts.h"
#include "formatting/FormattingFacet.h"
#include "mainwindow/LayoutHighlight.h"
#include "mainwindow/SettingsLoadingFacet.h"
#include "mainwindow/SettingsTabsFacet.h"
#include "mainwindow/SettingsWindowFacet.h"
#include "mainwindow/WindowLink.h"
#include "partner/frmNeridaGrammar.h"
#include "platform/framework/Error.h"
#include "platform/framework/Guard.h"
#include "platform/macos/AppleScript.h"

namespace frmNeridaGrammar {

namespace {

using LectavoMod::CurrentApplications;

// What a marking or replacement script sets strtext to once its work is done.
const QString kDone = QStringLiteral("done");
const QString kDoneLine = QStringLiteral("      set strtext to \"done\"");

// A grammar pass that cannot go on: the sentence could not be changed as shown.
constexpr int changeFailedNumber = 1013;

QString tellWord()
{
    return QStringLiteral("   tell application \"Microsoft Word\"");
}

QString tellPages()
{
    return QStringLiteral("   tell application \"Pages\"");
}

QString number(std::int64_t n)
{
    return QString::number(n);
}

// The reading-highlight text colour as Word's and Pages' 16-bit components.
QString components()
{
    const fw::Color c = facets::highlightControls().lblHighlightExample.TextColor().value();
    return number(c.Red() * 257) + QStringLiteral(", ") + number(c.Green() * 257)
        + QStringLiteral(", ") + number(c.Blue() * 257);
}

bool hasBackground()
{
    return facets::settingsLoading().readingHighlightBackColour
        != LectavoMod::HighlightColours::None;
}

// Runs the script; whether it reached the line that sets strtext to kDone.
bool runToTheEnd(QStringList lines)
{
    if (lines.isEmpty())
        return false;
    bool ran = false;
    return GlobalMod::RunApplescript(lines, ran) == kDone && ran;
}

}  // namespace

std::int64_t Window::base() const
{
    if (!sentenceRange)
        throw fw::NilObjectError(QStringLiteral("There is no sentence range"));
    return sentenceRange->location + sentenceRangeStartAdjustment;
}

std::int64_t Window::actedOn() const
{
    if (!sentenceRange)
        throw fw::NilObjectError(QStringLiteral("There is no sentence range"));
    return sentenceRange->length - 1;
}

QStringList Window::HighlightScript() const
{
    frmMain &m = facets::mainWindow();
    const bool userColours = facets::settingsTabs(m).tabHighlightShowing;
    switch (SpellingMod::currentAppFocused) {
    case CurrentApplications::Word: {
        QStringList lines { QStringLiteral("try"), tellWord(),
            QStringLiteral("    set mistakeRange to create range active document start ")
                + number(base()) + QStringLiteral(" end ") + number(base() + actedOn()) };
        if (userColours) {
            lines << QStringLiteral("      set color of font object of mistakeRange to ({")
                    + components() + QStringLiteral("} as RGB color)");
            if (hasBackground())
                lines << QStringLiteral("set highlight color index of mistakeRange to ")
                        + facets::formatting(m).ConvertHighlightColourToString(
                            facets::settingsLoading(m).readingHighlightBackColour);
        } else {
            lines << QStringLiteral("      set color index of font object of mistakeRange to blue");
        }
        lines << QStringLiteral("      set mistakeRange to change start of range mistakeRange")
              << kDoneLine << QStringLiteral("      return") << QStringLiteral("   end tell")
              << QStringLiteral("end try");
        return lines;
    }
    case CurrentApplications::Pages:
        return { QStringLiteral("try"), tellPages(), QStringLiteral("      tell front document"),
            QStringLiteral("          set color of characters ") + number(base() + 1)
                + QStringLiteral(" thru ") + number(base() + actedOn())
                + (userColours
                        ? QStringLiteral(" of body text to {") + components() + QStringLiteral("}")
                        : QStringLiteral(" of body text to {0, 0, 255}")),
            kDoneLine, QStringLiteral("        return"), QStringLiteral("      end tell"),
            QStringLiteral("   end tell"), QStringLiteral("end try") };
    default:
        return {};
    }
}

QStringList Window::UndoScript() const
{
    switch (SpellingMod::currentAppFocused) {
    case CurrentApplications::Word:
        if (wordMarkingSteps <= 0)
            return {};
        return { QStringLiteral("try"), tellWord(),
            wordMarkingSteps == 2 ? QStringLiteral("        undo active document times 2")
                                  : QStringLiteral("      undo active document"),
            QStringLiteral("   end tell"), QStringLiteral("end try") };
    case CurrentApplications::Pages:
        if (!pagesMarked)
            return {};
        return { QStringLiteral("try"), tellPages(),
            QStringLiteral("      set startPoint to ") + number(base() + 1),
            QStringLiteral("      set endPoint to ") + number(base() + actedOn()),
            QStringLiteral("      set color of characters startPoint thru endPoint of body text "
                           "of front document to {0, 0, 0}"),
            QStringLiteral("      return"), QStringLiteral("   end tell"),
            QStringLiteral("end try") };
    default:
        return {};
    }
}

QStringList Window::ChangeScript(const QString &replacement) const
{
    const QString literal = macos::scriptTextLiteral(replacement);
    switch (SpellingMod::currentAppFocused) {
    case CurrentApplications::Word:
        return { QStringLiteral("try"), tellWord(),
            QStringLiteral("    set mistakeRange to create range active document start ")
                + number(base()) + QStringLiteral(" end ") + number(base() + actedOn()),
            QStringLiteral("      set content of mistakeRange to ") + literal, kDoneLine,
            QStringLiteral("      return"), QStringLiteral("   end tell"),
            QStringLiteral("end try") };
    case CurrentApplications::Pages: {
        // Pages replaces the first character acted on with the whole correction, after deleting
        // the others; with no other the deletion is left out, since its reversed span would
        // reach beyond the sentence, and with none at all there is nothing to replace.
        if (actedOn() < 1)
            return {};
        QStringList lines { QStringLiteral("try"),
            QStringLiteral("  set startPoint to ") + number(base() + 1),
            QStringLiteral("  set endPoint to ") + number(base() + actedOn()), tellPages(),
            QStringLiteral("     tell front document") };
        if (actedOn() > 1)
            lines << QStringLiteral("        delete characters (startPoint + 1) thru endPoint of "
                                    "body text");
        lines << QStringLiteral("        set character startPoint of body text to ") + literal
              << kDoneLine << QStringLiteral("        return") << QStringLiteral("     end tell")
              << QStringLiteral("   end tell") << QStringLiteral("end try");
        return lines;
    }
    default:
        return {};
    }
}

QStringList Window::CaretScript()
{
    return { QStringLiteral("try"), tellWord(),
        QStringLiteral("      set currentposition to selection start of selection"),
        QStringLiteral("      set endposition to (number of characters in active document) - 1"),
        QStringLiteral("      if currentposition is equal to endposition then"),
        QStringLiteral("        set strtext to \"0\""), QStringLiteral("      else"),
        QStringLiteral("        set strtext to currentposition"), QStringLiteral("      end if"),
        QStringLiteral("      return"), QStringLiteral("   end tell"), QStringLiteral("end try") };
}

void Window::HighlightSentenceRange()
{
    fw::guard("frmNeridaGrammar.HighlightSentenceRange", [&] {
        GlobalMod::DebugPrint(QStringLiteral("frmNeridaGrammar.HighlightSentenceRange"));
        const QStringList lines = HighlightScript();
        if (!runToTheEnd(lines))
            return;
        if (SpellingMod::currentAppFocused == CurrentApplications::Word)
            wordMarkingSteps
                = facets::settingsTabs().tabHighlightShowing && hasBackground() ? 2 : 1;
        else
            pagesMarked = true;
    });
}

void Window::UndoHighlight()
{
    fw::guard("frmNeridaGrammar.UndoHighlight", [&] {
        GlobalMod::DebugPrint(QStringLiteral("frmNeridaGrammar.UndoHighlight"));
        QStringList lines = UndoScript();
        // Taken back at most once, whatever the script's end.
        wordMarkingSteps = 0;
        pagesMarked = false;
        if (lines.isEmpty())
            return;
        bool ran = false;
        GlobalMod::RunApplescript(lines, ran);
    });
}

void Window::ChangeSentenceRange(const QString &replacement)
{
    changed = false;
    fw::guard("frmNeridaGrammar.ChangeSentenceRange", [&] {
        const std::int64_t kept = base();
        const std::int64_t replaced = actedOn();
        if (!SpellingMod::grammarCheckClipboard) {
            UndoHighlight();
            if (!runToTheEnd(ChangeScript(replacement)))
                throw fw::Error(changeFailedNumber,
                    QStringLiteral("The sentence could not be changed in the document"));
        } else {
            QString &text = SpellingMod::checkAnywhereText;
            const std::int64_t after = text.size() - kept - replaced;
            if (kept < 0 || replaced < 0 || after < 0)
                throw fw::Error(changeFailedNumber,
                    QStringLiteral("The sentence lies outside the copied text"));
            text = text.left(kept) + replacement + text.right(after);
            SpellingMod::mistakesCorrected = true;
        }
        sentenceRangeStartAdjustment += replacement.size() - replaced;
        changed = true;
    });
}

void Window::ChangeSentence()
{
    fw::guard("frmNeridaGrammar.ChangeSentence", [&] {
        GlobalMod::DebugPrint(QStringLiteral("frmNeridaGrammar.ChangeSentence"));
        ChangeSentenceRange(txtCorrection.Text());
        if (!changed) {
            // Later ranges would land on the wrong text: the pass ends here, not as complete.
            undoOnClose = false;
            Close();
            return;
        }
        if (showingLastError)
            finish();
        else
            LoadNextSentence();
    });
}

void Window::IgnoreSentence()
{
    fw::guard("frmNeridaGrammar.IgnoreSentence", [&] {
        if (!SpellingMod::grammarCheckClipboard)
            UndoHighlight();
        GlobalMod::DebugPrint(QStringLiteral("showingLastError = ")
            + (showingLastError ? QStringLiteral("True") : QStringLiteral("False")));
        if (showingLastError)
            finish();
        else
            LoadNextSentence();
    });
}

void Window::SetCaretIndex()
{
    fw::guard("frmNeridaGrammar.SetCaretIndex", [&] {
        QStringList lines = CaretScript();
        caretIndex = GlobalMod::RunApplescript(lines).toLongLong();
    });
}

void Window::SetTextBlack()
{
    fw::guard("frmNeridaGrammar.SetTextBlack", [&] {
        bridges::callHandler(
            facets::wordBridge().lectavoWordScript.get(), QStringLiteral("blackdocument"), {});
    });
}

}  // namespace frmNeridaGrammar
