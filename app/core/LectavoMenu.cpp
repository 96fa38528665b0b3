/*
 * Builds the whole menu bar from constant tables of rows. The constructor runs one builder per
 * menu, and each builder hands its title and table to build, which adds the title first and then
 * hangs every row under it or under a submenu made by an earlier row. Names tie the parts
 * together: build finds parents by them, and item, setVisible and isVisible find entries by them
 * afterwards. Texts are fetched while the rows are built, so an item keeps the wording of that
 * moment until something sets it again. The static helpers at the end need no bar.
 */
#include "core/LectavoMenu.h"

#include "core/App.h"
#include "core/GlobalModTexts.h"
#include "formatting/FormattingFonts.h"
#include "partner/NeridaMod.h"
#include "platform/framework/Error.h"
#include "scanning/MathsMod.h"
#include "scanning/OcravoMod.h"

#include <QCoreApplication>

#include <cerrno>
#include <span>

namespace {

using TextFn = QString (*)(const QString &language);

// One item of a builder's table. A child of a submenu names its submenu as parent; every
// other child goes into the builder's menu title.
struct Row
{
    // The key for every later lookup, so it must stay unique over the whole bar, pop-up sources
    // included.
    const char *name;
    TextFn text;  // the localised text, or nullptr for the fixed one
    // Read as UTF-8, and only when text is null; "-" is the text of the separator rows.
    const char *fixedText;
    // An empty string for none, never nullptr in these tables.
    const char *shortcut;
    // The starting state only; setVisible can change it by name later.
    bool visible;
    // Goes to setAutoEnabled, so it decides whether the item is enabled automatically, not whether
    // it is enabled now.
    bool enabled;
    bool appMenu = false;  // shown in the application menu
    // The submenu's own row must stand earlier in the same table, because build looks it up at
    // once.
    const char *parent = nullptr;  // a submenu of the builder's menu
    const char *icon = nullptr;  // pop-up sources only
};

// The function wins over the fixed text when a row has both.
QString textOf(const Row &row)
{
    return row.text ? row.text({}) : QString::fromUtf8(row.fixedText);
}

// These rows name no parent, so all of them hang directly under the Edit title, in this order.
constexpr Row editRows[] = {
    { "EditCut", &GlobalMod::strCut, nullptr, "Cmd+X", true, true },
    { "EditCopy", &GlobalMod::strCopy, nullptr, "Cmd+C", true, true },
    { "EditPaste", &GlobalMod::strPaste, nullptr, "Cmd+V", true, true },
    { "editSeparator", nullptr, "-", "", true, true },
    { "EditSelectAll", &GlobalMod::strSelectAll, nullptr, "Cmd+A", true, true },
};

// The rows down to LanguageProfileSeparator carry the application menu flag, except
// mnuEditLanguages, which sits inside the mnuLanguageProfile submenu. The rows from mnuPlay on
// leave the flag off. A new row therefore needs both the right place and the right flag.
constexpr Row readingRows[] = {
    { "mnuAbout", &GlobalMod::strAbout, nullptr, "Cmd+B", true, true, true },
    { "mnuWritingTemplates", &NeridaMod::strNRWritingTemplates, nullptr, "", true, true, true },
    { "mnuStartupWizard", &NeridaMod::strNRStartupWizard, nullptr, "", true, true, true },
    // Hidden: on Linux the program is updated with the system's packages, by the system's own
    // software updates, so a command of its own to look for updates would have nothing to do.
    { "mnuUpdates", &GlobalMod::strCheckForUpdates, nullptr, "", false, true, true },
    { "mnuPreferences", &GlobalMod::strSettings, nullptr, "Cmd+,", true, true, true },
    { "VoicesSeparator1", nullptr, "-", "", true, true, true },
    { "mnuManageOnlineVoices", &App::strManageOnlineVoices, nullptr, "", true, true, true },
    { "mnuManageAppleVoices", &App::strManageAppleVoices, nullptr, "", true, true, true },
    { "mnuManageVoices", &App::strManageVoices, nullptr, "", true, true, true },
    { "VoicesSeparator2", nullptr, "-", "", true, true, true },
    { "mnuLanguageProfile", &App::strLanguageProfile, nullptr, "", true, true, true },
    { "mnuEditLanguages", &App::strEditDots, nullptr, "", true, true, false, "mnuLanguageProfile" },
    { "LanguageProfileSeparator", nullptr, "-", "", true, true, true },
    { "mnuPlay", &App::strPlay, nullptr, "Cmd+F7", true, true },
    { "mnuStop", &App::strStop, nullptr, "Cmd+F8", true, true },
    { "ReadingSeparator1", nullptr, "-", "", true, true },
    { "mnuSelect", &App::strMouseSelects, nullptr, "Cmd+Shift+S", true, true },
    { "mnuHover", &App::strMouseHover, nullptr, "Cmd+Shift+V", true, true },
    { "ReadingSeparator2", nullptr, "-", "", true, true },
    { "mnuScan", &App::strScan, nullptr, "", true, true },
    { "mnuScanFromPaper", &App::strScanFromPaper, nullptr, "Cmd+Option+P", true, true, false,
        "mnuScan" },
    { "mnuScanFromFile", &OcravoMod::strScanFromFile, nullptr, "Cmd+Option+F", true, true, false,
        "mnuScan" },
    { "mnuScanFromScreen", &App::strScanFromScreen, nullptr, "Cmd+Option+S", true, true, false,
        "mnuScan" },
    { "mnuScanMath", &MathsMod::strScanMaths, nullptr, "Cmd+Option+M", true, true, false,
        "mnuScan" },
    { "mnuSaveAudio", &App::strSaveAudio, nullptr, "Cmd+Shift+A", true, true },
};

// Every top-level row here starts hidden while the submenu rows start visible, so showing mnuFont,
// for example, brings its children with it and they need no call of their own. The font and
// spacing commands also start without automatic enabling, so other code has to enable them; the
// two separators in mnuFont do not.
constexpr Row writingRows[] = {
    { "mnuDictate", &App::strDictate, nullptr, "Cmd+D", false, true },
    { "mnuFont", &App::strFont, nullptr, "", false, false },
    { "mnuIncreaseFont", &App::strIncFont, nullptr, "Cmd++", true, false, false, "mnuFont" },
    { "mnuDecreaseFont", &App::strDecFont, nullptr, "Cmd+-", true, false, false, "mnuFont" },
    { "FontSeparator1", nullptr, "-", "", true, true, false, "mnuFont" },
    { "mnuComicSans", nullptr, "Comic Sans MS", "Cmd+1", true, false, false, "mnuFont" },
    { "mnuTrebuchet", nullptr, "Trebuchet MS", "Cmd+2", true, false, false, "mnuFont" },
    { "mnuArial", nullptr, "Arial", "Cmd+3", true, false, false, "mnuFont" },
    { "FontSeparator2", nullptr, "-", "", true, true, false, "mnuFont" },
    { "mnuFontColour", &App::strFontColour, nullptr, "Cmd+Control+F", true, false, false,
        "mnuFont" },
    { "mnuHighlight", &App::strHighlightColour, nullptr, "Cmd+Control+H", true, false, false,
        "mnuFont" },
    { "mnuSpacing", &App::strSpacing, nullptr, "", false, false },
    { "mnuCharacter", &App::strIncCharacter, nullptr, "Cmd+Shift+C", true, false, false,
        "mnuSpacing" },
    { "mnuLine", &App::strIncLine, nullptr, "Cmd+Shift+L", true, false, false, "mnuSpacing" },
    { "mnuParagraph", &App::strIncParagraph, nullptr, "Cmd+Shift+P", true, false, false,
        "mnuSpacing" },
    { "mnuCheck", &App::strCheck, nullptr, "Cmd+K", false, true },
    { "mnuHomophones", &App::strHomophones, nullptr, "", false, true },
    { "mnuHomophonesShow", &App::strShowHomophones, nullptr, "Cmd+Control++", true, false, false,
        "mnuHomophones" },
    { "mnuHomophonesClear", &App::strClearHomophones, nullptr, "Cmd+Control+-", true, false, false,
        "mnuHomophones" },
    { "mnuHomophonesCheck", &App::strCheckDocument, nullptr, "Cmd+Shift+H", true, true, false,
        "mnuHomophones" },
    { "mnuDictionary", &NeridaMod::strNRDictionary, nullptr, "Cmd+O", false, true },
    { "mnuPredict", &App::strPredict, nullptr, "Cmd+P", false, true },
};

// Holds the edit entry alone; nothing in the builder adds further extras.
constexpr Row extrasRows[] = {
    { "mnuEditExtras", &App::strEditDots, nullptr, "", true, true },
};

// Starts with the plain help text, since the constructor knows no edition; helpItemText supplies
// the wording with the edition's name.
constexpr Row helpRows[] = {
    { "mnuAppHelp", &GlobalMod::strHelp, nullptr, "", true, true },
};

// Pop-up entries: visible, enabled automatically, no shortcut, a picture but on separators.
constexpr Row popupFontRows[] = {
    { "mnuPopupIncFont", &App::strIncFont, nullptr, "", true, true, false, nullptr,
        "increasefont" },
    { "mnuPopupDecFont", &App::strDecFont, nullptr, "", true, true, false, nullptr,
        "decreasefont" },
    { "mnuPopupFontSeparator1", nullptr, "-", "", true, true },
    { "mnuPopupFont1", nullptr, "Comic Sans MS", "", true, true, false, nullptr, "font1" },
    { "mnuPopupFont2", nullptr, "Trebuchet MS", "", true, true, false, nullptr, "font2" },
    { "mnuPopupFont3", nullptr, "Arial", "", true, true, false, nullptr, "font3" },
    { "mnuPopupFontSeparator2", nullptr, "-", "", true, true },
    { "mnuPopupFontColour", &App::strFontColour, nullptr, "", true, true, false, nullptr,
        "fontcolour" },
    { "mnuPopupHighlightColour", &App::strHighlightColour, nullptr, "", true, true, false, nullptr,
        "fonthighlight" },
};

// The texts come from the same functions as the rows under mnuSpacing, but the names differ, so a
// lookup over the whole bar can tell the two sets apart.
constexpr Row popupSpacingRows[] = {
    { "mnuPopupSpacingChar", &App::strIncCharacter, nullptr, "", true, true, false, nullptr,
        "increase_character_spacing" },
    { "mnuPopupSpacingLine", &App::strIncLine, nullptr, "", true, true, false, nullptr,
        "increase_line_spacing" },
    { "mnuPopupSpacingPara", &App::strIncParagraph, nullptr, "", true, true, false, nullptr,
        "increase_paragraph_spacing" },
};

// Shares its text function with mnuEditExtras and mnuEditLanguages; only the name distinguishes
// the three.
constexpr Row popupExtrasRows[] = {
    { "mnuPopupExtrasEdit", &App::strEditDots, nullptr, "", true, true, false, nullptr,
        "edit_extras" },
};

// Same three commands and order as the mnuHomophones submenu. Unlike there, all three are enabled
// automatically.
constexpr Row popupHomophonesRows[] = {
    { "mnuPopupHomophonesShow", &App::strShowHomophones, nullptr, "", true, true, false, nullptr,
        "showhomophones" },
    { "mnuPopupHomophonesClear", &App::strClearHomophones, nullptr, "", true, true, false, nullptr,
        "clearhomophones" },
    { "mnuPopupHomophonesCheck", &App::strCheckDocument, nullptr, "", true, true, false, nullptr,
        "check_small" },
};

// Mirrors the four children of mnuScan, without their shortcuts, so each shortcut belongs to one
// item only.
constexpr Row popupScanRows[] = {
    { "mnuPopupScanFromPaper", &App::strScanFromPaper, nullptr, "", true, true, false, nullptr,
        "scanfrompaper" },
    { "mnuPopupScanFromFile", &OcravoMod::strScanFromFile, nullptr, "", true, true, false, nullptr,
        "scanfromfile" },
    { "mnuPopupScanFromScreen", &App::strScanFromScreen, nullptr, "", true, true, false, nullptr,
        "scanfromscreen" },
    { "mnuPopupScanMath", &MathsMod::strScanMaths, nullptr, "", true, true, false, nullptr,
        "scan_math" },
};

// Both texts are fixed, so they stay the same in every interface language. The pictures are the
// ones the font pop-up uses for its two colour entries.
constexpr Row popupColourRows[] = {
    { "mnuChangeForeground", nullptr, "Foreground", "", true, true, false, nullptr, "fontcolour" },
    { "mnuChangeBackground", nullptr, "Background", "", true, true, false, nullptr,
        "fonthighlight" },
};

// Adds a menu title and its children in table order, each child to the parent found by name.
void build(LectavoMenu &bar, const char *title, const QString &text, bool visible,
    std::span<const Row> rows)
{
    // The title gets its name before it joins the bar, because the loop below finds it again by
    // that name.
    auto menu = std::make_unique<fw::DesktopMenuItem>();
    menu->setName(QString::fromLatin1(title));
    menu->setAutoEnabled(true);
    // Empty for the pop-up sources, which are built hidden and so show no title.
    menu->setText(text);
    menu->setVisible(visible);
    menu->setShortcut({});
    // Ownership passes to the bar and menu is null from here on, which is why the loop goes
    // through bar.Child instead of this pointer.
    bar.AddMenu(std::move(menu));
    for (const Row &row : rows) {
        auto child = std::make_unique<fw::DesktopMenuItem>();
        child->setName(QString::fromLatin1(row.name));
        // Set per row, while the title above is enabled automatically in every menu.
        child->setAutoEnabled(row.enabled);
        child->setText(textOf(row));
        child->setVisible(row.visible);
        child->setShortcut(QString::fromLatin1(row.shortcut));
        child->setApplicationMenuItem(row.appMenu);
        // Rows without an icon are left alone. A picture that cannot be had comes back empty, so
        // it does not stop the building.
        if (row.icon)
            child->setIcon(LectavoMenu::picture(QString::fromLatin1(row.icon)));
        // Looked up afresh for each row, as parent may have moved down to a submenu for the row
        // before. For mnuIncreaseFont the search goes from mnuWriting to mnuFont; for mnuDictate
        // it ends at mnuWriting.
        fw::DesktopMenuItem *parent = bar.Child(QString::fromLatin1(title));
        if (parent && row.parent)
            parent = parent->Child(QString::fromLatin1(row.parent));
        // Catches a misspelt parent or a child placed before its submenu. If mnuIncreaseFont stood
        // above mnuFont, the message would read "no menu mnuFont for mnuIncreaseFont". The rows
        // added before the failure stay in the bar, but an error raised during construction means
        // no LectavoMenu comes into being.
        if (!parent)
            throw fw::Error(ENOENT,
                QStringLiteral("no menu %1 for %2")
                    .arg(QString::fromLatin1(row.parent ? row.parent : title),
                        QString::fromLatin1(row.name)));
        // Appends, so the table order is the order on screen.
        parent->AddMenu(std::move(child));
    }
}

}  // namespace

