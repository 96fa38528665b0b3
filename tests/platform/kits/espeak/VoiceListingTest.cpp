// The voices read out of the process: the voice lister's line format, and running a lister
// that answers, fails, writes something else or never ends. The real lister's list is checked
// against espeak-ng's own voice files.
#include "platform/kits/espeak/EspeakSynth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <set>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Checks three layers of the voice listing: the parser on text held in the test, the runner on
// real child processes, and the holder that keeps one run's outcome. The parser tests hand strings
// straight to parseVoiceListing. The process tests write shell scripts into a temporary folder and
// give their paths to runVoiceLister, which must start them, read their output, judge how they
// ended and stop them at a time bound. A refusal at either layer has one shape: false, a reason in
// why and no voices. The holder's test uses a lambda in place of a process, so it can count runs.
const std::string kHeader = "lectavo-espeak-voices 1\n";

TEST(VoiceListing, AWholeListingGivesItsRateAndVoicesInOrder)
{
    // The fields after "voice" are split by tabs: name, identifier, language, gender. The third
    // voice has two tabs in a row, which gives an empty language and is accepted; an empty
    // identifier is refused in the cases further down.
    const std::string text = kHeader
        + "rate 22050\n"
          "voice\tEnglish (Great Britain)\tgmw/en\ten-gb\t1\n"
          "voice\tSwedish\tgmq/sv\tsv\t2\n"
          "voice\tNo language\tart/x\t\t0\n"
          "end\n";
    espeaksynth::VoiceListing listing;
    std::string why;
    ASSERT_TRUE(espeaksynth::parseVoiceListing(text, listing, why)) << why;
    EXPECT_EQ(listing.sampleRate, 22050);
    ASSERT_EQ(listing.voices.size(), 3u);
    EXPECT_EQ(listing.voices[0].name, "English (Great Britain)");
    EXPECT_EQ(listing.voices[0].identifier, "gmw/en");
    EXPECT_EQ(listing.voices[0].language, "en-gb");
    EXPECT_EQ(listing.voices[0].gender, 1);
    EXPECT_EQ(listing.voices[1].identifier, "gmq/sv");
    EXPECT_EQ(listing.voices[1].gender, 2);
    EXPECT_EQ(listing.voices[2].language, "");
    EXPECT_EQ(listing.voices[2].gender, 0);
}

TEST(VoiceListing, AnEmptyListIsAListing)
{
    espeaksynth::VoiceListing listing;
    std::string why;
    // Header, rate and end line are enough, so a caller has to judge success by the return value
    // and not by whether there are voices.
    EXPECT_TRUE(espeaksynth::parseVoiceListing(kHeader + "rate 16000\nend\n", listing, why)) << why;
    EXPECT_EQ(listing.sampleRate, 16000);
    EXPECT_TRUE(listing.voices.empty());
}

