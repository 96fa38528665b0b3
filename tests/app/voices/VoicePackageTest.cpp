// Installing a voice package: the signature is checked before the archive is opened, every
// entry is checked before anything reaches the voice root, and a refused package leaves the
// voice root as it was.
#include "voices/VoicePackage.h"

#include "app/support/AppFixture.h"
#include "app/voices/VoicePackageFixture.h"

#include <QFile>
#include <QFileInfo>

namespace {

using voicetest::Entry;

// Builds signed zip packages and installs them into a temporary voice root, then compares the
// reported failure, the placed paths and the folder tree with what is expected. Each test gets its
// own key pair, whose public half is stored in the trusted folder during setup, before any
// install. The install helper links the steps: it builds the archive, writes it to the package
// file, signs those same bytes and calls installPackage. Tests about signatures or unreadable
// archives call write and the voices functions directly, and the entry name rules are checked
// without any file.
class VoicePackageTest : public apptest::AppTest
{
protected:
    void SetUp() override
    {
        apptest::AppTest::SetUp();
        key.trustIn(voices::trustedKeysFolder());
        voiceRoot = voices::systemVoiceRoot();
        // The engine folder and its speech folder exist before any install, so the first missing
        // level for a new language is the language folder. The paths expected in result.placed
        // depend on this.
        QDir().mkpath(voiceRoot + "/Cerence Voices/speech");
        package = path("package.zip");
    }
    // Opening with WriteOnly empties the file first, so each call replaces the earlier package.
    // The file is closed when out goes out of scope, so the bytes are on disk before the installer
    // reads them.
    void write(const QByteArray &bytes)
    {
        QFile out(package);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }
    // Builds, writes, signs and installs in one go. With sign set to false the signature is 64
    // bytes of 'x': the right length for Ed25519, so the refusal comes from the check itself and
    // not from a wrong size.
    voices::InstallResult install(const std::vector<Entry> &entries,
        const voices::PackageLimits &limits = {}, bool sign = true)
    {
        const QByteArray bytes = voicetest::zipOf(entries, path("scratch.zip"));
        write(bytes);
        const QByteArray signature = sign ? key.sign(bytes) : QByteArray(64, 'x');
        return voices::installPackage(
            package, signature, voiceRoot, voices::trustedKeysFolder(), limits);
    }

