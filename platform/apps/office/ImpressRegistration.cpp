// Registering the office's PowerPoint while a presentation is open.
#include "platform/apps/office/ImpressRegistration.h"

#include "platform/macos/ScriptHost.h"

namespace office {

ImpressRegistration::ImpressRegistration(std::shared_ptr<macos::ScriptableApplication> application)
    : application_(std::move(application))
{ }

ImpressRegistration::~ImpressRegistration()
{
    if (registered_
        && macos::runningScriptableApplication(application_->applicationName()) == application_)
        macos::unregisterScriptableApplication(application_->applicationName());
}

bool ImpressRegistration::refresh(bool open)
{
    const QString name = application_->applicationName();
    if (open && !registered_) {
        // Another PowerPoint registered otherwise (a test's model) stays the one scripts reach.
        if (macos::runningScriptableApplication(name))
            return false;
        macos::registerScriptableApplication(application_);
        registered_ = true;
    } else if (!open && registered_) {
        // Only our own: another PowerPoint registered since (a test's model) stays.
        if (macos::runningScriptableApplication(name) == application_)
            macos::unregisterScriptableApplication(name);
        registered_ = false;
    }
    return registered_;
}

}  // namespace office
