// The application object's menu handlers: each item of the menu bar and of the pop-up menus
// runs the handler of its name here, which forwards to the operation that does the work.
#include "analytics/GoogleAnalyticsMod.h"
#include "core/App.h"
#include "core/GlobalMod.h"
#include "core/LectavoMenu.h"
#include "core/ShellCommands.h"
#include "partner/NeridaMod.h"
#include "platform/framework/Error.h"
#include "platform/framework/Guard.h"
#include "platform/framework/Menu.h"
#include "platform/macos/Workspace.h"
#include "scanning/MathsMod.h"

#include <cerrno>

namespace {

// Pairs the name of a menu item with the member function that serves it. The pointer is not bound
// to an object, so the table can be a compile-time constant and the App is supplied when the
// handlers are registered.
struct Handler
{
    const char *name;
    void (App::*run)();
};

// The name is written once and used twice, as text and as a member: mnuPlay becomes { "mnuPlay",
// &App::mnuPlay }. A misspelt entry therefore fails to compile instead of leaving a menu item
// without a handler.
#define LECTAVO_HANDLER(name)                                                                      \
    {                                                                                              \
#name, &App::name                                                                          \
    }
// Both registerMenuHandlers and handlerNames walk this table. A new handler needs its line here,
// otherwise it is neither registered nor listed, even though the member function exists.
constexpr Handler handlers[] = {
    LECTAVO_HANDLER(mnuAbout),
    LECTAVO_HANDLER(mnuAppHelp),
    LECTAVO_HANDLER(mnuArial),
    LECTAVO_HANDLER(mnuChangeBackground),
    LECTAVO_HANDLER(mnuChangeForeground),
    LECTAVO_HANDLER(mnuCharacter),
    LECTAVO_HANDLER(mnuCheck),
    LECTAVO_HANDLER(mnuComicSans),
    LECTAVO_HANDLER(mnuDecreaseFont),
    LECTAVO_HANDLER(mnuDictate),
    LECTAVO_HANDLER(mnuDictionary),
    LECTAVO_HANDLER(mnuEditExtras),
    LECTAVO_HANDLER(mnuEditLanguages),
    LECTAVO_HANDLER(mnuFontColour),
    LECTAVO_HANDLER(mnuHighlight),
    LECTAVO_HANDLER(mnuHomophones),
    LECTAVO_HANDLER(mnuHomophonesCheck),
    LECTAVO_HANDLER(mnuHomophonesClear),
    LECTAVO_HANDLER(mnuHomophonesShow),
    LECTAVO_HANDLER(mnuHover),
    LECTAVO_HANDLER(mnuIncreaseFont),
    LECTAVO_HANDLER(mnuLine),
    LECTAVO_HANDLER(mnuManageAppleVoices),
    LECTAVO_HANDLER(mnuManageOnlineVoices),
    LECTAVO_HANDLER(mnuManageVoices),
    LECTAVO_HANDLER(mnuParagraph),
    LECTAVO_HANDLER(mnuPlay),
    LECTAVO_HANDLER(mnuPopupDecFont),
    LECTAVO_HANDLER(mnuPopupExtrasEdit),
    LECTAVO_HANDLER(mnuPopupFont1),
    LECTAVO_HANDLER(mnuPopupFont2),
    LECTAVO_HANDLER(mnuPopupFont3),
    LECTAVO_HANDLER(mnuPopupFontColour),
    LECTAVO_HANDLER(mnuPopupHighlightColour),
    LECTAVO_HANDLER(mnuPopupHomophonesCheck),
    LECTAVO_HANDLER(mnuPopupHomophonesClear),
    LECTAVO_HANDLER(mnuPopupHomophonesShow),
    LECTAVO_HANDLER(mnuPopupIncFont),
    LECTAVO_HANDLER(mnuPopupScanFromFile),
    LECTAVO_HANDLER(mnuPopupScanFromPaper),
    LECTAVO_HANDLER(mnuPopupScanFromScreen),
    LECTAVO_HANDLER(mnuPopupScanMath),
    LECTAVO_HANDLER(mnuPopupSpacingChar),
    LECTAVO_HANDLER(mnuPopupSpacingLine),
    LECTAVO_HANDLER(mnuPopupSpacingPara),
    LECTAVO_HANDLER(mnuPredict),
    LECTAVO_HANDLER(mnuPreferences),
    LECTAVO_HANDLER(mnuSaveAudio),
    LECTAVO_HANDLER(mnuScanFromFile),
    LECTAVO_HANDLER(mnuScanFromPaper),
    LECTAVO_HANDLER(mnuScanFromScreen),
    LECTAVO_HANDLER(mnuScanMath),
    LECTAVO_HANDLER(mnuSelect),
    LECTAVO_HANDLER(mnuStartupWizard),
    LECTAVO_HANDLER(mnuStop),
    LECTAVO_HANDLER(mnuTrebuchet),
    LECTAVO_HANDLER(mnuUpdates),
    LECTAVO_HANDLER(mnuWritingTemplates),
};
#undef LECTAVO_HANDLER

// The text of a pop-up font entry is the font it applies.
QString itemText(const char *name)
{
    // The text is read at the moment of the command, so the font applied is the one the entry
    // shows then.
    return App::shared().menu().item(QString::fromLatin1(name)).Text();
}

}  // namespace

