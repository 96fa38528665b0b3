// The partner edition's user word lists: the store over one XML document per language profile,
// the learning of activated lists' words by the system spell checker (only the program's own
// words are ever unlearnt), the settings pane's user-words page and the import of words from
// a Word document or a text file.
#include "app/support/AppFixture.h"
#include "checking/SpellingListsFacet.h"
#include "checking/SpellingMod.h"
#include "core/GlobalMod.h"
#include "core/LaunchFacet.h"
#include "mainwindow/LayoutCheck.h"
#include "mainwindow/LayoutWindow.h"
#include "mainwindow/SettingsStoringFacet.h"
#include "mainwindow/SettingsTabsFacet.h"
#include "partner/NeridaMod.h"
#include "partner/PartnerSpellerFacet.h"
#include "partner/UserWordLearningFacet.h"
#include "partner/UserWordListsPaneFacet.h"
#include "platform/framework/MessageDialog.h"
#include "platform/framework/OpenFileDialog.h"
#include "platform/framework/TextStream.h"
#include "platform/framework/WindowInstance.h"
#include "platform/framework/XMLDocument.h"
#include "platform/macos/NSSpellCheckerMBS.h"
#include "prediction/frmInput.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <zip.h>

namespace {

// Runs the partner edition's real main window against a temporary profile folder and follows words
// from a list into the spell checker. Lists are made through the store, or by import, and
// activated, edited and removed through the pane's own handlers. A case then compares three places
// that must agree: the XML document of the active profile, the rows shown in the pane, and the
// words the spell checker has learned. GlobalMod's appLanguage picks the profile, so changing it
// switches the store to another document. Message and file dialogs are answered by responders that
// record what was asked.
class UserWordListsTest : public apptest::AppTest
{
protected:
    // The responder answers message boxes with their action button, so no case waits for a user,
    // and keeps the texts so that a case can check that a message did or did not come.
    void SetUp() override
    {
        AppTest::SetUp();
        start();
        fw::setMessageDialogResponder([this](const fw::MessageDialog &d, fw::DesktopWindow *) {
            messages << d.Message;
            return fw::MessageDialog::Buttons::Action;
        });
    }
    // Both responders capture this case and are global, so they are cleared before it is
    // destroyed. The input window is dropped while the application still exists.
    void TearDown() override
    {
        fw::setMessageDialogResponder(nullptr);
        fw::setOpenFileDialogResponder(nullptr);
        fw::WindowInstance<frmInput>::reset();
        AppTest::TearDown();
    }
    // A new App of the partner edition on the case's profile folders, the "en-GB" profile
    // active and the user-words page present.
    void start()
    {
        App::Options options;
        options.edition = LectavoType::Nerida;
        startApp(options);
        frmMain &m = main();
        // The launch timer is stopped and loading cleared by hand, so the launch steps do not run
        // in the middle of a case. The pane's handlers ignore a ticked box while loading is set.
        facets::launch(m).tmrLaunch.setRunMode(fw::Timer::RunModes::Off);
        facets::launch(m).loading = false;
        GlobalMod::state().appLanguage = QStringLiteral("en-GB");
        QDir().mkpath(path(QStringLiteral("support")));
        // The lists live below this folder. As it stays the same over a second start(), a new
        // application finds the documents the first one wrote.
        facets::settingsStoring(m).appSupportFolder
            = fw::FolderItem(path(QStringLiteral("support")));
        facets::settingsTabs(m).tabCheckShowing = true;
        facets::settingsTabs(m).tabCheckUserWordsShowing = true;
        // The user-words page has two sets of word buttons; the cases press the ordinary one, so
        // it is shown and the school one hidden.
        facets::checkControls(m).segAddRemoveUserWords.setVisible(true);
        facets::checkControls(m).segAddRemoveUserWordsSchool.setVisible(false);
    }
    // Each language profile has a folder of its own, named by its code, with one document in it.
    QString documentPath(const QString &code = QStringLiteral("en-GB")) const
    {
        return path(QStringLiteral("support/") + code + QStringLiteral("/UserWordLists.xml"));
    }
    macos::NSSpellCheckerMBS &speller()
    {
        // The checker is set up before it is handed out, so a case may ask for it before anything
        // else in the program has.
        SpellingMod::SetupSpeller(false);
        return *SpellingMod::spellChecker;
    }
    // Asks for learned words, not for correct spelling, so the made-up words in these cases are
    // accepted only after something has taught them.
    bool accepted(const QString &word) { return speller().hasLearnedWord(word); }
    QStringList shownWords()
    {
        QStringList out;
        for (int row = 0; row < facets::checkControls(main()).lstUserWords.RowCount(); ++row)
            out << facets::checkControls(main()).lstUserWords.CellTextAt(row, 0);
        return out;
    }
    // A list of that name with those words, chosen in the pane.
    QString listWith(const QString &name, const QStringList &words)
    {
        frmMain &m = main();
        // A new list starts activated, so the words added next are learned straight away. The
        // returned id is the key for the other store calls.
        const QString id = facets::partnerSpeller(m).AddUserWordList(name);
        for (const QString &w : words)
            facets::partnerSpeller(m).AddUserWordListWord(id, w);
        return id;
    }
    // The row's tag holds the list id, so a list is found whatever its name or place. Gives -1
    // when the pane does not show it.
    int rowOf(const QString &id)
    {
        for (int row = 0; row < facets::checkControls(main()).lstUserWordLists.RowCount(); ++row) {
            if (facets::checkControls(main()).lstUserWordLists.RowTagAt(row).toString() == id)
                return row;
        }
        return -1;
    }
    // The user ticks or unticks a list's box.
    void tick(const QString &id, bool on)
    {
        const int row = rowOf(id);
        ASSERT_GE(row, 0);
        // Setting the box does not run the handler by itself, so the action is called after it, as
        // a click would do. The row is looked up first, since an absent list would give -1.
        facets::checkControls(main()).lstUserWordLists.setCellCheckBoxValueAt(row, 0, on);
        facets::userWordListsPane(main()).lstUserWordLists_CellAction(row, 0);
    }
    void choose(const QString &id)
    {
        facets::checkControls(main()).lstUserWordLists.setSelectedRowIndex(rowOf(id));
    }
    // The user edits the selected word's cell into text.
    void edit(int row, const QString &text)
    {
        // The row is selected before its text is overwritten, because the handler needs the old
        // word to replace and the cell no longer holds it.
        facets::checkControls(main()).lstUserWords.setSelectedRowIndex(row);
        facets::checkControls(main()).lstUserWords.setCellTextAt(row, 0, text);
        facets::userWordListsPane(main()).lstUserWords_CellAction(row, 0);
    }
    void writeFile(const QString &name, const QByteArray &bytes)
    {
        // The file is closed, and its bytes written out, when f leaves the method. The folder must
        // already exist.
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A Word document whose word/document.xml holds body inside w:body.
    void writeDocx(const QString &name, const QByteArray &body)
    {
        const QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                               "<w:document xmlns:w=\"http://schemas.openxmlformats.org/"
                               "wordprocessingml/2006/main\"><w:body>"
            + body + "</w:body></w:document>";
        int error = 0;
        // Truncating gives an empty archive even when the file was there before.
        zip_t *z = zip_open(
            QFile::encodeName(path(name)).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        ASSERT_NE(z, nullptr);
        // The last argument of zip_source_buffer, 1, hands this copy to libzip, which frees it. It
        // must come from malloc and outlive the call, because libzip reads it when the archive is
        // closed.
        auto *copy = static_cast<char *>(malloc(size_t(xml.size())));
        memcpy(copy, xml.constData(), size_t(xml.size()));
        zip_source_t *source = zip_source_buffer(z, copy, zip_uint64_t(xml.size()), 1);
        ASSERT_GE(zip_file_add(z, "word/document.xml", source, ZIP_FL_OVERWRITE), 0);
        ASSERT_EQ(zip_close(z), 0);
    }
    void answerOpenDialogWith(const QString &name)
    {
        // The name is captured by value, since the responder is used after this method returns. An
        // empty name answers with an empty item, which stands for a cancelled dialog.
        fw::setOpenFileDialogResponder([this, name](const fw::OpenFileDialog &d) {
            dialogFilters << d.Filter;
            return name.isEmpty() ? fw::FolderItem() : fw::FolderItem(path(name));
        });
    }

    QStringList messages;
    QStringList dialogFilters;
};

TEST_F(UserWordListsTest, TheGroupFollowsTheLanguageProfile)
{
    // The two Norwegian profiles map to codes with a country, whatever the letter case of the
    // profile code, British English maps to plain "en", and the last two cases keep their code as
    // it is.
    const struct
    {
        const char *profile;
        const char *group;
    } cases[] = { { "NB", "nb_NO" }, { "nn", "nn_NO" }, { "en-GB", "en" }, { "en-US", "en-US" },
        { "sv", "sv" } };
    for (const auto &c : cases) {
        GlobalMod::state().appLanguage = QString::fromLatin1(c.profile);
        EXPECT_EQ(
            facets::partnerSpeller(main()).GetUserWordsLanguageCode(), QString::fromLatin1(c.group))
            << c.profile;
    }
}

TEST_F(UserWordListsTest, ListsAndWordsPersistPerLanguageProfile)
{
    frmMain &m = main();
    const QString colours = listWith(QStringLiteral("Colours"), { "vermilion", "cerulean" });
    // Ids are numbered in order of creation within a document: "cat_1", then "cat_2".
    EXPECT_EQ(colours, QStringLiteral("cat_1"));
    EXPECT_EQ(listWith(QStringLiteral("Shapes"), {}), QStringLiteral("cat_2"));
    ASSERT_TRUE(QFile::exists(documentPath()));

    // The file holds the lists in their form.
    fw::XMLDocument stored;
    // Read from the disk with a separate parser, so this checks the stored form and not what the
    // program holds in memory.
    stored.LoadXml(fw::FolderItem(documentPath()));
    const auto groups = stored.XPath(QStringLiteral("wordGroups/group[@language='en']"));
    ASSERT_EQ(groups.size(), 1u);
    const auto words = stored.XPath(QStringLiteral("wordGroups/group[@language='en']/words/word"));
    ASSERT_EQ(words.size(), 2u);
    // The order of the children matters here: first the word's text, then the ids of the lists it
    // belongs to.
    EXPECT_EQ(words[0].ChildElements()[0].Name(), QStringLiteral("text"));
    EXPECT_EQ(words[0].ChildElements()[0].Text(), QStringLiteral("vermilion"));
    EXPECT_EQ(words[0].ChildElements()[1].Name(), QStringLiteral("categoryIDs"));
    EXPECT_EQ(words[0].ChildElements()[1].Text(), colours);
    const auto names
        = stored.XPath(QStringLiteral("wordGroups/group[@language='en']/categories/category/name"));
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[1].Text(), QStringLiteral("Shapes"));

    // Another profile has lists of its own, in its own folder.
    GlobalMod::state().appLanguage = QStringLiteral("sv");
    // Changing the profile is enough for the store to turn to another document; no reload is
    // called between.
    EXPECT_FALSE(facets::partnerSpeller(m).DoesUserWordListExist(QStringLiteral("Colours")));
    listWith(QStringLiteral("Färger"), { "karmosin" });
    EXPECT_TRUE(QFile::exists(documentPath(QStringLiteral("sv"))));
    GlobalMod::state().appLanguage = QStringLiteral("en-GB");
    EXPECT_TRUE(facets::partnerSpeller(m).DoesUserWordListExist(QStringLiteral("colours")))
        << "letter case ignored";
    EXPECT_FALSE(facets::partnerSpeller(m).DoesUserWordListExist(QStringLiteral("Färger")));

    // A new run reads them again.
    start();
    EXPECT_EQ(facets::partnerSpeller(main()).GetUserWordListWords(colours),
        QStringList({ "vermilion", "cerulean" }));
    // Ids are compared without regard to letter case, like names.
    EXPECT_TRUE(
        facets::partnerSpeller(main()).DoesUserListCategoryIDExist(QStringLiteral("CAT_2")));
    // Fills the pane from the document: the box in column 0, the name in column 1 and the id in
    // the row's tag.
    facets::partnerSpeller(main()).LoadUserWordsXML(false);
    ASSERT_EQ(facets::checkControls(main()).lstUserWordLists.RowCount(), 2);
    EXPECT_EQ(
        facets::checkControls(main()).lstUserWordLists.CellTextAt(0, 1), QStringLiteral("Colours"));
    EXPECT_EQ(facets::checkControls(main()).lstUserWordLists.RowTagAt(0).toString(), colours);
    EXPECT_TRUE(facets::checkControls(main()).lstUserWordLists.CellCheckBoxValueAt(0, 0))
        << "a new list is active";
    EXPECT_TRUE(log().failures().isEmpty()) << log().failures().join(u'\n').toStdString();
}

TEST_F(UserWordListsTest, AWordIsStoredOncePerListWhateverItsLetterCase)
{
    frmMain &m = main();
    const QString a = listWith(QStringLiteral("A"), { "hus" });
    // "Hus" counts as the "hus" already there. The user is told, and the stored spelling remains
    // the first one.
    facets::partnerSpeller(m).AddUserWordListWord(a, QStringLiteral("Hus"));
    EXPECT_EQ(messages, QStringList { QStringLiteral("Error: word already exists") });
    EXPECT_EQ(facets::partnerSpeller(m).GetUserWordListWords(a), QStringList { "hus" });

    const QString b = listWith(QStringLiteral("B"), { "hus" });
    EXPECT_EQ(facets::partnerSpeller(m).GetUserWordListWords(b), QStringList { "hus" })
        << "a second list has its own";
    EXPECT_TRUE(facets::partnerSpeller(m).DoesUserWordListWordExist(b, QStringLiteral("HUS")));

    messages.clear();
    // An empty word or an empty list id is passed over without a message, unlike a repeated word.
    facets::partnerSpeller(m).AddUserWordListWord(a, QString());
    facets::partnerSpeller(m).AddUserWordListWord(QString(), QStringLiteral("x"));
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(facets::partnerSpeller(m).GetUserWordListWords(a), QStringList { "hus" });
}

TEST_F(UserWordListsTest, DeactivatingUnlearnsOnlyTheProgramsOwnWords)
{
    frmMain &m = main();
    // The user taught the spell checker this word before, in the check window.
    ASSERT_TRUE(speller().learnWord(QStringLiteral("zorbleflax")));
    const QString id = listWith(QStringLiteral("Mine"), { "zorbleflax", "quirpexo" });
    EXPECT_TRUE(accepted(QStringLiteral("quirpexo")));
    // This record tells the words the program taught from those the user did, and it decides what
    // may be unlearnt later.
    EXPECT_TRUE(facets::userWordLearning(m).DidLearnUserWord(QStringLiteral("quirpexo")));
    EXPECT_FALSE(facets::userWordLearning(m).DidLearnUserWord(QStringLiteral("zorbleflax")));

    tick(id, false);
    // Of the list's two words just the recorded one is taken back.
    EXPECT_FALSE(accepted(QStringLiteral("quirpexo")));
    EXPECT_TRUE(accepted(QStringLiteral("zorbleflax"))) << "the user's own word stays";
    EXPECT_FALSE(facets::partnerSpeller(m).IsUserWordListActivated(id));

    tick(id, true);
    EXPECT_TRUE(accepted(QStringLiteral("quirpexo")));
    // Removing an active list has the same effect on the checker as unticking it, and also drops
    // the words and the pane's row.
    facets::partnerSpeller(m).RemoveUserWordList(id);
    EXPECT_FALSE(accepted(QStringLiteral("quirpexo"))) << "its list is gone";
    EXPECT_TRUE(accepted(QStringLiteral("zorbleflax")));
    EXPECT_TRUE(facets::partnerSpeller(m).GetUserWordListWords(id).isEmpty());
    EXPECT_EQ(facets::checkControls(m).lstUserWordLists.RowCount(), 0);
}

TEST_F(UserWordListsTest, AWordIsAcceptedWhileAnyActivatedListHoldsIt)
{
    frmMain &m = main();
    const QString upper = listWith(QStringLiteral("Upper"), { "hussvik" });
    const QString lower = listWith(QStringLiteral("Lower"), { "hussvik" });
    // Both lists hold the word, so switching one off must not unlearn it. Only when the second
    // goes off too does the checker lose it.
    tick(lower, false);
    EXPECT_TRUE(accepted(QStringLiteral("hussvik"))) << "the upper list is active";
    tick(upper, false);
    EXPECT_FALSE(accepted(QStringLiteral("hussvik")));
    tick(lower, true);
    EXPECT_TRUE(accepted(QStringLiteral("hussvik")));
    // Collects the words of the activated lists. Now just the lower one is on, so the word appears
    // once.
    EXPECT_EQ(facets::userWordLearning(m).GetAllCheckedUserWords(), QStringList { "hussvik" });
    tick(lower, false);
    EXPECT_TRUE(facets::userWordLearning(m).GetAllCheckedUserWords().isEmpty());
}

// A word in two lists taken out of one: the other list keeps it, and so does the spell checker.
TEST_F(UserWordListsTest, AWordRemovedFromOneListStaysInTheOtherAndAccepted)
{
    frmMain &m = main();
    const QString upper = listWith(QStringLiteral("Upper"), { "hussvik", "trolvenk" });
    const QString lower = listWith(QStringLiteral("Lower"), { "hussvik" });
    choose(upper);
    ASSERT_EQ(shownWords(), QStringList({ "hussvik", "trolvenk" }));
    // The remove button works on the selected word of the chosen list, so the list is chosen and
    // the word selected first.
    facets::checkControls(m).lstUserWords.setSelectedRowIndex(0);
    // Segment 2 removes the selected word; segment 0, used further down, adds one.
    facets::checkControls(m).segAddRemoveUserWords.PressSegment(2);
    EXPECT_EQ(facets::partnerSpeller(m).GetUserWordListWords(upper), QStringList { "trolvenk" });
    EXPECT_EQ(facets::partnerSpeller(m).GetUserWordListWords(lower), QStringList { "hussvik" });
    EXPECT_TRUE(accepted(QStringLiteral("hussvik"))) << "the lower list still holds it";
    // The word stays on record as the program's own, so it can still be unlearnt once the lower
    // list lets go of it.
    EXPECT_TRUE(facets::userWordLearning(m).DidLearnUserWord(QStringLiteral("hussvik")));
}

TEST_F(UserWordListsTest, AWordAddedToAnInactiveListIsNotLearned)
{
    frmMain &m = main();
    const QString id = listWith(QStringLiteral("Later"), {});
    tick(id, false);
    // The word is stored at once, but teaching it waits until the list is ticked, which then
    // covers words added in the meantime.
    facets::partnerSpeller(m).AddUserWordListWord(id, QStringLiteral("plonkwise"));
    EXPECT_EQ(facets::partnerSpeller(m).GetUserWordListWords(id), QStringList { "plonkwise" });
    EXPECT_FALSE(accepted(QStringLiteral("plonkwise")));
    tick(id, true);
    EXPECT_TRUE(accepted(QStringLiteral("plonkwise")));
}

TEST_F(UserWordListsTest, ListsThatCannotBeReadAreSetAsideAndNewOnesBegin)
{
    // The set-up makes only the folder above, so the profile's own folder is made here. The broken
    // document must be in place before the first query, since that is when it is read.
    QDir().mkpath(path(QStringLiteral("support/en-GB")));
    writeFile(QStringLiteral("support/en-GB/UserWordLists.xml"), "<wordGroups><group");
    frmMain &m = main();
    // This harmless question triggers the load. It answers false, logs a single failure and moves
    // the unreadable document to a new name in the same folder.
    EXPECT_FALSE(facets::partnerSpeller(m).DoesUserWordListExist(QStringLiteral("x")));
    ASSERT_EQ(log().failures().size(), 1);
    EXPECT_TRUE(log().failures()[0].startsWith(QStringLiteral("frmMain.LoadUserWordsXML Error (")));
    const QStringList aside = QDir(path(QStringLiteral("support/en-GB")))
                                  .entryList({ QStringLiteral("UserWordLists.xml.corrupt-*") });
    EXPECT_EQ(aside.size(), 1) << "the user's bytes are kept";
    EXPECT_FALSE(listWith(QStringLiteral("Fresh"), { "wibblet" }).isEmpty());
    // Numbering starts again at "cat_1", so the new document took nothing over from the broken
    // one.
    EXPECT_TRUE(facets::partnerSpeller(m).DoesUserWordListWordExist(
        QStringLiteral("cat_1"), QStringLiteral("wibblet")));
}

TEST_F(UserWordListsTest, AProfileCodeThatIsNoLanguageCodeFindsNothing)
{
    frmMain &m = main();
    listWith(QStringLiteral("Colours"), { "vermilion" });
    // Placed between the quotes of a path like group[@language='...'], this code would read
    // @language='en' or '1'='1' and match whatever group is there. The list made just before would
    // then be found; instead the answer is no and a failure is logged.
    GlobalMod::state().appLanguage = QStringLiteral("en' or '1'='1");
    EXPECT_FALSE(facets::partnerSpeller(m).DoesUserWordListExist(QStringLiteral("Colours")));
    EXPECT_FALSE(log().failures().isEmpty());
}

TEST_F(UserWordListsTest, InPlaceEditsFollowTheirRules)
{
    frmMain &m = main();
    const QString id = listWith(QStringLiteral("Mine"), { "glorpen", "snerkle", "twizzet" });
    choose(id);
    EXPECT_EQ(facets::partnerSpeller(m).currentUserWordListID, id);
    EXPECT_EQ(shownWords(), QStringList({ "glorpen", "snerkle", "twizzet" }));

    // Only the letter case: nothing changes.
    edit(0, QStringLiteral("Glorpen"));
    EXPECT_EQ(facets::partnerSpeller(m).GetUserWordListWords(id),
        QStringList({ "glorpen", "snerkle", "twizzet" }));
    EXPECT_TRUE(accepted(QStringLiteral("glorpen")));

    // Into another word: the old one is unlearnt and replaced.
    edit(0, QStringLiteral("glorpenix"));
    EXPECT_EQ(facets::partnerSpeller(m).GetUserWordListWords(id),
        QStringList({ "snerkle", "twizzet", "glorpenix" }));
    EXPECT_FALSE(accepted(QStringLiteral("glorpen")));
    EXPECT_TRUE(accepted(QStringLiteral("glorpenix")));

    // Into a word the list holds: one copy stays.
    edit(0, QStringLiteral("twizzet"));
    EXPECT_EQ(facets::partnerSpeller(m).GetUserWordListWords(id),
        QStringList({ "twizzet", "glorpenix" }));
    // Editing into a word the list holds is settled silently, while adding such a word directly
    // brings a message.
    EXPECT_TRUE(messages.isEmpty());

    // Emptied: the word goes.
    edit(1, QString());
    EXPECT_EQ(facets::partnerSpeller(m).GetUserWordListWords(id), QStringList { "twizzet" });
    EXPECT_FALSE(accepted(QStringLiteral("glorpenix")));
    EXPECT_EQ(shownWords(), QStringList { "twizzet" });
}

TEST_F(UserWordListsTest, RemovingAWordSelectsItsNeighbour)
{
    frmMain &m = main();
    const QString id = listWith(QStringLiteral("Mine"), { "aaq", "bbq", "ccq", "ddq" });
    choose(id);
    // Selects a row and presses the remove segment, as a user would, so the selection afterwards
    // is the pane's own choice.
    const auto removeAt = [&](int row) {
        facets::checkControls(m).lstUserWords.setSelectedRowIndex(row);
        facets::checkControls(m).segAddRemoveUserWords.PressSegment(2);
    };
    // Takes out "bbq". The selection stays at index 1, where "ccq" has moved up, and the current
    // word follows it.
    removeAt(1);
    EXPECT_EQ(shownWords(), QStringList({ "aaq", "ccq", "ddq" }));
    EXPECT_EQ(facets::checkControls(m).lstUserWords.SelectedRowIndex(), 1);
    EXPECT_EQ(facets::partnerSpeller(m).currentUserWord, QStringLiteral("ccq"));
    EXPECT_FALSE(accepted(QStringLiteral("bbq")));
    // Takes out "ddq", the last row. Index 2 no longer exists, so the selection falls back to 1.
    removeAt(2);
    EXPECT_EQ(facets::checkControls(m).lstUserWords.SelectedRowIndex(), 1) << "the new last word";
    removeAt(0);
    EXPECT_EQ(shownWords(), QStringList { "ccq" });
    EXPECT_EQ(facets::checkControls(m).lstUserWords.SelectedRowIndex(), 0);
    // Takes out the only word left. With nothing to select, the index is -1, the current word is
    // empty and the remove segment is disabled.
    removeAt(0);
    EXPECT_TRUE(shownWords().isEmpty());
    EXPECT_EQ(facets::checkControls(m).lstUserWords.SelectedRowIndex(), -1);
    EXPECT_TRUE(facets::partnerSpeller(m).currentUserWord.isEmpty());
    EXPECT_FALSE(facets::checkControls(m).segAddRemoveUserWords.SegmentAt(2).Enabled);
    EXPECT_TRUE(facets::partnerSpeller(m).GetUserWordListWords(id).isEmpty());
}

TEST_F(UserWordListsTest, TheActivationBoxCountsOnlyInColumnZeroAndNotWhileLoading)
{
    frmMain &m = main();
    const QString id = listWith(QStringLiteral("Mine"), { "frindle" });
    const int row = rowOf(id);
    // The box is already off here, but the list stays active until the handler accepts the click.
    facets::checkControls(m).lstUserWordLists.setCellCheckBoxValueAt(row, 0, false);
    facets::launch(m).loading = true;
    // While loading, the program may be filling the boxes itself, so a change is not taken as the
    // user's.
    facets::userWordListsPane(m).lstUserWordLists_CellAction(row, 0);
    EXPECT_TRUE(facets::partnerSpeller(m).IsUserWordListActivated(id));
    facets::launch(m).loading = false;
    // An action in the name column leaves the activation alone even though the box shows off.
    facets::userWordListsPane(m).lstUserWordLists_CellAction(row, 1);
    EXPECT_TRUE(facets::partnerSpeller(m).IsUserWordListActivated(id));
    // With loading over and the right column, the same box state now counts: the list is switched
    // off and its word unlearnt.
    facets::userWordListsPane(m).lstUserWordLists_CellAction(row, 0);
    EXPECT_FALSE(facets::partnerSpeller(m).IsUserWordListActivated(id));
    EXPECT_FALSE(accepted(QStringLiteral("frindle")));
}

TEST_F(UserWordListsTest, TheAddSegmentAsksForAWordOfTheChosenList)
{
    frmMain &m = main();
    const QString id = listWith(QStringLiteral("Mine"), {});
    choose(id);
    facets::checkControls(m).segAddRemoveUserWords.PressSegment(0);
    // Looks for the window without making one, so a null here would mean the segment did not open
    // it.
    frmInput *w = frmInput::existing();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->inputType, LectavoMod::InputTypes::UserWordListWord);
    EXPECT_EQ(w->Title(), QStringLiteral("New Word"));
    w->txtName.setText(QStringLiteral(" yibber "));
    w->btnOK.Press();
    // The blanks around " yibber " are trimmed before the word is stored.
    EXPECT_EQ(facets::partnerSpeller(m).GetUserWordListWords(id), QStringList { "yibber" });
    EXPECT_EQ(shownWords(), QStringList { "yibber" });

