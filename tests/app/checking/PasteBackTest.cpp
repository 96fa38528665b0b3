// A check of another application's selection as the user starts it, with the toolbar's Check
// or Homophones command, and ends it, with the Check window's buttons: the user's clipboard
// stays theirs, the corrected text replaces the selection only while that is still selected,
// and any white space between the words comes back as it was.
#include "CheckWindowSupport.h"
#include "LookupFixture.h"
#include "checking/CheckCommandsFacet.h"
#include "checking/CheckWindowFacet.h"
#include "checking/frmCheck.h"
#include "core/App.h"
#include "input/InputFacet.h"
#include "partner/NeridaModTexts.h"
#include "platform/framework/Clipboard.h"
#include "platform/framework/MessageDialog.h"
#include "platform/framework/Scheduler.h"
#include "platform/macos/ProcessMBS.h"
#include "platform/macos/RemoteControlMBS.h"
#include "platform/macos/SystemConfigurationMBS.h"
#include "platform/macos/X11Selection.h"
#include "reading/ReadingClipboardFacet.h"

#include <unistd.h>

namespace {

using checkwindowtest::PasteKeys;
using LectavoMod::CurrentApplications;
using lookuptest::LookupTest;

// The other application's selection, which the user can change while the check runs.
class Selection : public macos::SelectionSource
{
public:
    QString primarySelection() override { return primary; }
    QString frontWindowClass() override { return QStringLiteral("mousepad Mousepad"); }
    bool sendControlC() override
    {
        ++controlCs;
        return true;
    }
    QString primary;
    int controlCs = 0;
};

class PasteBackTest : public LookupTest
{
protected:
    void SetUp() override
    {
        LookupTest::SetUp();
        keys = std::make_shared<PasteKeys>();
        macos::RemoteControlMBS::setBackendForTesting(keys);
        selection = std::make_shared<Selection>();
        facets::readingClipboard(main()).selectionSource = selection;
        // The application the text is copied from is this very process, in front throughout.
        macos::setFrontProcessProvider([] {
            return std::optional<std::int64_t>(::getpid());
        });
        macos::ProcessMBS self;
        EXPECT_TRUE(self.GetFrontProcess());
        GlobalMod::state().currentApplicationName = self.Name();
        facets::input(main()).lectavoHasFocus = false;
        facets::input(main()).currentApplicationType = CurrentApplications::Other;
        fw::setMessageDialogResponder([this](const fw::MessageDialog &dialog, fw::DesktopWindow *) {
            messages << dialog.Message;
            icons << dialog.IconType;
            checkWindowBehind << (frmCheck::existing() && frmCheck::existing()->Visible());
            return fw::MessageDialog::Buttons::Action;
        });
        fw::Clipboard().setText(QStringLiteral("the user's own"));
    }

    // The user selects text in the other application and presses Check.
    frmCheck::Window *check(const QString &selected, bool homophones = false)
    {
        selection->primary = selected;
        facets::checkCommands(main()).PressCheck(homophones);
        return frmCheck::existing();
    }

    // Chooses a suggestion in the window's list, as a click on its row does, and presses
    // Change.
    static void changeTo(frmCheck::Window &w, const QString &suggestion)
    {
        int row = -1;
        for (int i = 0; i < w.lstAlternativesSp.RowCount(); ++i)
            if (w.lstAlternativesSp.CellTextAt(i, 0) == suggestion)
                row = i;
        ASSERT_GE(row, 0) << suggestion.toStdString() << " is not offered";
        w.lstAlternativesSp.setSelectedRowIndex(row);
        w.btnChangeSp.Press();
    }

