// Whether the keyboard focus is in a secure (password) field, so that typed characters are
// neither echoed nor learned. The desktop would tell through the focused accessible object's
// role; until that is read this answers Unknown. Tests install their own answer.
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
