// For tests of readers that must not wait on a named pipe: should a reader wait all the same,
// a writer opens the pipe after three seconds and closes it again (and so on until the rescue
// ends), so the read ends with nothing and the case fails instead of hanging.
#pragma once

#include <QFile>
#include <QString>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace testsupport {

class PipeRescue
{
public:
    explicit PipeRescue(const QString &pipe)
        : thread_([this, path = QFile::encodeName(pipe)] {
            for (int i = 0; !done_; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                if (i < 300)
                    continue;
                const int fd = ::open(path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0)
                    ::close(fd);
            }
        })
    { }
    ~PipeRescue()
    {
        done_ = true;
        thread_.join();
    }
    PipeRescue(const PipeRescue &) = delete;
    PipeRescue &operator=(const PipeRescue &) = delete;

private:
    std::atomic<bool> done_ { false };
    std::thread thread_;
};

}  // namespace testsupport
