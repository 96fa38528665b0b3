// Reading bundle information with libplist, which takes the XML and the binary form alike.
#include "platform/macos/Bundles.h"

#include "platform/framework/Error.h"
#include "platform/framework/TextStream.h"

#include <plist/plist.h>

#include <cerrno>
#include <memory>

namespace macos {

namespace {
struct PlistFree
{
    void operator()(plist_t p) const { plist_free(p); }
};
using PlistPtr = std::unique_ptr<void, PlistFree>;
}  // namespace

QString bundleInfoText(const fw::FolderItem &bundle, const QString &key)
{
    if (bundle.isNull() || !bundle.IsFolder())
        return {};
    const fw::FolderItem info(bundle.NativePath() + QStringLiteral("/Contents/Info.plist"));
    if (!info.Exists())
        return {};
    const QByteArray bytes = fw::readFileBytes(info);
    plist_t root = nullptr;
    if (!bytes.isEmpty())
        plist_from_memory(bytes.constData(), static_cast<uint32_t>(bytes.size()), &root);
    PlistPtr owner(root);
    if (!root || plist_get_node_type(root) != PLIST_DICT) {
        throw fw::Error(EINVAL,
            QStringLiteral("The information list of “%1” is not a property list")
                .arg(bundle.Name()));
    }
    plist_t node = plist_dict_get_item(root, key.toUtf8().constData());
    if (!node || plist_get_node_type(node) != PLIST_STRING)
        return {};
    return QString::fromUtf8(plist_get_string_ptr(node, nullptr));
}

fw::FolderItem bundleOfExecutable(const QString &executablePath)
{
    const fw::FolderItem exe(executablePath);
    if (exe.isNull())
        return {};
    const fw::FolderItem macOS = exe.Parent();
    if (macOS.isNull() || macOS.Name() != QLatin1String("MacOS"))
        return {};
    const fw::FolderItem contents = macOS.Parent();
    if (contents.isNull() || contents.Name() != QLatin1String("Contents"))
        return {};
    return contents.Parent();
}

fw::FolderItem programBundleFolder(const QString &executablePath)
{
    const fw::FolderItem bundle = bundleOfExecutable(executablePath);
    if (!bundle.isNull())
        return bundle;
    const fw::FolderItem exe(executablePath);
    if (exe.isNull() || exe.Parent().isNull())
        return {};
    return exe.Parent().Parent();
}

}  // namespace macos
