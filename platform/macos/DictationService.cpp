// No system dictation service unless a test installs one.
#include "platform/macos/DictationService.h"

namespace macos {

namespace {
std::unique_ptr<DictationService> &installed()
{
    static std::unique_ptr<DictationService> service;
    return service;
}
}  // namespace

DictationService *DictationService::current()
{
    return installed().get();
}

void DictationService::setForTesting(std::unique_ptr<DictationService> service)
{
    installed() = std::move(service);
}

}  // namespace macos
