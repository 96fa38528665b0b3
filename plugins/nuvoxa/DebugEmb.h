// A process-wide holder of debug text that the class hands to the program and then empties.
// Any thread.
#pragma once

#include <cstddef>
#include <string>

namespace nuvoxa {

class DebugEmb
{
public:
    // Appends a message, a line feed between it and the text before.
    static void SetLastDebugMessage(const std::string &message);
    // The text's length plus one for its terminator, or 0 when there is none.
    static std::size_t GetLastDebugMessageLen();
    // Copies the text with its terminator into buffer (cut to `room` bytes, terminated) and
    // empties the holder.
    static void GetLastDebugMessage(char *buffer, std::size_t room);
    // The text, and the holder emptied.
    static std::string TakeLastDebugMessage();
};

}  // namespace nuvoxa
