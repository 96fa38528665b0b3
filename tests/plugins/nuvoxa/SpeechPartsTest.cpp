// The small parts of the plug-in's speech code: the FIFO buffer's all-or-nothing adds and
// takes, the word-marker monitor's timing, dropping and draining, the UTF-8 to UTF-16
// conversion, log escaping and the debug-text holder.
#include "plugins/nuvoxa/DebugEmb.h"
#include "plugins/nuvoxa/FIFOBuffer.h"
#include "plugins/nuvoxa/HostLink.h"
#include "plugins/nuvoxa/MarkerMonitorCerence.h"
#include "plugins/nuvoxa/TextConversion.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

namespace {

using namespace std::chrono_literals;

TEST(FIFOBufferTest, AddsAndTakesAreAllOrNothing)
{
    auto fifo = nuvoxa::FIFOBuffer::initWithCapacity(10);
    ASSERT_NE(fifo, nullptr);
    EXPECT_TRUE(fifo->addToFIFOBuffer("abcdef", 6));
    EXPECT_FALSE(fifo->addToFIFOBuffer("ghijk", 5));  // 4 free: nothing added
    EXPECT_EQ(fifo->availableBytes(), 6u);
    EXPECT_EQ(fifo->freeBytes(), 4u);
    char out[16] = {};
    EXPECT_FALSE(fifo->getFromFIFOBuffer(7, out));  // 6 there: nothing taken
    EXPECT_TRUE(fifo->getFromFIFOBuffer(4, out));
    EXPECT_EQ(std::string(out, 4), "abcd");
    // Two bytes, "ef", are left after the take, so 8 more fill the buffer to exactly its capacity
    // of 10. Counting just the 4 bytes behind the old data would refuse this add.
    EXPECT_TRUE(fifo->addToFIFOBuffer("ghijklmn", 8));  // the rest moved to the front
    EXPECT_EQ(fifo->availableBytes() + fifo->freeBytes(), fifo->bufferSizeInBytes());
    // Unlike getFromFIFOBuffer, this call takes whatever is there up to the limit: 16 asked for,
    // 10 given, and 0 from an empty buffer.
    EXPECT_EQ(fifo->getAvailableFromFIFOBuffer(16, out), 10u);
    EXPECT_EQ(std::string(out, 10), "efghijklmn");
    EXPECT_TRUE(fifo->addToFIFOBuffer("xy", 2));
    EXPECT_TRUE(fifo->flushFIFOBuffer());
    EXPECT_EQ(fifo->availableBytes(), 0u);
    EXPECT_EQ(fifo->getAvailableFromFIFOBuffer(16, out), 0u);
}

// The buffer holds 64 bytes against 20000 sent, so the writer often has to wait for the reader.
// Writes of 4 and reads of up to 7 bytes make the takes straddle the blocks and the buffer's end.
TEST(FIFOBufferTest, ABufferFilledAndDrainedOnTwoThreadsKeepsItsOrder)
{
    auto fifo = nuvoxa::FIFOBuffer::initWithCapacity(64);
    // Atomic, because the listener runs for adds made on the writer thread while the test thread
    // owns the counter. The listener is set before that thread starts, so no add goes uncounted.
    std::atomic<int> wakeUps { 0 };
    fifo->setAddedListener([&] {
        ++wakeUps;
    });
    constexpr int kBytes = 20000;
    std::thread writer([&] {
        for (int i = 0; i < kBytes; i += 4) {
            unsigned char block[4];
            // Byte number n of the stream has the value n % 251. As 251 shares no factor with 4, 7
            // or 64, a lost, repeated or swapped block breaks the pattern the reader checks.
            for (int k = 0; k < 4; ++k)
                block[k] = static_cast<unsigned char>((i + k) % 251);
            // A refused add leaves no part of the block behind, so the whole block can be offered
            // again without doubling bytes.
            while (!fifo->addToFIFOBuffer(block, 4))
                std::this_thread::yield();
        }
    });
    int read = 0;
    bool inOrder = true;
    while (read < kBytes) {
        unsigned char piece[7];
        // An empty buffer gives 0, which leaves the read position as it was and the loop simply
        // asks again.
        const std::uint32_t n = fifo->getAvailableFromFIFOBuffer(sizeof piece, piece);
        for (std::uint32_t k = 0; k < n; ++k)
            inOrder = inOrder && piece[k] == static_cast<unsigned char>((read + int(k)) % 251);
        read += static_cast<int>(n);
    }
    // The reader can have every byte before the writer's last add has returned, so the wake-ups
    // are counted after the join. Refused adds must not wake anyone: 20000 / 4 gives exactly 5000.
    writer.join();
    EXPECT_TRUE(inOrder);
    EXPECT_EQ(wakeUps.load(), kBytes / 4);
}

// An audio clock the test moves by hand.
class HandClock final : public nuvoxa::AudioClock
{
public:
    // Read by the monitor while the test thread waits or moves the clock, hence the atomic value.
    std::uint64_t heardNanoseconds() const override { return now.load(); }
    std::atomic<std::uint64_t> now { 0 };
};

class CountingListener final : public nuvoxa::WordListener
{
public:
    void willSpeakWord() override { ++words; }
    std::atomic<int> words { 0 };
};

// Polls up to 2000 times with 1 ms between, so a condition that stays false costs two seconds or
// more. The condition is evaluated once more at the end, also after success, so it must have no
// side effects.
bool waitFor(const std::function<bool()> &done)
{
    for (int i = 0; i < 2000 && !done(); ++i)
        std::this_thread::sleep_for(1ms);
    return done();
}

TEST(MarkerMonitorTest, AWordIsRaisedOnceSomeOfItsSoundHasBeenHeard)
{
    // Clock and listener are declared before the monitor and so outlive it; it holds pointers to
    // both.
    HandClock clock;
    CountingListener listener;
    nuvoxa::MarkerMonitorCerence monitor;
    monitor.setDelegate(&listener);
    monitor.Start(&clock);
    for (const std::uint64_t at : { 0ull, 1'000'000ull, 5'000'000ull, 9'000'000ull })
        monitor.AddEvent(at);
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(listener.words.load(), 0);  // nothing heard yet, not even the word at 0
    // A word is due when its time is strictly less than the time heard: 0 < 1 raises the first
    // word, while 0 < 0 above did not.
    clock.now = 1;
    EXPECT_TRUE(waitFor([&] {
        return listener.words.load() == 1;
    }));
    // One nanosecond past 5'000'000, so the words at 1'000'000 and 5'000'000 are both due and the
    // one at 9'000'000 stays pending.
    clock.now = 5'000'001;  // passes two more at once
    EXPECT_TRUE(waitFor([&] {
        return listener.words.load() == 3;
    }));
    EXPECT_EQ(monitor.pendingCount(), 1u);
    // A word whose time has already passed when it is added is raised at the next look.
    monitor.AddEvent(2'000'000);
    EXPECT_TRUE(waitFor([&] {
        return listener.words.load() == 4;
    }));
    monitor.Stop();
    EXPECT_FALSE(monitor.isRunning());
}

TEST(MarkerMonitorTest, StopDropsWhatIsPendingAndFinishRaisesIt)
{
    HandClock clock;
    CountingListener listener;
    nuvoxa::MarkerMonitorCerence monitor;
    monitor.setDelegate(&listener);

    monitor.Start(&clock);
    monitor.AddEvent(10);
    monitor.AddEvent(20);
    // Both words still lie ahead of the clock here. Moving it to 1000 afterwards would make them
    // due, so a count of 0 shows they were dropped and not merely late.
    monitor.Stop();
    EXPECT_EQ(monitor.pendingCount(), 0u);
    clock.now = 1000;
    std::this_thread::sleep_for(10ms);
    EXPECT_EQ(listener.words.load(), 0);  // nothing after Stop returned

    // At the end of playback every pending word gets its event before Finish returns.
    clock.now = 0;
    // A stopped monitor can be started again. The clock stays at 0 while the words lie at 1000 to
    // 5000, so Finish has to raise them without waiting for their times.
    monitor.Start(&clock);
    for (int i = 1; i <= 5; ++i)
        monitor.AddEvent(static_cast<std::uint64_t>(i) * 1000);
    monitor.Finish();
    EXPECT_EQ(listener.words.load(), 5);
    EXPECT_FALSE(monitor.isRunning());
}

TEST(MarkerMonitorTest, AStartAfterAStartEndsTheFirstMonitorAndManyWordsWait)
{
    HandClock clock;
    CountingListener listener;
    nuvoxa::MarkerMonitorCerence monitor;
    monitor.setDelegate(&listener);
    monitor.Start(&clock);
    monitor.AddEvent(1);
    monitor.Start(&clock);  // the first one's pending word is dropped with it
    EXPECT_EQ(monitor.pendingCount(), 0u);
    // The times run from 10 to 509 with the clock at 0, so all 500 wait together until one jump of
    // the clock makes them due. The word dropped by the second Start would have made it 501.
    for (int i = 0; i < 500; ++i)  // far more than a sentence ever holds
        monitor.AddEvent(static_cast<std::uint64_t>(i) + 10);
    EXPECT_EQ(monitor.pendingCount(), 500u);
    clock.now = 1'000'000;
    EXPECT_TRUE(waitFor([&] {
        return listener.words.load() == 500;
    }));
    monitor.Stop();
}

TEST(MarkerMonitorTest, WithoutAnAudioClockTheMonotonicClockCountsFromTheStart)
{
    CountingListener listener;
    nuvoxa::MarkerMonitorCerence monitor;
    monitor.setDelegate(&listener);
    // Taken before Start, so the difference checked at the end covers at least the monitor's own
    // 30 ms.
    const std::uint64_t before = nuvoxa::MarkerMonitorCerence::GetTime();
    monitor.Start();
    monitor.AddEvent(30'000'000);  // 30 ms in
    // A short sleep leaves about 25 ms in hand before the word is due, so a slightly late wake-up
    // does not upset the count of 0.
    std::this_thread::sleep_for(5ms);
    EXPECT_EQ(listener.words.load(), 0);
    EXPECT_TRUE(waitFor([&] {
        return listener.words.load() == 1;
    }));
    EXPECT_GE(nuvoxa::MarkerMonitorCerence::GetTime() - before, 30'000'000u);
    monitor.Stop();
}

TEST(TextConversionTest, Utf8BecomesWellFormedUtf16)
{
    struct Case
    {
        std::string utf8;
        std::u16string utf16;
    };
    // Each byte of a rejected sequence gets its own U+FFFD: a cut-off sequence of two bytes gives
    // two, an encoded surrogate three. Good characters after a bad byte are kept, and a zero byte
    // is text like any other, which is why that case is built with an explicit length.
    const Case cases[] = {
        { "Hej", u"Hej" },
        { "r\xC3\xB6st", u"röst" },
        { "\xE2\x82\xAC", u"€" },
        { "\xF0\x9F\x98\x80!", u"\U0001F600!" },  // a pair of surrogates
        { "a\x80z", u"a\uFFFDz" },  // a stray continuation byte
        { "\xC0\xAF", u"\uFFFD\uFFFD" },  // an overlong form
        { "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD" },  // a surrogate written as UTF-8
        { "\xE2\x82", u"\uFFFD\uFFFD" },  // cut off
        { std::string("a\0b", 3), std::u16string(u"a\0b", 3) },
        { "", u"" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(nuvoxa::toUtf16(c.utf8), c.utf16) << c.utf8;
}

TEST(HostLinkTest, LogLinesAreOneLineWithCEscapes)
{
    struct Case
    {
        const char *text, *escaped;
    };
    // The backslash is escaped too, so a real line feed and the two characters \n in the text stay
    // distinguishable. A control character without a short form becomes \x and two hex digits.
    const Case cases[] = {
        { "Error (vplatform_GetInterfaces) : 0x80000300\n",
            "Error (vplatform_GetInterfaces) : 0x80000300\\n" },
        { "said \"hi\"", "said \\\"hi\\\"" },
        { "a\\b\tc\r", "a\\\\b\\tc\\r" },
        { "bell\x07", "bell\\x07" },
        { "plain", "plain" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(nuvoxa::cEscaped(c.text), c.escaped);
    EXPECT_EQ(nuvoxa::hexCode(0x8000000A), "0x8000000a");

    std::vector<std::string> lines;
    // The first member, the way to the main thread, is left null on purpose. The log function
    // refers to the local list, so the link is cleared again before that list goes away.
    nuvoxa::setHostLink({ nullptr, [&](std::string_view line) {
                             lines.emplace_back(line);
                         } });
    nuvoxa::logLine("two\nlines");
    EXPECT_FALSE(nuvoxa::postToMain([] {}));  // no way to the main thread: refused
    nuvoxa::setHostLink({});
    EXPECT_EQ(lines, (std::vector<std::string> { "two\\nlines" }));
}

TEST(DebugEmbTest, MessagesAreJoinedByLineFeedsAndTakenOnce)
{
    // The text is held in static state shared by the whole process, so these two checks rely on no
    // earlier case having left a message behind.
    EXPECT_EQ(nuvoxa::DebugEmb::GetLastDebugMessageLen(), 0u);
    EXPECT_EQ(nuvoxa::DebugEmb::TakeLastDebugMessage(), "");
    nuvoxa::DebugEmb::SetLastDebugMessage("first");
    nuvoxa::DebugEmb::SetLastDebugMessage("second");
    // 5 + 1 + 6: the line feed between the messages counts, the terminating zero does not.
    EXPECT_EQ(nuvoxa::DebugEmb::GetLastDebugMessageLen(), 13u);
    char buffer[32];
    // Reading into a buffer also takes the text, so the length is 0 afterwards.
    nuvoxa::DebugEmb::GetLastDebugMessage(buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "first\nsecond");
    EXPECT_EQ(nuvoxa::DebugEmb::GetLastDebugMessageLen(), 0u);
}

}  // namespace
