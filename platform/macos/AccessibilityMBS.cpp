#include "platform/macos/AccessibilityMBS.h"

namespace macos {

namespace {
std::function<bool(bool)> &answer()
{
    static std::function<bool(bool)> current;
    return current;
}
}  // namespace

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

}  // namespace macos
