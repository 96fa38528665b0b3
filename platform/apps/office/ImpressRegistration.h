// Keeps the office's PowerPoint (ImpressApplication) among the running applications of the
// script host while the connected office has a presentation open, so that the PowerPoint
// handler library reaches it as it reaches PowerPoint; with no presentation, or once the office
// has gone, calls to "Microsoft PowerPoint" fail as with PowerPoint not running. A PowerPoint
// registered otherwise is left in place. Main thread only.
#pragma once

#include <memory>

namespace office {

class ImpressApplication;
class OfficeConnection;

class ImpressRegistration
{
public:
    // connection: not owned; it must outlive the registration.
    explicit ImpressRegistration(OfficeConnection &connection);
    // Unregisters the application it registered.
    ~ImpressRegistration();
    ImpressRegistration(const ImpressRegistration &) = delete;
    ImpressRegistration &operator=(const ImpressRegistration &) = delete;

    // Registers or unregisters by whether the office has a presentation open now (none when the
    // connection has ended); true when registered.
    bool refresh();
    bool registered() const { return registered_; }

private:
    OfficeConnection &connection_;
    std::shared_ptr<ImpressApplication> application_;
    bool registered_ = false;
};

}  // namespace office
