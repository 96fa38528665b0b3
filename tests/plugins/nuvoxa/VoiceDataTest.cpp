// Voice data discovery: broker identifiers from file names, the kinds of directory entries, the
// recursive walk into broker information and a file list, duplicates and use counts, and the
// list and broker files written and read back.
#include "plugins/nuvoxa/platform/vplatform_data.h"
#include "support/Fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Holds one data object at a time, built from files under the case's own folder. A case that
// builds again must first release the object and clear data_, since build overwrites the pointer.
class VoiceDataTest : public testsupport::LectavoTest
{
protected:
    // The object goes while its files still exist, and the allocation hook is switched off so that
    // it cannot fail a later case. The base comes last, because it deletes the folder.
    void TearDown() override
    {
        if (data_)
            vplatform_data_ReleaseInterface(data_);
        vplatform_testing::failAllocationsAfter(-1);
        LectavoTest::TearDown();
    }

    std::string at(const std::string &relative) const
    {
        return path(QString::fromStdString(relative)).toStdString();
    }
    // Creates missing parent folders and replaces an existing file. Binary mode keeps \r\n as
    // written, and the temporary stream is closed at the end of its statement, so the content can
    // be read once this returns.
    std::string file(const std::string &relative, const std::string &content)
    {
        const std::string p = at(relative);
        fs::create_directories(fs::path(p).parent_path());
        std::ofstream(p, std::ios::binary) << content;
        return p;
    }

    // Builds a data object over the search paths, or from a list (and broker) file.
    NUAN_ERROR build(std::vector<std::string> paths, std::uint32_t flags = 0,
        const char *brokerFile = nullptr, const char *listFile = nullptr)
    {
        // Strings and pointers are kept in members, so what the request points to stays valid
        // until the next build. The pointers are collected after the move, as they point into the
        // strings.
        paths_ = std::move(paths);
        pointers_.clear();
        for (const std::string &p : paths_)
            pointers_.push_back(p.c_str());
        VE_INSTALL install {};
        VPLATFORM_RESOURCES request {};
        request.fmtVersion = VPLATFORM_CURRENT_VERSION;
        request.u16NbrOfDataInstallPaths = static_cast<std::uint16_t>(pointers_.size());
        request.apDataInstallPaths = pointers_.data();
        request.szBinaryBrokerFile = brokerFile;
        request.szFileListFile = listFile;
        request.u32Flags = flags;
        const NUAN_ERROR result = vplatform_data_GetInterface(&install, &request);
        // Stored whatever the result, so a case can check that a failed build left no object;
        // install starts zeroed, which makes null the default.
        data_ = static_cast<VPLATFORM_DATA *>(install.hDataClass);
        if (data_) {
            EXPECT_EQ(install.pBinBrokerInfo, data_->pBinBrokerInfo);
        }
        return result;
    }

    // Copies the entries in list order, so the result can still be used after the object is
    // released. Without an object it is empty.
    std::vector<std::pair<std::string, std::string>> list() const
    {
        std::vector<std::pair<std::string, std::string>> entries;
        for (const VPLATFORM_FILE_ENTRY *e = data_ ? data_->pFileList : nullptr; e; e = e->pNext)
            entries.emplace_back(e->szBrokerId, e->szFullPath);
        return entries;
    }
    // No object, no broker information and empty information all read as "", so this cannot tell
    // them apart.
    std::string brokerInfo() const
    {
        return data_ && data_->pBinBrokerInfo ? data_->pBinBrokerInfo : "";
    }

    VPLATFORM_DATA *data_ = nullptr;

private:
    std::vector<std::string> paths_;
    std::vector<const char *> pointers_;
};

