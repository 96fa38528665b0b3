// The Extras editor on the running main window: its rows from the stored lists, adding,
// removing, renaming, reordering and ticking, the storing on close and the menus rebuilt, and
// the web address dialog; offscreen pictures of both.
#include "app/core/ServicesTestSupport.h"
#include "core/AppTexts.h"
#include "extras/ExtrasLaunch.h"
#include "extras/frmExtras.h"
#include "extras/frmExtrasWebsite.h"
#include "mainwindow/SettingsLoadingFacet.h"
#include "mainwindow/WindowLink.h"
#include "platform/framework/Appearance.h"
#include "platform/framework/Menu.h"
#include "platform/framework/MessageDialog.h"
#include "platform/framework/OpenFileDialog.h"
#include "platform/framework/WindowInstance.h"
#include "platform/macos/NSUserDefaultsMBS.h"
#include "support/Screenshots.h"

#include <QAbstractScrollArea>
#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QTimer>

namespace {

using CellTypes = fw::DesktopListBox::CellTypes;

// Runs the editor on a started application with two real desktop entries, tool and notes, in a
// folder of the case's own. The editor and the web address dialog are each reached through
// WindowInstance, so a case and the code under test work on the same window. The stored lists live
// in the settings facet of the main window: cases fill them before open(), and read them and the
// preferences again after Close().
class ExtrasEditorTest : public servicestest::ServicesTest
{
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        // The process id in the name keeps test processes that run at the same time apart. The
        // folder is removed before it is made, because an earlier run that ended early may have
        // left files under the same id.
        root = QDir::temp().filePath(
            QStringLiteral("extras-editor-%1").arg(QCoreApplication::applicationPid()));
        QDir(root).removeRecursively();
        QDir().mkpath(root);
        tool = entryFile(QStringLiteral("tool.desktop"), "Tool");
        notes = entryFile(QStringLiteral("notes.desktop"), "Notes");
        App::Options options;
        options.edition = LectavoType::Main;
        startApp(options);
        // As the launch makes them.
        GlobalMod::QueryRowColours();
        // Closing the editor stores through this object, and the cases read the same object back
        // to see what was written.
        facets::settingsLoading(facets::mainWindow()).userPrefs
            = macos::NSUserDefaultsMBS::standardUserDefaults();
        // With consent and a network the opening of the editor leaves an ExtrasEditorLaunched
        // event in events, which some cases look for or count.
        GlobalMod::state().canUseGA = true;
        setOnline(true);
    }
    void TearDown() override
    {
        // The windows go first, while the application they belong to still stands; the base class
        // is torn down last. The responders and the dark mode override outlive a case unless they
        // are cleared, and several responders capture locals of their case by reference, so one
        // left in place would write to variables that are gone.
        fw::WindowInstance<frmExtrasWebsite>::reset();
        fw::WindowInstance<frmExtras>::reset();
        fw::setOpenFileDialogResponder(nullptr);
        fw::setDarkModeOverride(std::nullopt);
        fw::setMessageDialogResponder(nullptr);
        QDir(root).removeRecursively();
        ServicesTest::TearDown();
    }
    // Writes a desktop entry whose Name is title and returns its full path. That path serves as
    // the url of a stored entry and is what the cases expect as the tag of its row, while the
    // title shows up as the text of a row added from the file.
    QString entryFile(const QString &name, const QByteArray &title)
    {
        const QString path = root + QLatin1Char('/') + name;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Desktop Entry]\nType=Application\nName=" + title + "\nExec=true\n");
        return path;
    }
    // Builds a stored entry in the form the settings keep: a map with url and title. The start and
    // quit lists hold bare urls instead.
    static QVariant entry(const QString &url, const QString &title)
    {
        return QVariantMap { { QStringLiteral("url"), url }, { QStringLiteral("title"), title } };
    }
    // A drag entering the list and dropped on it, as the desktop delivers them.
    static bool drop(frmExtras &editor, QMimeData *data)
    {
        // A scroll area takes drags on its viewport, so the events must go there: to the viewport
        // of the widget itself if it is one, else to that of a scroll area inside it. With
        // neither, the widget gets them directly.
        QWidget *target = editor.lstExtras.widget();
        if (auto *area = qobject_cast<QAbstractScrollArea *>(target))
            target = area->viewport();
        else if (auto *inner = target->findChild<QAbstractScrollArea *>())
            target = inner->viewport();
        const QPoint p(10, 10);
        QDragEnterEvent enter(p, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &enter);
        // Qt delivers no drop to a widget that refused the drag on entering, so the helper stops
        // here as well. The result is therefore true only if both the entering and the drop were
        // accepted.
        if (!enter.isAccepted())
            return false;
        QDropEvent dropped(QPointF(p), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &dropped);
        return dropped.isAccepted();
    }
    frmExtras &open()
    {
        // The rows are built from the stored lists when an editor opens, so a case must fill the
        // lists before this call. While an editor is open, the same one comes back; after Close()
        // a new one is made.
        frmExtras &editor = fw::WindowInstance<frmExtras>::get();
        editor.Show();
        return editor;
    }

    QString root;
    QString tool;
    QString notes;
};

