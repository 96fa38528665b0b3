// The main window's place over several runs under a real window manager: the place stored at
// quit is the frame's, and the next start puts the frame back there, so the window stays where
// the user left it instead of creeping by its title bar at every start.
#include "RunningProgram.h"

#include <gtest/gtest.h>

#include <csignal>

namespace {

using integration::Desktop;
using integration::ProgramHome;

// The place of the program's framed window once the window manager has settled it.
std::optional<Desktop::Place> settledFramePlace(Desktop &desktop, qint64 pid)
{
    std::optional<Desktop::Place> last;
    int steady = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < end) {
        const std::vector<Window> windows = desktop.framedWindowsOf(pid);
        const std::optional<Desktop::Place> now
            = windows.size() == 1 ? desktop.framePlace(windows[0]) : std::nullopt;
        steady = now && now == last ? steady + 1 : 0;
        last = now;
        if (steady >= 10)
            return last;
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    return std::nullopt;
}

std::optional<std::int64_t> storedInteger(plist_t root, const char *key)
{
    plist_t node = root ? plist_dict_get_item(root, key) : nullptr;
    if (!node || plist_get_node_type(node) != PLIST_UINT)
        return std::nullopt;
    uint64_t value = 0;
    plist_get_uint_val(node, &value);
    return static_cast<std::int64_t>(value);
}

TEST(WindowPlace, TheFrameComesBackToItsPlaceAtEveryStart)
{
    Desktop desktop;
    const QString problem = desktop.start();
    ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
    ProgramHome home;
    ASSERT_TRUE(home.valid());

    std::vector<Desktop::Place> places;
    for (int run = 1; run <= 3; ++run) {
        SCOPED_TRACE(run);
        QProcess program;
        ASSERT_TRUE(home.start(program, desktop.display()))
            << QString::fromUtf8(program.readAllStandardError()).toStdString();
        const std::optional<Desktop::Place> place = settledFramePlace(desktop, program.processId());
        ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
        const QString exit = integration::cleanExit(program, 10000);
        EXPECT_TRUE(exit.isEmpty()) << exit.toStdString();
        ASSERT_TRUE(place) << "no framed window of the program";
        places.push_back(*place);

        plist_t stored = home.preferences();
        const std::optional<std::int64_t> left = storedInteger(stored, "left");
        const std::optional<std::int64_t> top = storedInteger(stored, "top");
        plist_free(stored);
        ASSERT_TRUE(left && top) << "no stored place";
        EXPECT_EQ(*left, place->left) << "the stored place is not the frame's";
        EXPECT_EQ(*top, place->top) << "the stored place is not the frame's";
    }
    for (std::size_t i = 1; i < places.size(); ++i) {
        EXPECT_EQ(places[i].left, places[0].left) << "run " << i + 1;
        EXPECT_EQ(places[i].top, places[0].top) << "run " << i + 1;
    }
}

}  // namespace