// Hands the framework one callable for each table entry, keyed by the item's name.
void App::registerMenuHandlers()
{
    // The pointer is copied into the closure because h is gone once the loop ends. The captured
    // this is not owned, so the App has to live as long as the registered handlers can run.
    for (const Handler &h : handlers) {
        fw::setMenuHandler(QString::fromLatin1(h.name), [this, run = h.run] {
            (this->*run)();
            // The result is true whatever the operation did, as the handlers themselves return
            // nothing.
            return true;
        });
    }
}

// Gives the names in table order. The list is built on the first call and the same vector is
// returned from then on, so a caller may keep the reference.
const std::vector<QString> &App::handlerNames()
{
    static const std::vector<QString> names = [] {
        std::vector<QString> all;
        for (const Handler &h : handlers)
            all.push_back(QString::fromLatin1(h.name));
        return all;
    }();
    return names;
}

// An existing status item is taken as the sign that the toolbar is docked; without one nothing
// happens. Focus is taken before the toolbar is shown, the same order statusMenuAction uses.
void App::bringDockedToolbarBack()
{
    if (mainStatusItem) {
        commands().GiveOurselvesFocus();
        commands().ShowToolbar();
    }
}

void App::mnuAbout()
{
    fw::guard("App.mnuAbout", [&] {
        bringDockedToolbarBack();
        // Either the text in parentheses or an empty string, so ShowAbout can be called the same
        // way in both cases.
        const QString extra = commands().usePomerel()
            ? QStringLiteral("(") + strWithPomerel() + QStringLiteral(")")
            : QString();
        commands().ShowAbout(extra);
    });
}

void App::mnuAppHelp()
{
    fw::guard("App.mnuAppHelp", [&] {
        QString code;
        // There is no default case, so a new LectavoType value needs its own line here; until then
        // the code passed to ShowHelp would be empty.
        switch (currentTarget) {
        case LectavoType::Main:
            code = QStringLiteral("lectavo");
            break;
        case LectavoType::SE:
            code = QStringLiteral("lectavose");
            break;
        case LectavoType::Nerida:
            // This is the one target whose help code also depends on run-time state, the school
            // version of the partner module.
            code = NeridaMod::state().isSchoolVersion ? QStringLiteral("nerida_school")
                                                      : QStringLiteral("nerida");
            break;
        case LectavoType::Pomerel:
            code = QStringLiteral("pomerel");
            break;
        }
        commands().ShowHelp(code);
    });
}

void App::mnuArial()
{
    commands().SetFont(QStringLiteral("Arial"));
}

void App::mnuComicSans()
{
    commands().SetFont(QStringLiteral("Comic Sans MS"));
}

void App::mnuTrebuchet()
{
    commands().SetFont(QStringLiteral("Trebuchet MS"));
}