TEST_F(ExtrasEditorTest, TheRowsComeFromTheStoredListsWithoutDuplicatesOrMissingApplications)
{
    frmMain &m = facets::mainWindow();
    // Five entries give three rows. The path in capitals repeats the first entry once letter case
    // is ignored, and gone.desktop was never written, so rows 0, 1 and 2 are the tool, the web
    // site and the notes.
    facets::settingsLoading(m).extrasFiles = { entry(tool, QStringLiteral("Tool")),
        entry(QStringLiteral("https://example.org"), QStringLiteral("Example")),
        entry(tool.toUpper(), QStringLiteral("Tool again")),
        entry(root + QStringLiteral("/gone.desktop"), QStringLiteral("Gone")),
        entry(notes, QStringLiteral("Notes")) };
    // Column 1 holds the start ticks and column 2 the quit ticks. The site is put in the quit list
    // on purpose, to show that even then its row gets no box.
    facets::settingsLoading(m).extrasFilesOnStartup = { QVariant(tool.toUpper()) };
    facets::settingsLoading(m).extrasFilesOnQuit
        = { QVariant(notes), QVariant(QStringLiteral("https://example.org")) };
    frmExtras &editor = open();
    ASSERT_EQ(editor.lstExtras.RowCount(), 3);
    EXPECT_EQ(editor.lstExtras.CellTextAt(0, 0), QStringLiteral("Tool"));
    EXPECT_EQ(editor.lstExtras.RowTagAt(1).toString(), QStringLiteral("https://example.org"));
    EXPECT_EQ(editor.lstExtras.RowTagAt(2).toString(), notes);
    EXPECT_TRUE(editor.lstExtras.CellCheckBoxValueAt(0, 1)) << "start list in other case";
    EXPECT_FALSE(editor.lstExtras.CellCheckBoxValueAt(0, 2));
    EXPECT_TRUE(editor.lstExtras.CellCheckBoxValueAt(2, 2));
    EXPECT_NE(editor.lstExtras.CellTypeAt(1, 1), CellTypes::CheckBox) << "a web site has no boxes";
    EXPECT_NE(editor.lstExtras.CellTypeAt(1, 2), CellTypes::CheckBox);
    EXPECT_EQ(editor.lstExtras.CellTypeAt(0, 0), CellTypes::TextField);
    for (int column : { 1, 2 })
        EXPECT_EQ(
            editor.lstExtras.CellAlignmentAt(0, column), fw::DesktopListBox::Alignments::Center)
            << "the boxes sit in the middle of their columns";
    EXPECT_FALSE(editor.lstExtras.RowImageAt(1).isNull());
    EXPECT_FALSE(editor.segAddRemoveExtras.SegmentAt(1).Enabled) << "no row selected";
    // Segment 1 removes the selected row, so it has to follow the selection: disabled on opening,
    // enabled as soon as a row is chosen.
    editor.lstExtras.setSelectedRowIndex(0);
    EXPECT_TRUE(editor.segAddRemoveExtras.SegmentAt(1).Enabled);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front().event.name, QStringLiteral("ExtrasEditorLaunched"));
    testsupport::writeScreenshot(editor.widget(), QStringLiteral("extras-editor.png"));
}