// Runs every builder once. The installed faces' names are applied last, when the font rows of both
// the Writing menu and the font pop-up exist; with FontEntries::Later the entries keep the names
// from the tables until the owner applies them.
LectavoMenu::LectavoMenu(FontEntries fonts)
{
    // The platform's own entry at the foot of the application menu, in the interface language.
    setQuitText(GlobalMod::strQuitApp().replace(
        QStringLiteral("{0}"), QCoreApplication::applicationName()));
    // The call order is the order of the menus in the bar.
    EditMenu();
    mnuReading();
    mnuWriting();
    mnuExtras();
    mnuHelp();
    // The hidden sources come after the visible menus. Keep this order and popupSourceNames in
    // step when one is added or removed.
    mnuPopupFont();
    mnuPopupSpacing();
    mnuPopupExtras();
    mnuPopupHomophones();
    mnuPopupScan();
    mnuPopupForeBackColours();
    // The font entries name the faces installed here.
    if (fonts == FontEntries::Now)
        fontchoices::applyToMenu(*this);
}

LectavoMenu::~LectavoMenu() = default;

// Returns a reference so that callers can chain without a null check; a wrong name ends in an
// error instead of a silent no-op. The bar keeps ownership of the item.
fw::DesktopMenuItem &LectavoMenu::item(const QString &name)
{
    fw::DesktopMenuItem *found = FindItem(name);
    if (!found)
        throw fw::Error(ENOENT, QStringLiteral("no menu item %1").arg(name));
    return *found;
}

