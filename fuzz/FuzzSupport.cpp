// The harnesses' shared set-up. The folders and variables are those the tests isolate too, so
// that nothing a parser does on an input reaches the user's own settings, voices or buses.
#include "FuzzSupport.h"

#include "platform/framework/SystemLog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace fuzzsupport {

namespace {

// Nothing here resets this count, so the lines of one input are the difference between two
// readings. It is atomic so that lines logged from several threads at once are all counted.
std::atomic<std::int64_t> lines { 0 };

class CountingSink : public fw::LogSink
{
public:
    explicit CountingSink(bool print)
        : print_(print)
    { }
    void write(const QString &line) override
    {
        ++lines;
        if (print_)
            std::fprintf(stderr, "log: %s\n", line.toUtf8().constData());
    }

private:
    bool print_;
};

QTemporaryDir *root = nullptr;

// Deleting the QTemporaryDir removes the folder from the disk with all it holds.
void removeRoot()
{
    delete root;
    root = nullptr;
}

}  // namespace

// Only the first call does the work, so a harness can call this for each input. The environment is
// set before the application object is made, as Qt reads some of it while starting.
void setUp()
{
    static bool done = false;
    if (done)
        return;
    done = true;

    root = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/lectavo-fuzz-XXXXXX"));
    if (!root->isValid()) {
        std::fprintf(stderr, "fuzz: cannot make a temporary folder\n");
        std::abort();
    }
    // Exit handlers and static destructors run in reverse order: the sink and the application
    // below, made after this line, are gone before the folder is removed.
    std::atexit(removeRoot);
    const QString base = root->path();
    const struct
    {
        const char *variable;
        const char *folder;
    } folders[] = { { "HOME", "home" }, { "XDG_CONFIG_HOME", "home/.config" },
        { "XDG_DATA_HOME", "home/.local/share" }, { "XDG_CACHE_HOME", "home/.cache" },
        { "XDG_STATE_HOME", "home/.local/state" }, { "XDG_RUNTIME_DIR", "runtime" },
        { "LECTAVO_SYSTEM_ROOT", "system" }, { "LECTAVO_FUZZ_SCRATCH", "scratch" } };
    for (const auto &f : folders) {
        const QString path = base + u'/' + QLatin1String(f.folder);
        QDir().mkpath(path);
        qputenv(f.variable, QFile::encodeName(path));
    }
    // A runtime folder must be open to its owner alone (mode 0700), or Qt complains of it.
    QFile::setPermissions(base + QStringLiteral("/runtime"),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    for (const char *variable :
        { "DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS" })
        qunsetenv(variable);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("LECTAVO_AUDIO", "null");
    qputenv("LECTAVO_OFFLINE", "1");

    static CountingSink sink(qEnvironmentVariableIntValue("LECTAVO_FUZZ_LOG") != 0);
    fw::setLogSink(&sink);

    // QCoreApplication keeps references to argc and argv, so they must live as long as it does.
    static int argc = 1;
    static char name[] = "lectavo-fuzz";
    static char *argv[] = { name, nullptr };
    static QCoreApplication app(argc, argv);
}

QString scratchFolder()
{
    return qEnvironmentVariable("LECTAVO_FUZZ_SCRATCH");
}

QString writeScratchFile(const QString &name, const QByteArray &bytes)
{
    const QString path = scratchFolder() + u'/' + name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "fuzz: cannot write %s\n", QFile::encodeName(path).constData());
        std::abort();
    }
    return path;
}

void clearScratchFolder()
{
    // This removes the folder itself too, so it is made again for the next write.
    QDir folder(scratchFolder());
    folder.removeRecursively();
    QDir().mkpath(scratchFolder());
}

std::int64_t loggedLines()
{
    return lines;
}

std::uint8_t Input::byte()
{
    // Past the end it gives 0 and stays there, so a short input still decodes, the same way each
    // time.
    return at_ < size_ ? data_[at_++] : 0;
}

QByteArray Input::rest()
{
    const std::size_t from = at_;
    at_ = size_;
    if (from >= size_)
        return {};
    return QByteArray(reinterpret_cast<const char *>(data_) + from, qsizetype(size_ - from));
}

// Reads up to the next byte 0 or the end. From "ab", 0, "cd" the calls give "ab", "cd", then empty
// texts; two zeros in a row also give an empty one.
QByteArray Input::piece()
{
    const std::size_t from = at_;
    while (at_ < size_ && data_[at_] != 0)
        ++at_;
    QByteArray out = at_ == from
        ? QByteArray()
        : QByteArray(reinterpret_cast<const char *>(data_) + from, qsizetype(at_ - from));
    if (at_ < size_)
        ++at_;  // the separator
    return out;
}

}  // namespace fuzzsupport
