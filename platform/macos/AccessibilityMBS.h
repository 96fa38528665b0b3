// Whether this process is trusted to watch and send the user's input in other applications.
// The desktop has no such permission: the program is trusted unless a test says otherwise.
// Main thread only.
#pragma once

#include <functional>

namespace macos {

struct AccessibilityMBS
{
    // With prompt, the user would be asked to grant the trust (nothing to ask here).
    static bool IsProcessTrusted(bool prompt);
    // Tests: answers in place of the stand-in (nullptr: trusted again). The argument is prompt.
    static void setAnswerForTesting(std::function<bool(bool prompt)> answer);
};

}  // namespace macos
