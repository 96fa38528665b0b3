// Keeps the office's PowerPoint among the running applications of the script host while the
// connected office has a presentation open, so that the PowerPoint handler library reaches it
// as it reaches PowerPoint; with no presentation, or once the office has gone, calls to
// "Microsoft PowerPoint" fail as with PowerPoint not running. A PowerPoint registered otherwise
// is left in place. Whether a presentation is open is the caller's to find out (on the
// office's thread); this only registers. Main thread only.
#pragma once

#include <memory>

namespace macos {
class ScriptableApplication;
}

namespace office {

class ImpressRegistration
{
public:
    // application: the PowerPoint over the office (or a stand-in for it on the main thread).
    explicit ImpressRegistration(std::shared_ptr<macos::ScriptableApplication> application);
    // Unregisters the application it registered.
    ~ImpressRegistration();
    ImpressRegistration(const ImpressRegistration &) = delete;
    ImpressRegistration &operator=(const ImpressRegistration &) = delete;

    // Registers or unregisters by whether the office has a presentation open (false when the
    // connection has ended); true when registered.
    bool refresh(bool open);
    bool registered() const { return registered_; }

private:
    std::shared_ptr<macos::ScriptableApplication> application_;
    bool registered_ = false;
};

}  // namespace office
