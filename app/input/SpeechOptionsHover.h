// The program's own conversions of the accessibility service's values: once a value's type
// has been tested, it is taken as a string or a number. Each returns nullptr for a missing
// value or one that holds no reference; otherwise a new object sharing the same reference.
// Neither tests the type.
#pragma once

#include "platform/macos/AccessibilityMBS.h"

#include <memory>

namespace CFUtil {

std::shared_ptr<macos::CFStringMBS> CFStringMBS(const std::shared_ptr<macos::CFObjectMBS> &value);
std::shared_ptr<macos::CFNumberMBS> CFNumberMBS(const std::shared_ptr<macos::CFObjectMBS> &value);

}  // namespace CFUtil
