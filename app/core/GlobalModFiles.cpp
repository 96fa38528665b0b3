// File and folder helpers: removal (for good, by std::filesystem, or into the Trash), the
// text encoding of a file, identifiers, and the main window's folder routines. Removal never
// follows a link: a link goes, what it points to stays.
#include "core/GlobalMod.h"
#include "platform/framework/Error.h"
#include "platform/framework/Guard.h"
#include "platform/framework/SpecialFolder.h"
#include "platform/framework/Text.h"
#include "platform/framework/TextStream.h"
#include "platform/macos/MacFileOperationMBS.h"
#include "platform/macos/UniversalCharacterDetectionMBS.h"

#include <QStringDecoder>
#include <QUuid>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace GlobalMod {

namespace {

namespace fs = std::filesystem;

// The item's path with its folders' links resolved but not the item itself, so that a link
// to the home folder compares as the link it is.
fs::path locationOf(const fw::FolderItem &item)
{
    const fs::path path = item.path();
    if (!path.has_parent_path() || path == path.root_path())
        return path;
    std::error_code ec;
    const fs::path parent = fs::canonical(path.parent_path(), ec);
    return ec ? path.lexically_normal() : parent / path.filename();
}

bool sameOrHolds(const fs::path &folder, const fs::path &inner)
{
    std::error_code ec;
    const fs::path canonicalInner = fs::weakly_canonical(inner, ec);
    const fs::path target = ec ? inner : canonicalInner;
    auto f = folder.begin();
    auto i = target.begin();
    for (; f != folder.end(); ++f, ++i) {
        if (i == target.end() || *f != *i)
            return false;
    }
    return true;
}

// Refuses a removal that would take the whole system, the user's home or the program's data
// with it, whatever path the caller was given.
void refuseVitalFolder(const fw::FolderItem &item)
{
    const fs::path where = locationOf(item);
    if (where == where.root_path())
        throw fw::Error(EPERM, QStringLiteral("Refusing to remove the top folder"));
    const fw::FolderItem vital[]
        = { fw::SpecialFolder::UserHome(), fw::SpecialFolder::ApplicationData() };
    for (const fw::FolderItem &folder : vital) {
        if (sameOrHolds(where, folder.path())) {
            throw fw::Error(EPERM,
                QStringLiteral("Refusing to remove “%1”, which holds the user's folders")
                    .arg(item.Name()));
        }
    }
}

void removeOne(const fw::FolderItem &item)
{
    if (const auto &hook = state().removeHook)
        hook(item);
    else
        item.Remove();
}

}  // namespace

void DeleteUsingShell(const fw::FolderItem &item, bool permanent)
{
    fw::guard("GlobalMod.DeleteUsingShell", [&] {
        if (item.isNull() || !item.Exists())
            return;
        if (!permanent) {
            MoveToTrash(item);
            return;
        }
        refuseVitalFolder(item);
        std::error_code ec;
        fs::remove_all(item.path(), ec);
        if (ec) {
            DebugPrint(
                QStringLiteral("GlobalMod.DeleteUsingShell Shell Error (%1)").arg(ec.value()));
        }
    });
}

bool MoveToTrash(const fw::FolderItem &item)
{
    return fw::guard(
        "GlobalMod.MoveToTrash",
        [&] {
            if (item.isNull())
                throw fw::NilObjectError(QStringLiteral("There is no item to move to the Trash"));
            fw::FolderItem newPlace;
            return macos::MacFileOperationMBS::MoveObjectToTrashSync(item, newPlace, 0) == 0;
        },
        false);
}

std::optional<QString> GetEncodingFromFile(const fw::FolderItem &file)
{
    // Linux's text default, and the one every text file of the program is read in.
    const std::optional<QString> systemDefault = QStringLiteral("UTF-8");
    return fw::guard(
        "GlobalMod.GetEncodingFromFile",
        [&]() -> std::optional<QString> {
            if (!file.Exists())
                return systemDefault;
            const QByteArray bytes = fw::readFileBytes(file);
            macos::UniversalCharacterDetectionMBS detector(31);
            detector.AddData(bytes);
            detector.Finish();
            const QString name = detector.LastCharSet();
            if (name.isEmpty() || !QStringDecoder(name.toLatin1().constData()).isValid())
                return std::nullopt;
            return name;
        },
        systemDefault);
}

QString GetGUID()
{
    return fw::guard(
        "GlobalMod.GetGUID",
        [] {
            return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
        },
        QString());
}

std::int64_t LastIndexOf(const QString &text, const QString &find)
{
    return fw::guard(
        "GlobalMod.LastIndexOf",
        [&]() -> std::int64_t {
            if (find.isEmpty())
                throw fw::Error(EINVAL, QStringLiteral("There is no text to find"));
            const QStringList fields = fw::split(text, find);
            return std::int64_t(text.size()) - fields.last().size() - find.size();
        },
        -1);
}

fw::FolderItem FolderRoutinesFacet::CreateFolderPath(
    const fw::FolderItem &base, const QString &path)
{
    fw::FolderItem current;
    try {
        const QStringList parts = fw::split(path, QStringLiteral("/"));
        if (!base.Exists())
            return {};
        // The whole path is checked before anything is made, so a bad one makes nothing.
        for (const QString &part : parts) {
            if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String("..")) {
                throw fw::Error(EINVAL,
                    QStringLiteral("“%1” is not a path of folder names below its base").arg(path));
            }
        }
        current = base;
        for (const QString &part : parts) {
            const fw::FolderItem child = current.Child(part);
            current = child;
            if (!child.Exists())
                child.CreateFolder();
        }
        return current;
    } catch (...) {
        fw::detail::reportCurrentException("frmMain.CreateFolderPath");
        return current;
    }
}

std::int64_t FolderRoutinesFacet::DeleteEntireFolder(
    const fw::FolderItem &folder, bool continueOnFailure)
{
    return fw::guard(
        "frmMain.DeleteEntireFolder",
        [&]() -> std::int64_t {
            if (folder.isNull() || !folder.Exists())
                return 0;
            std::vector<fw::FolderItem> folders;
            std::vector<fw::FolderItem> files;
            // A link, even to a folder, is an item to remove, never one to descend into.
            if (folder.IsFolder()) {
                const int count = folder.Count();
                for (int i = 0; i < count; ++i) {
                    fw::FolderItem item;
                    try {
                        item = folder.ChildAt(i);
                    } catch (const fw::OutOfBoundsError &) {
                        continue;  // the folder lost an item meanwhile
                    }
                    (item.IsFolder() ? folders : files).push_back(item);
                }
            }
            std::int64_t kept = 0;
            auto note = [&](std::int64_t code) {
                if (code != 0 && kept == 0)
                    kept = code;
                return code == 0 || continueOnFailure;
            };
            for (const fw::FolderItem &file : files) {
                std::int64_t code = 0;
                try {
                    removeOne(file);
                } catch (const fw::IOError &e) {
                    code = e.number();
                }
                if (!note(code))
                    return code;
            }
            files.clear();
            for (const fw::FolderItem &sub : folders) {
                const std::int64_t code = DeleteEntireFolder(sub, continueOnFailure);
                if (!note(code))
                    return code;
            }
            if (kept == 0) {
                try {
                    removeOne(folder);
                } catch (const fw::IOError &e) {
                    kept = e.number();
                }
            }
            return kept;
        },
        -1);
}

}  // namespace GlobalMod
