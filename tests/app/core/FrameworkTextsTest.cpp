// The program's opening installs the framework's own texts (the dialogs' buttons and labels)
// for the interface language in force, and its end takes them away again.
#include "ShellTestSupport.h"
#include "platform/framework/FrameworkTranslations.h"
#include "platform/framework/Localization.h"
#include "platform/framework/MessageDialog.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

using shelltest::ShellTest;

// Besides what ShellTest provides, this fixture clears the interface language, which is set
// through a free function and so is not undone when the App object goes.
class FrameworkTextsTest : public ShellTest
{
protected:
    void TearDown() override
    {
        // An empty language stands for none set. It is cleared before the base class winds up, and
        // also when a failed check ends a case early.
        fw::setInterfaceLanguage({});
        ShellTest::TearDown();
    }
};

TEST_F(FrameworkTextsTest, TheOpeningInstallsTheDialogTextsOfTheInterfaceLanguage)
{
    struct Case
    {
        const char *language;
        const char *cancel;
        const char *saveAs;
    };
    // Swedish is the case with texts to install. British English expects an empty installed
    // language, and its texts are then the source strings themselves, such as "Save As".
    for (const Case &c :
        { Case { "sv", "Avbryt", "Spara som" }, Case { "en-GB", "Cancel", "Save As" } }) {
        SCOPED_TRACE(c.language);
        fw::setInterfaceLanguage(QLatin1String(c.language));
        start(LectavoType::Pomerel);
        EXPECT_EQ(fw::frameworkTranslationsLanguage(),
            qstrcmp(c.language, "sv") == 0 ? QStringLiteral("sv") : QString());
        EXPECT_EQ(fw::MessageDialog().CancelButton.Caption, QString::fromUtf8(c.cancel));
        EXPECT_EQ(
            QCoreApplication::translate("QFileDialog", "Save As"), QString::fromUtf8(c.saveAs));
        // The check after this line matters for Swedish: were the translations still installed,
        // "Cancel" would not come back in English.
        app.reset();
        EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"))
            << "the program's end takes them away";
        GlobalMod::resetState();
    }
}

}  // namespace