TEST_F(VoiceDataTest, BrokerIdentifiersComeFromFileNames)
{
    struct Case
    {
        const char *name, *id;
    };
    // The name is cut at its first dot, underscores become slashes and letters are lowered:
    // "Foo_Bar.Baz.dat" is cut to "Foo_Bar" and gives "foo/bar". A name that starts with a dot
    // leaves nothing.
    const Case cases[] = {
        { "Foo_Bar.Baz.dat", "foo/bar" },
        { "EN_US_sample.dat", "en/us/sample" },
        { "vekit_ashby_high.dat", "vekit/ashby/high" },
        { "NoDot", "nodot" },
        { "ÄNDRA_x.dat", "Ändra/x" },  // only A to Z are lower-cased
        { ".dat", "" },
    };
    for (const Case &c : cases) {
        char id[64];
        EXPECT_EQ(vplatform_data_BuildBrokerIdFromFilename(id, c.name), NUAN_OK);
        EXPECT_STREQ(id, c.id) << c.name;
    }
    // Source and target may be the same buffer.
    char in[] = "Same_Place.dat";
    vplatform_data_BuildBrokerIdFromFilename(in, in);
    EXPECT_STREQ(in, "same/place");

    char *id = nullptr;
    char *copy = nullptr;
    // The identifier comes from what follows the last separator of either kind, here the backslash
    // before EN_GB. The path itself comes back unchanged, and the caller frees both strings.
    ASSERT_EQ(vplatform_BuildBrokerIdFromFullPath(nullptr, "C:\\Voices/Sub\\EN_GB.dat", &id, &copy),
        NUAN_OK);
    EXPECT_STREQ(id, "en/gb");
    EXPECT_STREQ(copy, "C:\\Voices/Sub\\EN_GB.dat");
    vplatform_heap_Free(nullptr, id);
    vplatform_heap_Free(nullptr, copy);
}

TEST_F(VoiceDataTest, PathsAreJoinedAndComparedAsTheEngineExpects)
{
    struct Join
    {
        const char *directory, *name, *joined;
    };
    // A slash is added unless the directory already ends in a slash or backslash. An empty
    // directory gets one too, so "" and "b" give the absolute "/b".
    const Join joins[] = { { "/a", "b", "/a/b" }, { "/a/", "b", "/a/b" },
        { "C:\\a\\", "b", "C:\\a\\b" }, { "", "b", "/b" } };
    for (const Join &j : joins) {
        char *joined = vplatform_CombinePath(nullptr, j.directory, j.name);
        EXPECT_STREQ(joined, j.joined);
        vplatform_heap_Free(nullptr, joined);
    }
    // The result is 1 for equal and 0 for different, the reverse of strcmp. Slash and backslash
    // count as the same, but letter case and a final separator make a difference.
    EXPECT_EQ(vplatform_CmpFilePaths("/a/b\\c", "\\a/b/c"), 1);
    EXPECT_EQ(vplatform_CmpFilePaths("/a/b", "/a/b/"), 0);
    EXPECT_EQ(vplatform_CmpFilePaths("/a/B", "/a/b"), 0);
    // The copy is also lower-cased, which matters to callers that pass paths.
    char *lower = vplatform_CopyToChar(nullptr, "MiXeD_Case.DAT");
    EXPECT_STREQ(lower, "mixed_case.dat");
    vplatform_heap_Free(nullptr, lower);
}

TEST_F(VoiceDataTest, EntriesAreFoldersHeadersDataOrOther)
{
    file("f/x.DAT", "");
    file("f/x.Hdr", "");
    file("f/.dat", "");
    file("f/notes.txt", "");
    // A folder whose name ends like a data file: being a directory must win over the extension.
    fs::create_directories(at("f/sub.dat"));
    VPLATFORM_FINDER *finder = nullptr;
    char *name = nullptr;
    std::uint32_t kind = 0;
    ASSERT_EQ(
        vplatform_find_Open(nullptr, nullptr, at("f").c_str(), &name, &kind, &finder), NUAN_OK);
    std::vector<std::pair<std::string, std::uint32_t>> seen;
    // Open already delivers the first entry, so the loop handles an entry before asking for the
    // next. Each name belongs to the caller and is freed before the pointer is overwritten.
    do {
        seen.emplace_back(name, kind);
        vplatform_heap_Free(nullptr, name);
    } while (vplatform_find_Next(finder, &name, &kind) == NUAN_OK);
    EXPECT_EQ(vplatform_find_Close(finder), NUAN_OK);
    // The entries come sorted by name and not in the order they were created; "x.DAT" precedes
    // "x.Hdr" because D sorts before H. Extensions match in either case, but a bare ".dat" has no
    // name before the dot and is no data file.
    const std::vector<std::pair<std::string, std::uint32_t>> expected { { ".dat",
                                                                            VPLATFORM_ENTRY_OTHER },
        { "notes.txt", VPLATFORM_ENTRY_OTHER }, { "sub.dat", VPLATFORM_ENTRY_DIRECTORY },
        { "x.DAT", VPLATFORM_ENTRY_DATA }, { "x.Hdr", VPLATFORM_ENTRY_HEADER } };
    EXPECT_EQ(seen, expected);

    // An empty path is answered like a null pointer, while a folder that does not exist is
    // reported as not found.
    EXPECT_EQ(
        vplatform_find_Open(nullptr, nullptr, "", &name, &kind, &finder), NUAN_E_NULL_POINTER);
    EXPECT_EQ(vplatform_find_Open(nullptr, nullptr, at("none").c_str(), &name, &kind, &finder),
        NUAN_E_NOTFOUND);
    EXPECT_EQ(vplatform_find_Close(nullptr), NUAN_E_NULL_POINTER);
}

