// Removing engine voices from a fixture tree: exactly the voices' items go, shared data and
// other voices stay, nothing outside the voice root is touched and a link is removed, never
// followed.
#include "voices/VoiceRemoval.h"

#include "app/voices/VoicePackageFixture.h"
#include "support/Fixture.h"
#include "support/WithoutAdministratorRights.h"

#include <QFile>

#include <cerrno>
#include <unistd.h>

namespace {

using voices::VoiceToRemove;

// Builds a small tree of one-byte files laid out like two engines' voices, asks collectVoiceItems
// which paths belong to given voices, and hands those paths to removeVoiceItems together with the
// voice root. Finding and removing are separate steps, so some tests check only the paths found,
// while others compare the tree before and after removal. The voice root is the boundary for
// removal, and a folder beside it serves as the target of links that must not be followed. One
// test also takes away write permission, to see what a failed removal leaves behind.
class VoiceRemovalTest : public testsupport::LectavoTest
{
protected:
    void SetUp() override
    {
        testsupport::LectavoTest::SetUp();
        voiceRoot = path("Vantra Software");
        cerence = voiceRoot + "/Cerence Voices";
        acapela = voiceRoot + "/Acapela Voices";
        // The names are chosen to be nearly alike: ashbyton begins with ashby and avalon with ava,
        // so a search by prefix would take too much. The same file name ve_ava_22.dat lies under
        // two languages, and both belong to the voice.
        for (const char *file : {
                 // The stand-in engine's layout: a folder per voice in its language folder.
                 "Cerence Voices/speech/en-gb/ashby/ashby.hdr",
                 "Cerence Voices/speech/en-gb/ashby/vekit_ashby_high.dat",
                 "Cerence Voices/speech/en-gb/ashbyton/ashbyton.hdr",
                 "Cerence Voices/speech/sv-se/sixten/sixten.hdr",
                 // The engine's language layout: files carrying the identifier.
                 "Cerence Voices/speech/languages/enu/speech/components/enu_ava_f22.dat",
                 "Cerence Voices/speech/languages/enu/speech/components/enu_avalon_f22.dat",
                 "Cerence Voices/speech/languages/enu/speech/components/enu_shared.dat",
                 "Cerence Voices/speech/languages/enu/speech/ve/ve_ava_22.dat",
                 "Cerence Voices/speech/languages/eng/speech/ve/ve_ava_22.dat",
                 // Acapela: a voice alone in its folder, and two sharing one.
                 "Acapela Voices/Voices/22k/NT/Astrid/Astrid22k_NT.acavoice",
                 "Acapela Voices/Voices/22k/NT/Duo/Erik22k_NT.acavoice",
                 "Acapela Voices/Voices/22k/NT/Duo/Elin22k_NT.acavoice",
                 "Acapela Voices/Voices/22k/NT/Oliver/Oliver22k_NT.acavoice",
                 "Acapela Voices/Languages/Astrid_sv/data.bin",
                 "Acapela Voices/Languages/Duo_sv/data.bin",
                 "Acapela Voices/Languages/Oliver_en/data.bin",
             })
            make(voiceRoot + "/" + QString::fromLatin1(file));
        // Beside the voice root and not inside it, so it must survive whatever the tests remove.
        make(path("outside/keep.txt"));
    }
    // Creates the missing parent folders and then a file of one byte. A failed ASSERT only leaves
    // this helper, not the calling test, but it still marks the test as failed.
    void make(const QString &file)
    {
        QDir().mkpath(QFileInfo(file).path());
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    // Cuts the voice root and the slash after it from each path: with the root "/r", "/r/a/b"
    // becomes "a/b". The prefix is not checked, so only paths below voiceRoot give a meaningful
    // result.
    QStringList relative(const QStringList &items)
    {
        QStringList out;
        for (const QString &item : items)
            out << item.mid(voiceRoot.size() + 1);
        return out;
    }

    QString voiceRoot, cerence, acapela;
};

TEST_F(VoiceRemovalTest, EachVoiceFindsExactlyItsOwnItems)
{
    struct Case
    {
        VoiceToRemove voice;
        QStringList items;
    };
    // Ava matches as a whole part between underscores: enu_ava_f22.dat is hers, enu_avalon_f22.dat
    // is not. Astrid is alone in the folder, so the folder goes whole, with the language data
    // named after it. Erik shares the Duo folder with Elin, so only his file is listed and Duo_sv
    // is left out.
    const std::vector<Case> cases = {
        { { VoiceTypes::Cerence, "Ashby" }, { "Cerence Voices/speech/en-gb/ashby" } },
        { { VoiceTypes::Cerence, "Ava" },
            { "Cerence Voices/speech/languages/eng/speech/ve/ve_ava_22.dat",
                "Cerence Voices/speech/languages/enu/speech/components/enu_ava_f22.dat",
                "Cerence Voices/speech/languages/enu/speech/ve/ve_ava_22.dat" } },
        { { VoiceTypes::Acapela, "Astrid22k_NT" },
            { "Acapela Voices/Voices/22k/NT/Astrid", "Acapela Voices/Languages/Astrid_sv" } },
        { { VoiceTypes::Acapela, "Erik22k_NT" },
            { "Acapela Voices/Voices/22k/NT/Duo/Erik22k_NT.acavoice" } },
        // A part of a name finds nothing.
        { { VoiceTypes::Cerence, "Ash" }, {} },
        { { VoiceTypes::Acapela, "Astrid" }, {} },
        { { VoiceTypes::Acapela, "A" }, {} },
        { { VoiceTypes::Cerence, "" }, {} },
        // Engines without removal.
        { { VoiceTypes::CereProc, "Ashby" }, {} },
        { { VoiceTypes::System, "Ashby" }, {} },
    };
    // The lists are joined into one text, so the order of the items counts as well, and a mismatch
    // prints readable paths.
    for (const Case &c : cases)
        EXPECT_EQ(relative(voices::collectVoiceItems({ c.voice }, cerence, acapela))
                      .join('\n')
                      .toStdString(),
            c.items.join('\n').toStdString())
            << c.voice.voiceID.toStdString();
}

TEST_F(VoiceRemovalTest, RemovingTwoVoicesOfOneFolderKeepsTheFolderAndEverythingElse)
{
    const QStringList before = voicetest::treeOf(voiceRoot);
    // Both voices of the Duo folder are asked for in one call. Even then their two files are
    // listed one by one, so the emptied folder and its language data stay.
    const QStringList items = voices::collectVoiceItems(
        { { VoiceTypes::Acapela, "Erik22k_NT" }, { VoiceTypes::Acapela, "Elin22k_NT" },
            { VoiceTypes::Cerence, "Ashby" }, { VoiceTypes::Cerence, "Ava" } },
        cerence, acapela);
    // The function returns what it could not remove, so an empty result means that each item went.
    EXPECT_TRUE(voices::removeVoiceItems(items, voiceRoot).empty());
    // removeAll drops exact matches only, so the ashby folder and its two files are each named.
    // The ve folders are not named: they lose their only file but must still be there.
    QStringList expected = before;
    for (const char *gone : {
             "Acapela Voices/Voices/22k/NT/Duo/Erik22k_NT.acavoice",
             "Acapela Voices/Voices/22k/NT/Duo/Elin22k_NT.acavoice",
             "Cerence Voices/speech/en-gb/ashby",
             "Cerence Voices/speech/en-gb/ashby/ashby.hdr",
             "Cerence Voices/speech/en-gb/ashby/vekit_ashby_high.dat",
             "Cerence Voices/speech/languages/enu/speech/components/enu_ava_f22.dat",
             "Cerence Voices/speech/languages/enu/speech/ve/ve_ava_22.dat",
             "Cerence Voices/speech/languages/eng/speech/ve/ve_ava_22.dat",
         })
        expected.removeAll(QString::fromLatin1(gone));
    EXPECT_EQ(voicetest::treeOf(voiceRoot), expected);
}

TEST_F(VoiceRemovalTest, ALinkIsRemovedAndItsTargetKept)
{
    // A voice folder that is a link to a folder outside the voice root.
    ASSERT_EQ(::symlink(QFile::encodeName(path("outside")).constData(),
                  QFile::encodeName(cerence + "/speech/en-gb/linked").constData()),
        0);
    // The item has to be the path of the link itself. If it were resolved to its target here, the
    // removal would be aimed at the folder outside.
    const QStringList items
        = voices::collectVoiceItems({ { VoiceTypes::Cerence, "Linked" } }, cerence, acapela);
    ASSERT_EQ(relative(items), QStringList({ "Cerence Voices/speech/en-gb/linked" }));
    EXPECT_TRUE(voices::removeVoiceItems(items, voiceRoot).empty());
    // Asks for the link and not with exists, which follows links and would also say no for a link
    // left behind without its target.
    EXPECT_FALSE(QFileInfo(cerence + "/speech/en-gb/linked").isSymLink());
    EXPECT_TRUE(QFile::exists(path("outside/keep.txt")));
}

TEST_F(VoiceRemovalTest, NothingOutsideTheRootIsRemoved)
{
    // An Acapela group folder that leads outside: what it holds is outside the root.
    make(path("outside/22k/Evil/Evil22k_xy.acavoice"));
    QDir().mkpath(acapela + "/Voices/22k");
    // The link sits where a group folder belongs, so the search can walk through it, and the path
    // it finds starts with the voice root although the file lies outside.
    ASSERT_EQ(::symlink(QFile::encodeName(path("outside/22k")).constData(),
                  QFile::encodeName(acapela + "/Voices/22k/xy").constData()),
        0);
    const QStringList items
        = voices::collectVoiceItems({ { VoiceTypes::Acapela, "Evil22k_xy" } }, cerence, acapela);
    // Three ways to lead outside: through a linked folder, by a plain outside path, and by a path
    // with ".." in it. The first and the last begin with the voice root as text, so comparing the
    // beginnings of the paths would let them through.
    const std::vector<voices::NotRemoved> failed = voices::removeVoiceItems(
        items + QStringList({ path("outside/keep.txt"), voiceRoot + "/../outside/keep.txt" }),
        voiceRoot);
    // One item from the search and two added by hand; the count also proves that the search did
    // find the linked voice.
    ASSERT_EQ(failed.size(), 3u);
    for (const voices::NotRemoved &f : failed) {
        EXPECT_EQ(f.error, 0) << f.why.toStdString();  // refused, not tried
        // Administrator rights must not be offered for these: the refusal is about where the item
        // lies, not about permissions.
        EXPECT_FALSE(voices::needsAdministrator(f));
    }
    EXPECT_TRUE(QFile::exists(path("outside/keep.txt")));
    EXPECT_TRUE(QFile::exists(path("outside/22k/Evil/Evil22k_xy.acavoice")));
}

// A voice in a folder the user may not change stays whole (not emptied and left behind), the
// others go, and the failure says that an administrator may remove it.
TEST_F(VoiceRemovalTest, AVoiceInAFolderTheUserMayNotChangeStaysWhole)
{
    const QString language = cerence + "/speech/en-gb";
    const QStringList before = voicetest::treeOf(voiceRoot);
    // Read and search rights stay, so the voice can still be found; only changes to the folder's
    // own entries are blocked. The ashby folder inside keeps its write permission, so deleting its
    // contents first would succeed and then fail on the folder itself, leaving it empty.
    const QFile::Permissions readOnly = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup
        | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    ASSERT_TRUE(QFile::setPermissions(language, readOnly));
    std::vector<voices::NotRemoved> failed;
    {
        // An administrator is not held back by permission bits, so the removal has to run without
        // those rights. The block limits this to the one call, and failed is declared outside so
        // that the result outlives it.
        const testsupport::WithoutAdministratorRights asUser;
        failed = voices::removeVoiceItems(
            voices::collectVoiceItems(
                { { VoiceTypes::Cerence, "Ashby" }, { VoiceTypes::Acapela, "Erik22k_NT" } },
                cerence, acapela),
            voiceRoot);
    }
    // Write permission comes back before the checks, because a failing ASSERT below ends the test
    // and would leave a folder whose contents cannot be cleaned up.
    ASSERT_TRUE(QFile::setPermissions(language, readOnly | QFile::WriteOwner));
    // Only Ashby is reported. Erik's file comes after her in the request and still goes, so one
    // failure does not stop the rest.
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(relative({ failed[0].item }), QStringList({ "Cerence Voices/speech/en-gb/ashby" }));
    // A real system error this time, unlike the 0 of a refused path, and this is the case where an
    // administrator can help.
    EXPECT_EQ(failed[0].error, EACCES) << failed[0].why.toStdString();
    EXPECT_TRUE(voices::needsAdministrator(failed[0]));
    // Only Erik's file is taken out of the expected tree, so the ashby folder must still hold both
    // of its files.
    QStringList expected = before;
    expected.removeAll("Acapela Voices/Voices/22k/NT/Duo/Erik22k_NT.acavoice");
    EXPECT_EQ(voicetest::treeOf(voiceRoot), expected);
}

}  // namespace
