// The shipped list of counties and municipalities, "VellGeoLocations.plist" in the program's
// resources: read in process as a property list, bounded like every list from a file. A list
// that is missing gives no counties; one that cannot be read is logged and gives none.
#include "core/GlobalMod.h"
#include "partner/NeridaMod.h"
#include "platform/framework/Error.h"
#include "platform/framework/Guard.h"
#include "platform/framework/SpecialFolder.h"
#include "platform/framework/TextStream.h"
#include "platform/macos/PropertyList.h"

#include <plist/plist.h>

namespace NeridaMod {

namespace {

// The list is a few hundred entries; a megabyte is far above it.
constexpr qint64 kMaxListBytes = qint64(1) << 20;

QString stringOf(plist_t node)
{
    if (!node || plist_get_node_type(node) != PLIST_STRING)
        return {};
    uint64_t length = 0;
    const char *s = plist_get_string_ptr(node, &length);
    return QString::fromUtf8(s, qsizetype(length));
}

// The list's county entries, or nothing when the file is missing.
std::optional<macos::PlistPtr> readList()
{
    InitGeoLocationsFile();
    const fw::FolderItem file = state().vellGeoLocationsFile;
    if (file.isNull() || !file.Exists())
        return std::nullopt;
    return macos::parsePropertyList(
        fw::readFileBytes(file, kMaxListBytes), file.Name(), macos::PropertyListLimits {});
}

plist_t counties(const macos::PlistPtr &root)
{
    plist_t node = static_cast<plist_t>(root.get());
    if (plist_get_node_type(node) != PLIST_DICT)
        throw fw::Error(EINVAL, QStringLiteral("The geo-location list holds no dictionary"));
    plist_t list = plist_dict_get_item(node, "VellGeoLocations");
    if (!list || plist_get_node_type(list) != PLIST_ARRAY)
        throw fw::Error(EINVAL, QStringLiteral("The geo-location list has no VellGeoLocations"));
    return list;
}

}  // namespace

void InitGeoLocationsFile()
{
    fw::guard("NeridaMod.InitGeoLocationsFile", [&] {
        if (!state().vellGeoLocationsFile.isNull())
            return;
        state().vellGeoLocationsFile
            = fw::SpecialFolder::Resources().Child(QStringLiteral("VellGeoLocations.plist"));
    });
}

std::optional<QStringList> GetCounties()
{
    return fw::guard(
        "NeridaMod.GetCounties",
        [&]() -> std::optional<QStringList> {
            const std::optional<macos::PlistPtr> root = readList();
            if (!root)
                return std::nullopt;
            plist_t list = counties(*root);
            QStringList names;
            const uint32_t count = plist_array_get_size(list);
            for (uint32_t i = 0; i < count; ++i) {
                plist_t county = plist_array_get_item(list, i);
                if (plist_get_node_type(county) != PLIST_DICT)
                    break;
                plist_t name = plist_dict_get_item(county, "County");
                // The list ends at the first entry without a name, as its positions are the
                // county indexes.
                if (!name || plist_get_node_type(name) != PLIST_STRING)
                    break;
                names << stringOf(name).trimmed();
            }
            return names;
        },
        std::nullopt);
}

QStringList GetMunicipals(std::int64_t countyIndex)
{
    QStringList entries;
    fw::guard("NeridaMod.GetMunicipals", [&] {
        const std::optional<macos::PlistPtr> root = readList();
        if (!root)
            return;
        plist_t list = counties(*root);
        if (countyIndex < 0 || countyIndex >= std::int64_t(plist_array_get_size(list)))
            return;
        plist_t county = plist_array_get_item(list, uint32_t(countyIndex));
        if (plist_get_node_type(county) != PLIST_DICT)
            return;
        plist_t municipals = plist_dict_get_item(county, "Municipals");
        if (!municipals || plist_get_node_type(municipals) != PLIST_ARRAY)
            return;
        const uint32_t count = plist_array_get_size(municipals);
        for (uint32_t i = 0; i < count; ++i) {
            const QString entry = stringOf(plist_array_get_item(municipals, i)).trimmed();
            if (!entry.isEmpty())
                entries << entry;
        }
    });
    return entries;
}

}  // namespace NeridaMod
