// The administrator test from getgroups(2) and the group database.
#include "platform/macos/UserAccount.h"

#include "platform/framework/Error.h"

#include <cerrno>
#include <cstring>
#include <grp.h>
#include <unistd.h>
#include <vector>

namespace macos {

namespace {
// One slot for both the reader and the setter; it starts as nullopt, which means the system is
// asked.
std::optional<UserGroups> &overrideSlot()
{
    static std::optional<UserGroups> groups;
    return groups;
}

QString groupName(gid_t gid)
{
    std::vector<char> buf(4096);
    group entry {};
    group *found = nullptr;
    // ERANGE means the entry did not fit: the buffer doubles from 4096 to 8192 and so on. Any
    // other failure leaves found null and gives "".
    while (::getgrgid_r(gid, &entry, buf.data(), buf.size(), &found) == ERANGE)
        buf.resize(buf.size() * 2);
    return found && found->gr_name ? QString::fromUtf8(found->gr_name) : QString();
}
}  // namespace

UserGroups currentUserGroups()
{
    if (overrideSlot())
        return *overrideSlot();
    // A size of 0 asks only for the number of groups.
    const int count = ::getgroups(0, nullptr);
    if (count < 0)
        throw fw::Error(errno, QString::fromUtf8(std::strerror(errno)));
    // The extra element keeps the array non-empty for a process without supplementary groups.
    std::vector<gid_t> gids(std::size_t(count) + 1);
    const int got = ::getgroups(count, gids.data());
    if (got < 0)
        throw fw::Error(errno, QString::fromUtf8(std::strerror(errno)));
    gids.resize(std::size_t(got));
    // getgroups may or may not include the effective group, so it is added here; the test on names
    // below drops a repeat.
    gids.push_back(::getegid());
    UserGroups groups;
    groups.userID = ::geteuid();
    for (gid_t gid : gids) {
        const QString name = groupName(gid);
        if (!groups.groupNames.contains(name))
            groups.groupNames.append(name);
    }
    return groups;
}

bool isAdministrator(const UserGroups &groups)
{
    // The superuser counts whatever the groups are.
    if (groups.userID == 0)
        return true;
    for (const QString &name : groups.groupNames) {
        if (name == QLatin1String("admin") || name == QLatin1String("sudo")
            || name == QLatin1String("wheel"))
            return true;
    }
    return false;
}

void setUserGroupsOverride(std::optional<UserGroups> groups)
{
    overrideSlot() = std::move(groups);
}

}  // namespace macos