TEST_F(VoiceDataTest, TheWalkGathersHeadersInOrderAndListsDataFiles)
{
    file("voices/speech/a/one.hdr", "[first]\n");
    file("voices/speech/a/vekit_one_high.dat", "1");
    file("voices/speech/b/two.hdr", "[second]");  // no final line feed
    file("voices/speech/b/deeper/vekit_two_high.dat", "2");
    file("voices/speech/b/readme.txt", "not voice data");
    ASSERT_EQ(build({ at("voices/speech/") }), NUAN_OK);
    // Folder a is walked before b, and the header texts are joined byte for byte: the first brings
    // its own line feed, and none is added after the second.
    EXPECT_EQ(brokerInfo(), "[first]\n[second]");
    const auto entries = list();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].first, "vekit/one/high");
    EXPECT_EQ(entries[0].second, at("voices/speech/a/vekit_one_high.dat"));
    EXPECT_EQ(entries[1].first, "vekit/two/high");
    const char *found = nullptr;
    ASSERT_EQ(vplatform_data_GetFullPathName("vekit/two/high", &found, data_), NUAN_OK);
    EXPECT_EQ(found, at("voices/speech/b/deeper/vekit_two_high.dat"));
    // The lookup compares letter case exactly, so callers must pass the lower-case form that the
    // file names were turned into.
    EXPECT_EQ(vplatform_data_GetFullPathName("vekit/Two/high", &found, data_), NUAN_E_NOTFOUND);
}

TEST_F(VoiceDataTest, AMissingFolderOrALinkLoopIsNoFailure)
{
    // A missing search folder counts as an empty one.
    EXPECT_EQ(build({ at("nothing/here/speech/") }), NUAN_OK);
    EXPECT_TRUE(list().empty());
    EXPECT_EQ(brokerInfo(), "");
    vplatform_data_ReleaseInterface(data_);
    data_ = nullptr;

    file("loop/speech/x/vekit_x_high.dat", "x");
    // The link leads from x back to its own ancestor. A walk that followed it freely would meet
    // the same data file again under x/back/x and so on; a single entry shows that it does not.
    fs::create_directory_symlink(at("loop/speech"), at("loop/speech/x/back"));
    ASSERT_EQ(build({ at("loop/speech") }), NUAN_OK);
    EXPECT_EQ(list().size(), 1u);
}

TEST_F(VoiceDataTest, OneIdentifierInTwoFoldersIsListedTwiceWithoutTheCheck)
{
    file("one/speech/vekit_same_high.dat", "1");
    file("two/speech/vekit_same_high.dat", "2");
    // Without the flag both entries are kept in the order of the search paths, which decides what
    // the lookup returns.
    ASSERT_EQ(build({ at("one/speech"), at("two/speech") }), NUAN_OK);
    const auto entries = list();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].second, at("one/speech/vekit_same_high.dat"));
    const char *found = nullptr;
    ASSERT_EQ(vplatform_data_GetFullPathName("vekit/same/high", &found, data_), NUAN_OK);
    EXPECT_EQ(found, entries[0].second);  // the first one found
    vplatform_data_ReleaseInterface(data_);
    data_ = nullptr;

    // With the check, a second path for one identifier is refused and nothing is built.
    EXPECT_EQ(build({ at("one/speech"), at("two/speech") }, VPLATFORM_RESOURCES_CHECK_DUPLICATES),
        NUAN_E_ALREADYDEFINED);
    EXPECT_EQ(data_, nullptr);
}

