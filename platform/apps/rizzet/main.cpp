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

// Makes folder and every folder above it that is missing; false when one cannot be made.
bool makeFolders(const std::string &folder)
{
    for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            return true;
    }
}

std::string recordFile()
{
    if (const char *file = std::getenv("RIZZET_RECORD_FILE"); file && *file)
        return file;
    std::string folder;
    if (const char *s = std::getenv("XDG_STATE_HOME"); s && *s == '/')
        folder = s;
    else if (const char *home = std::getenv("HOME"); home && *home == '/')
        folder = std::string(home) + "/.local/state";
    else
        return {};
    folder += "/Vantra Software/Rizzet";
    return makeFolders(folder) ? folder + "/starts.log" : std::string();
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
