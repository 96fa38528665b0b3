// The focused field's kind, from the role of the object that holds the keyboard focus.
#include "platform/macos/SecureInput.h"

#include "platform/macos/AccessibilityMBS.h"

namespace macos {

namespace {
std::function<SecureField()> &testAnswer()
{
    static std::function<SecureField()> answer;
    return answer;
}
}  // namespace

SecureField SecureInput::focusedFieldIsSecure()
{
    if (testAnswer())
        return testAnswer()();
    const std::shared_ptr<AccessibilityBackend> backend = AccessibilityMBS::backend();
    if (!backend)
        return SecureField::Unknown;
    const std::optional<bool> password = backend->focusedIsPasswordField();
    if (!password)
        return SecureField::Unknown;
    return *password ? SecureField::Yes : SecureField::No;
}

void SecureInput::setAnswerForTesting(std::function<SecureField()> answer)
{
    testAnswer() = std::move(answer);
}

}  // namespace macos
