// The formatting commands of the Writing menu and the toolbar's Font and Spacing pop-ups: font
// name, size and spacing go to a named handler of the front application's library (a font name
// only ever as the handler's argument, never as script text); the font and highlight colours go
// as one-off scripts built from numbers and the palette's own names. Each command reports its
// usage event first, whatever the front application. Main thread only; each call blocks until
// the document application has answered.
#include "analytics/GoogleAnalyticsMod.h"
#include "bridges/HandlerLibraries.h"
#include "bridges/PagesPowerPointBridgeFacet.h"
#include "bridges/WordBridgeFacet.h"
#include "core/App.h"
#include "core/GlobalMod.h"
#include "formatting/FormattingFacet.h"
#include "formatting/FormattingFonts.h"
#include "formatting/frmColour.h"
#include "input/InputFacet.h"
#include "mainwindow/LayoutView.h"
#include "mainwindow/WindowLink.h"
#include "platform/framework/Guard.h"
#include "platform/macos/ScriptHost.h"
#include "reading/ToolbarFacet.h"

namespace {

using Apps = LectavoMod::CurrentApplications;

void sendEvent(const char *name, const char *feature, const char *key, const QString &value)
{
    fw::Dictionary parameters;
    parameters.setValue(QLatin1String(key), value);
    parameters.setValue(
        QStringLiteral("screen"), GlobalMod::state().currentApplicationNameNotOurselves);
    GoogleAnalyticsMod::SendGoogleAnalytics4Event(
        QLatin1String(name), QStringLiteral("Feature"), QLatin1String(feature), parameters);
}

// The library of the front application for the font commands: Word's or Pages', none else.
macos::NSAppleScriptMBS *fontLibrary(frmMain &w, bool &served)
{
    served = true;
    if (facets::input(w).currentApplicationType == Apps::Word)
        return facets::wordBridge(w).lectavoWordScript.get();
    if (facets::input(w).currentApplicationType == Apps::Pages)
        return facets::pagesPowerPointBridge(w).lectavoPagesScript.get();
    served = false;
    return nullptr;
}

// One font command: the event, then the handler of the front application's library. A library
// not built yet raises, which the caller's guard logs.
void fontCommand(frmMain &w, const char *event, const char *key, const QString &value,
    const QString &handler, const std::vector<macos::NSAppleEventDescriptorMBS> &arguments)
{
    sendEvent(event, "Font", key, value);
    bool served = false;
    macos::NSAppleScriptMBS *library = fontLibrary(w, served);
    if (served)
        bridges::callHandler(library, handler, arguments);
}

// One spacing command: Word only, and nothing at all, not even the event, for any other.
void spacingCommand(frmMain &w, const char *type, const QString &handler)
{
    if (facets::input(w).currentApplicationType != Apps::Word)
        return;
    sendEvent("SpacingSelected", "Spacing", "type", QLatin1String(type));
    bridges::callHandler(facets::wordBridge(w).lectavoWordScript.get(), handler, {});
}

// The name scripts reach the application of that kind by.
QString scriptedName(Apps kind)
{
    return kind == Apps::Pages ? QStringLiteral("Pages") : QStringLiteral("Microsoft Word");
}

QString hexColour(fw::Color colour)
{
    return QStringLiteral("#%1").arg(colour.value() & 0xFFFFFFu, 6, 16, QLatin1Char('0')).toUpper();
}

}  // namespace

void FormattingFacet::IncreaseFont()
{
    fw::guard("frmMain.IncreaseFont", [&] {
        fontCommand(self(), "FontSizeSelected", "action", QStringLiteral("Increase"),
            QStringLiteral("increasefont"), {});
    });
}

void FormattingFacet::DecreaseFont()
{
    fw::guard("frmMain.DecreaseFont", [&] {
        fontCommand(self(), "FontSizeSelected", "action", QStringLiteral("Decrease"),
            QStringLiteral("decreasefont"), {});
    });
}

void FormattingFacet::SetFont(const QString &fontName)
{
    fw::guard("frmMain.SetFont", [&] {
        // The document gets the face installed for the name; the event names the choice.
        const std::vector<macos::NSAppleEventDescriptorMBS> arguments {
            macos::NSAppleEventDescriptorMBS::descriptorWithString(
                fontchoices::installedFontFor(fontName))
        };
        fontCommand(self(), "FontTypeSelected", "font_type", fontName, QStringLiteral("setfont"),
            arguments);
    });
}

void FormattingFacet::IncreaseCharacterSpacing()
{
    fw::guard("frmMain.IncreaseCharacterSpacing", [&] {
        spacingCommand(self(), "Character", QStringLiteral("increasecharacterspacing"));
    });
}

void FormattingFacet::IncreaseLineSpacing()
{
    fw::guard("frmMain.IncreaseLineSpacing", [&] {
        spacingCommand(self(), "Line", QStringLiteral("increaselinespacing"));
    });
}

void FormattingFacet::IncreaseParagraphSpacing()
{
    fw::guard("frmMain.IncreaseParagraphSpacing", [&] {
        spacingCommand(self(), "Paragraph", QStringLiteral("increaseparagraphspacing"));
    });
}

