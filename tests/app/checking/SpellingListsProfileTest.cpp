// The Check panel's lists after a profile switch, as the settings' profile switch runs the
// loading: each list shows the new profile's database, and an edit goes to that database.
#include "app/checking/SpellingTestSupport.h"
#include "app/mainwindow/SettingsLoadingFixture.h"
#include "checking/SpellingListsFacet.h"
#include "core/LaunchFacet.h"
#include "mainwindow/LayoutCheck.h"
#include "mainwindow/LayoutWindow.h"
#include "mainwindow/SettingsTabsFacet.h"
#include "mainwindow/SettingsWindowFacet.h"
#include "mainwindow/WindowLink.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

class SpellingListsProfileTest : public loadtest::SettingsLoadingTest
{
protected:
    void SetUp() override
    {
        SettingsLoadingTest::SetUp();
        facets::settingsTabs(main()).LoadSettingsTabs();
        for (const auto &[code, pair, homophone] :
            { std::tuple { "en-GB", "('teh', 'the')", "('their', 'there', 'd', 0)" },
                std::tuple {
                    "sv", "('sjukskötska', 'sjuksköterska')", "('vad', 'vart', 'd', 0)" } }) {
            spellingtest::makeDatabase(profile(QStringLiteral("Spellings.db"), QLatin1String(code)),
                QByteArray("; INSERT INTO tbl_Spelling (error, correction) VALUES ") + pair
                    + "; INSERT INTO tbl_HPhones (key, related, description, ignore) VALUES "
                    + homophone);
        }
        load();
        facets::launch(main()).loading = false;
        facets::window(main()).Show();
        facets::settingsWindow(main()).ShowHideSettings(true);
    }

    void showPanel(std::int64_t panel)
    {
        facets::windowControls(main()).tpSettings.setSelectedPanelIndex(
            int(facets::settingsTabs(main()).settingsTabCheckIndex));
        facets::checkControls(main()).tpCheck.setSelectedPanelIndex(int(panel));
        QApplication::processEvents();
    }

    static QStringList shown(const fw::DesktopListBox &list, int first, int last)
    {
        QStringList out;
        for (int r = 0; r < list.RowCount(); ++r) {
            QStringList cells;
            for (int c = first; c <= last; ++c)
                cells << list.CellTextAt(r, c);
            out << cells.join(u'|');
        }
        return out;
    }
};

TEST_F(SpellingListsProfileTest, BothListsShowTheNewProfilesDatabaseAfterASwitch)
{
    frmMain &m = main();
    EXPECT_EQ(facets::checkControls(m).lstSpellings.RowCount(), 0)
        << "nothing is read before the list is shown";
    showPanel(facets::spellingLists(m).checkTabSpellingIndex);
    EXPECT_EQ(shown(facets::checkControls(m).lstSpellings, 0, 1), QStringList { "teh|the" });
    showPanel(facets::spellingLists(m).checkTabHomophoneIndex);
    EXPECT_EQ(shown(facets::checkControls(m).lstHomophones, 1, 2), QStringList { "their|there" });

    // With the homophones in front, the switch refills them; the spelling list when shown.
    switchTo(QStringLiteral("sv"));
    EXPECT_EQ(shown(facets::checkControls(m).lstHomophones, 1, 2), QStringList { "vad|vart" });
    EXPECT_EQ(facets::checkControls(m).lstSpellings.RowCount(), 0);
    showPanel(facets::spellingLists(m).checkTabSpellingIndex);
    EXPECT_EQ(shown(facets::checkControls(m).lstSpellings, 0, 1),
        QStringList { "sjukskötska|sjuksköterska" });

    // An edit after the switch goes to the new profile's database.
    QApplication::processEvents();
    facets::checkControls(m).lstSpellings.EditCellAt(0, 1);
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(facets::checkControls(m).lstSpellings.widget()->isAncestorOf(editor))
        << "the editor is another control's";
    editor->setText(QStringLiteral("Sjuksköterska"));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(editor, &enter);
    QApplication::processEvents();  // the list ends the edit after the key
    EXPECT_EQ(spellingtest::rows(profile(QStringLiteral("Spellings.db"), QStringLiteral("sv")),
                  "SELECT error, correction FROM tbl_Spelling"),
        QStringList { "sjukskötska|Sjuksköterska" });
    EXPECT_EQ(spellingtest::rows(profile(QStringLiteral("Spellings.db")),
                  "SELECT error, correction FROM tbl_Spelling"),
        QStringList { "teh|the" });

    // And back: the spelling list in front is refilled by the switch itself.
    switchTo(QStringLiteral("en-GB"));
    EXPECT_EQ(shown(facets::checkControls(m).lstSpellings, 0, 1), QStringList { "teh|the" });
    showPanel(facets::spellingLists(m).checkTabHomophoneIndex);
    EXPECT_EQ(shown(facets::checkControls(m).lstHomophones, 1, 2), QStringList { "their|there" });
    EXPECT_TRUE(log().failures().isEmpty()) << log().failures().join(u'\n').toStdString();
}

// A page put in front while the Check tab is behind another tab has its list read when the
// Check tab itself is chosen.
TEST_F(SpellingListsProfileTest, ChoosingTheCheckTabReadsTheListOfThePageInFront)
{
    frmMain &m = main();
    facets::windowControls(m).tpSettings.setSelectedPanelIndex(0);
    facets::checkControls(m).tpCheck.setSelectedPanelIndex(
        int(facets::spellingLists(m).checkTabSpellingIndex));
    QApplication::processEvents();
    EXPECT_EQ(facets::checkControls(m).lstSpellings.RowCount(), 0)
        << "nothing is read while the Check tab is behind";
    facets::windowControls(m).tpSettings.setSelectedPanelIndex(
        int(facets::settingsTabs(m).settingsTabCheckIndex));
    QApplication::processEvents();
    EXPECT_EQ(shown(facets::checkControls(m).lstSpellings, 0, 1), QStringList { "teh|the" });
}

}  // namespace