// The colour commands serve two example boxes, and the one last noted in exampleBoxClicked
// decides. The value 1 selects the prediction colours, and any other value falls to the highlight
// colours.
void App::mnuChangeBackground()
{
    if (commands().exampleBoxClicked() == 1)
        commands().ChangePredictBackColour();
    else
        commands().ChangeHighlightBackColour();
}

void App::mnuChangeForeground()
{
    if (commands().exampleBoxClicked() == 1)
        commands().ChangePredictTextColour();
    else
        commands().ChangeHighlightTextColour();
}

void App::mnuCharacter()
{
    commands().IncreaseCharacterSpacing();
}

void App::mnuLine()
{
    commands().IncreaseLineSpacing();
}

void App::mnuParagraph()
{
    commands().IncreaseParagraphSpacing();
}

void App::mnuCheck()
{
    // The argument is the homophones switch of PressCheck; the homophone items go through
    // PressHomophones instead.
    commands().PressCheck(false);
}

void App::mnuDecreaseFont()
{
    commands().DecreaseFont();
}

void App::mnuIncreaseFont()
{
    commands().IncreaseFont();
}

void App::mnuDictate()
{
    // The menu bar passes false for the skip argument, while the status menu's Dictate entry
    // passes true.
    commands().PressDictate(false);
}

void App::mnuDictionary()
{
    commands().PressDictionary();
}

void App::mnuEditExtras()
{
    commands().ShowExtrasEditor();
}

void App::mnuPopupExtrasEdit()
{
    commands().ShowExtrasEditor();
}

void App::mnuEditLanguages()
{
    // The profiles window opens modally within the main window, so a hidden main window is brought
    // up first.
    if (!commands().mainWindowVisible())
        commands().ShowToolbar();
    commands().ShowLanguageProfiles();
}

void App::mnuFontColour()
{
    commands().ShowFontColour();
}

void App::mnuPopupFontColour()
{
    commands().ShowFontColour();
}

void App::mnuHighlight()
{
    commands().ShowHighlightColour();
}

void App::mnuPopupHighlightColour()
{
    commands().ShowHighlightColour();
}

void App::mnuHomophones()
{
    commands().PressHomophones();
}

void App::mnuHomophonesCheck()
{
    commands().PressHomophones();
}

void App::mnuPopupHomophonesCheck()
{
    commands().PressHomophones();
}

void App::mnuHomophonesClear()
{
    commands().ClearHomophones();
}

void App::mnuHomophonesShow()
{
    commands().ShowHomophones();
}

void App::mnuPopupHomophonesClear()
{
    commands().PressCommandTab();
    commands().ClearHomophones();
}

void App::mnuPopupHomophonesShow()
{
    commands().ShowHomophones();
    commands().PressCommandTab();
}

// Flips the setting, then reads it back for the check mark instead of assuming the new value. The
// mark thus follows the state the control really took.
void App::mnuHover()
{
    commands().setHover(!commands().hoverOn());
    menu().item(QStringLiteral("mnuHover")).setHasCheckMark(commands().hoverOn());
}

void App::mnuSelect()
{
    commands().setSelects(!commands().selectsOn());
    menu().item(QStringLiteral("mnuSelect")).setHasCheckMark(commands().selectsOn());
}

// Here the check mark itself holds the state: it is flipped first and its new value is passed on.
// An unmarked item becomes marked and PressPrediction receives true.
void App::mnuPredict()
{
    fw::DesktopMenuItem &item = menu().item(QStringLiteral("mnuPredict"));
    item.setHasCheckMark(!item.HasCheckMark());
    commands().PressPrediction(item.HasCheckMark());
}

void App::mnuManageAppleVoices()
{
    commands().ManageAppleVoices();
}

void App::mnuManageOnlineVoices()
{
    commands().ManageOnlineVoices();
}

void App::mnuManageVoices()
{
    commands().ManageVoices(false);
}

void App::mnuPlay()
{
    // The tag tells the reading code which command the request came from.
    commands().PressPlay(QStringLiteral("App.mnuPlay"));
}

void App::mnuStop()
{
    // The true marks the stop as asked for by the user.
    commands().PressStop(QStringLiteral("App.mnuStop"), true);
}

