// The fixture every test of the program derives from. Each case gets:
// - a fresh temporary root holding HOME, every XDG folder (XDG_RUNTIME_DIR with mode 0700),
//   TMPDIR and LECTAVO_SYSTEM_ROOT, so special folders never touch the real ones;
// - the capturing log sink, so failure lines can be asserted exactly;
// - the manual scheduler, so timers and waits run on virtual time (clock().advance(ms));
// - a recorded loop exit in place of ending the event loop;
// - environment variables set through setEnv() given back at the end of the case.
#pragma once

#include "platform/framework/Scheduler.h"
#include "support/CapturingSink.h"
#include "support/Waits.h"

#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace testsupport {

class LectavoTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    CapturingSink &log() { return sink_; }
    fw::ManualScheduler &clock() { return *clock_; }
    // The temporary root, and a path inside it.
    QString root() const;
    QString path(const QString &relative) const;
    // The code the program asked the event loop to end with, if it did.
    std::optional<int> loopExitCode() const { return loopExitCode_; }
    // Sets an environment variable for this case only: TearDown gives back the value it had.
    void setEnv(const char *name, const QString &value);
    // The framework's application state back to its start, the recorded loop exit with it: a
    // quit after fw::resetApplicationState() alone would end Qt's event loop itself, and every
    // event loop of a later case in the process would then end at once.
    void resetFrameworkState();

private:
    std::unique_ptr<QTemporaryDir> root_;
    std::map<std::string, std::optional<QByteArray>> savedEnv_;
    CapturingSink sink_;
    fw::LogSink *previousSink_ = nullptr;
    fw::ManualScheduler *clock_ = nullptr;
    std::optional<int> loopExitCode_;
};

// Pumps the scheduler in use and Qt's events until predicate holds; false when it did not hold
// within realMs or kHangMs of real time, whichever is longer (a case may name a longer bound,
// never a shorter one). For what runs in real time (Qt's network and process events).
bool pumpUntil(const std::function<bool()> &predicate, int realMs = kHangMs);

// Pumps the scheduler in use and Qt's events for realMs of real time, so that whatever is still
// on its way arrives (for asserting that nothing more comes).
void pumpFor(int realMs);

}  // namespace testsupport
