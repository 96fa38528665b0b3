// What every fuzz harness shares: a process kept out of the user's files and buses, a quiet log,
// a private folder for inputs that the parsers take as files, and a reader that cuts a fuzz
// input into option bytes and the rest. Each harness defines LLVMFuzzerTestOneInput and calls
// fuzzsupport::setUp() first; libFuzzer or the corpus driver (DriverMain.cpp) calls it.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size);

namespace fuzzsupport {

// Once per process, before the harness's first input: private HOME and XDG folders under a
// temporary root, no display or session bus, a QCoreApplication, and the system log and
// failure lines sent to a counter instead of syslog (a fuzzer logs millions of refusals).
// LECTAVO_FUZZ_LOG=1 prints them on stderr instead.
void setUp();

// A folder of the process's own for files made from inputs; it lives until the process ends.
QString scratchFolder();
// Writes bytes to the file name in scratchFolder(), replacing it; its path.
QString writeScratchFile(const QString &name, const QByteArray &bytes);
// Removes everything in scratchFolder().
void clearScratchFolder();

// Lines the log would have written since the process started.
std::int64_t loggedLines();

// Reads a fuzz input from the front: option bytes first, the rest as the document.
class Input
{
public:
    Input(const std::uint8_t *data, std::size_t size)
        : data_(data)
        , size_(size)
    { }
    // The next byte; 0 once the input is used up.
    std::uint8_t byte();
    // Whatever is left.
    QByteArray rest();
    // The next piece up to a byte 0 (not included) or the end.
    QByteArray piece();
    bool atEnd() const { return at_ >= size_; }

private:
    const std::uint8_t *data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

}  // namespace fuzzsupport
