// Application bundles on Linux. A bundle is a folder laid out as on macOS,
// <name>.app/Contents/MacOS/<executable>, with its information property list in
// Contents/Info.plist (XML or binary); the program's own tree (the folder above bin/) stands
// for the program's bundle. Pure file reading; any thread.
#pragma once

#include "platform/framework/FolderItem.h"

#include <QString>

namespace macos {

// The text of key in the bundle's information list: "" when the bundle, its list or the key
// is missing, or the value is no text. Raises fw::Error (EINVAL) for a list that is not a
// property list or past the bounds of one (1 MiB), fw::UnsuitableFileError for one that is no
// regular file, and fw::IOError when it cannot be read.
QString bundleInfoText(const fw::FolderItem &bundle, const QString &key);

// The bundle an executable lies in: the folder three levels above it when the two between
// are "MacOS" and "Contents"; nothing otherwise.
fw::FolderItem bundleOfExecutable(const QString &executablePath);

// The folder that stands for the bundle of the program at executablePath: its bundle when it
// lies in one, otherwise the program's tree, the folder above the executable's folder.
fw::FolderItem programBundleFolder(const QString &executablePath);

}  // namespace macos
