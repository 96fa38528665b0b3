// Reading bundle information with libplist, which takes the XML and the binary form alike.
#include "platform/macos/Bundles.h"

#include "platform/framework/Error.h"
#include "platform/framework/TextStream.h"
#include "platform/macos/PropertyList.h"

#include <plist/plist.h>

#include <cerrno>
#include <cstdint>

namespace macos {

QString bundleInfoText(const fw::FolderItem &bundle, const QString &key)
{
    if (bundle.isNull() || !bundle.IsFolder())
        return {};
    const fw::FolderItem info(bundle.NativePath() + QStringLiteral("/Contents/Info.plist"));
    if (!info.Exists())
        return {};
    // An information list names a program: a few kilobytes.
    PropertyListLimits limits;
    // 1 << 20 is 1,048,576 bytes. The same bound goes to the file read and to the parser.
    limits.maxBytes = std::int64_t(1) << 20;
    const PlistPtr owner
        = parsePropertyList(fw::readFileBytes(info, limits.maxBytes), info.Name(), limits);
    // Borrowed from owner, as are the nodes found below it. Owner must outlive them, so the text
    // is copied into a QString before returning.
    const plist_t root = static_cast<plist_t>(owner.get());
    if (plist_get_node_type(root) != PLIST_DICT) {
        throw fw::Error(EINVAL,
            QStringLiteral("The information list of “%1” is not a property list")
                .arg(bundle.Name()));
    }
    plist_t node = plist_dict_get_item(root, key.toUtf8().constData());
    if (!node || plist_get_node_type(node) != PLIST_STRING)
        return {};
    return QString::fromUtf8(plist_get_string_ptr(node, nullptr));
}

// Climbs one folder at a time and compares names exactly, case included. For
// /opt/A.app/Contents/MacOS/run it passes MacOS and Contents and returns /opt/A.app;
// /opt/tree/bin/run stops at bin and gives nothing.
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
    // Not in a bundle: two levels up, so /opt/tree/bin/run gives /opt/tree. The folder is tested
    // before its own parent is asked for.
    const fw::FolderItem exe(executablePath);
    if (exe.isNull() || exe.Parent().isNull())
        return {};
    return exe.Parent().Parent();
}

}  // namespace macos