TEST_F(VoiceDataTest, TheSamePathAddedAgainCountsUsesAndRemovalCountsDown)
{
    // Built by hand with just the duplicate check on. The head of the list is a separate variable
    // passed by address, since removing the first entry has to move it.
    VPLATFORM_DATA data {};
    data.bCheckDuplicates = true;
    VPLATFORM_FILE_ENTRY *head = nullptr;
    // Both strings go in as heap copies that this case does not free itself. The copying
    // lower-cases them, so the paths used here are lower-case to begin with.
    const auto add = [&](const char *id, const char *p) {
        return vplatform_AddFileToFileList(
            &data, vplatform_CopyToChar(nullptr, p), vplatform_CopyToChar(nullptr, id), &head);
    };
    EXPECT_EQ(add("x/y", "/v/x_y.dat"), NUAN_OK);
    // The same path once backslashes count as slashes, so no entry is added and the use count
    // rises to 2. The next call has another path for the same identifier and is refused without
    // touching the count.
    EXPECT_EQ(add("x/y", "\\v\\x_y.dat"), VPLATFORM_FILE_ALREADY_LISTED);
    EXPECT_EQ(add("x/y", "/w/x_y.dat"), NUAN_E_ALREADYDEFINED);
    EXPECT_EQ(add("z", "/v/z.dat"), NUAN_OK);
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->u32UseCount, 2u);

    // The first removal takes the count from 2 to 1 and keeps the entry; it is unlinked when the
    // last use goes.
    EXPECT_EQ(vplatform_RemoveFileFromFileList(&data, "x/y", &head), NUAN_OK);
    ASSERT_NE(head, nullptr);
    EXPECT_STREQ(head->szBrokerId, "x/y");
    EXPECT_EQ(head->u32UseCount, 1u);
    int held = 0;
    // Any non-null pointer marks the entry as held. The refused removal leaves it listed, so the
    // same call succeeds once the mark is cleared and the head moves on to "z".
    head->pInUse = &held;  // the engine holds it: it stays
    EXPECT_EQ(vplatform_RemoveFileFromFileList(&data, "x/y", &head), NUAN_E_UNRELEASEDMODULES);
    head->pInUse = nullptr;
    EXPECT_EQ(vplatform_RemoveFileFromFileList(&data, "x/y", &head), NUAN_OK);
    ASSERT_NE(head, nullptr);
    EXPECT_STREQ(head->szBrokerId, "z");
    // Removing an identifier that is not listed counts as success.
    EXPECT_EQ(vplatform_RemoveFileFromFileList(&data, "unknown", &head), NUAN_OK);
    vplatform_FreeFiles(nullptr, nullptr, head);
}

TEST_F(VoiceDataTest, TheListAndBrokerFilesAreWrittenAndReadBack)
{
    file("v/speech/x.hdr", "[header]\n");
    file("v/speech/vekit_x_high.dat", "x");
    const std::string broker = at("broker.bin");
    const std::string listFile = at("list.txt");
    // With search paths and both file names given, the walk's result is also written out. Each
    // line of the list is identifier, tab, full path and \r\n.
    ASSERT_EQ(build({ at("v/speech") }, 0, broker.c_str(), listFile.c_str()), NUAN_OK);
    std::ifstream in(listFile, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}),
        "vekit/x/high\t" + at("v/speech/vekit_x_high.dat") + "\r\n");
    vplatform_data_ReleaseInterface(data_);
    data_ = nullptr;

    // No search paths this time, so everything the object holds must come from the two files.
    ASSERT_EQ(build({}, 0, broker.c_str(), listFile.c_str()), NUAN_OK);
    EXPECT_EQ(brokerInfo(), "[header]\n");
    ASSERT_EQ(list().size(), 1u);
    EXPECT_EQ(list()[0].first, "vekit/x/high");
    vplatform_data_ReleaseInterface(data_);
    data_ = nullptr;

    // Only one of the two names: refused.
    EXPECT_EQ(build({ at("v/speech") }, 0, broker.c_str(), nullptr), NUAN_E_INVALIDARG);
}