TEST_F(ExtrasEditorTest, TheEditorOpensBelowTheMainWindowWithTheIconsOfTheAppearance)
{
    frmMain &m = facets::mainWindow();
    // The editor takes its place from the frame of the main window, so that window has to be on
    // screen before the editor opens.
    if (!facets::window(m).Visible())
        facets::window(m).Show();
    ASSERT_TRUE(facets::window(m).Visible());
    facets::settingsLoading(m).extrasFiles
        = { entry(QStringLiteral("https://example.org"), QStringLiteral("Example")) };
    // Must come before open(), since the icons are picked for the appearance that holds at the
    // opening.
    fw::setDarkModeOverride(true);
    frmExtras &editor = open();
    const fw::Rect frame = facets::window(m).Bounds();
    // The gap is 30 below the frame, and the middles line up across. With a main window at top 100
    // and left 200, 1000 wide and 500 high, an editor 600 wide opens at top 630 and left 200 + 500
    // - 300 = 400.
    EXPECT_EQ(editor.Top(), std::int64_t(frame.Top + frame.Height) + 30);
    EXPECT_EQ(editor.Left(),
        facets::window(m).Left() + facets::window(m).Width() / 2 - editor.Width() / 2);

    // Both pictures are brought to one pixel format first, because images of different formats can
    // compare as unequal although they look the same.
    auto same = [](const fw::Picture &shown, const char *name, bool dark) {
        const QImage expected = fw::Picture::Named(QString::fromLatin1(name), dark).image();
        return shown.image().convertToFormat(QImage::Format_ARGB32)
            == expected.convertToFormat(QImage::Format_ARGB32);
    };
    const char *icons[] = { "plus", "minus", "add_website" };
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(same(editor.segAddRemoveExtras.SegmentAt(i).Icon, icons[i], true)) << icons[i];
    EXPECT_TRUE(same(editor.lstExtras.RowImageAt(0), "website", true));
    // A change of appearance while the editor is open changes neither.
    fw::setDarkModeOverride(false);
    EXPECT_TRUE(same(editor.segAddRemoveExtras.SegmentAt(0).Icon, "plus", true));
    EXPECT_TRUE(same(editor.lstExtras.RowImageAt(0), "website", true));
    EXPECT_FALSE(same(editor.lstExtras.RowImageAt(0), "website", false))
        << "the two pictures differ, so the comparison tells them apart";
}

TEST_F(ExtrasEditorTest, TheEditCommandsBringTheOpenEditorForwardWithItsRowsIntact)
{
    frmMain &m = facets::mainWindow();
    fw::DesktopMenuItem *menu = facets::window(m).MenuBar()->Child(QStringLiteral("mnuExtras"));
    fw::DesktopMenuItem *popup
        = facets::window(m).MenuBar()->Child(QStringLiteral("mnuPopupExtras"));
    ASSERT_TRUE(menu && popup);
    // The edit command is the last item of both menus, after the entries, so it is found by the
    // count and not by a fixed index. The names are checked before the items are used.
    fw::DesktopMenuItem &edit = menu->MenuAt(menu->Count() - 1);
    fw::DesktopMenuItem &popupEdit = popup->MenuAt(popup->Count() - 1);
    ASSERT_EQ(edit.Name(), QStringLiteral("mnuEditExtras"));
    ASSERT_EQ(popupEdit.Name(), QStringLiteral("mnuPopupExtrasEdit"));
    // The toolbar pops the hidden pop-up menu up; here it is chosen from directly.
    menu->setVisible(true);
    popup->setVisible(true);

    ASSERT_TRUE(fw::dispatchMenuChoice(edit));
    // existing() makes no window and gives null when there is none, so it shows whether the
    // command itself opened the editor. get() would hide a command that did nothing.
    frmExtras *editor = fw::WindowInstance<frmExtras>::existing();
    ASSERT_TRUE(editor);
    EXPECT_TRUE(editor->Visible());
    // This row is in the open editor but not yet in the stored list. An editor built anew by one
    // of the next two commands would have no rows, so the count of 1 below proves that the old one
    // was kept.
    editor->AddWebsite(QStringLiteral("https://a.example"), QStringLiteral("A"));
    ASSERT_TRUE(fw::dispatchMenuChoice(popupEdit));
    ASSERT_TRUE(fw::dispatchMenuChoice(edit));
    EXPECT_EQ(fw::WindowInstance<frmExtras>::existing(), editor) << "the same editor";
    EXPECT_EQ(editor->lstExtras.RowCount(), 1) << "its unsaved row is still there";
    // Counted by name, since other usage events may have been recorded too. Three commands were
    // chosen, but just the first one opened an editor.
    const auto launched = std::count_if(events.begin(), events.end(), [](const auto &e) {
        return e.event.name == QLatin1String("ExtrasEditorLaunched");
    });
    EXPECT_EQ(launched, 1) << "the opening ran once";

    // Closed, the next command builds a new editor from the stored list.
    editor->Close();
    ASSERT_TRUE(fw::dispatchMenuChoice(popupEdit));
    frmExtras *again = fw::WindowInstance<frmExtras>::existing();
    ASSERT_TRUE(again);
    // The row added by hand was stored by the closing, which is why the new editor can show it.
    ASSERT_EQ(again->lstExtras.RowCount(), 1);
    EXPECT_EQ(again->lstExtras.RowTagAt(0).toString(), QStringLiteral("https://a.example"));
}

