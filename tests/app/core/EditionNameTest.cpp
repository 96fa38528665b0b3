// The name the program shows for itself is its edition's wherever the user reads it: the window
// title, the application menu and its Quit entry, the tray icon's tool tip and its menu's Quit
// entry, the docking hint and the title of the program's messages.
#include "ShellTestSupport.h"
#include "mainwindow/LayoutWindow.h"
#include "mainwindow/WindowLink.h"
#include "platform/framework/Controls.h"
#include "platform/framework/MessageDialog.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using shelltest::ShellTest;

using EditionNameTest = ShellTest;

TEST_F(EditionNameTest, EveryPlaceShowsTheEditionsName)
{
    fw::StatusItem::setModelTrayForTesting(true);
    struct Case
    {
        LectavoType edition;
        const char *name;
        const char *other;  // a name that must show nowhere
    };
    for (const Case &c : { Case { LectavoType::Main, "Lectavo", "Pomerel" },
             Case { LectavoType::Pomerel, "Pomerel", "Lectavo" } }) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.name);
        const QString other = QString::fromLatin1(c.other);
        start(c.edition);
        launch();

        const QString title = facets::window(main()).Title();
        EXPECT_TRUE(title.startsWith(name)) << title.toStdString();
        EXPECT_FALSE(title.contains(other)) << title.toStdString();
        EXPECT_EQ(menu().ApplicationMenuTitle().toStdString(), c.name);
        EXPECT_EQ(menu().QuitText().toStdString(), "Quit " + std::string(c.name));

        app->CreateStatusItem(false);
        ASSERT_TRUE(app->mainStatusItem && app->mainStatusItem->isCreated());
        EXPECT_EQ(app->mainStatusItem->ToolTip().toStdString(), c.name);
        const fw::DesktopMenuItem *statusMenu = app->mainStatusItem->Menu();
        ASSERT_NE(statusMenu, nullptr);
        bool quitFound = false;
        for (int i = 0; i < statusMenu->Count(); ++i) {
            const QString text = statusMenu->MenuAt(i).Text();
            EXPECT_FALSE(text.contains(other)) << text.toStdString();
            quitFound = quitFound || text == "Quit " + name;
        }
        EXPECT_TRUE(quitFound) << "no Quit entry with the edition's name in the tray menu";

        app->ShowPopover();
        ASSERT_NE(app->dockingPopover, nullptr);
        auto *hintTitle
            = dynamic_cast<fw::DesktopLabel *>(app->dockingPopover->ControlByName("lblTitle"));
        ASSERT_NE(hintTitle, nullptr);
        EXPECT_EQ(hintTitle->Text().toStdString(), std::string(c.name) + " is docked here");

        // A message names no title of its own ("There is no text selected").
        QString messageTitle;
        fw::setMessageDialogResponder([&](const fw::MessageDialog &d, fw::DesktopWindow *) {
            messageTitle = d.Title;
            return fw::MessageDialog::Buttons::Action;
        });
        fw::MessageBox(QStringLiteral("A message"));
        fw::setMessageDialogResponder(nullptr);
        EXPECT_EQ(messageTitle.toStdString(), c.name);

        app.reset();
        GlobalMod::resetState();
    }
}

// The Swedish-market edition comes as a Swedish and an English program, told apart by the
// program's title; the code of the running application (which decides, among others, whether
// the voice pop-up offers to download system voices) follows the edition and that variant.
TEST_F(EditionNameTest, TheOpeningTakesTheVariantFromTheTitleAndTheApplicationsCode)
{
    struct Case
    {
        LectavoType edition;
        const char *title;
        PomerelType variant;
        int code;
    };
    for (const Case &c : { Case { LectavoType::Main, "Lectavo", PomerelType::Swedish, 0 },
             Case { LectavoType::SE, "Lectavo SE", PomerelType::Swedish, 1 },
             Case { LectavoType::Nerida, "Nerida", PomerelType::Swedish, 8 },
             Case { LectavoType::Pomerel, "Pomerel svenska", PomerelType::Swedish, 2 },
             Case { LectavoType::Pomerel, "Pomerel Engelska", PomerelType::English, 3 } }) {
        SCOPED_TRACE(c.title);
        GlobalMod::state().appTitle = QString::fromLatin1(c.title);
        GlobalMod::state().currentVantraAppName = -1;
        start(c.edition);
        EXPECT_EQ(app->currentPomerelTarget, c.variant);
        EXPECT_EQ(GlobalMod::state().currentVantraAppName, c.code);
        app.reset();
        GlobalMod::resetState();
    }
}

}  // namespace
