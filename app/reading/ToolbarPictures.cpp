/*
 * Looks toolbar pictures up by full name in one shared map, loading and keeping each on first
 * request.
 */
#include "reading/ToolbarPictures.h"

#include <map>

namespace toolbar {

namespace {
std::map<QString, fw::Picture> &cache()
{
    static std::map<QString, fw::Picture> pictures;
    return pictures;
}
}  // namespace

fw::Picture picture(const QString &name)
{
    auto &pictures = cache();
    const auto found = pictures.find(name);
    if (found != pictures.end())
        return found->second;
    fw::Picture p = fw::Picture::Named(name);
    // A "_dm" name is itself a dark form, so it keeps its own colours.
    if (!name.endsWith(QLatin1String("_dm")) && !fw::Picture::hasDarkForm(name))
        p.setTemplate(true);
    // Not reached when loading throws, so a failed name is tried again.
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
