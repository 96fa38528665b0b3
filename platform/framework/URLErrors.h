// Error numbers of a failed request, as the URL system of the platform names them. Header only:
// the HTTP module gives them too.
#pragma once

#include <cstdint>

namespace fw::URLErrors {
inline constexpr std::int64_t Unknown = -1;
inline constexpr std::int64_t Cancelled = -999;
inline constexpr std::int64_t BadURL = -1000;
inline constexpr std::int64_t TimedOut = -1001;
inline constexpr std::int64_t UnsupportedURL = -1002;
inline constexpr std::int64_t CannotFindHost = -1003;
inline constexpr std::int64_t CannotConnectToHost = -1004;
inline constexpr std::int64_t NetworkConnectionLost = -1005;
inline constexpr std::int64_t NotConnectedToInternet = -1009;
inline constexpr std::int64_t CannotWriteToFile = -3003;
inline constexpr std::int64_t SecureConnectionFailed = -1200;
}  // namespace fw::URLErrors
