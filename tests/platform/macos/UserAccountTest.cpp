/*
 * Compares the groups and the administrator answer of the running process with what the system
 * calls report, then repeats the question as the user nobody. Giving up the superuser's rights
 * cannot be undone, so answerAsNobody() runs in the child process of EXPECT_EXIT and hands its
 * answer back as the exit code.
 */
#include "platform/macos/UserAccount.h"

#include <gtest/gtest.h>

#include <grp.h>
#include <unistd.h>

namespace {

TEST(UserAccount, TheProcessesOwnGroupsAreRead)
{
    const macos::UserGroups groups = macos::currentUserGroups();
    EXPECT_EQ(groups.userID, ::geteuid());
    const group *primary = ::getgrgid(::getegid());
    ASSERT_NE(primary, nullptr);
    EXPECT_TRUE(groups.groupNames.contains(QString::fromUtf8(primary->gr_name)));
    EXPECT_EQ(macos::isAdministrator(groups),
        ::geteuid() == 0 || groups.groupNames.contains(QStringLiteral("sudo"))
            || groups.groupNames.contains(QStringLiteral("wheel"))
            || groups.groupNames.contains(QStringLiteral("admin")));
}

// Drops the process to the user nobody with the given supplementary groups and exits with
// the administrator test's answer (1 yes, 0 no).
[[noreturn]] void answerAsNobody(const std::vector<gid_t> &supplementary)
{
    // The order matters: setgroups and setgid need rights that setuid gives away. Code 3 keeps a
    // failed switch apart from both answers.
    if (::setgroups(supplementary.size(), supplementary.data()) != 0 || ::setgid(65534) != 0
        || ::setuid(65534) != 0)
        std::_Exit(3);
    std::_Exit(macos::isAdministrator(macos::currentUserGroups()) ? 1 : 0);
}

class UserAccountAsNobody : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "dropping to another user needs the superuser";
        // In this style the child starts the test program anew instead of going on from a fork of
        // a process that may have threads.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    }
};

TEST_F(UserAccountAsNobody, AnOrdinaryUserIsNoAdministrator)
{
    EXPECT_EXIT(answerAsNobody({}), ::testing::ExitedWithCode(0), "");
}

TEST_F(UserAccountAsNobody, AMemberOfSudoIsAnAdministrator)
{
    const group *sudo = ::getgrnam("sudo");
    if (!sudo)
        GTEST_SKIP() << "this system has no group sudo";
    EXPECT_EXIT(answerAsNobody({ sudo->gr_gid }), ::testing::ExitedWithCode(1), "");
}

}  // namespace
