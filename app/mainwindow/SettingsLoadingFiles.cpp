// Files of the settings loading (see SettingsLoadingFiles.h).
#include "mainwindow/SettingsLoadingFiles.h"

#include "platform/framework/DateTime.h"
#include "platform/framework/Error.h"
#include "platform/framework/Guard.h"
#include "platform/framework/TextStream.h"

namespace settingsload {

bool copyWhenMissing(const fw::FolderItem &source, const fw::FolderItem &target)
{
    if (target.Exists())
        return true;
    if (source.isNull() || !source.Exists())
        return false;
    source.CopyTo(target);
    return target.Exists();
}

fw::FolderItem setAside(const fw::FolderItem &file, const char *tag, int number, const QString &why)
{
    const QString stamp
        = fw::DateTime::Now().toQDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString base = file.Name() + QStringLiteral(".corrupt-") + stamp;
    try {
        const fw::FolderItem folder = file.Parent();
        QString name = base;
        for (int n = 2; folder.Child(name).Exists(); ++n)
            name = base + u'-' + QString::number(n);
        fw::FolderItem moved = file;
        moved.setName(name);
        fw::reportFailure(tag, number,
            why + QStringLiteral("; it was set aside as “") + name + QStringLiteral("”"));
        return moved;
    } catch (const fw::Error &e) {
        fw::reportFailure(
            tag, number, why + QStringLiteral("; it could not be set aside: ") + e.message());
    } catch (...) {
        fw::reportFailure(tag, number, why + QStringLiteral("; it could not be set aside"));
    }
    return {};
}

QString readText(const fw::FolderItem &file)
{
    const auto stream = fw::TextInputStream::Open(file);
    QString text = stream->ReadAll();
    stream->Close();
    return text;
}

}  // namespace settingsload
