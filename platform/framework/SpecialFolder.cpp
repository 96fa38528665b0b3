// Special folders from the XDG variables and the user-dirs file, with the fallbacks under
// $HOME; links among them are followed, so each item names the real folder.
#include "platform/framework/SpecialFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <system_error>

namespace fw {

namespace {

QString absoluteEnv(const char *name)
{
    const QString value = qEnvironmentVariable(name);
    return QDir::isAbsolutePath(value) ? value : QString();
}

QString home()
{
    const QString h = absoluteEnv("HOME");
    return h.isEmpty() ? QDir::homePath() : h;
}

// Makes the folder when it is missing; a failure leaves the item as it is.
FolderItem ensured(const QString &path)
{
    std::error_code ec;
    const std::filesystem::path p = toPath(path);
    std::filesystem::create_directories(p, ec);
    return FolderItem(p).Resolved();
}

QString configHome()
{
    const QString xdg = absoluteEnv("XDG_CONFIG_HOME");
    return xdg.isEmpty() ? home() + QStringLiteral("/.config") : xdg;
}

// The value of key in the user-dirs file: "$HOME/…" or an absolute path; "" when absent.
QString userDir(const char *key, const QString &fallbackName)
{
    QFile file(configHome() + QStringLiteral("/user-dirs.dirs"));
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray prefix = QByteArray(key) + "=\"";
        while (!file.atEnd()) {
            const QByteArray line = file.readLine().trimmed();
            if (!line.startsWith(prefix) || !line.endsWith('"'))
                continue;
            QString value
                = QString::fromUtf8(line.mid(prefix.size(), line.size() - prefix.size() - 1));
            if (value.startsWith(QLatin1String("$HOME")))
                value = home() + value.mid(5);
            if (QDir::isAbsolutePath(value))
                return QDir::cleanPath(value);
        }
    }
    return home() + QLatin1Char('/') + fallbackName;
}

}  // namespace

FolderItem SpecialFolder::UserHome()
{
    return ensured(home());
}

FolderItem SpecialFolder::Preferences()
{
    return ensured(configHome());
}

FolderItem SpecialFolder::ApplicationData()
{
    const QString xdg = absoluteEnv("XDG_DATA_HOME");
    return ensured(xdg.isEmpty() ? home() + QStringLiteral("/.local/share") : xdg);
}

// The program's share folder beside its bin folder; without an application object, the
// executable's.
static QString programShare()
{
    const QString bin = QCoreApplication::instance()
        ? QCoreApplication::applicationDirPath()
        : QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget()).path();
    return QDir::cleanPath(bin + QStringLiteral("/../share/lectavo"));
}

FolderItem SpecialFolder::Library()
{
    QString root = absoluteEnv("LECTAVO_SYSTEM_ROOT");
    if (root.isEmpty())
        root = programShare();
    return ensured(root);
}

FolderItem SpecialFolder::Resources()
{
    QString root = absoluteEnv("LECTAVO_RESOURCES");
    if (root.isEmpty())
        root = programShare() + QStringLiteral("/Resources");
    return FolderItem(toPath(root)).Resolved();
}

FolderItem SpecialFolder::SharedApplicationData()
{
    return ensured(Library().NativePath() + QStringLiteral("/Application Support"));
}

FolderItem SpecialFolder::Desktop()
{
    return ensured(userDir("XDG_DESKTOP_DIR", QStringLiteral("Desktop")));
}

FolderItem SpecialFolder::Documents()
{
    return ensured(userDir("XDG_DOCUMENTS_DIR", QStringLiteral("Documents")));
}

FolderItem SpecialFolder::Music()
{
    return ensured(userDir("XDG_MUSIC_DIR", QStringLiteral("Music")));
}

FolderItem SpecialFolder::Temporary()
{
    const QString tmp = absoluteEnv("TMPDIR");
    return ensured(tmp.isEmpty() ? QStringLiteral("/tmp") : tmp);
}

}  // namespace fw
