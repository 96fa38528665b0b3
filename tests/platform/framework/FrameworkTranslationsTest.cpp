// The framework's own texts in the interface language: Qt's catalogue (qt6-translations-l10n),
// the texts it keeps under an older context, and our own for what the Swedish one lacks; the
// message dialog's default captions follow. Pictures of the Save dialog and the colour panel
// in Swedish: screenshots/save-dialog-sv.png, screenshots/colour-panel-sv.png.
#include "platform/framework/FrameworkTranslations.h"

#include "platform/framework/ColorPanel.h"
#include "platform/framework/MessageDialog.h"
#include "platform/framework/SaveFileDialog.h"
#include "support/Fixture.h"
#include "support/Screenshots.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QFileDialog>
#include <QLabel>

#include <gtest/gtest.h>

namespace {

// Translations are looked up through the application object, so a language installed by one case
// would still be in force in the next. The fixture therefore takes them out after each case, and a
// case can start from Qt's English source texts.
class FrameworkTranslationsTest : public testsupport::LectavoTest
{
protected:
    void TearDown() override
    {
        // TearDown runs even when an ASSERT has left the test body early, so a failed case does
        // not pass its language on to the next one.
        fw::removeFrameworkTranslations();
        LectavoTest::TearDown();
    }
    // Asks the application directly, with context and source chosen at run time. A text that no
    // installed translator knows comes back as its source, so a missing translation shows up as
    // English and not as an empty string.
    static QString tr(const char *context, const char *source)
    {
        return QCoreApplication::translate(context, source);
    }
    // The texts a widget and its children show.
    static QStringList shownTexts(const QWidget &w)
    {
        QStringList texts;
        // findChildren goes down through all levels and takes hidden children too, while w itself
        // is not among them. Labels come first and then buttons, so the list does not follow the
        // order on screen.
        for (const QLabel *l : w.findChildren<QLabel *>())
            texts << l->text();
        for (const QAbstractButton *b : w.findChildren<QAbstractButton *>())
            texts << b->text();
        return texts;
    }
};

TEST_F(FrameworkTranslationsTest, QtsDialogTextsComeInTheInterfaceLanguage)
{
    struct Case
    {
        const char *language;
        const char *context;
        const char *source;
        const char *shown;
    };
    // The rows run in this order with no removal between them, so each installation has to replace
    // the one before. The "en-GB" row comes after "de" and would still show "Abbrechen" if the
    // German texts stayed.
    const Case cases[] = {
        // Qt's Swedish catalogue, under the contexts Qt 6 asks for.
        { "sv", "QFileDialog", "Save As", "Spara som" },
        { "sv", "QFileDialog", "File &name:", "Fil&namn:" },
        { "sv", "QColorDialog", "&Basic colors", "&Basfärger" },
        // Kept by the catalogue under the context Qt used before.
        { "sv", "QPlatformTheme", "Cancel", "Avbryt" },
        { "sv", "QPlatformTheme", "Save", "Spara" },
        { "sv", "QPlatformTheme", "&Yes", "&Ja" },
        { "sv", "QWidgetTextControl", "&Copy", "&Kopiera" },
        { "sv", "QAbstractFileIconProvider", "File", "Fil" },
        // Ours: what no Swedish catalogue has.
        { "sv", "QFileDialog", "Look in:", "Leta i:" },
        { "sv", "QFileSystemModel", "Computer", "Dator" },
        { "sv", "QAbstractFileIconProvider", "Folder", "Mapp" },
        { "sv", "QColorDialog", "&Pick Screen Color", "&Hämta färg från skärmen" },
        // A region of the language, and another language with a full catalogue.
        { "sv-SE", "QPlatformTheme", "Cancel", "Avbryt" },
        { "de", "QPlatformTheme", "Cancel", "Abbrechen" },
        // English is Qt's own language; an unknown text stays as it is.
        { "en-GB", "QPlatformTheme", "Cancel", "Cancel" },
        { "sv", "QPlatformTheme", "No such text", "No such text" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.language) + ": " + c.source);
        // For English the installation returns false and the language in force is reported as
        // empty, which here is no failure. For the others the name comes back as it was asked for:
        // "sv-SE" stays "sv-SE" and is not cut to "sv".
        const bool english = QByteArray(c.language).startsWith("en");
        EXPECT_EQ(fw::installFrameworkTranslations(QLatin1String(c.language)), !english);
        EXPECT_EQ(fw::frameworkTranslationsLanguage(), english ? QString() : c.language);
        EXPECT_EQ(tr(c.context, c.source), QString::fromUtf8(c.shown));
    }
    // The last row leaves Swedish installed, so there is something to remove here. One text from
    // Qt's catalogue and one of our own are asked for, because both kinds must go back to their
    // source.
    fw::removeFrameworkTranslations();
    EXPECT_EQ(tr("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
    EXPECT_EQ(tr("QFileDialog", "Look in:"), QStringLiteral("Look in:"));
}

TEST_F(FrameworkTranslationsTest, ALanguageWithoutAQtCatalogueIsLoggedAndKeepsOurTexts)
{
    // False is also the result for English, so the log line is what tells a language without a
    // catalogue from one that needs none.
    EXPECT_FALSE(fw::installFrameworkTranslations(QStringLiteral("xx")));
    EXPECT_EQ(log().lines().filter(QStringLiteral("no catalogue of Qt's for \"xx\"")).size(), 1)
        << log().lines().join(u'\n').toStdString();
    EXPECT_EQ(tr("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
}

TEST_F(FrameworkTranslationsTest, MessageDialogsCaptionTheirButtonsInTheInterfaceLanguage)
{
    // Made before the installation, this dialog gives the English captions to compare with. The
    // Swedish one is constructed afterwards; what happens to a dialog that already exists when the
    // language changes is not checked.
    fw::MessageDialog english;
    EXPECT_EQ(english.ActionButton.Caption, QStringLiteral("OK"));
    EXPECT_EQ(english.CancelButton.Caption, QStringLiteral("Cancel"));
    ASSERT_TRUE(fw::installFrameworkTranslations(QStringLiteral("sv")));
    fw::MessageDialog swedish;
    // "OK" is the same in both languages, so the cancel button alone shows that the language
    // changed.
    EXPECT_EQ(swedish.ActionButton.Caption, QStringLiteral("OK"));
    EXPECT_EQ(swedish.CancelButton.Caption, QStringLiteral("Avbryt"));
    EXPECT_TRUE(swedish.AlternateActionButton.Caption.isEmpty());
}

TEST_F(FrameworkTranslationsTest, TheSaveDialogAndTheColourPanelInSwedish)
{
    // Comes before either window is built, so that their texts are looked up in Swedish from the
    // start.
    ASSERT_TRUE(fw::installFrameworkTranslations(QStringLiteral("sv")));
    fw::SaveFileDialog d;
    d.SuggestedFileName = QStringLiteral("Tal.wav");
    d.Filter = QStringLiteral("wav");
    d.InitialFolder = fw::FolderItem(root());
    const std::unique_ptr<QFileDialog> dialog = fw::detail::makeQtSaveDialog(d);
    // A native dialog would leave no Qt labels and buttons for shownTexts to read. The option has
    // to be set before the dialog is shown.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->resize(640, 420);
    dialog->show();
    QApplication::processEvents();
    const QStringList saveTexts = shownTexts(*dialog);
    // contains compares whole entries, not parts of them, and text() keeps the mnemonic mark:
    // "Fil&namn:" matches, "Filnamn:" would not.
    for (const char *text : { "Leta i:", "Fil&namn:", "Filer av typen:", "&Spara", "Avbryt" })
        EXPECT_TRUE(saveTexts.contains(QString::fromUtf8(text)))
            << text << " in " << saveTexts.join(u'|').toStdString();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Spara som"));
    testsupport::writeScreenshot(dialog.get(), QStringLiteral("save-dialog-sv.png"));
    dialog->hide();

    fw::ColorPanel panel;
    panel.setTitle(QStringLiteral("Textfärg"));
    panel.Show();
    QApplication::processEvents();
    const QStringList colourTexts = shownTexts(*panel.widget());
    for (const char *text : { "&Basfärger", "&Hämta färg från skärmen", "&Röd:" })
        EXPECT_TRUE(colourTexts.contains(QString::fromUtf8(text)))
            << text << " in " << colourTexts.join(u'|').toStdString();
    testsupport::writeScreenshot(panel.widget(), QStringLiteral("colour-panel-sv.png"));
    panel.Close();
}

}  // namespace