TEST_F(ExtrasEditorTest, ClosingStoresTheRowsAndKeepsMissingApplicationsWithTheirTicks)
{
    frmMain &m = facets::mainWindow();
    const QString gone = root + QStringLiteral("/gone.desktop");
    // One expected list serves both the start and the quit list, because each case gives the two
    // the same contents.
    struct Case
    {
        const char *name;
        std::vector<QVariant> files;
        std::vector<QVariant> onStartup;
        std::vector<QVariant> onQuit;
        QStringList storedUrls;
        QStringList storedStartAndQuit;
    };
    const Case cases[] = {
        { "empty", {}, {}, {}, {}, {} },
        // The missing application gets no row, yet it is stored back with its ticks: the user
        // could neither remove nor untick it. A site has no ticks.
        { "a missing application and a site in the start and quit lists",
            { entry(gone, QStringLiteral("Gone")),
                entry(QStringLiteral("https://example.org"), QStringLiteral("Example")) },
            { QVariant(gone), QVariant(QStringLiteral("https://example.org")) },
            { QVariant(gone), QVariant(QStringLiteral("https://example.org")) },
            { gone, QStringLiteral("https://example.org") }, { gone } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The three lists are set anew in every round, as the closing in the round before has
        // rewritten them. The editor is closed within the round too, so that open() builds a new
        // one from these values.
        facets::settingsLoading(m).extrasFiles = c.files;
        facets::settingsLoading(m).extrasFilesOnStartup = c.onStartup;
        facets::settingsLoading(m).extrasFilesOnQuit = c.onQuit;
        frmExtras &editor = open();
        EXPECT_FALSE(editor.segAddRemoveExtras.SegmentAt(1).Enabled);
        editor.Close();
        // Read from the preferences, not from the lists in memory: the missing application is
        // expected here although it had no row.
        const auto stored
            = facets::settingsLoading(m).userPrefs->arrayForKey(QStringLiteral("ExtrasFiles"));
        ASSERT_TRUE(stored);
        QStringList urls;
        for (const QVariant &v : *stored)
            urls << v.toMap().value(QStringLiteral("url")).toString();
        EXPECT_EQ(urls, c.storedUrls);
        // Stored as lists, also when empty, not left out.
        EXPECT_EQ(facets::settingsLoading(m).userPrefs->stringArrayForKey(
                      QStringLiteral("ExtrasFilesOnStartup")),
            c.storedStartAndQuit);
        EXPECT_EQ(facets::settingsLoading(m).userPrefs->stringArrayForKey(
                      QStringLiteral("ExtrasFilesOnQuit")),
            c.storedStartAndQuit);
        // The lists in memory lose the site as well. In the second case two urls go in and one,
        // that of the missing application, remains.
        EXPECT_EQ(facets::settingsLoading(m).extrasFilesOnStartup.size(),
            std::size_t(c.storedStartAndQuit.size()));
        EXPECT_EQ(facets::settingsLoading(m).extrasFilesOnQuit.size(),
            std::size_t(c.storedStartAndQuit.size()));
        fw::DesktopMenuItem *menu = facets::window(m).MenuBar()->Child(QStringLiteral("mnuExtras"));
        ASSERT_TRUE(menu);
        // For the empty case this comes to 1, the edit command alone.
        EXPECT_EQ(menu->Count(), 1 + facets::settingsLoading(m).extrasFiles.size())
            << "the shown entries and Edit...";
        EXPECT_EQ(menu->MenuAt(menu->Count() - 1).Name(), QStringLiteral("mnuEditExtras"));
    }
}

TEST_F(ExtrasEditorTest, EditsAreStoredOnCloseAndTheMenusRebuilt)
{
    frmMain &m = facets::mainWindow();
    facets::settingsLoading(m).extrasFiles = { entry(tool, QStringLiteral("Tool")),
        entry(QStringLiteral("https://example.org"), QStringLiteral("Example")) };
    frmExtras &editor = open();
    // Add by the open dialog, which offers desktop entries and any file; the same path again
    // adds nothing.
    std::vector<fw::OpenFileDialog> asked;
    // Stands in for the open dialog: it keeps a copy of what was asked and answers with the notes
    // file at once, so nothing waits for a user.
    fw::setOpenFileDialogResponder([&](const fw::OpenFileDialog &d) {
        asked.push_back(d);
        return fw::FolderItem(notes);
    });
    // Segment 0 adds a file, 1 removes the selected row and 2 opens the web address dialog. Both
    // presses ask for a file, hence two dialogs in asked, but the second answer is a path that
    // already has a row: 2 stored rows and 1 new one make 3.
    editor.segAddRemoveExtras_Pressed(0);
    editor.segAddRemoveExtras_Pressed(0);
    ASSERT_EQ(editor.lstExtras.RowCount(), 3);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].Filter, QStringLiteral("desktop"));
    EXPECT_TRUE(asked[0].AllowAnyFile) << "programs have no extension";
    EXPECT_EQ(editor.lstExtras.CellTextAt(2, 0), QStringLiteral("Notes")) << "its Name";
    EXPECT_FALSE(editor.lstExtras.CellCheckBoxValueAt(2, 1));
    // A cancelled dialog adds nothing.
    fw::setOpenFileDialogResponder([](const fw::OpenFileDialog &) {
        return fw::FolderItem();
    });
    editor.segAddRemoveExtras_Pressed(0);
    EXPECT_EQ(editor.lstExtras.RowCount(), 3);

    // Rename, tick, reorder.
    editor.lstExtras.setCellTextAt(2, 0, QStringLiteral("My notes"));
    editor.lstExtras.setCellCheckBoxValueAt(2, 2, true);
    editor.lstExtras.setCellCheckBoxStateAt(
        0, 1, fw::DesktopListBox::CheckBoxStates::Indeterminate);
    // The order tool, site, notes becomes notes, tool, site. The ticks must move with their rows:
    // the quit tick set at row 2 belongs to the notes at row 0 from here on, and the mixed start
    // box of the tool is now at row 1.
    editor.lstExtras.dragRow(2, 0);
    ASSERT_EQ(editor.lstExtras.RowTagAt(0).toString(), notes);

    // Remove the web site (now the last row): the new last row is selected.
    editor.lstExtras.setSelectedRowIndex(2);
    editor.segAddRemoveExtras_Pressed(1);
    ASSERT_EQ(editor.lstExtras.RowCount(), 2);
    // Row 2 was removed and rows 0 and 1 remain, so the selection has to move up to 1 to stay
    // inside the list.
    EXPECT_EQ(editor.lstExtras.SelectedRowIndex(), 1);
    EXPECT_EQ(facets::settingsLoading(m).extrasFiles.size(), 2u)
        << "nothing is stored while the editor is open";

    editor.Close();
    // The size was 2 before the closing as well, with other contents: tool and site then, notes
    // and tool now. The checks on title and url are what show that the edits arrived.
    ASSERT_EQ(facets::settingsLoading(m).extrasFiles.size(), 2u);
    EXPECT_EQ(
        facets::settingsLoading(m).extrasFiles[0].toMap().value(QStringLiteral("title")).toString(),
        QStringLiteral("My notes"));
    EXPECT_EQ(
        facets::settingsLoading(m).extrasFiles[1].toMap().value(QStringLiteral("url")).toString(),
        tool);
    EXPECT_EQ(
        facets::settingsLoading(m).extrasFilesOnQuit, (std::vector<QVariant> { QVariant(notes) }));
    EXPECT_TRUE(facets::settingsLoading(m).extrasFilesOnStartup.empty())
        << "a mixed box counts as not ticked";
    // The same result is looked up in the preferences, since the closing has to update both them
    // and the lists in memory.
    const auto stored
        = facets::settingsLoading(m).userPrefs->arrayForKey(QStringLiteral("ExtrasFiles"));
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->size(), 2);
    EXPECT_EQ(stored->at(0).toMap().value(QStringLiteral("url")).toString(), notes);
    EXPECT_EQ(facets::settingsLoading(m).userPrefs->stringArrayForKey(
                  QStringLiteral("ExtrasFilesOnQuit")),
        QStringList { notes });
    fw::DesktopMenuItem *menu = facets::window(m).MenuBar()->Child(QStringLiteral("mnuExtras"));
    ASSERT_TRUE(menu);
    // Two entries and the edit command. The first item shows the new title, so the menu was
    // rebuilt in the new order.
    ASSERT_EQ(menu->Count(), 3);
    EXPECT_EQ(menu->MenuAt(0).Text(), QStringLiteral("My notes"));
}

