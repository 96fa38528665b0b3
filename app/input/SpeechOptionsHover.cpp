// Speak on hover: when the pointer has rested, the element under it is asked for its title,
// its title element's text, its value or its role description, and the first that applies
// is spoken, never the same text twice in a row.
#include "input/SpeechOptionsHover.h"

#include "core/GlobalMod.h"
#include "input/HoverSpeechFacet.h"
#include "input/InputFacet.h"
#include "mainwindow/LayoutSpeech.h"
#include "platform/framework/Error.h"
#include "platform/framework/Guard.h"
#include "platform/framework/Screens.h"
#include "platform/framework/Text.h"
#include "platform/macos/NSEventMonitorMBS.h"
#include "reading/SpeakingFacet.h"

#include <cmath>

namespace CFUtil {

std::shared_ptr<macos::CFStringMBS> CFStringMBS(const std::shared_ptr<macos::CFObjectMBS> &value)
{
    if (!value || !value->reference())
        return nullptr;
    return std::make_shared<macos::CFStringMBS>(value->reference());
}

std::shared_ptr<macos::CFNumberMBS> CFNumberMBS(const std::shared_ptr<macos::CFObjectMBS> &value)
{
    if (!value || !value->reference())
        return nullptr;
    return std::make_shared<macos::CFNumberMBS>(value->reference());
}

}  // namespace CFUtil

namespace {

using Status = LectavoMod::VoiceStatus;
using macos::AccessibilityMBS;

bool isString(const std::shared_ptr<macos::CFObjectMBS> &value)
{
    return value && value->Type() == macos::CFGlobalsMBS::kCFStringMBSTypeID();
}

bool isNumber(const std::shared_ptr<macos::CFObjectMBS> &value)
{
    return value && value->Type() == macos::CFGlobalsMBS::kCFNumberMBSTypeID();
}

QString stringOf(const std::shared_ptr<macos::CFObjectMBS> &value)
{
    const auto text = CFUtil::CFStringMBS(value);
    return text ? text->str() : QString();
}

// A long value holding the byte 0xA0 after its first two bytes is left unspoken: such texts
// are whole documents laid out with fixed blanks, not something under the pointer.
bool isLongLaidOutText(const QString &text)
{
    if (text.toUcs4().size() <= 100)
        return false;
    const QByteArray bytes = text.toUtf8();
    return bytes.indexOf(char(0xA0), 2) >= 0;
}

// The caption above a value indicator and the number left of it ("Volume 40"); empty unless
// both are found.
QString valueIndicatorReading(const macos::AXUIElementMBS &systemWide, double x, double y)
{
    const auto left = systemWide.ElementAtPosition(float(x - 20), float(y));
    const auto number = left ? left->AttributeValue(AccessibilityMBS::kAXValueAttribute) : nullptr;
    if (!isNumber(number))
        return {};
    for (const double above : { 105.0, 112.0 }) {
        const auto upper = systemWide.ElementAtPosition(float(x), float(y - above));
        const auto title
            = upper ? upper->AttributeValue(AccessibilityMBS::kAXTitleAttribute) : nullptr;
        if (isString(title) && !stringOf(title).isEmpty())
            return stringOf(title) + QLatin1Char(' ')
                + QString::number(CFUtil::CFNumberMBS(number)->doubleValue());
    }
    return {};
}

// The pointer in global points with the origin at the top left of the main screen.
double topDown(double y)
{
    return double(fw::DesktopDisplay::DisplayAt(0).Height) - y;
}

}  // namespace

void HoverSpeechFacet::tmrHover_Action()
{
    fw::guard("frmMain.tmrHover.Action", [&] {
        hoverLook();
    });
}

void HoverSpeechFacet::hoverLook()
{
    // The text itself stays out of the log: it may be anything on the screen.
    GlobalMod::DebugPrint(
        QStringLiteral("Last speech is %1 characters long").arg(hoverLastSpeech_.size()));
    if (hoverBusy_ || links.speaking.currentVoiceStatus == Status::ReadingDocument
        || links.speaking.currentVoiceStatus == Status::ClipboardText)
        return;
    hoverBusy_ = true;
    struct ClearBusy
    {
        bool &busy;
        ~ClearBusy() { busy = false; }
    } clearBusy { hoverBusy_ };

    if (!links.speechControls.chkHover.Visible() || !links.speechControls.chkHover.Value())
        return;
    const macos::NSPointMBS pointer = macos::NSEventMBS::mouseLocation();
    const double x = std::floor(pointer.X);
    const double y = std::floor(topDown(pointer.Y));
    HoverMouseX = x;
    HoverMouseY = y;

    const std::shared_ptr<macos::AXUIElementMBS> systemWide
        = AccessibilityMBS::SystemWideAXUIElement();
    if (!systemWide)
        throw fw::Error(0, QStringLiteral("no system-wide accessibility element"));
    const std::shared_ptr<macos::AXUIElementMBS> element
        = systemWide->ElementAtPosition(float(x), float(y));
    if (!element)
        return;

    const auto speak = [&](const QString &text, const char *tag) {
        if (!fw::textEquals(text, hoverLastSpeech_))
            links.input.needs.SpeakIt(text, Status::HoverAndCaptions, true, QLatin1String(tag));
        hoverLastSpeech_ = text;
    };

    QString text;
    const auto title = element->AttributeValue(AccessibilityMBS::kAXTitleAttribute);
    if (isString(title)) {
        text = stringOf(title);
        if (!text.isEmpty()) {
            speak(text, "frmMain.tmrHover.Action[2]");
            return;
        }
        const auto titleElement
            = element->AttributeValue(AccessibilityMBS::kAXTitleUIElementAttribute);
        if (isString(titleElement)) {
            text = stringOf(titleElement);
            speak(text, "frmMain.tmrHover.Action [1]");
            return;
        }
    }

    const auto value = element->AttributeValue(AccessibilityMBS::kAXValueAttribute);
    if (isString(value)) {
        text = stringOf(value);
        if (text.isEmpty())
            text = QStringLiteral(" ");
        if (isLongLaidOutText(text))
            return;
        speak(text, "frmMain.tmrHover.Action [3]");
        return;
    }

    const auto role = element->AttributeValue(AccessibilityMBS::kAXRoleDescriptionAttribute);
    if (!isString(role)) {
        hoverLastSpeech_ = text;
        return;
    }
    text = stringOf(role);
    // A slider's thumb: its number lies just left of the pointer and its caption above. With
    // both, they follow the role description in the same utterance and are remembered with it.
    if (fw::textEquals(text, QStringLiteral("value indicator"))) {
        const QString reading = valueIndicatorReading(*systemWide, x, y);
        if (!reading.isEmpty()) {
            speak(text + QStringLiteral(", ") + reading, "frmMain.tmrHover.Action [4]");
            return;
        }
    }
    if (text.contains(QLatin1Char(' ')) && !fw::textEquals(text, hoverLastSpeech_)
        && !fw::textEquals(text, QStringLiteral("Scroll area"))
        && !fw::textEquals(text, QStringLiteral("system floating window")))
        links.input.needs.SpeakIt(
            text, Status::HoverAndCaptions, true, QStringLiteral("frmMain.tmrHover.Action [4]"));
    hoverLastSpeech_ = text;
}