    std::shared_ptr<PasteKeys> keys;
    std::shared_ptr<Selection> selection;
    QStringList messages;
    QList<fw::MessageDialog::IconTypes> icons;
    QList<bool> checkWindowBehind;  // at each message: whether the Check window showed
};

TEST_F(PasteBackTest, TheUsersClipboardIsTheirsDuringAndAfterACheck)
{
    for (const bool homophones : { false, true }) {
        SCOPED_TRACE(homophones ? "Homophones" : "Check");
        fw::Clipboard().setText(QStringLiteral("the user's own"));
        frmCheck::Window *w = check(QStringLiteral("Teh cat sat there."), homophones);
        EXPECT_EQ(fw::Clipboard().Text(), QStringLiteral("the user's own"))
            << "the copy for the check borrowed the clipboard and gave it back";
        if (w)
            w->btnClose.Press();
        EXPECT_EQ(frmCheck::existing(), nullptr);
        EXPECT_EQ(fw::Clipboard().Text(), QStringLiteral("the user's own"));
    }
}

// A selection longer than a check takes is not walked (nor copied whole to paste back): the
// user is told to check a part of it, with their clipboard kept and nothing pasted. One at the
// bound is checked as any other.
TEST_F(PasteBackTest, ASelectionLongerThanACheckTakesIsNotCheckedAndTheUserIsToldSo)
{
    QString atTheBound = QStringLiteral("Teh ");
    while (atTheBound.size() < CheckCommandsFacet::kMostChecked)
        atTheBound += QStringLiteral("cat ");
    atTheBound.truncate(CheckCommandsFacet::kMostChecked);
    for (const bool homophones : { false, true }) {
        SCOPED_TRACE(homophones ? "Homophones" : "Check");
        messages.clear();
        icons.clear();
        EXPECT_EQ(check(atTheBound + QLatin1Char('s'), homophones), nullptr);
        EXPECT_EQ(messages, QStringList { App::strSelectionTooLongToCheck() });
        EXPECT_EQ(icons, QList { fw::MessageDialog::IconTypes::Stop });
        EXPECT_EQ(selection->controlCs, 0) << "the selection is there: nothing else is copied";
        EXPECT_TRUE(keys->pasted.isEmpty());
        EXPECT_EQ(fw::Clipboard().Text(), QStringLiteral("the user's own"));
        EXPECT_TRUE(facets::checkCommands(main()).copiedText.isEmpty());
    }
    messages.clear();
    frmCheck::Window *w = check(atTheBound);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->txtWordSp.Text(), QStringLiteral("Teh"));
    EXPECT_TRUE(messages.isEmpty());
    w->btnClose.Press();
}

TEST_F(PasteBackTest, TheCorrectionReplacesTheSelectionOnceAndTheClipboardComesBack)
{
    frmCheck::Window *w = check(QStringLiteral("Teh\tcat sat."));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->txtWordSp.Text(), QStringLiteral("Teh"));
    changeTo(*w, QStringLiteral("The"));
    EXPECT_EQ(frmCheck::existing(), nullptr) << "the only error was changed: the check ended";
    EXPECT_EQ(keys->pasted, QStringList { "The\tcat sat." });
    EXPECT_EQ(fw::Clipboard().Text(), QStringLiteral("the user's own"));
    EXPECT_FALSE(messages.contains(App::strCorrectedTextNotPasted()));
}

TEST_F(PasteBackTest, ASelectionTheUserChangedDuringTheCheckIsNotPastedOver)
{
    const struct
    {
        const char *name;
        QString selectedAtTheEnd;
    } cases[] = {
        { "a click into the document left nothing selected", QString() },
        { "another piece of the text is selected", QStringLiteral("cat") },
        { "the text itself was edited", QStringLiteral("Teh cat sat!") },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        keys->pasted.clear();
        messages.clear();
        checkWindowBehind.clear();
        fw::Clipboard().setText(QStringLiteral("the user's own"));
        frmCheck::Window *w = check(QStringLiteral("Teh cat sat."));
        ASSERT_NE(w, nullptr);
        selection->primary = c.selectedAtTheEnd;
        changeTo(*w, QStringLiteral("The"));
        EXPECT_TRUE(keys->pasted.isEmpty()) << "a paste at the caret would duplicate the text";
        EXPECT_EQ(fw::Clipboard().Text(), QStringLiteral("The cat sat."))
            << "the corrections wait on the clipboard";
        const qsizetype refused = messages.indexOf(App::strCorrectedTextNotPasted());
        ASSERT_GE(refused, 0) << messages.join(u'|').toStdString();
        // The message stands alone: no Check window behind it still shows the old word.
        EXPECT_FALSE(checkWindowBehind.value(refused));
        EXPECT_FALSE(SpellingMod::checkingAWord);
    }
}

TEST_F(PasteBackTest, AnyWhiteSpaceSeparatesWordsAndComesBackUnchanged)
{
    const struct
    {
        const char *name;
        QString gap;
    } cases[] = {
        { "a tab", QStringLiteral("\t") },
        { "a no-break space", QStringLiteral("\u00A0") },
        { "an em space", QStringLiteral("\u2003") },
        { "a narrow no-break space", QStringLiteral("\u202F") },
        { "spaces and tabs mixed", QStringLiteral(" \t\t ") },
        { "a line end", QStringLiteral("\n") },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        keys->pasted.clear();
        const QString copied = QStringLiteral("Teh") + c.gap + QStringLiteral("cat sat.");
        frmCheck::Window *w = check(copied);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->txtWordSp.Text(), QStringLiteral("Teh")) << "the word alone is checked";
        changeTo(*w, QStringLiteral("The"));
        EXPECT_EQ(keys->pasted,
            QStringList { QStringLiteral("The") + c.gap + QStringLiteral("cat sat.") });
    }
}

