// The harness as a plain program, for builds without libFuzzer (g++, the tests): it runs
// LLVMFuzzerTestOneInput once on every file named, and on every file inside each folder named,
// in name order. A crash or a sanitizer report ends it as it would end the fuzzer; otherwise it
// says how many inputs ran. An input that once broke a parser stays in the corpus, so it is
// run again at every test run.
#include "FuzzSupport.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::vector<std::filesystem::path> inputsOf(const char *argument)
{
    namespace fs = std::filesystem;
    std::vector<fs::path> found;
    const fs::path path(argument);
    if (fs::is_directory(path)) {
        for (const fs::directory_entry &entry : fs::recursive_directory_iterator(path)) {
            if (entry.is_regular_file())
                found.push_back(entry.path());
        }
        std::sort(found.begin(), found.end());
    } else {
        found.push_back(path);
    }
    return found;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FILE-OR-FOLDER...\n", argv[0]);
        return 2;
    }
    int ran = 0;
    for (int i = 1; i < argc; ++i) {
        for (const std::filesystem::path &file : inputsOf(argv[i])) {
            std::ifstream in(file, std::ios::binary);
            if (!in) {
                std::fprintf(stderr, "%s: cannot read %s\n", argv[0], file.c_str());
                return 1;
            }
            const std::vector<char> bytes(
                (std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            // A buffer of its own, as the fuzzer gives, so that an over-read is seen.
            std::vector<std::uint8_t> input(bytes.begin(), bytes.end());
            input.shrink_to_fit();
            static const std::uint8_t none = 0;
            LLVMFuzzerTestOneInput(input.empty() ? &none : input.data(), input.size());
            ++ran;
        }
    }
    if (ran == 0) {
        std::fprintf(stderr, "%s: no inputs found\n", argv[0]);
        return 1;
    }
    std::printf("%s: %d inputs ran\n", argv[0], ran);
    return 0;
}