    // The list button's add segment makes a new list.
    facets::checkControls(m).segAddRemoveUserWordLists.PressSegment(0);
    // The window is fetched again, not reached through the earlier pointer, since OK was pressed
    // on it in between.
    w = &frmInput::get();
    EXPECT_EQ(w->inputType, LectavoMod::InputTypes::NewUserWordList);
    w->txtName.setText(QStringLiteral("Second"));
    w->btnOK.Press();
    EXPECT_TRUE(facets::partnerSpeller(m).DoesUserWordListExist(QStringLiteral("Second")));
    EXPECT_EQ(facets::checkControls(m).lstUserWordLists.RowCount(), 2);
}

TEST_F(UserWordListsTest, ATextFileImportAddsTheUnknownWordsOnce)
{
    frmMain &m = main();
    const QString target = listWith(QStringLiteral("Target"), { "quabble" });
    // Tab, several blanks and both kinds of line end separate words here. Commas, full stops,
    // brackets and quotes are cut off, and words are put in lower case, so the three forms of
    // "flurbish" become one. "The", "and" and "end" are ordinary English words and drop out, which
    // leaves three new words behind "quabble".
    writeFile(QStringLiteral("words.txt"),
        "The Flurbish, flurbish and FLURBISH.\nquabble\t(snorgle) \"zantip\"   the\r\nend");
    answerOpenDialogWith(QStringLiteral("words.txt"));
    // With a list id the words go into that list; with an empty id, as in the cases below, the
    // import makes a list of its own.
    NeridaMod::ImportWordList(target);
    EXPECT_EQ(dialogFilters, QStringList { "docx txt" });
    EXPECT_EQ(facets::partnerSpeller(m).GetUserWordListWords(target),
        QStringList({ "quabble", "flurbish", "snorgle", "zantip" }))
        << "known words, repeats and the list's own words left out; cut at any white space";
    // Repeats are sorted out before they reach the store, or it would have reported "word already
    // exists".
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(accepted(QStringLiteral("zantip")));
    EXPECT_EQ(facets::checkControls(m).lstUserWordLists.RowCount(), 1) << "no list made";
}

TEST_F(UserWordListsTest, ALineWithBytesThatAreNoTextIsLeftOutAndTheRestImported)
{
    frmMain &m = main();
    const QString target = listWith(QStringLiteral("Target"), {});
    // The file begins with the UTF-8 byte order mark, which must not stick to "glorpish". The byte
    // FF cannot occur in UTF-8, so its whole line is dropped, "wobblet" included. The literal is
    // split after it because the letters "be" would otherwise be read as more hex digits.
    writeFile(QStringLiteral("bytes.txt"),
        "\xEF\xBB\xBF"
        "glorpish\nzib\xFF"
        "ber wobblet\r\nsnarfle\n");
    answerOpenDialogWith(QStringLiteral("bytes.txt"));
    NeridaMod::ImportWordList(target);
    EXPECT_EQ(facets::partnerSpeller(m).GetUserWordListWords(target),
        QStringList({ "glorpish", "snarfle" }));
    // The bad line is reported in one entry with its count, and the import goes on with the lines
    // around it.
    ASSERT_EQ(log().failures().size(), 1) << log().failures().join(u'\n').toStdString();
    EXPECT_TRUE(log().failures()[0].startsWith(QStringLiteral(
        "NeridaMod.ImportWordList Error (1004): 1 lines of “bytes.txt” are not valid ")))
        << log().failures()[0].toStdString();
}

TEST_F(UserWordListsTest, AWordDocumentImportMakesAListNamedAfterIt)
{
    frmMain &m = main();
    // Takes the name the import would choose, so the new list has to be called "Essay [2]".
    listWith(QStringLiteral("Essay"), {});
    // Neighbouring runs join as they stand, so the preserved blank is what separates "Gronkle"
    // from "the". The tab and the line break count as white space; without that, "blimster",
    // "vorp" and "it's" would run together. The upper-case extension must be recognised too.
    writeDocx(QStringLiteral("Essay.DOCX"),
        "<w:p><w:r><w:t>Gronkle</w:t></w:r><w:r><w:t xml:space=\"preserve\"> the</w:t></w:r></w:p>"
        "<w:p><w:r><w:t>blimster</w:t><w:tab/><w:t>vorp</w:t><w:br/><w:t>it's</w:t></w:r></w:p>");
    answerOpenDialogWith(QStringLiteral("Essay.DOCX"));
    NeridaMod::ImportWordList(QString());
    ASSERT_TRUE(facets::partnerSpeller(m).DoesUserWordListExist(QStringLiteral("Essay [2]")));
    // The import leaves its new list as the current one, which is how the case learns its id and
    // why the pane shows its words.
    const QString id = facets::partnerSpeller(m).currentUserWordListID;
    EXPECT_EQ(facets::partnerSpeller(m).GetUserWordListWords(id),
        QStringList({ "gronkle", "blimster", "vorp" }));
    EXPECT_EQ(shownWords(), QStringList({ "gronkle", "blimster", "vorp" }));
    EXPECT_TRUE(log().failures().isEmpty()) << log().failures().join(u'\n').toStdString();
}

TEST_F(UserWordListsTest, AFileThatCannotBeReadLeavesNoList)
{
    frmMain &m = main();
    // Has the right extension but is no zip archive, so reading fails. No list named after the
    // file may be left behind.
    writeFile(QStringLiteral("Broken.docx"), "no archive at all");
    answerOpenDialogWith(QStringLiteral("Broken.docx"));
    NeridaMod::ImportWordList(QString());
    EXPECT_FALSE(facets::partnerSpeller(m).DoesUserWordListExist(QStringLiteral("Broken")));
    ASSERT_EQ(log().failures().size(), 1);
    EXPECT_TRUE(log().failures()[0].startsWith(QStringLiteral("NeridaMod.ImportWordList Error (")));

    // Cancelled: nothing.
    answerOpenDialogWith(QString());
    NeridaMod::ImportWordList(QString());
    EXPECT_EQ(facets::checkControls(m).lstUserWordLists.RowCount(), 0);
    EXPECT_EQ(log().failures().size(), 1);
}

TEST_F(UserWordListsTest, ShowingTheUserWordsPageShowsTheProfilesLists)
{
    frmMain &m = main();
    listWith(QStringLiteral("Colours"), { "vermilion" });
    GlobalMod::state().appLanguage = QStringLiteral("sv");
    listWith(QStringLiteral("Färger"), {});
    listWith(QStringLiteral("Former"), {});
    GlobalMod::state().appLanguage = QStringLiteral("en-GB");
    // Changing the profile does not redraw the pane. The two profiles have two lists and one, so
    // the row counts tell which is shown.
    ASSERT_EQ(facets::checkControls(m).lstUserWordLists.RowCount(), 2) << "still the Swedish lists";

    int page = -1;
    // The page is found by its caption rather than by a fixed index, and -1 is left if there is
    // none.
    for (int i = 0; i < facets::checkControls(m).tpCheck.PanelCount(); ++i) {
        if (facets::checkControls(m).tpCheck.CaptionAt(i) == QStringLiteral("User Words"))
            page = i;
    }
    ASSERT_GE(page, 0);
    // Both the settings tab and the page inside it are selected before the refresh, so the
    // user-words page is the one being shown when the pane is filled again.
    facets::windowControls(m).tpSettings.setSelectedPanelIndex(
        int(facets::settingsTabs(m).settingsTabCheckIndex));
    facets::checkControls(m).tpCheck.setSelectedPanelIndex(page);
    facets::spellingLists(m).RefreshCheckTab();
    ASSERT_EQ(facets::checkControls(m).lstUserWordLists.RowCount(), 1);
    EXPECT_EQ(
        facets::checkControls(m).lstUserWordLists.CellTextAt(0, 1), QStringLiteral("Colours"));
}

TEST_F(UserWordListsTest, AWordDocumentIsUnpackedOnlyUpToItsBound)
{
    QByteArray body;
    // One paragraph is 51 bytes, so 2000 of them make about 102,000 bytes. Such repeated text
    // packs very small, so the size of the file on disk says little about what it unpacks to.
    for (int i = 0; i < 2000; ++i)
        body += "<w:p><w:r><w:t>padding words here</w:t></w:r></w:p>";
    writeDocx(QStringLiteral("Big.docx"), body);
    const fw::FolderItem file(path(QStringLiteral("Big.docx")));
    // The default bound leaves room for this document; the same file is then read with a bound of
    // 4096 bytes, which it passes many times over.
    EXPECT_TRUE(NeridaMod::ReadWordDocumentText(file).startsWith(QStringLiteral("padding")));
    try {
        NeridaMod::ReadWordDocumentText(file, 4096);
        ADD_FAILURE() << "read past its bound";
    } catch (const fw::UnsuitableFileError &e) {
        // Going over the bound ends in an exception carrying EFBIG, not in a shortened text that
        // could pass for the whole document.
        EXPECT_EQ(e.number(), EFBIG);
    }
}

}  // namespace