FormattingFacet::DocumentApplication FormattingFacet::FrontDocumentApplication() const
{
    DocumentApplication front;
    front.kind = links.input.currentApplicationType;
    if (front.kind == Apps::Word || front.kind == Apps::Pages) {
        front.name = scriptedName(front.kind);
        const std::shared_ptr<macos::ScriptableApplication> running
            = macos::runningScriptableApplication(front.name);
        front.running = running;
        front.wasRunning = bool(running);
    }
    return front;
}

void FormattingFacet::FontColour(fw::Color colour)
{
    FontColour(colour, FrontDocumentApplication());
}

void FormattingFacet::FontColour(fw::Color colour, const DocumentApplication &target)
{
    fw::guard("frmMain.FontColour", [&] {
        lastFontColour = colour;
        sendEvent("FontColourSelected", "Font", "colour_value", hexColour(colour));
        const std::uint32_t v = colour.value();
        const QString r = QString::number(((v >> 16) & 0xFF) * 257);
        const QString g = QString::number(((v >> 8) & 0xFF) * 257);
        const QString b = QString::number((v & 0xFF) * 257);
        QStringList lines;
        if (target.kind == Apps::Word) {
            const QString set = QStringLiteral("({") + r + QStringLiteral(", ") + g
                + QStringLiteral(", ") + b + QStringLiteral("} as RGB color)");
            lines = QStringList {
                QStringLiteral("tell application \"Microsoft Word\""),
                QStringLiteral("if selection type of selection is selection normal then"),
                QStringLiteral("set color of font object of selection to ") + set,
                QStringLiteral("return"),
                QStringLiteral("else if selection type of selection is selection ip then"),
                QStringLiteral("set myRange to text object of active document"),
                QStringLiteral("set color of font object of myRange to ") + set,
                QStringLiteral("return"),
                QStringLiteral("end if"),
                QStringLiteral("end tell"),
            };
        } else if (target.kind == Apps::Pages) {
            lines = QStringList {
                QStringLiteral("tell application \"Pages\""),
                QStringLiteral("tell front document"),
                QStringLiteral("set color of body text to {") + r + QStringLiteral(", ") + g
                    + QStringLiteral(", ") + b + QLatin1Char('}'),
                QStringLiteral("return"),
                QStringLiteral("end tell"),
                QStringLiteral("end tell"),
            };
        } else {
            return;
        }
        // Another run of the application has other documents in front: the one meant is gone.
        const QString name = scriptedName(target.kind);
        const std::shared_ptr<macos::ScriptableApplication> now
            = macos::runningScriptableApplication(name);
        if (!now || (target.wasRunning && now != target.running.lock())) {
            GlobalMod::DebugPrint(fw::failureLine("frmMain.FontColour", -600,
                name + QStringLiteral(" has closed since the colour was asked for; no document")
                    + QStringLiteral(" is coloured")));
            return;
        }
        GlobalMod::RunApplescript(lines);
    });
}

void FormattingFacet::HighlightColour(LectavoMod::HighlightColours colour)
{
    fw::guard("frmMain.HighlightColour", [&] {
        // One of the palette's own names, never outside text: it goes into the script as it is.
        const QString name = ConvertHighlightColourToString(colour);
        sendEvent("FontHighlightColourSelected", "Font", "colour_name", name);
        if (links.input.currentApplicationType != Apps::Word || name.isEmpty())
            return;
        QStringList lines {
            QStringLiteral("try"),
            QStringLiteral("tell application \"Microsoft Word\""),
            QStringLiteral("set Newdoc to active document"),
            QStringLiteral("if selection type of selection is selection normal then"),
            QStringLiteral("set highlight color index of text object of selection to ") + name,
            QStringLiteral("return"),
            QStringLiteral("end if"),
            QStringLiteral("if selection type of selection is selection ip then"),
            QStringLiteral("set myRange to text object of Newdoc"),
            QStringLiteral("set highlight color index of myRange to ") + name,
            QStringLiteral("return"),
            QStringLiteral("end if"),
            QStringLiteral("end tell"),
            QStringLiteral("end try"),
        };
        GlobalMod::RunApplescript(lines);
    });
}

std::int64_t FormattingFacet::FontButtonNumber()
{
    // The row of the Font button in the toolbar list, counted from 1; the row count when none.
    const int rows = links.viewControls.lstToolbarButtons.RowCount();
    for (int row = 0; row < rows; ++row)
        if (links.viewControls.lstToolbarButtons.CellTextAt(row, 1) == App::strFont())
            return row + 1;
    return rows;
}

void FormattingFacet::ShowHighlightColour()
{
    fw::guard("frmMain.ShowHighlightColour", [&] {
        // The mode comes first: the palette's opening reads it.
        highlightLocation = LectavoMod::HighlightLocations::DocumentHighlight;
        frmColour &palette = frmColour::get();
        const std::int64_t left = links.toolbar.GetLeftOfToolbarButtonNumber(FontButtonNumber());
        // Placed again once shown: the window's frame is known only then.
        for (int pass = 0; pass < 2; ++pass) {
            palette.setLeft(left);
            fw::Rect bounds = palette.Bounds();
            const fw::Rect main = links.window.Bounds();
            bounds.Top = main.Top + main.Height + 10;
            palette.setBounds(bounds);
            palette.Show();
        }
    });
}