// A line end in the selection comes back as the application holds it: a GTK program offers
// its LF as CR LF in the selection, and the copy takes it back to LF.
TEST_F(PasteBackTest, TheWhiteSpaceAroundTheSelectionComesBackAsItWas)
{
    const struct
    {
        const char *name;
        QString before, after;
        QString beforeBack, afterBack;
    } cases[] = {
        { "a tab and a line end after", QString(), QStringLiteral("\t\n"), QString(),
            QStringLiteral("\t\n") },
        { "two spaces after", QString(), QStringLiteral("  "), QString(), QStringLiteral("  ") },
        { "a tab before, a space after", QStringLiteral("\t"), QStringLiteral(" "),
            QStringLiteral("\t"), QStringLiteral(" ") },
        { "a line end before", QStringLiteral("\n"), QString(), QStringLiteral("\n"), QString() },
        { "a line end before, as the selection offers it", QStringLiteral("\r\n"), QString(),
            QStringLiteral("\n"), QString() },
        { "a line end after, as the selection offers it", QString(), QStringLiteral("\r\n"),
            QString(), QStringLiteral("\n") },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        keys->pasted.clear();
        frmCheck::Window *w = check(c.before + QStringLiteral("Teh cat") + c.after);
        ASSERT_NE(w, nullptr);
        changeTo(*w, QStringLiteral("The"));
        EXPECT_EQ(
            keys->pasted, QStringList { c.beforeBack + QStringLiteral("The cat") + c.afterBack });
    }
}

TEST_F(PasteBackTest, AFinishedCheckIsToldAsNewsAndOnlyAFaultWithTheStopSign)
{
    using Icon = fw::MessageDialog::IconTypes;
    const struct
    {
        const char *name;
        QString selected;
        bool change;
        QString message;
        Icon icon;
    } cases[] = {
        { "every error changed", QStringLiteral("Teh cat."), true, App::strEndOfSelection(),
            Icon::Note },
        { "no error at all", QStringLiteral("The cat."), false, App::strEndOfSelection(),
            Icon::Note },
        { "nothing selected", QString(), false, App::strErrorNoTextSelected(), Icon::Stop },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        icons.clear();
        frmCheck::Window *w = check(c.selected);
        if (c.change) {
            ASSERT_NE(w, nullptr);
            changeTo(*w, QStringLiteral("The"));
        }
        EXPECT_EQ(messages, QStringList { c.message });
        EXPECT_EQ(icons, QList<Icon> { c.icon });
        EXPECT_FALSE(SpellingMod::checkingAWord);
    }
}

TEST_F(PasteBackTest, AProfileLanguageWithoutASpellingDictionaryIsToldAndTheCheckEnds)
{
    // No Hunspell dictionary for Finnish is installed.
    GlobalMod::state().appLanguage = QStringLiteral("fi-FI");
    SpellingMod::SetupSpeller(true);
    frmCheck::Window *w = check(QStringLiteral("Tämä on kissa."));
    EXPECT_EQ(w, nullptr) << "no word is offered as wrong when none could be checked";
    EXPECT_EQ(messages, QStringList { App::strSpellingNotChecked() });
    EXPECT_EQ(icons, QList<fw::MessageDialog::IconTypes> { fw::MessageDialog::IconTypes::Stop });
    EXPECT_FALSE(SpellingMod::checkingAWord) << "the session is over: the next check can start";
    EXPECT_TRUE(keys->pasted.isEmpty());
    EXPECT_EQ(fw::Clipboard().Text(), QStringLiteral("the user's own"));
    EXPECT_TRUE(logged(QStringLiteral("SpellingMod.LoadSpellingInfo Error (1011)")).size() == 1)
        << log().failures().join(u'\n').toStdString();
}

TEST_F(PasteBackTest, ACloseWhileTheEndOfTheCheckPastesPastesNothingMore)
{
    frmCheck::Window *w = check(QStringLiteral("Teh cat sat."));
    ASSERT_NE(w, nullptr);
    // The walk ends by itself; while the paste waits for the application, the Check window is
    // still up and the user presses its Close.
    keys->whilePasting = [] {
        if (frmCheck::Window *open = frmCheck::existing())
            open->btnClose.Press();
    };
    changeTo(*w, QStringLiteral("The"));
    EXPECT_EQ(keys->pasted, QStringList { "The cat sat." }) << "the text went in twice";
    EXPECT_EQ(frmCheck::existing(), nullptr);
    EXPECT_FALSE(SpellingMod::checkingAWord);
}

}  // namespace