    voicetest::SigningKey key;
    QString voiceRoot;
    QString package;
};

TEST_F(VoicePackageTest, AGoodPackageIsPlacedAndNothingElseStays)
{
    const voices::InstallResult result = install(voicetest::cerenceVoice("Ashby"));
    EXPECT_EQ(result.failure, voices::PackageFailure::None) << result.detail.toStdString();
    // The whole tree is compared, not just the new files, so a temporary folder left behind in the
    // voice root would fail the test too.
    EXPECT_EQ(voicetest::treeOf(voiceRoot),
        QStringList({ "Cerence Voices", "Cerence Voices/speech", "Cerence Voices/speech/en-gb",
            "Cerence Voices/speech/en-gb/ashby", "Cerence Voices/speech/en-gb/ashby/ashby.hdr",
            "Cerence Voices/speech/en-gb/ashby/vekit_ashby_high.dat" }));
    // The language folder was new, so it moved whole.
    EXPECT_EQ(result.placed, QStringList({ voiceRoot + "/Cerence Voices/speech/en-gb" }));
}

TEST_F(VoicePackageTest, ASecondVoiceOfALanguageJoinsItsFolder)
{
    ASSERT_EQ(install(voicetest::cerenceVoice("Ashby")).failure, voices::PackageFailure::None);
    const voices::InstallResult result = install(voicetest::cerenceVoice("Bryn"));
    EXPECT_EQ(result.failure, voices::PackageFailure::None) << result.detail.toStdString();
    // The language folder is there already, so only the voice's own folder is moved, one level
    // deeper than for the first voice.
    EXPECT_EQ(result.placed, QStringList({ voiceRoot + "/Cerence Voices/speech/en-gb/bryn" }));
    // Installing one again is refused, and the installed files are kept.
    const voices::InstallResult again = install(voicetest::cerenceVoice("Bryn"));
    // Conflict is kept apart from Archive: the package itself is in order, it only meets files
    // that are already installed.
    EXPECT_EQ(again.failure, voices::PackageFailure::Conflict);
    EXPECT_TRUE(QFile::exists(voiceRoot + "/Cerence Voices/speech/en-gb/bryn/bryn.hdr"));
}

TEST_F(VoicePackageTest, EngineFoldersMayComeAsFolderEntries)
{
    // These names end in a slash and carry no data, which is how a zip stores a folder. Both
    // folders are in the voice root already, and that must not count as a conflict.
    std::vector<Entry> entries = { { "Cerence Voices/", "" }, { "Cerence Voices/speech/", "" } };
    for (const Entry &e : voicetest::cerenceVoice("Ashby"))
        entries.push_back(e);
    const voices::InstallResult result = install(entries);
    EXPECT_EQ(result.failure, voices::PackageFailure::None) << result.detail.toStdString();
    EXPECT_TRUE(QFileInfo(voiceRoot + "/Cerence Voices").isDir());
    EXPECT_TRUE(QFile::exists(voiceRoot + "/Cerence Voices/speech/en-gb/ashby/ashby.hdr"));
}

TEST_F(VoicePackageTest, RefusedPackagesLeaveTheVoiceRootAsItWas)
{
    const QStringList before = voicetest::treeOf(voiceRoot);
    // The limits and the signing flag come last and have defaults, so a row names them only when
    // they are what is being tested.
    struct Case
    {
        const char *what;
        std::vector<Entry> entries;
        voices::PackageFailure failure;
        voices::PackageLimits limits {};
        bool sign = true;
    };
    // The bad entry is added after a complete good voice, here and in slipLate. An installer that
    // placed entries as it read them would have written the voice before reaching the bad one, and
    // the tree comparison would show it.
    std::vector<Entry> withLink = voicetest::cerenceVoice("Ashby");
    withLink.push_back({ "Cerence Voices/speech/en-gb/ashby/link", "/etc/passwd", true });
    std::vector<Entry> slipLate = voicetest::cerenceVoice("Ashby");
    slipLate.push_back({ "Cerence Voices/../../../escaped.txt", "x" });
    // Ashby's header file is 158 bytes and its data file 74, so a limit of 100 for one entry is
    // broken by the header alone.
    voices::PackageLimits small;
    small.maxEntryBytes = 100;
    // Neither file passes 200 bytes by itself, but 158 + 74 = 232 does, so this case fails only if
    // the sizes are added up.
    voices::PackageLimits fewBytes;
    fewBytes.maxTotalBytes = 200;
    const std::vector<Case> cases = {
        { "bad signature", voicetest::cerenceVoice("Ashby"), voices::PackageFailure::Signature, {},
            false },
        { "zip slip", slipLate, voices::PackageFailure::Archive },
        { "absolute", { { "/tmp/absolute.txt", "x" } }, voices::PackageFailure::Archive },
        { "outside the engines", { { "Other/x.txt", "x" } }, voices::PackageFailure::Archive },
        // A file in place of an engine folder, one the voice root lacks or one it has.
        { "a file named as an engine folder", { { "Acapela Voices", "x" } },
            voices::PackageFailure::Archive },
        { "a file over an engine folder", { { "Cerence Voices", "x" } },
            voices::PackageFailure::Archive },
        { "a file as an engine folder after a voice",
            { voicetest::cerenceVoice("Ashby")[0], { "CereProc Voices", "x" } },
            voices::PackageFailure::Archive },
        { "backslash", { { "Cerence Voices\\..\\x", "x" } }, voices::PackageFailure::Archive },
        { "link", withLink, voices::PackageFailure::Archive },
        { "entry too large", voicetest::cerenceVoice("Ashby"), voices::PackageFailure::Archive,
            small },
        { "total too large", voicetest::cerenceVoice("Ashby"), voices::PackageFailure::Archive,
            fewBytes },
    };
    // The cases share one voice root without a reset between them, so anything one case leaves
    // behind also shows up in those after it.
    for (const Case &c : cases) {
        const voices::InstallResult result = install(c.entries, c.limits, c.sign);
        EXPECT_EQ(result.failure, c.failure) << c.what << ": " << result.detail.toStdString();
        EXPECT_TRUE(result.placed.isEmpty()) << c.what;
        EXPECT_EQ(voicetest::treeOf(voiceRoot), before) << c.what;
    }
    // The tree comparison sees only the voice root. These two checks look at places outside it
    // that the escaping and the absolute name could have reached.
    EXPECT_FALSE(QFile::exists(root() + "/escaped.txt"));
    EXPECT_FALSE(QFile::exists("/tmp/absolute.txt"));
}

TEST_F(VoicePackageTest, TheSignatureIsCheckedBeforeTheArchiveIsOpened)
{
    // Not a zip at all, but signed: the archive step refuses it. Unsigned: the signature step
    // refuses it first, so the archive is never read.
    write("not a zip archive");
    EXPECT_EQ(voices::installPackage(
                  package, key.sign("not a zip archive"), voiceRoot, voices::trustedKeysFolder())
                  .failure,
        voices::PackageFailure::Archive);
    // The file is the same as before and only the signature differs, so the changed failure kind
    // shows which step comes first.
    EXPECT_EQ(voices::installPackage(
                  package, key.sign("other bytes"), voiceRoot, voices::trustedKeysFolder())
                  .failure,
        voices::PackageFailure::Signature);
}

TEST_F(VoicePackageTest, OnlyTheTrustedKeysCount)
{
    const QByteArray bytes = voicetest::zipOf(voicetest::cerenceVoice("Ashby"), path("s.zip"));
    write(bytes);
    // A valid key pair whose public half is not put into the trusted folder. Its signature is
    // correct for these bytes, so only the missing trust can refuse it.
    voicetest::SigningKey stranger;
    QString why;
    EXPECT_FALSE(voices::verifyPackageSignature(
        package, stranger.sign(bytes), voices::trustedKeysFolder(), &why));
    EXPECT_EQ(why, "the signature matches no trusted key");
    // Same file, trusted key: this shows that the refusal above was not caused by the package.
    EXPECT_TRUE(voices::verifyPackageSignature(
        package, key.sign(bytes), voices::trustedKeysFolder(), &why));
    // Without any trusted key nothing passes.
    EXPECT_FALSE(voices::verifyPackageSignature(package, key.sign(bytes), path("nokeys"), &why));
    // The nokeys folder is not created here. Having no keys gets a message of its own, different
    // from a signature that matches none of them.
    EXPECT_TRUE(why.startsWith("no trusted key"));
    // A cut signature, or one that signs a longer file.
    EXPECT_FALSE(voices::verifyPackageSignature(
        package, key.sign(bytes).left(63), voices::trustedKeysFolder()));
    // The signature covers one byte more than the file holds, so it is whole and from a trusted
    // key, yet must not fit.
    EXPECT_FALSE(voices::verifyPackageSignature(
        package, key.sign(bytes + "x"), voices::trustedKeysFolder()));
}

TEST(VoicePackageNames, EntryNamesStayInsideAnEngineFolder)
{
    struct Case
    {
        const char *name;
        bool asFile;  // accepted as the name of a file
        bool asFolder;  // accepted as the name of a folder
    };
    const Case cases[] = {
        { "Cerence Voices/speech/en-gb/a/a.hdr", true, true },
        { "Acapela Voices/Voices", true, true },
        { "CereProc Voices/x.voice", true, true },
        // An engine folder itself is a folder, never a file.
        { "Acapela Voices", false, true },
        { "Cerence Voices", false, true },
        { "CereProc Voices", false, true },
        { "", false, false },
        { "/Cerence Voices/x", false, false },
        { "Cerence Voices/../x", false, false },
        { "Cerence Voices//x", false, false },
        { "Cerence Voices/./x", false, false },
        { "..", false, false },
        { "x", false, false },
        { "cerence voices/x", false, false },
        { "cerence voices", false, false },
        { "Cerence Voices\\x", false, false },
    };
    for (const Case &c : cases) {
        const QString name = QString::fromUtf8(c.name);
        EXPECT_EQ(voices::acceptableEntryName(name), c.asFile) << c.name;
        // The second argument asks about a folder. It changes the answer only for the bare engine
        // folder names; a name that leaves the engine folder, or differs in letter case, fails
        // both ways.
        EXPECT_EQ(voices::acceptableEntryName(name, true), c.asFolder) << c.name;
    }
}

}  // namespace
