// The spelling report when the profile's "spellingsReport.xml" is a link: what is removed or set
// aside is the link itself, never the file it names, and only a regular file is read. Every
// link names an item of the case's own folder.
#include "app/mainwindow/SettingsLoadingFixture.h"
#include "checking/SpellingDataFacet.h"
#include "platform/framework/XMLDocument.h"
#include "support/PipeRescue.h"

#include <optional>
#include <ostream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using loadtest::SettingsLoadingTest;

enum class Target { EmptyFile, NoXML, Report, Pipe };

struct LinkCase
{
    const char *what;
    Target target;
    bool setAside;  // the link is set aside (else removed, or kept when it is read)
    bool read;  // the report read is the target's
};

void PrintTo(const LinkCase &c, std::ostream *os)
{
    *os << c.what;
}

const QByteArray kReport = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<SpellingCorrections>"
                           "<item>mine</item></SpellingCorrections>\n";

class SpellingReportLinkTest : public SettingsLoadingTest,
                               public ::testing::WithParamInterface<LinkCase>
{
protected:
    QString report() const { return profile(QStringLiteral("spellingsReport.xml")); }
    // The item the link names, in a folder of the case's own beside the profiles.
    QString target() const { return path(QStringLiteral("elsewhere/target")); }
    // What lstat tells of an item, or nothing when it is missing.
    static std::optional<struct stat> status(const QString &file)
    {
        struct stat st
        { };
        if (::lstat(QFile::encodeName(file).constData(), &st) != 0)
            return std::nullopt;
        return st;
    }
    // The set-aside copies of the report beside it (links and pipes among them).
    QStringList copies() const
    {
        return QDir(profile(QString()))
            .entryList(
                { QStringLiteral("spellingsReport.xml.corrupt-*") }, QDir::Files | QDir::System);
    }
};

TEST_P(SpellingReportLinkTest, TheLinkIsActedOnAndWhatItNamesIsLeftAsItIs)
{
    const LinkCase &c = GetParam();
    SCOPED_TRACE(c.what);
    QDir().mkpath(path(QStringLiteral("elsewhere")));
    QDir().mkpath(profile(QString()));
    switch (c.target) {
    case Target::EmptyFile:
        writeBytes(target(), QByteArray());
        break;
    case Target::NoXML:
        writeBytes(target(), "<SpellingCorrections><unclosed>");
        break;
    case Target::Report:
        writeBytes(target(), kReport);
        break;
    case Target::Pipe:
        ASSERT_EQ(::mkfifo(QFile::encodeName(target()).constData(), 0600), 0);
        break;
    }
    const QByteArray before = c.target == Target::Pipe ? QByteArray() : readBytes(target());
    const std::optional<struct stat> targetBefore = status(target());
    ASSERT_TRUE(targetBefore);
    ASSERT_EQ(
        ::symlink(QFile::encodeName(target()).constData(), QFile::encodeName(report()).constData()),
        0);

    {
        // A read that waited on the pipe would end after a while and fail the case.
        const testsupport::PipeRescue rescue(target());
        load();
    }

    // What the link names is untouched: the same item, with the same bytes.
    const std::optional<struct stat> targetAfter = status(target());
    ASSERT_TRUE(targetAfter) << "the link's target was removed or renamed";
    EXPECT_EQ(targetAfter->st_ino, targetBefore->st_ino);
    EXPECT_EQ(targetAfter->st_mode, targetBefore->st_mode);
    if (c.target != Target::Pipe) {
        EXPECT_EQ(readBytes(target()), before);
    }

    const std::optional<struct stat> entry = status(report());
    ASSERT_TRUE(entry);
    const QStringList setAside = copies();
    ASSERT_TRUE(facets::spellingData(main()).spellingsReportXMLDoc);
    const fw::XMLNode root = facets::spellingData(main()).spellingsReportXMLDoc->DocumentElement();
    ASSERT_FALSE(root.isNull());
    EXPECT_EQ(root.Name(), QStringLiteral("SpellingCorrections"));
    if (c.read) {
        // A link to a report is the user's choice: it stays, and its report is read.
        EXPECT_TRUE(S_ISLNK(entry->st_mode));
        EXPECT_TRUE(setAside.isEmpty()) << setAside.join(u' ').toStdString();
        EXPECT_EQ(root.ChildElements().size(), 1U);
        EXPECT_TRUE(failuresOf("frmMain.LoadSpellingXML").isEmpty());
        return;
    }
    // Started afresh, as a file of the profile's own in the link's place.
    EXPECT_TRUE(S_ISREG(entry->st_mode));
    EXPECT_TRUE(root.ChildElements().empty());
    EXPECT_EQ(facets::spellingData(main()).spellingsReportFile.NativePath(), report());
    if (c.setAside) {
        ASSERT_EQ(setAside.size(), 1) << setAside.join(u' ').toStdString();
        const QString copy = profile(setAside.at(0));
        const std::optional<struct stat> moved = status(copy);
        ASSERT_TRUE(moved);
        EXPECT_TRUE(S_ISLNK(moved->st_mode)) << "the link itself is set aside";
        char named[4096] = {};
        const ssize_t n = ::readlink(QFile::encodeName(copy).constData(), named, sizeof named - 1);
        EXPECT_EQ(QFile::decodeName(QByteArray(named, n < 0 ? 0 : int(n))), target());
        EXPECT_EQ(failuresOf("frmMain.LoadSpellingXML").size(), 1);
    } else {
        EXPECT_TRUE(setAside.isEmpty()) << setAside.join(u' ').toStdString();
        EXPECT_TRUE(failuresOf("frmMain.LoadSpellingXML").isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Links, SpellingReportLinkTest,
    ::testing::Values(
        LinkCase { "link to an empty file: the link removed", Target::EmptyFile, false, false },
        LinkCase {
            "link to a file that is no XML: the link set aside", Target::NoXML, true, false },
        LinkCase { "link to a named pipe: the link set aside", Target::Pipe, true, false },
        LinkCase { "link to a report: read through the link", Target::Report, false, true }),
    [](const ::testing::TestParamInfo<LinkCase> &param) {
        switch (param.param.target) {
        case Target::EmptyFile:
            return std::string("ToAnEmptyFile");
        case Target::NoXML:
            return std::string("ToAFileThatIsNoXML");
        case Target::Report:
            return std::string("ToAReport");
        case Target::Pipe:
            return std::string("ToANamedPipe");
        }
        return std::string();
    });

// A named pipe standing as the report itself is set aside too, and a fresh report made.
TEST_F(SettingsLoadingTest, ANamedPipeAsTheSpellingReportIsSetAside)
{
    const QString report = profile(QStringLiteral("spellingsReport.xml"));
    QDir().mkpath(profile(QString()));
    ASSERT_EQ(::mkfifo(QFile::encodeName(report).constData(), 0600), 0);
    {
        const testsupport::PipeRescue rescue(report);
        load();
    }
    const QStringList copies
        = QDir(profile(QString()))
              .entryList({ QStringLiteral("spellingsReport.xml.corrupt-*") }, QDir::System);
    EXPECT_EQ(copies.size(), 1) << copies.join(u' ').toStdString();
    EXPECT_TRUE(QFileInfo(report).isFile());
    ASSERT_TRUE(facets::spellingData(main()).spellingsReportXMLDoc);
    EXPECT_EQ(facets::spellingData(main()).spellingsReportXMLDoc->DocumentElement().Name(),
        QStringLiteral("SpellingCorrections"));
}

}  // namespace
