// The desktop's accessibility service as the program asks it: whether this process is trusted
// to watch input, the element under a screen point with its title, title element, value and
// role description, and the role of the focused object. The answers come from an
// AccessibilityBackend: the AT-SPI bus on the desktop (AccessibilityAtspi.cpp), a scripted
// tree in tests (AccessibilityFake.h). Without a reachable bus every question answers nothing.
// Main thread only.
#pragma once

#include <QRect>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

namespace macos {

class AXUIElementMBS;

// One value of the service, as a Core Foundation object would hold it: a text, a number or
// an element. monostate is no value.
using CFValue = std::variant<std::monostate, QString, double, std::shared_ptr<AXUIElementMBS>>;

// An element as the backend knows it; the backend's handle keeps it alive while held.
using AccessibleRef = std::shared_ptr<const void>;

class AccessibilityBackend
{
public:
    virtual ~AccessibilityBackend() = default;
    // The deepest element at a point in global screen points (origin at the top left of the
    // main screen, y downwards); nullptr for none.
    virtual AccessibleRef elementAtPosition(float x, float y) = 0;
    // The attribute's value by its kit name ("AXTitle", ...); monostate when missing.
    virtual CFValue attributeValue(const AccessibleRef &element, const QString &name) = 0;
    // Whether the object with the keyboard focus is a password field; nullopt when that
    // cannot be told.
    virtual std::optional<bool> focusedIsPasswordField() = 0;
    // The text caret of the object with the keyboard focus in another application, in screen
    // pixels (top-left origin): one pixel wide, as tall as the line. nullopt when none is known:
    // no text has the focus, or the application tells no caret.
    virtual std::optional<QRect> focusedCaretRect() { return std::nullopt; }
    // The count characters just before the caret of the object with the keyboard focus in
    // another application (fewer at the start of its text). nullopt when they are not known: no
    // text has the focus, it is a password field, or the application tells no caret.
    virtual std::optional<QString> focusedTextBeforeCaret(int count)
    {
        (void)count;
        return std::nullopt;
    }
};

// A reference to one Core Foundation value; an object may hold none.
class CFObjectMBS
{
public:
    CFObjectMBS() = default;
    explicit CFObjectMBS(std::shared_ptr<const CFValue> reference);
    virtual ~CFObjectMBS() = default;

    // The type id of the value held (CFGlobalsMBS), 0 when none is held.
    std::int64_t Type() const;
    const std::shared_ptr<const CFValue> &reference() const { return reference_; }

protected:
    std::shared_ptr<const CFValue> reference_;
};

class CFStringMBS : public CFObjectMBS
{
public:
    using CFObjectMBS::CFObjectMBS;
    // The text; empty when the value is not a text.
    QString str() const;
};

class CFNumberMBS : public CFObjectMBS
{
public:
    using CFObjectMBS::CFObjectMBS;
    // The number; 0 when the value is not a number.
    double doubleValue() const;
};

struct CFGlobalsMBS
{
    static std::int64_t kCFStringMBSTypeID();
    static std::int64_t kCFNumberMBSTypeID();
    static std::int64_t kAXUIElementMBSTypeID();
};

class AXUIElementMBS
{
public:
    // The system-wide element (no handle) or one element of the backend.
    AXUIElementMBS(std::shared_ptr<AccessibilityBackend> backend, AccessibleRef handle);

    // The element at a point, asked of the system-wide element; nullptr for none.
    std::shared_ptr<AXUIElementMBS> ElementAtPosition(float x, float y) const;
    // The attribute's value; nullptr when missing.
    std::shared_ptr<CFObjectMBS> AttributeValue(const QString &name) const;

    const AccessibleRef &handle() const { return handle_; }

private:
    std::shared_ptr<AccessibilityBackend> backend_;
    AccessibleRef handle_;
};

struct AccessibilityMBS
{
    static inline const QString kAXTitleAttribute = QStringLiteral("AXTitle");
    static inline const QString kAXTitleUIElementAttribute = QStringLiteral("AXTitleUIElement");
    static inline const QString kAXValueAttribute = QStringLiteral("AXValue");
    static inline const QString kAXRoleDescriptionAttribute = QStringLiteral("AXRoleDescription");

    // With prompt, the user would be asked to grant the trust (nothing to ask here).
    static bool IsProcessTrusted(bool prompt);
    // Tests: answers in place of the stand-in (nullptr: trusted again). The argument is prompt.
    static void setAnswerForTesting(std::function<bool(bool prompt)> answer);

    // The element standing for the whole screen; there is always one.
    static std::shared_ptr<AXUIElementMBS> SystemWideAXUIElement();

    // The backend the elements ask: the AT-SPI one unless another is installed.
    static std::shared_ptr<AccessibilityBackend> backend();
    // Tests: another backend (nullptr: the AT-SPI one again).
    static void setBackendForTesting(std::shared_ptr<AccessibilityBackend> backend);
};

// The desktop's backend over the AT-SPI bus (one per process).
std::shared_ptr<AccessibilityBackend> atspiAccessibilityBackend();
// A new backend over the AT-SPI bus that looks for the bus afresh (tests).
std::shared_ptr<AccessibilityBackend> makeAtspiAccessibilityBackend();

}  // namespace macos
