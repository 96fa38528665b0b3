// Rizzet, the stand-in for the maker's updater: it checks nothing and installs nothing; it
// records how it was started, one line per start, so that the program's update check can be
// seen from outside. The line is "Rizzet" and each argument, separated by tabs, appended to
// $RIZZET_RECORD_FILE, else to "Vantra Software/Rizzet/starts.log" in $XDG_STATE_HOME
// (~/.local/state). Exits 0 once the line is written, 1 when it cannot be.
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string recordFile()
{
    if (const char *file = std::getenv("RIZZET_RECORD_FILE"); file && *file)
        return file;
    std::string state;
    if (const char *s = std::getenv("XDG_STATE_HOME"); s && *s == '/')
        state = s;
    else if (const char *home = std::getenv("HOME"); home && *home == '/')
        state = std::string(home) + "/.local/state";
    else
        return {};
    // Each folder on the way is made when missing; one that exists is fine.
    for (const char *part : { "/Vantra Software", "/Rizzet" }) {
        state += part;
        if (::mkdir(state.c_str(), 0700) != 0 && errno != EEXIST)
            return {};
    }
    return state + "/starts.log";
}

}  // namespace

int main(int argc, char **argv)
{
    std::string line = "Rizzet";
    for (int i = 1; i < argc; ++i) {
        line += '\t';
        line += argv[i];
    }
    line += '\n';
    const std::string file = recordFile();
    if (file.empty())
        return 1;
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return 1;
    // One write, so lines of starts that overlap never mix.
    const bool written = ::write(fd, line.data(), line.size()) == ssize_t(line.size());
    return ::close(fd) == 0 && written ? 0 : 1;
}
