// Whether the keyboard focus is in a secure (password) field, so that typed characters are
// neither echoed nor learned. The desktop tells through the focused accessible object's role
// (AccessibilityMBS): a password text is Yes, any other role No, no answer Unknown. Tests
// install their own answer or a scripted accessibility backend.
#pragma once

#include <functional>

namespace macos {

enum class SecureField { No, Yes, Unknown };

struct SecureInput
{
    static SecureField focusedFieldIsSecure();
    // Tests: the answer in place of the platform's (nullptr: the platform's again).
    static void setAnswerForTesting(std::function<SecureField()> answer);
};

}  // namespace macos