TEST(VoiceListing, AnythingButAWholeListingIsRefusedWithItsReason)
{
    const std::string voice = "voice\tSwedish\tgmq/sv\tsv\t2\n";
    // Each text breaks one rule of the format. The closing "end" counts only with its line end:
    // without it the text is reported as cut off, just like one that stops in the middle of a
    // voice.
    const struct
    {
        const char *what;
        std::string text;
        const char *reason;  // a part of why
    } cases[] = {
        { "nothing", "", "not a voice listing" },
        { "garbage", "\x01\x02 hello\n", "not a voice listing" },
        { "another program's header", "lectavo-espeak-voices 2\nrate 22050\nend\n",
            "not a voice listing" },
        { "the lister's own error", "error espeak-ng could not start\n",
            "espeak-ng could not start" },
        { "cut off after a voice", kHeader + "rate 22050\n" + voice, "cut off" },
        { "cut off inside a line", kHeader + "rate 22050\nvoice\tSwe", "cut off" },
        { "no line end after end", kHeader + "rate 22050\n" + voice + "end", "cut off" },
        { "no rate", kHeader + voice + "end\n", "no sample rate" },
        { "a rate of nothing", kHeader + "rate \nend\n", "sample rate" },
        { "a rate out of range", kHeader + "rate 5\nend\n", "sample rate" },
        { "a negative rate", kHeader + "rate -22050\nend\n", "sample rate" },
        { "a field too few", kHeader + "rate 22050\nvoice\tSwedish\tgmq/sv\tsv\nend\n",
            "names no voice" },
        { "a field too many", kHeader + "rate 22050\nvoice\tSwedish\tgmq/sv\tsv\t2\tx\nend\n",
            "names no voice" },
        { "no identifier", kHeader + "rate 22050\nvoice\tSwedish\t\tsv\t2\nend\n",
            "names no voice" },
        { "a gender out of range", kHeader + "rate 22050\nvoice\tSwedish\tgmq/sv\tsv\t3\nend\n",
            "names no voice" },
        { "a gender that is no number",
            kHeader + "rate 22050\nvoice\tSwedish\tgmq/sv\tsv\tf\nend\n", "names no voice" },
        { "a line of another kind", kHeader + "rate 22050\nhello\nend\n", "names no voice" },
        { "a second rate", kHeader + "rate 22050\nrate 16000\nend\n", "names no voice" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        espeaksynth::VoiceListing listing;
        // Filled with a rate and two voices beforehand, so the checks below prove that a refused
        // text clears the listing. An untouched one would still hold rate 1 and two voices.
        listing.sampleRate = 1;
        listing.voices.resize(2);
        std::string why;
        EXPECT_FALSE(espeaksynth::parseVoiceListing(c.text, listing, why));
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
        EXPECT_TRUE(listing.voices.empty());
        EXPECT_EQ(listing.sampleRate, 0);
    }
}

// espeak-ng's data folder, or "" when it is not where Debian puts it.
std::string espeakData()
{
    // The variable names the folder above espeak-ng-data and wins over the known places; when it
    // is unset, getenv gives null and the search below is made.
    if (const char *path = std::getenv("ESPEAK_DATA_PATH"))
        return std::string(path) + "/espeak-ng-data";
    // The first candidate with a lang folder inside is taken, so a data folder without voice files
    // is passed over.
    for (const char *candidate : { "/usr/lib/x86_64-linux-gnu/espeak-ng-data",
             "/usr/lib/aarch64-linux-gnu/espeak-ng-data", "/usr/share/espeak-ng-data" })
        if (fs::is_directory(fs::path(candidate) / "lang"))
            return candidate;
    return {};
}

TEST(VoiceListing, TheRealListerListsEveryLanguageVoiceOfEspeakNg)
{
    const std::string data = espeakData();
    if (data.empty())
        GTEST_SKIP() << "espeak-ng's data folder is not in a known place";
    // Every file under lang/ is one voice, named by its path there.
    std::set<std::string> files;
    // The path relative to lang/ has the form of a voice identifier: lang/gmq/sv becomes "gmq/sv".
    // That lets file names and listed voices be compared directly.
    for (const auto &entry : fs::recursive_directory_iterator(fs::path(data) / "lang"))
        if (entry.is_regular_file())
            files.insert(fs::relative(entry.path(), fs::path(data) / "lang").string());
    // With no files found, an empty listing would match them and the comparison below would prove
    // nothing.
    ASSERT_FALSE(files.empty());

    const std::string lister = espeaksynth::voiceListerPath();
    ASSERT_TRUE(fs::exists(lister)) << lister;
    espeaksynth::VoiceListing listing;
    std::string why;
    ASSERT_TRUE(espeaksynth::runVoiceLister({ lister }, 20s, listing, why)) << why;
    EXPECT_EQ(listing.sampleRate, 22050);
    std::set<std::string> listed;
    for (const auto &v : listing.voices) {
        EXPECT_FALSE(v.name.empty()) << v.identifier;
        listed.insert(v.identifier);
    }
    // Equal sets mean that no file lacks its voice and no voice lacks its file. Order plays no
    // part, and an identifier listed twice would count once.
    EXPECT_EQ(listed, files);
    const auto swedish = std::find_if(
        listing.voices.begin(), listing.voices.end(), [](const espeaksynth::VoiceInfo &v) {
            return v.identifier == "gmq/sv";
        });
    // Has to stop the test on failure, since the next lines dereference the iterator.
    ASSERT_NE(swedish, listing.voices.end());
    EXPECT_EQ(swedish->language, "sv");
    EXPECT_EQ(swedish->name, "Swedish");

    // What the process's own list holds is the lister's.
    const std::vector<espeaksynth::VoiceInfo> own = espeaksynth::voices();
    // The loop indexes both lists by the same number, so a difference in size must end the test
    // here. Unlike the set comparison above, this one also demands the same order.
    ASSERT_EQ(own.size(), listing.voices.size());
    for (std::size_t i = 0; i < own.size(); ++i) {
        EXPECT_EQ(own[i].identifier, listing.voices[i].identifier);
        EXPECT_EQ(own[i].name, listing.voices[i].name);
        EXPECT_EQ(own[i].language, listing.voices[i].language);
        EXPECT_EQ(own[i].gender, listing.voices[i].gender);
    }
}

// A folder of stand-in listers, each a shell script.
class FakeListers : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "listers-XXXXXX").string();
        // mkdtemp writes the chosen name over the six X characters in place, so it needs the
        // string's own writable buffer. The pattern is the real folder name only after the call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    void TearDown() override
    {
        // The overload with an error code reports a failed removal there instead of throwing out
        // of the teardown.
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    // Writes body as an executable script and returns its full path. A name used before is
    // overwritten, which lets the loops below reuse one name for case after case.
    std::string lister(const std::string &name, const std::string &body)
    {
        const fs::path path = folder_ / name;
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement. Linux refuses to execute a file that is still open for writing.
        std::ofstream(path) << "#!/bin/sh\n" << body << '\n';
        // The execute bit is needed because the script is started by its own path, with the
        // interpreter taken from its first line.
        fs::permissions(path, fs::perms::owner_all);
        return path.string();
    }

    fs::path folder_;
};