TEST_F(ExtrasEditorTest, AnEntryWhoseAddressNamesNoFileGetsNoRowAndIsStoredBack)
{
    frmMain &m = facets::mainWindow();
    // Such an address once ended the opening there, and the closing then stored less.
    const QVariant bad = entry(QStringLiteral("relative/path"), QStringLiteral("Bad"));
    facets::settingsLoading(m).extrasFiles
        = { entry(tool, QStringLiteral("Tool")), bad, entry(notes, QStringLiteral("Notes")) };
    // The notes are the third entry but the second row. The tick has to be matched by path, as a
    // match by position would put it in the wrong place.
    facets::settingsLoading(m).extrasFilesOnQuit = { QVariant(notes) };
    frmExtras &editor = open();
    ASSERT_EQ(editor.lstExtras.RowCount(), 2);
    EXPECT_EQ(editor.lstExtras.RowTagAt(1).toString(), notes);
    EXPECT_TRUE(editor.lstExtras.CellCheckBoxValueAt(1, 2));
    // The entry is passed over as an ordinary case, not by way of an error that is caught and
    // logged. The logged failures are printed if there are some.
    EXPECT_TRUE(log().failures().isEmpty()) << log().failures().join(u'\n').toStdString();
    editor.Close();
    // Two in memory but three in the preferences: the list in memory holds the entries that had
    // rows, while the stored list also keeps the one without.
    EXPECT_EQ(facets::settingsLoading(m).extrasFiles.size(), 2u);
    EXPECT_EQ(
        facets::settingsLoading(m).extrasFilesOnQuit, (std::vector<QVariant> { QVariant(notes) }));
    const auto stored
        = facets::settingsLoading(m).userPrefs->arrayForKey(QStringLiteral("ExtrasFiles"));
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->size(), 3);
    EXPECT_EQ(stored->at(1), bad) << "kept at its place";
}

