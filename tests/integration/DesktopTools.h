// The desktop's own tools as a test's user works them on the private display (xdotool for the
// keys, the editor to type into), found by name. Each run gets the test home's environment and
// ends within its bound.
#pragma once

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include <map>
#include <string>

namespace integration {

class DesktopTools
{
public:
    // Finds each tool; the first missing one's name, or empty when all are there.
    QString find(std::initializer_list<const char *> tools)
    {
        for (const char *tool : tools) {
            paths_[tool] = QStandardPaths::findExecutable(QLatin1String(tool));
            if (paths_[tool].isEmpty())
                return QLatin1String(tool);
        }
        return {};
    }
    QString path(const char *tool) const
    {
        const auto it = paths_.find(tool);
        return it == paths_.end() ? QString() : it->second;
    }
    // The environment the tools run in (the test home's, on its display).
    void setEnvironment(const QProcessEnvironment &environment) { environment_ = environment; }

    // Runs tool to its end (at most 20 s) and gives its output; input, when given, is its
    // standard input.
    QString run(const char *tool, const QStringList &arguments, const QByteArray &input = {})
    {
        QProcess p;
        p.setProcessEnvironment(environment_);
        p.start(path(tool), arguments);
        if (!p.waitForStarted(10000))
            return {};
        if (!input.isNull()) {
            p.write(input);
            p.waitForBytesWritten(10000);
            p.closeWriteChannel();
        }
        p.waitForFinished(20000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    void key(const QString &keys) { run("xdotool", { QStringLiteral("key"), keys }); }
    // Types text a key at a time, delayMs apart, as a person does.
    void type(const QString &text, int delayMs = 40)
    {
        run("xdotool",
            { QStringLiteral("type"), QStringLiteral("--delay"), QString::number(delayMs), text });
    }

private:
    std::map<std::string, QString> paths_;
    QProcessEnvironment environment_;
};

}  // namespace integration
