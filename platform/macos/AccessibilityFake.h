// A scripted accessibility tree for tests: rectangles on the screen with their attributes,
// the later ones on top, and the focused field's answer. Every question is recorded.
#pragma once

#include "platform/macos/AccessibilityMBS.h"

#include <QRect>
#include <QStringList>

#include <map>
#include <vector>

namespace macos {

class FakeAccessibility : public AccessibilityBackend
{
public:
    struct Element
    {
        QRect bounds;  // global screen points, top-left origin
        std::map<QString, CFValue> attributes;
    };

    // Adds an element on top of the others.
    std::shared_ptr<Element> add(const QRect &bounds, std::map<QString, CFValue> attributes = {});
    // A value that is the element itself (a title element, for example), answering nothing.
    CFValue elementValue(const std::shared_ptr<Element> &element);

    AccessibleRef elementAtPosition(float x, float y) override;
    CFValue attributeValue(const AccessibleRef &element, const QString &name) override;
    std::optional<bool> focusedIsPasswordField() override;
    std::optional<QRect> focusedCaretRect() override;
    std::optional<QString> focusedTextBeforeCaret(int count) override;

    std::vector<std::shared_ptr<Element>> elements;
    std::optional<bool> focusedPassword;  // the focused field's answer
    std::optional<QRect> focusedCaret;  // the focused text's caret
    // The focused text's characters before its caret, all of them; each question gets its last
    // count. nullopt: none is known.
    std::optional<QString> textBeforeCaret;
    // "at 10,20", "AXTitle", "focus", "caret" in the order asked.
    QStringList asked;
};

}  // namespace macos