TEST_F(FakeListers, AListerThatFailsOrWritesNoListingGivesNoVoicesAndSaysWhy)
{
    // The backslashes are doubled for C++, so the script holds \n and \t inside single quotes. The
    // shell leaves them alone there and its printf turns them into line ends and tabs.
    const std::string whole = "printf 'lectavo-espeak-voices 1\\nrate 22050\\n"
                              "voice\\tSwedish\\tgmq/sv\\tsv\\t2\\nend\\n'";
    // The text and the way the process ended both count. A whole listing followed by exit 3 is
    // refused for its status, and a script that kills itself through $$ is reported as killed. The
    // error line must still come through in why although that script exits with 1.
    const struct
    {
        const char *what;
        std::string body;
        const char *reason;  // a part of why
    } cases[] = {
        { "garbage", "echo 'Segmentation fault'; echo '\\001\\002'", "not a voice listing" },
        { "nothing", "true", "not a voice listing" },
        { "the lister's own error", "echo 'error espeak-ng could not start'; exit 1",
            "espeak-ng could not start" },
        { "a listing and a failure", whole + "; exit 3", "ended with 3" },
        { "a listing cut off by a crash",
            "printf 'lectavo-espeak-voices 1\\nrate 22050\\nvoice\\tSwe'; kill -9 $$",
            "was killed" },
        { "a listing cut off, ended well", "printf 'lectavo-espeak-voices 1\\nrate 22050\\n'",
            "cut off" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = lister("lister", c.body);
        espeaksynth::VoiceListing listing;
        std::string why;
        // Starts as false so that the call has to set it: each of these scripts did run, however
        // badly it ended. The test of a missing lister starts from true for the opposite reason.
        bool started = false;
        EXPECT_FALSE(espeaksynth::runVoiceLister({ path }, 20s, listing, why, &started));
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
        EXPECT_TRUE(listing.voices.empty());
        EXPECT_TRUE(started);
    }
    // The same lister with the whole listing is read: the cases above fail for their reason.
    espeaksynth::VoiceListing listing;
    std::string why;
    EXPECT_TRUE(espeaksynth::runVoiceLister({ lister("whole", whole) }, 20s, listing, why)) << why;
    ASSERT_EQ(listing.voices.size(), 1u);
    EXPECT_EQ(listing.voices[0].identifier, "gmq/sv");
}

TEST_F(FakeListers, AListerThatCannotBeStartedGivesNoVoices)
{
    espeaksynth::VoiceListing listing;
    std::string why;
    const std::string missing = (folder_ / "missing").string();
    bool started = true;
    EXPECT_FALSE(espeaksynth::runVoiceLister({ missing }, 20s, listing, why, &started));
    EXPECT_NE(why.find("cannot start"), std::string::npos) << why;
    EXPECT_FALSE(started);
    // An empty argument list names no program, so it must be refused too. The started pointer is
    // left out here, as it may be in any call.
    EXPECT_FALSE(espeaksynth::runVoiceLister({}, 20s, listing, why));
    EXPECT_TRUE(listing.voices.empty());
}

// A listing is made once a process; only a lister that could not be started (the process table
// full, the environment being changed as it started) is run again at the next ask.
TEST(ListingOnceTest, OnlyAListerThatNeverRanIsRunAgain)
{
    // What one run of the lambda does. FailsAfterRunning and CannotStart both return false and
    // differ in the started flag alone; Throws sets that flag and then leaves by an exception.
    enum Step { Lists, FailsAfterRunning, CannotStart, Throws };
    // In the third case gets one and two each run a lister that cannot start, get three runs the
    // one that lists, and get four reuses its result: four gets, three runs. Where a failure is
    // final, a Lists step follows it, so a wrong second run would show as a success.
    const struct
    {
        const char *what;
        std::vector<Step> steps;  // what each run does, in turn
        std::vector<bool> ok;  // what each of as many gets reports
        int runs;  // how many runs those gets made
    } cases[] = {
        { "listed", { Lists }, { true, true, true }, 1 },
        { "failed after running", { FailsAfterRunning, Lists }, { false, false, false }, 1 },
        { "could not start, then listed", { CannotStart, CannotStart, Lists },
            { false, false, true, true }, 3 },
        { "threw", { Throws, Lists }, { false, false }, 1 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        int runs = 0;
        espeaksynth::ListingOnce once(
            [&](espeaksynth::VoiceListing &listing, std::string &why, bool &started) {
                // The index stops at the last step, so a run too many repeats that step and shows
                // up in the count instead of throwing from at(). With one step, a second run would
                // use min(1, 0) = 0.
                const Step step = c.steps.at(std::min<std::size_t>(runs, c.steps.size() - 1));
                ++runs;
                // Set before the throw below, so a run that throws counts as one that started and
                // is not repeated.
                started = step != CannotStart;
                if (step == Throws)
                    throw std::runtime_error("no memory");
                if (step != Lists) {
                    listing.voices.push_back({});  // a part listing is not kept
                    why = "it failed";
                    return false;
                }
                listing.sampleRate = 22050;
                listing.voices.push_back({ "Swedish", "gmq/sv", "sv", 2 });
                return true;
            });
        for (std::size_t i = 0; i < c.ok.size(); ++i) {
            SCOPED_TRACE(i);
            // The exception of a throwing run must not come out of get; it has to arrive as a
            // failed outcome.
            const espeaksynth::ListingOnce::Outcome got = once.get();
            EXPECT_EQ(got.ok, c.ok[i]);
            // A failed run has pushed one voice by then, so zero here shows that the part listing
            // was dropped.
            EXPECT_EQ(got.listing.voices.size(), got.ok ? 1u : 0u);
            // The problem is empty exactly when the outcome is good, so a thrown run needs a text
            // as well.
            EXPECT_EQ(got.problem.empty(), got.ok) << got.problem;
        }
        EXPECT_EQ(runs, c.runs);
    }
}

TEST_F(FakeListers, ItsArgumentsReachItAsTheyAreWithNoShell)
{
    // Each argument comes as one: a shell would split the blank and expand the star.
    const std::string path = lister("echoing",
        "[ \"$#\" = 2 ] && [ \"$1\" = 'a b' ] && [ \"$2\" = '*' ] || exit 9\n"
        "printf 'lectavo-espeak-voices 1\\nrate 22050\\nend\\n'");
    espeaksynth::VoiceListing listing;
    std::string why;
    // The script checks the count and both values and exits with 9 on a mismatch, before it prints
    // anything. A successful read therefore proves that the arguments arrived unchanged.
    EXPECT_TRUE(espeaksynth::runVoiceLister({ path, "a b", "*" }, 20s, listing, why)) << why;
}

TEST_F(FakeListers, NoOpenFileOfTheProgramGoesWithIt)
{
    // Open for good, as a display connection or a pipe of the program may be.
    const int kept = ::open("/dev/null", O_RDONLY);
    // Numbers 0 to 2 are the standard streams, which a child has in its own right; the check in
    // the script needs a number beyond them.
    ASSERT_GE(kept, 3);
    const std::string fd = std::to_string(kept);
    // $$ is the script's own process number, so /proc/$$/fd shows what it was started with.
    // Finding descriptor 1 there proves that the lookup works; without that, the absence of the
    // kept file would mean nothing.
    const std::string path = lister("fds",
        "[ -e /proc/$$/fd/" + fd
            + " ] && exit 9\n"
              "[ -e /proc/$$/fd/1 ] || exit 8\n"
              "printf 'lectavo-espeak-voices 1\\nrate 22050\\nend\\n'");
    espeaksynth::VoiceListing listing;
    std::string why;
    EXPECT_TRUE(espeaksynth::runVoiceLister({ path }, 20s, listing, why)) << why;
    ::close(kept);
}

TEST_F(FakeListers, AListerThatHangsIsKilledAtTheBound)
{
    // exec replaces the shell with sleep, so the process to kill is the sleeper itself and no
    // child is left behind holding the output open.
    const struct
    {
        const char *what;
        std::string body;
    } cases[] = {
        { "silent", "exec sleep 600" },
        // The listing is whole, but the lister never ends: its output stays open.
        { "a listing, then no end",
            "printf 'lectavo-espeak-voices 1\\nrate 22050\\nend\\n'; exec sleep 600" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = lister("hanging", c.body);
        espeaksynth::VoiceListing listing;
        std::string why;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(espeaksynth::runVoiceLister({ path }, 300ms, listing, why));
        const auto took = std::chrono::steady_clock::now() - start;
        EXPECT_NE(why.find("did not answer in time"), std::string::npos) << why;
        // Holds for the second case too: a whole listing already written is not used when its
        // lister fails to end.
        EXPECT_TRUE(listing.voices.empty());
        // Killed, not waited for: sleep would take ten minutes.
        EXPECT_GE(took, 300ms);
        // The upper bound is wide enough for a busy machine and still far below the 600 seconds of
        // the sleep.
        EXPECT_LT(took, 60s);
    }
}

}  // namespace