TEST_F(ExtrasEditorTest, TheWebAddressDialogAddsTheAddressOrShowsItIsInvalid)
{
    frmExtras &editor = open();
    frmExtrasWebsite &dialog = fw::WindowInstance<frmExtrasWebsite>::get();
    // The dialog is shown directly here, without the segment of the editor, so the case sets the
    // width itself.
    dialog.setWidth(editor.Width());
    dialog.Show();
    testsupport::writeScreenshot(dialog.widget(), QStringLiteral("extras-web-address.png"));
    EXPECT_EQ(dialog.lblWebsite.Text(), AppTexts::strWebAddress());

    QStringList shown;
    // Answers the message at once with its action button and notes the text, so the cases can tell
    // which message came up and how often.
    fw::setMessageDialogResponder([&](const fw::MessageDialog &d, fw::DesktopWindow *) {
        shown << d.Message;
        return fw::MessageDialog::Buttons::Action;
    });
    // A well-formed address is not enough: one with the file scheme is refused.
    dialog.txtWeblink.setText(QStringLiteral("file:///etc/passwd"));
    dialog.btnOK_Pressed();
    EXPECT_EQ(shown, QStringList { AppTexts::strErrorInvalidURL() });
    // The refused text stays in the field, fully selected, so that typing replaces it.
    EXPECT_EQ(dialog.txtWeblink.SelectedText(), QStringLiteral("file:///etc/passwd"));
    EXPECT_TRUE(dialog.Visible()) << "open for a correction";
    EXPECT_EQ(editor.lstExtras.RowCount(), 0);

    // Offline, an address away gets itself as its title.
    dialog.txtWeblink.setText(QStringLiteral("www.example.org"));
    dialog.btnOK_Pressed();
    ASSERT_EQ(editor.lstExtras.RowCount(), 1);
    // The address is stored as typed, with no scheme put in front.
    EXPECT_EQ(editor.lstExtras.RowTagAt(0).toString(), QStringLiteral("www.example.org"));
    EXPECT_EQ(editor.lstExtras.CellTextAt(0, 0), QStringLiteral("www.example.org"));

    // A pasted address with blanks around it is kept without them, so it stays a web site.
    frmExtrasWebsite &again = fw::WindowInstance<frmExtrasWebsite>::get();
    again.Show();
    again.txtWeblink.setText(QStringLiteral("  https://example.net/\t"));
    again.btnOK_Pressed();
    ASSERT_EQ(editor.lstExtras.RowCount(), 2);
    EXPECT_EQ(editor.lstExtras.RowTagAt(1).toString(), QStringLiteral("https://example.net/"));
    // Blanks alone are no address: the message, and the dialog stays.
    shown.clear();
    frmExtrasWebsite &blank = fw::WindowInstance<frmExtrasWebsite>::get();
    blank.Show();
    // Blanks are not treated like an empty field. An empty field closes the dialog without a word,
    // while three blanks bring up the message.
    blank.txtWeblink.setText(QStringLiteral("   "));
    blank.btnOK_Pressed();
    EXPECT_EQ(shown, QStringList { AppTexts::strErrorInvalidURL() });
    EXPECT_EQ(editor.lstExtras.RowCount(), 2);
}

TEST_F(ExtrasEditorTest, TheWebSiteSegmentShowsTheDialogAtTheEditorsWidthAndItAddsTheRow)
{
    frmExtras &editor = open();
    editor.setWidth(700);
    std::int64_t dialogWidth = 0;
    bool answered = false;
    // The dialog runs modally: it is answered from the event loop it runs in.
    QTimer::singleShot(0, [&] {
        // This timer is set before the segment is pressed, because the press returns only when the
        // dialog has closed. existing() is used so that the timer cannot create a dialog by itself
        // and make the case pass.
        frmExtrasWebsite *dialog = fw::WindowInstance<frmExtrasWebsite>::existing();
        if (!dialog)
            return;
        answered = true;
        dialogWidth = dialog->Width();
        dialog->txtWeblink.setText(QStringLiteral("www.example.org"));
        dialog->btnOK_Pressed();
    });
    // Should the dialog not have opened, nothing is left waiting.
    QTimer::singleShot(5000, [] {
        if (frmExtrasWebsite *dialog = fw::WindowInstance<frmExtrasWebsite>::existing())
            dialog->btnCancel_Pressed();
    });
    editor.segAddRemoveExtras_Pressed(2);
    // Checked first: if the dialog never came up, dialogWidth would still be 0 and the checks
    // below would say nothing useful.
    ASSERT_TRUE(answered);
    EXPECT_EQ(dialogWidth, 700);
    EXPECT_EQ(fw::WindowInstance<frmExtrasWebsite>::existing(), nullptr) << "closed after OK";
    ASSERT_EQ(editor.lstExtras.RowCount(), 1);
    EXPECT_EQ(editor.lstExtras.RowTagAt(0).toString(), QStringLiteral("www.example.org"));
}