// The pop-up variants of the font and spacing commands do the same work as their menu bar twins
// and then call PressCommandTab, which the twins do not.
void App::mnuPopupDecFont()
{
    commands().DecreaseFont();
    commands().PressCommandTab();
}

void App::mnuPopupIncFont()
{
    commands().IncreaseFont();
    commands().PressCommandTab();
}

// The three font entries have no fixed font: the item's text goes to SetFont as it stands, so that
// text must be a plain font name.
void App::mnuPopupFont1()
{
    commands().SetFont(itemText("mnuPopupFont1"));
    commands().PressCommandTab();
}

void App::mnuPopupFont2()
{
    commands().SetFont(itemText("mnuPopupFont2"));
    commands().PressCommandTab();
}

void App::mnuPopupFont3()
{
    commands().SetFont(itemText("mnuPopupFont3"));
    commands().PressCommandTab();
}

void App::mnuPopupSpacingChar()
{
    commands().IncreaseCharacterSpacing();
    commands().PressCommandTab();
}

void App::mnuPopupSpacingLine()
{
    commands().IncreaseLineSpacing();
    commands().PressCommandTab();
}

void App::mnuPopupSpacingPara()
{
    commands().IncreaseParagraphSpacing();
    commands().PressCommandTab();
}

void App::mnuScanFromFile()
{
    // The options are fetched for each command, so a change made in the Scan panel counts at the
    // next scan. The last argument, false, is the pictures switch of ScanFromFile.
    const ShellCommands::ScanOptions options = commands().scanOptions();
    commands().ScanFromFile(options.openResult, options.openInDefaultApp, false);
}

void App::mnuPopupScanFromFile()
{
    mnuScanFromFile();
}

void App::mnuScanFromPaper()
{
    const ShellCommands::ScanOptions options = commands().scanOptions();
    commands().ScanFromPaper(options.openResult, options.openInDefaultApp);
}

void App::mnuPopupScanFromPaper()
{
    mnuScanFromPaper();
}

void App::mnuScanFromScreen()
{
    // The argument selects a maths scan; scanMaths passes true.
    commands().ScanFromScreen(false);
}

void App::mnuPopupScanFromScreen()
{
    commands().ScanFromScreen(false);
}

// The shared body of both maths items. The connection is tested before the screen scan begins, so
// an offline user gets the message and no scan starts.
void App::scanMaths()
{
    if (commands().AmIOnline())
        commands().ScanFromScreen(true);
    else
        commands().MessageBox(MathsMod::strNotOnline());
}

void App::mnuScanMath()
{
    scanMaths();
}

void App::mnuPopupScanMath()
{
    scanMaths();
}

void App::mnuPreferences()
{
    // The toolbar has to be back from its docked state before the settings are shown.
    bringDockedToolbarBack();
    commands().ShowHideSettings(true);
}

void App::mnuSaveAudio()
{
    commands().SaveToAudio();
}

void App::mnuStartupWizard()
{
    commands().ShowStartupWizard();
}

void App::mnuUpdates()
{
    fw::guard("App.mnuUpdates", [&] {
        // False asks for a check that is not silent, as the user chose it from the menu.
        commands().ShowUpdates(false);
    });
}

void App::mnuWritingTemplates()
{
    fw::guard("App.mnuWritingTemplates", [&] {
        // The event is reported only once the partner component has done its part, so a
        // command that fails is not counted as used.
        const NeridaMod::State &partner = NeridaMod::state();
        // An empty callable is turned into an error here. The throw leaves the lambda, so neither
        // the usage event nor the browser page follows.
        if (!partner.LPKClass)
            throw fw::Error(ENOENT, QStringLiteral("no partner component"));
        // Runs before the event and the page on purpose: an exception from it skips both.
        partner.LPKClass();
        GoogleAnalyticsMod::SendGoogleAnalytics4Event(QStringLiteral("DocumentTemplatesOpened"),
            QStringLiteral("Feature"), QStringLiteral("Templates"));
        // The templates page opens in the browser; the user's open tabs are left alone.
        const QString address = QStringLiteral("https://") + partner.accountSiteHost
            + QStringLiteral("/DocumentTemplates");
        macos::Workspace::openURL(address);
    });
}