// Raises for an unknown name, as item does, so rename a row only together with its callers.
void LectavoMenu::setVisible(const QString &name, bool visible)
{
    item(name).setVisible(visible);
}

// An unknown name raises here too; false means only that the item exists and is hidden.
bool LectavoMenu::isVisible(const QString &name)
{
    return item(name).Visible();
}

// Like the other builders, this makes a new title without checking for an existing one, so a
// second call would try to add the menu again.
void LectavoMenu::EditMenu()
{
    build(*this, "EditMenu", GlobalMod::strEdit(), true, editRows);
}

void LectavoMenu::mnuReading()
{
    build(*this, "mnuReading", App::strReading(), true, readingRows);
}

void LectavoMenu::mnuWriting()
{
    build(*this, "mnuWriting", App::strWriting(), true, writingRows);
}

void LectavoMenu::mnuExtras()
{
    build(*this, "mnuExtras", App::strExtras(), true, extrasRows);
}

void LectavoMenu::mnuHelp()
{
    build(*this, "mnuHelp", GlobalMod::strHelp(), true, helpRows);
}

// Only the title is hidden. The rows themselves are visible, so a pop-up made from them has its
// entries ready to show.
void LectavoMenu::mnuPopupFont()
{
    build(*this, "mnuPopupFont", {}, false, popupFontRows);
}

