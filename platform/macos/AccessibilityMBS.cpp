/*
 * Passes questions about screen elements to a backend and wraps what comes back. A caller starts
 * from the system-wide element, takes the element at a point from it and asks that one for
 * attributes. Values travel as a CFValue variant, whose type id tells which typed reader fits. Two
 * process-wide slots let tests replace the trust answer and the backend.
 */
#include "platform/macos/AccessibilityMBS.h"

namespace macos {

namespace {
// Built at the first call, so it is ready even during static initialisation; the reference lets
// the setter replace what it holds.
std::function<bool(bool)> &answer()
{
    static std::function<bool(bool)> current;
    return current;
}

std::shared_ptr<AccessibilityBackend> &installedBackend()
{
    static std::shared_ptr<AccessibilityBackend> current;
    return current;
}

// Type ids, as the service's own would be: fixed and distinct.
constexpr std::int64_t StringType = 7;
constexpr std::int64_t NumberType = 22;
constexpr std::int64_t ElementType = 63;
}  // namespace

CFObjectMBS::CFObjectMBS(std::shared_ptr<const CFValue> reference)
    : reference_(std::move(reference))
{ }

// A reference to a monostate value gives 0 too, the same as no reference.
std::int64_t CFObjectMBS::Type() const
{
    if (!reference_)
        return 0;
    if (std::holds_alternative<QString>(*reference_))
        return StringType;
    if (std::holds_alternative<double>(*reference_))
        return NumberType;
    if (std::holds_alternative<std::shared_ptr<AXUIElementMBS>>(*reference_))
        return ElementType;
    return 0;
}

QString CFStringMBS::str() const
{
    if (reference_)
        if (const auto *text = std::get_if<QString>(reference_.get()))
            return *text;
    return {};
}

double CFNumberMBS::doubleValue() const
{
    if (reference_)
        if (const auto *number = std::get_if<double>(reference_.get()))
            return *number;
    return 0.0;
}

std::int64_t CFGlobalsMBS::kCFStringMBSTypeID()
{
    return StringType;
}

std::int64_t CFGlobalsMBS::kCFNumberMBSTypeID()
{
    return NumberType;
}

std::int64_t CFGlobalsMBS::kAXUIElementMBSTypeID()
{
    return ElementType;
}

AXUIElementMBS::AXUIElementMBS(std::shared_ptr<AccessibilityBackend> backend, AccessibleRef handle)
    : backend_(std::move(backend))
    , handle_(std::move(handle))
{ }

std::shared_ptr<AXUIElementMBS> AXUIElementMBS::ElementAtPosition(float x, float y) const
{
    if (!backend_)
        return nullptr;
    AccessibleRef found = backend_->elementAtPosition(x, y);
    if (!found)
        return nullptr;
    // The new element shares this one's backend, because its handle means something only to the
    // backend that gave it.
    return std::make_shared<AXUIElementMBS>(backend_, std::move(found));
}

std::shared_ptr<CFObjectMBS> AXUIElementMBS::AttributeValue(const QString &name) const
{
    // The system-wide element has no handle, so it has no attributes to give.
    if (!backend_ || !handle_)
        return nullptr;
    CFValue value = backend_->attributeValue(handle_, name);
    // No value becomes nullptr here, so an object returned from this method holds a text, a number
    // or an element.
    if (std::holds_alternative<std::monostate>(value))
        return nullptr;
    return std::make_shared<CFObjectMBS>(std::make_shared<const CFValue>(std::move(value)));
}

bool AccessibilityMBS::IsProcessTrusted(bool prompt)
{
    if (answer())
        return answer()(prompt);
    return true;
}

void AccessibilityMBS::setAnswerForTesting(std::function<bool(bool prompt)> fn)
{
    answer() = std::move(fn);
}

std::shared_ptr<AXUIElementMBS> AccessibilityMBS::SystemWideAXUIElement()
{
    return std::make_shared<AXUIElementMBS>(backend(), nullptr);
}

std::shared_ptr<AccessibilityBackend> AccessibilityMBS::backend()
{
    if (installedBackend())
        return installedBackend();
    return atspiAccessibilityBackend();
}

void AccessibilityMBS::setBackendForTesting(std::shared_ptr<AccessibilityBackend> backend)
{
    // Elements already handed out keep the backend they were made with; only those made from
    // SystemWideAXUIElement() after this use the new one.
    installedBackend() = std::move(backend);
}

}  // namespace macos
