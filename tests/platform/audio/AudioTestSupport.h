// What the audio tests share: a generated tone, and a private PulseAudio server with a silent
// output that a test starts for itself (never the session's), so that the PulseAudio backend
// runs in CI too, and a listener to what that server plays. Without the server program the PulseAudio cases are skipped.
#pragma once

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QThread>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace audiotest {

// A sine tone of `frames` frames, the same sample on every channel.
inline std::vector<std::int16_t> tone(
    std::size_t frames, int rate, double hz = 440.0, int channels = 1, double amplitude = 8000.0)
{
    std::vector<std::int16_t> samples(frames * static_cast<std::size_t>(channels));
    for (std::size_t i = 0; i < frames; ++i) {
        const auto v = static_cast<std::int16_t>(
            std::lround(amplitude * std::sin(2.0 * M_PI * hz * static_cast<double>(i) / rate)));
        for (int c = 0; c < channels; ++c)
            samples[i * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)] = v;
    }
    return samples;
}

// The frequency of a mono signal from its rising swings through a band around zero, so that
// the coder's noise near silence does not count.
inline double frequencyOf(const std::vector<std::int16_t> &mono, int rate, int band = 1000)
{
    std::size_t rises = 0;
    bool low = false;
    for (std::int16_t v : mono) {
        if (v < -band)
            low = true;
        else if (v > band && low) {
            low = false;
            ++rises;
        }
    }
    return mono.empty() ? 0.0 : static_cast<double>(rises) * rate / mono.size();
}

// A PulseAudio server of the test's own, in `folder`, reached through PULSE_SERVER while it
// runs.
class PulseServer
{
public:
    explicit PulseServer(const QString &folder)
    {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
        if (program.isEmpty()) {
            why_ = QStringLiteral("no pulseaudio program");
            return;
        }
        QDir().mkpath(folder + QStringLiteral("/runtime"));
        QFile::setPermissions(folder + QStringLiteral("/runtime"),
            QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        socket_ = folder + QStringLiteral("/native");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), folder);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder + QStringLiteral("/runtime"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), folder);
        env.remove(QStringLiteral("PULSE_SERVER"));
        process_.setProcessEnvironment(env);
        process_.setProcessChannelMode(QProcess::MergedChannels);
        process_.start(program,
            { QStringLiteral("-n"), QStringLiteral("--daemonize=no"),
                QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--use-pid-file=no"),
                QStringLiteral("--disable-shm=yes"), QStringLiteral("--log-target=stderr"),
                // A pipe sink on the system clock plays at real-time pace into a FIFO that
                // nobody reads; the null sink would stall new streams for up to 2 s.
                QStringLiteral("-L"),
                QStringLiteral("module-pipe-sink file=%1/sink use_system_clock_for_timing=yes")
                    .arg(folder),
                QStringLiteral("-L"),
                QStringLiteral("module-native-protocol-unix socket=%1 auth-anonymous=1")
                    .arg(socket_) });
        if (!process_.waitForStarted(5000)) {
            why_ = QStringLiteral("pulseaudio did not start");
            return;
        }
        // The socket's file is there once it is bound, a moment before the server listens on
        // it (a connection then is refused): it is ready when it takes one.
        for (int i = 0; i < 1000 && !answers(socket_); ++i) {
            if (process_.state() != QProcess::Running)
                break;
            QThread::msleep(10);
        }
        if (!answers(socket_)) {
            why_ = QStringLiteral("pulseaudio did not open its socket: ")
                + QString::fromUtf8(process_.readAll());
            return;
        }
        saved_ = qgetenv("PULSE_SERVER");
        qputenv("PULSE_SERVER", QStringLiteral("unix:%1").arg(socket_).toUtf8());
        running_ = true;
    }

    ~PulseServer()
    {
        if (running_) {
            if (saved_.isNull())
                qunsetenv("PULSE_SERVER");
            else
                qputenv("PULSE_SERVER", saved_);
        }
        if (process_.state() != QProcess::NotRunning) {
            process_.terminate();
            if (!process_.waitForFinished(3000)) {
                process_.kill();
                process_.waitForFinished(3000);
            }
        }
    }

    bool running() const { return running_; }
    const QString &why() const { return why_; }

private:
    // Whether a connection to the Unix socket at path is taken.
    static bool answers(const QString &path)
    {
        const QByteArray name = QFile::encodeName(path);
        sockaddr_un address {};
        if (name.size() >= qsizetype(sizeof(address.sun_path)))
            return false;
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, name.constData(), std::size_t(name.size()));
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return false;
        const bool taken
            = ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) == 0;
        ::close(fd);
        return taken;
    }

    QProcess process_;
    QString socket_;
    QString why_;
    QByteArray saved_;
    bool running_ = false;
};

// What the sound server plays, read from its output as it is played: the loud samples heard,
// and the samples since the last loud one.
class Heard
{
public:
    explicit Heard(const QString &fifo)
    {
        fd_ = ::open(fifo.toLocal8Bit().constData(), O_RDONLY | O_NONBLOCK);
        if (fd_ >= 0)
            reader_ = std::thread([this] {
                read();
            });
    }
    ~Heard()
    {
        done_ = true;
        if (reader_.joinable())
            reader_.join();
        if (fd_ >= 0)
            ::close(fd_);
    }
    bool listening() const { return fd_ >= 0; }
    std::int64_t loud() const { return loud_; }
    // Whether the output has been silent for at least ms (at the server's 44.1 kHz stereo).
    bool quietFor(int ms) const { return quiet_ >= std::int64_t(ms) * 44100 * 2 / 1000; }

private:
    void read()
    {
        std::int16_t samples[4096];
        while (!done_) {
            pollfd p { fd_, POLLIN, 0 };
            if (::poll(&p, 1, 50) <= 0)
                continue;
            const ssize_t got = ::read(fd_, samples, sizeof samples);
            for (ssize_t i = 0; i < got / ssize_t(sizeof samples[0]); ++i) {
                // Speech swings far beyond this; the server's silence is zero.
                if (std::abs(int(samples[i])) > 1000) {
                    ++loud_;
                    quiet_ = 0;
                } else {
                    ++quiet_;
                }
            }
        }
    }

    int fd_ = -1;
    std::atomic<bool> done_ { false };
    std::atomic<std::int64_t> loud_ { 0 };
    std::atomic<std::int64_t> quiet_ { 0 };
    std::thread reader_;
};

}  // namespace audiotest
