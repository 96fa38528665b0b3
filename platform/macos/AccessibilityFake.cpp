/*
 * Answers accessibility questions from a list of rectangles and a few preset fields, noting each
 * question in asked before looking for its answer, so those that find nothing are recorded too.
 */
#include "platform/macos/AccessibilityFake.h"

namespace macos {

std::shared_ptr<FakeAccessibility::Element> FakeAccessibility::add(
    const QRect &bounds, std::map<QString, CFValue> attributes)
{
    auto element = std::make_shared<Element>();
    element->bounds = bounds;
    element->attributes = std::move(attributes);
    elements.push_back(element);
    return element;
}

CFValue FakeAccessibility::elementValue(const std::shared_ptr<Element> &element)
{
    // No backend: the element is only compared by type, and the tree holds no cycle.
    return std::make_shared<AXUIElementMBS>(nullptr, element);
}

AccessibleRef FakeAccessibility::elementAtPosition(float x, float y)
{
    asked << QStringLiteral("at %1,%2").arg(double(x)).arg(double(y));
    // Searched from the back, because add() appends and the newest element lies on top.
    for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
        const QRect &r = (*it)->bounds;
        // QRect's right() and bottom() are the last pixel inside: a left of 10 and a width of 30
        // match x from 10 to 39, and 39.5 misses.
        if (double(x) >= r.left() && double(x) <= r.right() && double(y) >= r.top()
            && double(y) <= r.bottom())
            return *it;
    }
    return nullptr;
}

CFValue FakeAccessibility::attributeValue(const AccessibleRef &element, const QString &name)
{
    asked << name;
    // The handle has lost its type, so it must point to an Element, as those from
    // elementAtPosition() do.
    const auto *e = static_cast<const Element *>(element.get());
    if (!e)
        return {};
    const auto it = e->attributes.find(name);
    if (it == e->attributes.end())
        return {};
    return it->second;
}

std::optional<bool> FakeAccessibility::focusedIsPasswordField()
{
    asked << QStringLiteral("focus");
    return focusedPassword;
}

std::optional<QRect> FakeAccessibility::focusedCaretRect()
{
    asked << QStringLiteral("caret");
    return focusedCaret;
}

std::optional<QString> FakeAccessibility::focusedTextBeforeCaret(int count)
{
    asked << QStringLiteral("text before caret");
    if (!textBeforeCaret)
        return std::nullopt;
    // With "abcdef" and a count of 4 this gives "cdef"; a count beyond the length gives the whole
    // text.
    return textBeforeCaret->right(count);
}

}  // namespace macos
