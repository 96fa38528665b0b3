// UTF-8 from the host into the UTF-16 the engine is given. A byte that does not begin a valid
// sequence (a stray continuation, an overlong or surrogate form, a truncated end) becomes one
// U+FFFD, so the engine's positions always count code units of a well-formed text.
#pragma once

#include <string>
#include <string_view>

namespace nuvoxa {

std::u16string toUtf16(std::string_view utf8);

}  // namespace nuvoxa
