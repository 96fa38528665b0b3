// Whether the user the program runs as administers the computer: the superuser, or a member
// of a group that administers a Linux system ("admin", "sudo" or "wheel"). The answer comes
// from the system (the process's group ids and the group database), never from reading a
// command's output, so a group whose number or name merely contains another's counts for
// nothing. Main thread only.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace macos {

struct UserGroups
{
    std::uint32_t userID = 0;
    QStringList groupNames;  // every group of the process, by name ("" for an unnamed id)
};

// The process's user and groups (effective group and supplementary groups). Raises fw::Error
// with the errno value when the system does not answer.
UserGroups currentUserGroups();

// Whether those groups make an administrator: user id 0, or a group named exactly "admin",
// "sudo" or "wheel".
bool isAdministrator(const UserGroups &groups);

// Tests: the groups currentUserGroups answers (nullopt: the system's).
void setUserGroupsOverride(std::optional<UserGroups> groups);

}  // namespace macos