TEST_F(ExtrasEditorTest, AnEmptyAddressOrCancelClosesTheDialogAndAddsNothing)
{
    frmExtras &editor = open();
    QStringList shown;
    fw::setMessageDialogResponder([&](const fw::MessageDialog &d, fw::DesktopWindow *) {
        shown << d.Message;
        return fw::MessageDialog::Buttons::Action;
    });
    frmExtrasWebsite &empty = fw::WindowInstance<frmExtrasWebsite>::get();
    empty.Show();
    // The field was left empty, so OK acts like Cancel: the dialog closes, no row is added and no
    // message is shown.
    empty.btnOK_Pressed();
    EXPECT_EQ(fw::WindowInstance<frmExtrasWebsite>::existing(), nullptr);

    frmExtrasWebsite &cancelled = fw::WindowInstance<frmExtrasWebsite>::get();
    cancelled.Show();
    EXPECT_TRUE(cancelled.txtWeblink.Text().isEmpty()) << "a new dialog starts empty";
    // A usable address is typed before cancelling, so the unchanged row count is due to Cancel and
    // not to a lack of input.
    cancelled.txtWeblink.setText(QStringLiteral("www.example.org"));
    cancelled.btnCancel_Pressed();
    EXPECT_EQ(fw::WindowInstance<frmExtrasWebsite>::existing(), nullptr);
    EXPECT_EQ(editor.lstExtras.RowCount(), 0);
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(ExtrasEditorTest, TheAddressFieldPastesOncePerKeyAndCopiesBlackOnWhite)
{
    open();
    fw::setDarkModeOverride(true);
    frmExtrasWebsite &dialog = fw::WindowInstance<frmExtrasWebsite>::get();
    dialog.Show();
    QWidget *field = dialog.txtWeblink.widget();
    EXPECT_EQ(field->palette().color(QPalette::Base), QColor(Qt::white)) << "also when dark";
    EXPECT_EQ(field->palette().color(QPalette::Text), QColor(Qt::black));
    field->setFocus();
    // Sends the three events of a real key press in Qt's order: shortcut override, press, release.
    // A field that pasted on more than one of them would insert the text twice, which the exact
    // comparisons below would show.
    auto press = [&](Qt::KeyboardModifiers modifiers, const QString &text) {
        QKeyEvent override(QEvent::ShortcutOverride, Qt::Key_V, modifiers, text);
        QCoreApplication::sendEvent(field, &override);
        QKeyEvent down(QEvent::KeyPress, Qt::Key_V, modifiers, text);
        QCoreApplication::sendEvent(field, &down);
        QKeyEvent up(QEvent::KeyRelease, Qt::Key_V, modifiers, text);
        QCoreApplication::sendEvent(field, &up);
    };
    QGuiApplication::clipboard()->setText(QStringLiteral("example.org/"));
    // Ctrl with a letter gives a control character as its text: V is the 22nd letter, hence
    // hexadecimal 16. It must not end up in the field next to the pasted text.
    press(Qt::ControlModifier, QStringLiteral("\x16"));
    EXPECT_EQ(dialog.txtWeblink.Text(), QStringLiteral("example.org/"));
    press(Qt::ControlModifier | Qt::ShiftModifier, QStringLiteral("\x16"));
    EXPECT_EQ(dialog.txtWeblink.Text(), QStringLiteral("example.org/example.org/"));
    press(Qt::NoModifier, QStringLiteral("v"));
    EXPECT_EQ(dialog.txtWeblink.Text(), QStringLiteral("example.org/example.org/v"))
        << "without Ctrl the letter is typed";

    dialog.txtWeblink.SelectAll();
    // Emptied first, as the clipboard still holds the text pasted above. What is found afterwards
    // can then come only from the copy.
    QGuiApplication::clipboard()->clear();
    QKeyEvent copy(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier, QStringLiteral("\x03"));
    QCoreApplication::sendEvent(field, &copy);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("example.org/example.org/v"));
}

