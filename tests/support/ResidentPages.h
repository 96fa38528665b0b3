// What of a file's mappings is resident in this process, from /proc/self/smaps: for tests that
// a look-up gives back the pages it read.
#pragma once

#include <fstream>
#include <optional>
#include <string>

namespace testsupport {

// The Rss of the mappings whose file path ends with name, in kB; nullopt when none is mapped.
inline std::optional<long> residentKb(const std::string &name)
{
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    std::optional<long> rss;
    bool inside = false;
    while (std::getline(smaps, line)) {
        // A mapping's line starts with its address range; its figures follow, "Rss: 4 kB".
        const std::string first = line.substr(0, line.find(' '));
        if (!first.empty() && first.find('-') != std::string::npos && first.back() != ':') {
            inside = line.size() >= name.size()
                && line.compare(line.size() - name.size(), name.size(), name) == 0;
            continue;
        }
        if (inside && first == "Rss:")
            rss = rss.value_or(0) + std::stol(line.substr(4));
    }
    return rss;
}

}  // namespace testsupport
