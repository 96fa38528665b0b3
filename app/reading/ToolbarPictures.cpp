#include "reading/ToolbarPictures.h"

#include <QDir>
#include <QFileInfo>

#include <map>

namespace toolbar {

namespace {
std::map<QString, fw::Picture> &cache()
{
    static std::map<QString, fw::Picture> pictures;
    return pictures;
}

bool hasDarkForm(const QString &name)
{
    const QDir folder(fw::Picture::resourceFolder());
    return QFileInfo::exists(folder.filePath(name + QStringLiteral("_dm.png")))
        || QFileInfo::exists(folder.filePath(name + QStringLiteral("_dm@2x.png")));
}
}  // namespace

fw::Picture picture(const QString &name)
{
    auto &pictures = cache();
    const auto found = pictures.find(name);
    if (found != pictures.end())
        return found->second;
    fw::Picture p = fw::Picture::Named(name);
    if (!name.endsWith(QLatin1String("_dm")) && !hasDarkForm(name))
        p.setTemplate(true);
    pictures.emplace(name, p);
    return p;
}

fw::Picture picture(const QString &name, bool dark)
{
    return picture(dark ? name + QStringLiteral("_dm") : name);
}

void forgetPictures()
{
    cache().clear();
}

}  // namespace toolbar