void LectavoMenu::mnuPopupSpacing()
{
    build(*this, "mnuPopupSpacing", {}, false, popupSpacingRows);
}

void LectavoMenu::mnuPopupExtras()
{
    build(*this, "mnuPopupExtras", {}, false, popupExtrasRows);
}

void LectavoMenu::mnuPopupHomophones()
{
    build(*this, "mnuPopupHomophones", {}, false, popupHomophonesRows);
}

void LectavoMenu::mnuPopupScan()
{
    build(*this, "mnuPopupScan", {}, false, popupScanRows);
}

void LectavoMenu::mnuPopupForeBackColours()
{
    build(*this, "mnuPopupForeBackColours", {}, false, popupColourRows);
}

// The list is made on the first call and lives until the program ends, so callers may keep the
// reference.
const QStringList &LectavoMenu::popupSourceNames()
{
    static const QStringList names { QStringLiteral("mnuPopupFont"),
        QStringLiteral("mnuPopupSpacing"), QStringLiteral("mnuPopupExtras"),
        QStringLiteral("mnuPopupHomophones"), QStringLiteral("mnuPopupScan"),
        QStringLiteral("mnuPopupForeBackColours") };
    return names;
}

// Only the name is put in here; the pattern around it comes localised from strAppHelp, and {0} may
// stand wherever the language needs it.
QString LectavoMenu::helpItemText(int edition)
{
    QString name;
    switch (edition) {
    case 0:
        name = QStringLiteral("Lectavo");
        break;
    case 2:
        name = QStringLiteral("Nerida");
        break;
    case 3:
        name = QStringLiteral("Pomerel");
        break;
    // Edition 1 has no case of its own and lands here, as does any number outside 0 to 3.
    default:
        name = QStringLiteral("Lectavo SE");
        break;
    }
    return GlobalMod::strAppHelp().replace(QStringLiteral("{0}"), name);
}

// Never raises a standard exception: failures end in an empty picture, which build can set like
// any other. Names ending in _dm and names with a dark form keep their own colours; a name with
// neither becomes a template.
fw::Picture LectavoMenu::picture(const QString &name)
{
    try {
        // Read when the menu first opens: the start-up makes every menu and shows none.
        fw::Picture p = fw::Picture::namedOnFirstUse(name);
        // One drawing for both appearances: menus and the tray draw it in their own colour.
        if (!name.endsWith(QLatin1String("_dm")) && !fw::Picture::hasDarkForm(name))
            p.setTemplate(true);
        return p;
    } catch (const std::exception &) {
        // Swallowed without a log entry, so a picture missing from a menu is the only sign.
        return {};
    }
}