TEST_F(VoiceDataTest, ListFileLinesAreReadStrictly)
{
    struct Case
    {
        std::string text;
        NUAN_ERROR result;
        std::vector<std::pair<std::string, std::string>> entries;
    };
    // A leading byte order mark, blanks around either field, empty lines and a missing final line
    // end are all accepted. A line without a tab fails the whole read. The mark stands in a
    // literal of its own, because the "a" after it would otherwise be read as another hex digit of
    // the escape.
    const Case cases[] = {
        { "a/b\t/p/a_b.dat\r\n", NUAN_OK, { { "a/b", "/p/a_b.dat" } } },
        { "\xEF\xBB\xBF"
          "a  \t /p/one.dat  \r\nb\t/p/two.dat",
            NUAN_OK, { { "a", "/p/one.dat" }, { "b", "/p/two.dat" } } },
        { "a/b\t/p/x.dat\r\n\r\n", NUAN_OK, { { "a/b", "/p/x.dat" } } },
        { "onlyanidentifier\r\n", NUAN_E_FILEREADERROR, {} },
        { "a\tx\n", NUAN_E_FILEREADERROR, {} },  // a path of one character
    };
    for (const Case &c : cases) {
        const std::string listFile = file("list.txt", c.text);
        // A list file alone is enough when there are no search paths, unlike the build from
        // folders, which wants both names or neither.
        EXPECT_EQ(build({}, 0, nullptr, listFile.c_str()), c.result) << c.text;
        EXPECT_EQ(list(), c.entries) << c.text;
        if (data_)
            vplatform_data_ReleaseInterface(data_);
        data_ = nullptr;
    }
    // The length is passed along with the text: 3 + 2 + 3 = 8 in both cases. A last line without a
    // line end counts, one of blanks alone does not.
    EXPECT_EQ(vplatform_list_CountEntries("a b\r\nc d", 8), 2u);
    EXPECT_EQ(vplatform_list_CountEntries("a b\r\n  \t", 8), 1u);
    EXPECT_EQ(vplatform_list_CountEntries("", 0), 0u);
}

TEST_F(VoiceDataTest, OutOfMemoryAnywhereInTheWalkReleasesEverything)
{
    // Two folders with a header and a data file each, so that an allocation can also fail when
    // part of the list and of the broker text already exists.
    file("v/speech/a/x.hdr", "[x]\n");
    file("v/speech/a/vekit_x_high.dat", "x");
    file("v/speech/b/y.hdr", "[y]\n");
    file("v/speech/b/vekit_y_high.dat", "y");
    // Every allocation in turn fails; each attempt either builds the whole object or none.
    int failures = 0;
    for (long left = 0; left < 60; ++left) {
        // Lets that many allocations succeed before they fail, so each round gets one step further
        // than the last. The hook is switched off right after the build, before the checks and the
        // release.
        vplatform_testing::failAllocationsAfter(left);
        const NUAN_ERROR result = build({ at("v/speech") });
        vplatform_testing::failAllocationsAfter(-1);
        if (result == NUAN_OK) {
            EXPECT_EQ(list().size(), 2u) << left;
            EXPECT_EQ(brokerInfo(), "[x]\n[y]\n") << left;
            vplatform_data_ReleaseInterface(data_);
        } else {
            EXPECT_EQ(result, NUAN_E_OUTOFMEMORY) << left;
            EXPECT_EQ(data_, nullptr);
            ++failures;
        }
        data_ = nullptr;
    }
    // Guards the test itself: if the hook had no effect, every round would succeed and the failure
    // branch would go unchecked.
    EXPECT_GT(failures, 5);
}

}  // namespace
