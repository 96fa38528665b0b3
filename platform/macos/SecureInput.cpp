// The focused field's kind: no accessibility bus is read yet, so the answer is Unknown.
#include "platform/macos/SecureInput.h"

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
    return SecureField::Unknown;
}

void SecureInput::setAnswerForTesting(std::function<SecureField()> answer)
{
    testAnswer() = std::move(answer);
}

}  // namespace macos
