// Words written with dots ("t.ex.", "bl.a.", "e.g.") in the check of a whole text as the user
// starts it, through the real session and the real spell checker: a word the profile's
// dictionary knows with its dots is no error in copied text, in Word or in Pages, and a change
// the Check window cannot make in copied text is told and changes nothing.
#include "CheckWindowSupport.h"
#include "DocumentSessionFixture.h"
#include "checking/CheckCommandsFacet.h"
#include "checking/frmCheck.h"
#include "core/App.h"
#include "platform/framework/MessageDialog.h"
#include "platform/macos/ProcessMBS.h"
#include "platform/macos/RemoteControlMBS.h"

#include <unistd.h>

namespace {

using LectavoMod::CurrentApplications;
using sessiontest::DocumentSessionTest;
using SpellingMod::CheckModes;

class DottedWordsTest : public DocumentSessionTest
{
protected:
    void SetUp() override
    {
        DocumentSessionTest::SetUp();
        keys = std::make_shared<checkwindowtest::PasteKeys>();
        macos::RemoteControlMBS::setBackendForTesting(keys);
        // Copied text comes from this very process, which stays in front.
        macos::setFrontProcessProvider([] {
            return std::optional<std::int64_t>(::getpid());
        });
    }
    void useLanguage(const QString &language)
    {
        GlobalMod::state().appLanguage = language;
        const QString document
            = language == QLatin1String("sv") ? QStringLiteral("sv-SE") : QStringLiteral("en-GB");
        word->documentLanguage = document;
        pages->documentLanguage = document;
        SpellingMod::SetupSpeller(true);
    }
    void copy(const QString &text)
    {
        facets::checkCommands(main()).copiedText = text;
        macos::ProcessMBS self;
        ASSERT_TRUE(self.GetFrontProcess());
        SpellingMod::appStringFocusedWhenCheckOpened = self.Name();
    }
    std::shared_ptr<checkwindowtest::PasteKeys> keys;
};

TEST_F(DottedWordsTest, AWordTheDictionaryKnowsWithItsDotsIsNoError)
{
    enum Where { InWord, InPages, Copied };
    const struct
    {
        Where where;
        const char *language;
        const char *text;
    } cases[] = {
        { Copied, "sv", "Frukt, t.ex. äpplen, bl.a. päron osv. Jag tyker om dem." },
        { InWord, "sv", "Frukt, t.ex. äpplen, bl.a. päron osv. Jag tyker om dem." },
        { InPages, "sv", "Frukt, t.ex. äpplen, bl.a. päron osv. Jag tyker om dem." },
        { Copied, "sv", "(T.ex. äpplen) och \"bl.a.\" päron, dvs. tyker frukt." },
        { Copied, "en-GB", "Fruit, e.g. apples, i.e. pears etc. I tyker them." },
        { InWord, "en-GB", "Fruit, e.g. apples, i.e. pears etc. I tyker them." },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + std::to_string(int(c.where)) + " " + c.text);
        frmCheck::reset();
        messages.clear();
        useLanguage(QLatin1String(c.language));
        const QString text = QString::fromUtf8(c.text);
        CurrentApplications target = CurrentApplications::Other;
        if (c.where == InWord) {
            openWord(text, 0);
            target = CurrentApplications::Word;
        } else if (c.where == InPages) {
            openPages(text, 0);
            target = CurrentApplications::Pages;
        } else {
            copy(text);
        }
        SpellingMod::currentCheckMode = CheckModes::SpellingAll;
        SpellingMod::LaunchCheck(CheckModes::SpellingAll, target);
        // The one misspelling is the first and only word shown.
        ASSERT_NE(frmCheck::existing(), nullptr);
        EXPECT_EQ(shownWords(), QStringList { "tyker" });
        SpellingMod::StopCheck(false);
    }
}

// "t.ex" without its last dot is checked as "tex"; Change of that word finds no "tex" in the
// text as written: it says so, the text stays as it was and no change is counted.
TEST_F(DottedWordsTest, AChangeThatCannotBeMadeInCopiedTextIsToldAndChangesNothing)
{
    useLanguage(QStringLiteral("sv"));
    const QString text = QStringLiteral("Frukt, t.ex äpplen och päron.");
    copy(text);
    SpellingMod::LaunchCheck(CheckModes::SpellingAll, CurrentApplications::Other);
    frmCheck::Window *w = frmCheck::existing();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(shownWords(), QStringList { "tex" });
    ASSERT_GE(w->lstAlternativesSp.RowCount(), 1);
    w->lstAlternativesSp.setSelectedRowIndex(0);
    ASSERT_TRUE(w->btnChangeSp.Enabled());
    // What the text is while the user reads the message.
    QStringList told;
    QString textWhenTold;
    fw::setMessageDialogResponder([&](const fw::MessageDialog &dialog, fw::DesktopWindow *) {
        if (told.isEmpty())
            textWhenTold = SpellingMod::checkAnywhereText;
        told << dialog.Message;
        return fw::MessageDialog::Buttons::Action;
    });
    w->btnChangeSp.Press();
    // Told first, once; the walk then ends at the end of the text.
    ASSERT_FALSE(told.isEmpty());
    EXPECT_EQ(told.front(), App::strWordNotChanged());
    EXPECT_EQ(told.filter(App::strWordNotChanged()).size(), 1);
    EXPECT_EQ(textWhenTold, text);
    EXPECT_TRUE(keys->pasted.isEmpty()) << "nothing changed, nothing goes back";
    EXPECT_TRUE(logged(QStringLiteral("frmMain.UpdateSpellingsReportData:")).isEmpty());
}

}  // namespace