TEST_F(ExtrasEditorTest, ADroppedApplicationOrWebAddressIsAppendedAndOtherDropsIgnored)
{
    frmMain &m = facets::mainWindow();
    facets::settingsLoading(m).extrasFiles = { entry(tool, QStringLiteral("Tool")) };
    frmExtras &editor = open();
    QStringList shown;
    fw::setMessageDialogResponder([&](const fw::MessageDialog &d, fw::DesktopWindow *) {
        shown << d.Message;
        return fw::MessageDialog::Buttons::Action;
    });
    // The data carries a web address as text beside the file, so these drops also show that the
    // file wins over the text. The caller owns the data, and drop() merely borrows it for the
    // length of the call.
    auto files = [](const QString &path) {
        auto *data = new QMimeData;
        data->setUrls({ QUrl::fromLocalFile(path) });
        data->setText(QStringLiteral("https://ignored.example"));
        return std::unique_ptr<QMimeData>(data);
    };
    auto text = [](const QString &t) {
        auto *data = new QMimeData;
        data->setText(t);
        return std::unique_ptr<QMimeData>(data);
    };
    EXPECT_TRUE(drop(editor, files(notes).get()));
    ASSERT_EQ(editor.lstExtras.RowCount(), 2);
    EXPECT_EQ(editor.lstExtras.CellTextAt(1, 0), QStringLiteral("Notes")) << "its Name";
    EXPECT_TRUE(drop(editor, files(tool).get()));
    EXPECT_EQ(editor.lstExtras.RowCount(), 2) << "already in the list";
    // Another file whose path differs only in letter case counts as the same entry.
    const QString toolInCapitals = entryFile(QStringLiteral("TOOL.desktop"), "Tool");
    EXPECT_TRUE(drop(editor, files(toolInCapitals).get()));
    EXPECT_EQ(editor.lstExtras.RowCount(), 2) << "already in the list, letter case ignored";

    const QString document = root + QStringLiteral("/letter.txt");
    // The file object lives for this statement alone and leaves an empty file behind. The document
    // thus really exists, and its drop is turned down for what it is, not for being missing.
    QFile(document).open(QIODevice::WriteOnly);
    drop(editor, files(document).get());
    EXPECT_EQ(editor.lstExtras.RowCount(), 2) << "a document is no application";

    // Offline, an address away gets itself as its title; other text is ignored.
    EXPECT_TRUE(drop(editor, text(QStringLiteral("WWW.example.org")).get()));
    ASSERT_EQ(editor.lstExtras.RowCount(), 3);
    EXPECT_EQ(editor.lstExtras.RowTagAt(2).toString(), QStringLiteral("WWW.example.org"));
    // Dropped text is not trimmed, unlike text typed in the dialog, so the blank in front keeps
    // this from counting as a web address.
    drop(editor, text(QStringLiteral(" http://leading.space")).get());
    drop(editor, text(QStringLiteral("just words")).get());
    EXPECT_EQ(editor.lstExtras.RowCount(), 3);
    drop(editor, text(QStringLiteral("httpnothing")).get());
    EXPECT_EQ(editor.lstExtras.RowCount(), 3);
    // The messages are gathered over the whole case, so exactly one drop led to this one. The
    // duplicates and the remaining ignored drops passed in silence.
    EXPECT_EQ(shown, QStringList { AppTexts::strErrorInvalidURL() });
}

TEST_F(ExtrasEditorTest, ADroppedFileIsLoggedWithItsTypeInABuildThatIsNotFinal)
{
    App::shared().StageCode = 0;  // a development build keeps every log line
    frmExtras &editor = open();
    auto files = [](const QString &path) {
        auto data = std::make_unique<QMimeData>();
        data->setUrls({ QUrl::fromLocalFile(path) });
        return data;
    };
    const QString document = root + QStringLiteral("/letter.txt");
    {
        // The block closes the file, which writes its text out before the drop looks at it.
        QFile f(document);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Dear reader\n");
    }
    EXPECT_TRUE(drop(editor, files(notes).get()));
    drop(editor, files(document).get());
    // Taken after both drops. The refused document is expected in the log just like the accepted
    // entry, so the logging must not depend on a row being added.
    const QStringList lines = log().lines();
    EXPECT_TRUE(lines.contains(QStringLiteral("dragFile = ") + notes))
        << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("dragFile.Type = application/x-desktop")));
    EXPECT_TRUE(lines.contains(QStringLiteral("dragFile = ") + document));
    EXPECT_TRUE(lines.contains(QStringLiteral("dragFile.Type = text/plain")));
    EXPECT_EQ(editor.lstExtras.RowCount(), 1) << "only the desktop entry is added";
}

}  // namespace
