// The scan options of the settings pane, on the real main window: greying the result options,
// passing the chosen scan language on, and the scan-language pop-up's rows and choice.
#include "Recognition.h"
#include "app/support/AppFixture.h"
#include "core/GlobalMod.h"
#include "core/InstalledSoftwareFacet.h"
#include "core/LaunchFacet.h"
#include "mainwindow/LanguagesFacet.h"
#include "mainwindow/LayoutScan.h"
#include "mainwindow/SettingsLoadingFacet.h"
#include "platform/framework/Appearance.h"
#include "platform/framework/Localization.h"
#include "platform/macos/NSUserDefaultsMBS.h"
#include "scanning/OcrFacet.h"
#include "scanning/OcravoMod.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QListView>

#include <gtest/gtest.h>

#include <map>

namespace {

// Drives the scan options of the settings pane through the main window's controls and checks the
// state they leave behind. For the language pop-up, a test puts a names file and a language
// profile in place, calls AddScanLanguages and reads back the rows, the selected row and
// OcravoMod's selectedLanguageIndex. The row number doubles as the language number, so a row lost
// or added in the middle would shift the languages after it. The interface language picks the
// names, while appLanguage picks the profile whose stored number is selected. The launch facet's
// loading flag decides whether a choice in the pop-up is passed on.
class OcrSettingsTest : public apptest::AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // Points the resource lookup at the test's own folder, where writeNames puts its file, so
        // the names of the build are not read.
        setEnv("LECTAVO_RESOURCES", path("Resources"));
        QDir().mkpath(path("Resources"));
        startApp();
        // A choice made while loading is set is not passed on, so the flag is cleared here; tests
        // that need the quiet state set it again themselves.
        facets::launch(main()).loading = false;
        // storeProfile writes through this pointer, so it has to be set before a test stores a
        // profile.
        facets::settingsLoading(main()).userPrefs
            = macos::NSUserDefaultsMBS::standardUserDefaults();
    }
    void TearDown() override
    {
        // The override is set through a free function and not on the window, so it would outlast
        // this fixture and colour later tests.
        fw::setDarkModeOverride(std::nullopt);
        AppTest::TearDown();
    }

    // A names file of count scan languages, "Language n" in English and "Språk n" in Swedish
    // and Norwegian ("no"); entries listed in withoutSwedish have no Swedish name.
    void writeNames(int count, const std::set<int> &withoutSwedish = {}, const QString &extra = {})
    {
        QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><root>");
        // The extra entries come ahead of the numbered ones, so a row wrongly made from them would
        // push "Language 0" off row 0.
        xml += extra;
        for (int i = 0; i < count; ++i) {
            xml += QStringLiteral("<entry><key>OCR Language %1</key>"
                                  "<content language=\"en-gb\">Language %1</content>")
                       .arg(i);
            if (!withoutSwedish.contains(i))
                xml += QStringLiteral("<content language=\"sv\">Språk %1</content>").arg(i);
            // The suffix tells the Norwegian name from the Swedish one, which is otherwise spelled
            // the same.
            xml += QStringLiteral("<content language=\"no\">Språk %1 (no)</content></entry>")
                       .arg(i);
        }
        xml += QStringLiteral("</root>");
        QFile file(path("Resources/OCRLanguageTranslations.xml"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The local QFile flushes and closes when the helper returns, so the whole text is on disk
        // before the caller reads it.
        file.write(xml.toUtf8());
    }
    void storeProfile(const QString &code, const QVariant &scanLanguage)
    {
        QVariantMap profile;
        // An invalid QVariant, which callers pass as {}, leaves the key out altogether: a profile
        // that exists but has no scan language stored.
        if (scanLanguage.isValid())
            profile.insert("scanlanguage", scanLanguage);
        facets::settingsLoading(main()).userPrefs->setDictionaryValue(code, profile);
    }
    QVariant ocravoPreference()
    {
        // Reads the OCR application's own preference domain, not the program's standard defaults;
        // an invalid result means that no choice has been passed on yet.
        return macos::NSUserDefaultsMBS::forDomain("com.vantrasoftware.Ocravo")
            ->objectForKey("scanlanguage");
    }
};

TEST_F(OcrSettingsTest, BeforeThePdfReaderWasLookedForItsButtonStaysOff)
{
    // An empty item stands for a reader not yet looked for. Ticking the box must cope with it: the
    // button stays off and nothing lands in the failure log.
    facets::installedSoftware(main()).folivoFile = fw::FolderItem();
    // Unticking first makes the next line a real change, whatever value the box started with.
    facets::scanControls(main()).chkViewResult.setValue(false);
    facets::scanControls(main()).chkViewResult.setValue(true);
    EXPECT_TRUE(facets::scanControls(main()).optOpenScan(0).Enabled());
    EXPECT_FALSE(facets::scanControls(main()).optOpenScan(1).Enabled());
    EXPECT_TRUE(log().failures().isEmpty()) << log().failures().join('\n').toStdString();
}

TEST_F(OcrSettingsTest, UntickingViewResultGreysTheResultOptions)
{
    // Only the path is set here. The folder is not created until later in the test, so the reader
    // counts as not installed for now.
    facets::installedSoftware(main()).folivoFile = fw::FolderItem(path("Applications/Folivo.app"));
    for (const bool dark : { false, true }) {
        fw::setDarkModeOverride(dark);
        // Ticked and then unticked in both passes, so that the greying runs again under the
        // current dark mode setting and picks its grey: 128 in dark mode, 170 in light.
        facets::scanControls(main()).chkViewResult.setValue(true);
        facets::scanControls(main()).chkViewResult.setValue(false);
        EXPECT_FALSE(facets::scanControls(main()).lblViewResult.Enabled());
        EXPECT_EQ(facets::scanControls(main()).lblViewResult.TextColor(),
            fw::ColorGroup(dark ? fw::Color::RGB(128, 128, 128) : fw::Color::RGB(170, 170, 170)));
        EXPECT_FALSE(facets::scanControls(main()).optOpenScan(0).Enabled());
        EXPECT_FALSE(facets::scanControls(main()).optOpenScan(1).Enabled());
    }
    // Ticking: the default application always, the PDF reader only when it is installed.
    facets::scanControls(main()).optOpenScan(1).setValue(true);
    facets::scanControls(main()).chkViewResult.setValue(true);
    EXPECT_TRUE(facets::scanControls(main()).lblViewResult.Enabled());
    // Compared with a neighbouring label that was never greyed, so the check holds for the normal
    // text colour of either mode.
    EXPECT_EQ(facets::scanControls(main()).lblViewResult.TextColor(),
        facets::scanControls(main()).lblScanResult.TextColor());
    EXPECT_TRUE(facets::scanControls(main()).optOpenScan(0).Enabled());
    EXPECT_FALSE(facets::scanControls(main()).optOpenScan(1).Enabled());
    EXPECT_TRUE(facets::scanControls(main()).optOpenScan(1).Value());  // the choice stays

    // The stored item stays the same and only the disk changes. The button comes on at the next
    // tick, so the reader's existence is looked up at that moment and not remembered.
    QDir().mkpath(path("Applications/Folivo.app"));
    facets::scanControls(main()).chkViewResult.setValue(false);
    facets::scanControls(main()).chkViewResult.setValue(true);
    EXPECT_TRUE(facets::scanControls(main()).optOpenScan(1).Enabled());
}

TEST_F(OcrSettingsTest, ChoosingALanguageTellsTheApplicationAndTheNextRequest)
{
    // Rows 0 to 5 are added by hand, since this test is about passing a choice on and needs no
    // names file.
    for (int i = 0; i < 6; ++i)
        facets::scanControls(main()).cboOmnipageLanguage.AddRow(QStringLiteral("L%1").arg(i));
    facets::launch(main()).loading = true;
    // With loading set, selecting row 2 moves the pop-up but neither writes the preference nor
    // changes the index for the next request, which stays at 0.
    facets::scanControls(main()).cboOmnipageLanguage.setSelectedRowIndex(2);
    EXPECT_FALSE(ocravoPreference().isValid());
    EXPECT_EQ(OcravoMod::state().selectedLanguageIndex, 0);

    facets::launch(main()).loading = false;
    // Row 3 differs from the row 2 selected above, so this is a change; now both the preference
    // and the request index become 3.
    facets::scanControls(main()).cboOmnipageLanguage.setSelectedRowIndex(3);
    EXPECT_EQ(ocravoPreference().toLongLong(), 3);
    EXPECT_EQ(OcravoMod::state().selectedLanguageIndex, 3);
}

TEST_F(OcrSettingsTest, RowsComeFromTheNamesFileInTheInterfaceLanguage)
{
    // Neither extra entry may give a row: one key stops before the number, the other is unrelated
    // and has no content.
    writeNames(3, {},
        QStringLiteral("<entry><key>OCR Language</key><content language=\"sv\">x"
                       "</content></entry><entry><key>Other</key></entry>"));
    fw::setInterfaceLanguage("sv");
    GlobalMod::state().appLanguage = "sv";
    // Swedish defaults to number 5, which is past these three rows, so only the rows are checked
    // here and not the selection.
    storeProfile("sv", {});
    facets::ocr(main()).AddScanLanguages();
    ASSERT_EQ(facets::scanControls(main()).cboOmnipageLanguage.RowCount(),
        3);  // the 12-character key is none
    EXPECT_EQ(facets::scanControls(main()).cboOmnipageLanguage.RowTextAt(0), "Språk 0");
    EXPECT_EQ(facets::scanControls(main()).cboOmnipageLanguage.RowTextAt(2), "Språk 2");

    // A change of profile keeps the rows.
    facets::languages(main()).switchingLanguageProfiles = true;
    // With the switching flag set, a second call must not append the names again, which would give
    // 6 rows.
    facets::ocr(main()).AddScanLanguages();
    EXPECT_EQ(facets::scanControls(main()).cboOmnipageLanguage.RowCount(), 3);
}

TEST_F(OcrSettingsTest, NorwegianInterfacesReadTheNoNames)
{
    writeNames(2);
    fw::setInterfaceLanguage("nn");
    // Stored under whatever appLanguage the start left, because only the interface language
    // matters for the names.
    storeProfile(GlobalMod::state().appLanguage, {});
    facets::ocr(main()).AddScanLanguages();
    ASSERT_EQ(facets::scanControls(main()).cboOmnipageLanguage.RowCount(), 2);
    EXPECT_EQ(facets::scanControls(main()).cboOmnipageLanguage.RowTextAt(1), "Språk 1 (no)");
}

TEST_F(OcrSettingsTest, AnEntryWithoutTheInterfaceLanguageKeepsTheLaterNumbers)
{
    // Number 2 lacks only its Swedish name and falls back to the English one. If it were skipped,
    // number 5 would slip to row 4 and the stored 5 would point past the end.
    writeNames(6, { 2 });
    fw::setInterfaceLanguage("sv");
    GlobalMod::state().appLanguage = "sv";
    storeProfile("sv", qint64(5));
    facets::ocr(main()).AddScanLanguages();
    ASSERT_EQ(facets::scanControls(main()).cboOmnipageLanguage.RowCount(), 6);
    EXPECT_EQ(facets::scanControls(main()).cboOmnipageLanguage.RowTextAt(2), "Language 2");
    EXPECT_EQ(facets::scanControls(main()).cboOmnipageLanguage.RowTextAt(5), "Språk 5");
    EXPECT_EQ(facets::scanControls(main()).cboOmnipageLanguage.SelectedRowIndex(), 5);
    EXPECT_EQ(OcravoMod::state().selectedLanguageIndex, 5);
}

TEST_F(OcrSettingsTest, TheProfileSelectsItsStoredOrDefaultLanguage)
{
    // Rows 0 to 122, so that the highest default below, 122 for "ko", is the last row.
    writeNames(123);
    const struct
    {
        const char *profile;
        QVariant stored;
        // The row expected. A stored number wins over the profile's default, so "sv" with 13 gives
        // 13; -1 counts as nothing stored and gives the default 5. A code without a default of its
        // own, such as "x", gives 0.
        int row;
    } cases[] = { { "pt-br", {}, 45 }, { "pt", {}, 9 }, { "cy", {}, 113 }, { "de-CH", {}, 1 },
        { "x", {}, 0 }, { "sv", {}, 5 }, { "cs", {}, 17 }, { "ko", {}, 122 },
        { "sv", qint64(13), 13 }, { "sv", qint64(-1), 5 } };
    for (const auto &c : cases) {
        facets::scanControls(main()).cboOmnipageLanguage.RemoveAllRows();
        // The pop-up passes nothing on while loading, so the index checked below has to be set by
        // AddScanLanguages itself.
        facets::launch(main()).loading = true;
        GlobalMod::state().appLanguage = QString::fromLatin1(c.profile);
        storeProfile(GlobalMod::state().appLanguage, c.stored);
        facets::ocr(main()).AddScanLanguages();
        EXPECT_EQ(facets::scanControls(main()).cboOmnipageLanguage.SelectedRowIndex(), c.row)
            << c.profile;
        EXPECT_EQ(OcravoMod::state().selectedLanguageIndex, c.row) << c.profile;
    }
}

TEST_F(OcrSettingsTest, AStoredLanguagePastTheRowsChangesNothing)
{
    writeNames(123);
    // Seeded with 7, which is neither the Swedish default 5 nor the stored 130, so a wrongly
    // written index would show.
    OcravoMod::state().selectedLanguageIndex = 7;
    GlobalMod::state().appLanguage = "sv";
    storeProfile("sv", qint64(130));
    facets::ocr(main()).AddScanLanguages();
    EXPECT_EQ(facets::scanControls(main()).cboOmnipageLanguage.SelectedRowIndex(), -1);
    EXPECT_EQ(OcravoMod::state().selectedLanguageIndex, 7);
}

TEST_F(OcrSettingsTest, ADamagedNamesFileKeepsTheRowsBeforeTheDamage)
{
    QFile file(path("Resources/OCRLanguageTranslations.xml"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The middle entry is well-formed XML but has no key, and reading stops there: number 0 keeps
    // its row and number 2 is never reached.
    file.write("<root><e><key>OCR Language 0</key><content language=\"en-gb\">English</content>"
               "</e><e/><e><key>OCR Language 2</key><content language=\"en-gb\">Two</content>"
               "</e></root>");
    // The QFile is still in scope during the call below, so it is closed by hand to get the
    // buffered text onto the disk.
    file.close();
    fw::setInterfaceLanguage("en-GB");
    GlobalMod::state().appLanguage = "en-GB";
    storeProfile("en-GB", {});
    facets::ocr(main()).AddScanLanguages();
    ASSERT_EQ(facets::scanControls(main()).cboOmnipageLanguage.RowCount(), 1);
    // Row 0 exists and is the default for en-GB, yet nothing is selected, because the error ends
    // the call before the selection is made.
    EXPECT_EQ(facets::scanControls(main()).cboOmnipageLanguage.SelectedRowIndex(), -1);
    ASSERT_EQ(log().failures().size(), 1);
    EXPECT_TRUE(log().failures()[0].startsWith("frmMain.AddScanLanguages Error ("));
}

TEST_F(OcrSettingsTest, ANumberWithoutALanguageKeepsAHiddenRow)
{
    QFile file(path("Resources/OCRLanguageTranslations.xml"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A name of "-" marks a number that has no language. Its row is kept so that number 2 stays at
    // row 2, but the list hides it.
    file.write("<root><e><key>OCR Language 0</key><content language=\"en-gb\">Zero</content>"
               "</e><e><key>OCR Language 1</key><content language=\"en-gb\">-</content>"
               "</e><e><key>OCR Language 2</key><content language=\"en-gb\">Two</content>"
               "</e></root>");
    file.close();
    fw::setInterfaceLanguage("en-GB");
    GlobalMod::state().appLanguage = "en-GB";
    storeProfile("en-GB", {});
    facets::ocr(main()).AddScanLanguages();
    ASSERT_EQ(facets::scanControls(main()).cboOmnipageLanguage.RowCount(), 3);
    // Hiding is a property of the Qt list view inside the combo box; RowCount still counts the
    // hidden row, so the test has to go down to the widget.
    const auto *box
        = qobject_cast<QComboBox *>(facets::scanControls(main()).cboOmnipageLanguage.widget());
    ASSERT_NE(box, nullptr);
    const auto *view = qobject_cast<QListView *>(box->view());
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->isRowHidden(0));
    EXPECT_TRUE(view->isRowHidden(1));
    EXPECT_FALSE(view->isRowHidden(2));
    EXPECT_EQ(facets::scanControls(main()).cboOmnipageLanguage.RowTextAt(2), "Two");
}

// The names file the build makes from the OCR application's own table: one row per language
// number, named in the interface language, and rows only for the numbers it can read.
TEST_F(OcrSettingsTest, TheShippedNamesFillThePopupInEnglishAndSwedish)
{
    // Replaces the folder set in SetUp after the program has started, which works because the
    // names file is looked up when the rows are filled.
    setEnv("LECTAVO_RESOURCES", QStringLiteral(LECTAVO_BUILD_DIR "/share/lectavo/Resources"));
    const struct
    {
        const char *language;
        int defaultRow;
        // Only a sample of the names by row number; the loop over the rows further down covers the
        // whole list for readability.
        std::map<int, QString> names;
    } cases[] = {
        { "en-GB", 0,
            { { 0, "English" }, { 3, "Dutch" }, { 5, "Swedish" }, { 10, "Spanish" },
                { 45, "Portuguese (Brazil)" }, { 113, "Welsh" }, { 122, "Korean" },
                { 123, "Hebrew" } } },
        { "sv", 5,
            { { 0, "Engelska" }, { 3, "Nederländska" }, { 5, "Svenska" }, { 10, "Spanska" },
                { 45, "Portugisiska (Brasilien)" }, { 113, "Kymriska" }, { 122, "Koreanska" },
                { 124, "Arabiska" } } },
        { "nb", 4, { { 3, "Nederlandsk" }, { 4, "Norsk" }, { 45, "Portugisisk (Brasil)" } } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.language);
        facets::scanControls(main()).cboOmnipageLanguage.RemoveAllRows();
        facets::launch(main()).loading = true;
        fw::setInterfaceLanguage(QString::fromLatin1(c.language));
        GlobalMod::state().appLanguage = QString::fromLatin1(c.language);
        storeProfile(GlobalMod::state().appLanguage, {});
        facets::ocr(main()).AddScanLanguages();
        EXPECT_TRUE(log().failures().isEmpty()) << log().failures().join('\n').toStdString();
        const fw::DesktopPopupMenu &popup = facets::scanControls(main()).cboOmnipageLanguage;
        ASSERT_EQ(popup.RowCount(), 125);
        for (const auto &[row, name] : c.names)
            EXPECT_EQ(popup.RowTextAt(row), name) << row;
        EXPECT_EQ(popup.SelectedRowIndex(), c.defaultRow);
        // A row is listed exactly where the OCR application reads a language of that number.
        const auto *view = qobject_cast<QListView *>(
            qobject_cast<QComboBox *>(facets::scanControls(main()).cboOmnipageLanguage.widget())
                ->view());
        ASSERT_NE(view, nullptr);
        for (int row = 0; row < popup.RowCount(); ++row) {
            // Numbers that the OCR application has no language for come back as "eng". Row 0 is
            // English itself, so it is exempt; number 9 gives "por" and is readable.
            const bool readable = row == 0 || ocr::tesseractLanguage(row) != QLatin1String("eng");
            EXPECT_EQ(!view->isRowHidden(row), readable) << row;
            // Checked in both directions, so a real name on an unreadable number fails just as a
            // "-" on a readable one does.
            EXPECT_EQ(popup.RowTextAt(row) == QLatin1String("-"), !readable) << row;
        }
    }

    // The user's choice is the language the OCR application reads the next request in.
    facets::launch(main()).loading = false;
    facets::scanControls(main()).cboOmnipageLanguage.chooseRow(17);
    EXPECT_EQ(OcravoMod::state().selectedLanguageIndex, 17);
    EXPECT_EQ(ocravoPreference().toLongLong(), 17);
    EXPECT_EQ(ocr::tesseractLanguage(OcravoMod::state().selectedLanguageIndex), "ces");
    // The arrow keys step over the numbers without a language.
    facets::scanControls(main()).cboOmnipageLanguage.chooseRow(7);
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    // Sent straight to the widget, so the key press does not depend on window focus. From row 7 it
    // must land on 9, since row 8 is hidden, and the index has to follow as it does for a choice
    // from the list.
    QApplication::sendEvent(facets::scanControls(main()).cboOmnipageLanguage.widget(), &down);
    EXPECT_EQ(facets::scanControls(main()).cboOmnipageLanguage.SelectedRowIndex(), 9);
    EXPECT_EQ(OcravoMod::state().selectedLanguageIndex, 9);
    EXPECT_EQ(ocr::tesseractLanguage(9), "por");
}

}  // namespace
