// The system's dictation, started and stopped for the front application. This desktop has no
// documented dictation service that a program may start for another application, so the
// stand-in reports none; tests install a service of their own. Main thread only.
#pragma once

#include <memory>

namespace macos {

class DictationService
{
public:
    virtual ~DictationService() = default;
    // Dictation exists and is switched on.
    virtual bool available() = 0;
    virtual void startDictation() = 0;
    virtual void stopDictation() = 0;

    // The installed service, or nullptr when the system has none.
    static DictationService *current();
    static void setForTesting(std::unique_ptr<DictationService> service);
};

}  // namespace macos
