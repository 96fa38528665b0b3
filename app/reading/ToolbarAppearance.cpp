// How the toolbar looks: captions or tooltips, display and size modes, the window's width
// fitted to the buttons, the pictures by appearance, and the buttons that follow the front
// application.
#include "checking/CheckCommandsFacet.h"
#include "core/App.h"
#include "core/GlobalMod.h"
#include "core/LaunchFacet.h"
#include "core/LectavoMenu.h"
#include "input/InputFacet.h"
#include "mainwindow/LanguagesFacet.h"
#include "mainwindow/LayoutCheck.h"
#include "mainwindow/LayoutPredict.h"
#include "mainwindow/LayoutSpeech.h"
#include "mainwindow/LayoutView.h"
#include "mainwindow/LayoutWindow.h"
#include "mainwindow/SettingsLoadingFacet.h"
#include "mainwindow/SettingsTabsFacet.h"
#include "mainwindow/SettingsWindowFacet.h"
#include "mainwindow/ToolbarChoicesFacet.h"
#include "mainwindow/WindowLink.h"
#include "platform/framework/Appearance.h"
#include "platform/framework/Error.h"
#include "platform/framework/Guard.h"
#include "platform/framework/StatusItem.h"
#include "platform/framework/Toolbar.h"
#include "platform/macos/NSToolbarMBS.h"
#include "prediction/PredictionFacet.h"
#include "reading/ToolbarButtonListFacet.h"
#include "reading/ToolbarButtonsFacet.h"
#include "reading/ToolbarFacet.h"
#include "reading/ToolbarPictures.h"
#include "reading/ToolbarTable.h"

#include <algorithm>
#include <map>

using toolbar::Button;

namespace {
// The buttons in the order their captions are set (Homophones before Check), Settings last.
constexpr Button captionOrder[] = { Button::Play, Button::Stop, Button::Scan, Button::Dictate,
    Button::Font, Button::Spacing, Button::Homophones, Button::Check, Button::Dictionary,
    Button::Predict, Button::SaveAudio, Button::Extras };
}  // namespace

// Sets the texts, then the display and size modes, then measures the items and fits the window to
// them. The order matters, since each step changes what the next one reads. An exception leaves
// the later steps undone: with no native toolbar, for example, the captions are already changed
// but the width is not. LoadToolbar calls this after each rebuild; the caption and size handlers
// call it with the stored choice.
void ToolbarFacet::ShowButtonCaptions(bool show)
{
    fw::guard("frmMain.ShowButtonCaptions", [&] {
        GlobalMod::DebugPrint(QStringLiteral("frmMain.ShowButtonCaptions"));
        frmMain &w = self();
        auto apply = [&](Button b) {
            // The object is null until InitialiseToolbarButtons has filled its slot, so the
            // buttons must be made before captions are set.
            fw::DesktopToolbarButton *button = toolbar::object(w, b).get();
            if (!button)
                throw fw::NilObjectError(
                    QStringLiteral("no button object for ") + QLatin1String(toolbar::info(b).id));
            // One of the two texts is filled and the other emptied, so a name is not shown both
            // below the picture and as a tooltip. For Homophones they differ: the caption is the
            // short form, the tooltip the full label.
            button->setCaption(show ? toolbar::caption(b) : QString());
            button->setTooltip(show ? QString() : toolbar::tooltip(b));
        };
        // Hidden buttons are passed over and keep their former texts. They get the right ones when
        // they are shown again, because LoadToolbar ends by coming through here.
        for (const Button b : captionOrder) {
            if (*toolbar::showingFlag(w, b))
                apply(b);
        }
        // Settings has no showing flag: showingFlag answers null for it, so it cannot go through
        // the loop above, which reads the flag without a test.
        apply(Button::Settings);

        if (!links.toolbarButtons.tlb)
            throw fw::NilObjectError(QStringLiteral("no native toolbar"));
        // Display mode and size mode both change how wide the items are, so they are set before
        // the measuring below.
        links.toolbarButtons.tlb->setDisplayMode(
            show ? macos::NSToolbarMBS::IconAndLabel : macos::NSToolbarMBS::IconOnly);
        links.toolbarButtons.tlb->setSizeMode(links.toolbarChoices.toolbarButtonSizeRegular
                ? macos::NSToolbarMBS::Regular
                : macos::NSToolbarMBS::Small);

        // The items' places come from the toolbar's own layout, which does not depend on the
        // window's width: nothing needs widening to measure them.
        std::int64_t needed = 0;
        // Finds the right edge of the furthest item and adds 5. An item with its left edge at 400
        // and a width of 60 gives 465. Other subviews of the toolbar are skipped by class name,
        // since a background or container view could be wider than the buttons.
        for (const auto &view : links.toolbarButtons.tlb->toolbarView()->subviews(true)) {
            if (view->className() != QLatin1String("NSToolbarItemViewer"))
                continue;
            needed = std::max(needed, std::int64_t(view->frameWidth() + view->frameLeft() + 5));
        }

        // The wrapper of the native window is made on the first call and kept for the later ones.
        if (!links.toolbarButtons.win)
            links.toolbarButtons.win = std::make_shared<macos::NSWindowMBS>(facets::window(w));
        // The style affects the height of the bar, so it is set before the frame is read for
        // minBoundsHeight.
        links.toolbarButtons.win->setToolbarStyle(1);
        const fw::Rect frame = links.toolbarButtons.win->frame();
        // The height of the window without its content, that is the title bar and toolbar
        // together. A frame 600 high with a content of 520 gives 80. It changes with captions and
        // button size, so it is worked out on each call.
        minBoundsHeight
            = frame.Height - links.toolbarButtons.win->contentRectForFrameRect(frame).Height;
        GlobalMod::DebugPrint(QStringLiteral("frmMain.ShowButtonCaptions minBoundsHeight = ")
            + QString::number(minBoundsHeight));

        // A shown language button stands at the toolbar's right end, after the buttons.
        const bool languageButtonShown
            = links.languages.languageButton && !links.languages.languageButton->hidden();
        // The room is added after the measuring because the language button is not among the
        // toolbar items counted there.
        if (languageButtonShown)
            needed += LanguagesFacet::languageButtonRoom;
        // The lower limit depends on the language button: 100 when it is shown, the window's own
        // minimum otherwise. A total of 80 with the button shown therefore becomes 100.
        needed = std::max(
            needed, languageButtonShown ? std::int64_t(100) : links.window.MinimumWidth());

        // The settings pane has no flag here; it is taken as open from the window's height. With a
        // minBoundsHeight of 80 and a maxSettingsHeight of 400, a height of 480 counts as open and
        // 479 does not. This needs the minBoundsHeight just computed, not the one from before the
        // captions changed.
        const bool paneOpen = links.window.Bounds().Height
            >= minBoundsHeight + links.settingsWindow.maxSettingsHeight;
        // With the pane open the window is only ever widened here, so a width the settings need is
        // not taken away. The width that suits the toolbar is kept in oldWidth, even when the
        // window was wide enough already. With the pane closed the window takes exactly the needed
        // width, which may make it narrower.
        if (paneOpen) {
            settingsHaveChangedWidth = true;
            if (links.settingsWindow.WidthGet(facets::window(w)) < needed)
                links.settingsWindow.WidthSet(facets::window(w), double(needed));
            oldWidth = needed;
        } else {
            links.settingsWindow.WidthSet(facets::window(w), double(needed));
        }
        if (!links.languages.switchingLanguageProfiles && !links.launch.loading)
            links.settingsWindow.SetWindowTitle();
        // While loading, the rows of the View panel are brought into line with the showing flags.
        // Settings is not in captionOrder and so is not looked for in the list.
        if (links.launch.loading && links.settingsTabs.tabViewShowing) {
            for (const Button b : captionOrder)
                links.toolbarButtonList.SetToolbarButtonChecked(
                    QLatin1String(toolbar::info(b).id), *toolbar::showingFlag(w, b));
        }
        links.settingsWindow.ResizeSettings();
        // The bar's height follows the captions and the size: the button keeps to its middle.
        links.languages.PlaceLanguageButton();
    });
}

void ToolbarFacet::chkShowCaptions_ValueChanged()
{
    // A change of value during loading or a switch of language profile is ignored: the stored
    // choice stays as it is and the toolbar is not laid out again.
    if (links.launch.loading || links.languages.switchingLanguageProfiles)
        return;
    links.toolbarChoices.showCaptions = links.viewControls.chkShowCaptions.Value();
    ShowButtonCaptions(links.toolbarChoices.showCaptions);
}

void ToolbarFacet::optButtonSize_ValueChanged(std::int64_t index)
{
    if (links.launch.loading || links.languages.switchingLanguageProfiles)
        return;
    // The group may report the option that lost the selection too: the flag follows
    // whichever option is now selected.
    const bool selected = fw::guard(
        "frmMain.optButtonSize.ValueChanged",
        [&] {
            return links.viewControls.optButtonSize(int(index)).Value();
        },
        true);
    // Gives the right flag whichever option reports. Option 0 selected gives true and option 1
    // selected gives false; option 1 reporting that it lost the selection gives false == false, so
    // true. This holds for a group of two options only.
    links.toolbarChoices.toolbarButtonSizeRegular = (index == 0) == selected;
    ShowButtonCaptions(links.toolbarChoices.showCaptions);
}

// Sets the pictures again for the current light or dark appearance and the current state.
// LoadToolbar calls it last, as new buttons start with pictures chosen without regard to dark
// mode. Controls on tabs that are not showing, and buttons that are hidden, are left alone.
void ToolbarFacet::RefreshToolbarIcons()
{
    fw::guard("frmMain.RefreshToolbarIcons", [&] {
        GlobalMod::DebugPrint(QStringLiteral("frmMain.RefreshToolbarIcons"));
        frmMain &w = self();
        const bool dark = fw::isDarkMode();
        // Names go to segments by position, the first to segment 0, so each list must have the
        // order of its control's segments and no more names than it has segments.
        auto segments
            = [&](fw::DesktopSegmentedButton &control, std::initializer_list<const char *> names) {
                  int i = 0;
                  for (const char *name : names)
                      control.SegmentAt(i++).Icon = toolbar::picture(QLatin1String(name), dark);
                  control.Update();
              };
        if (links.settingsTabs.tabCheckShowing) {
            if (links.settingsTabs.tabCheckHomophonesShowing)
                segments(links.checkControls.segAddRemoveHomophones, { "plus", "minus" });
            if (links.settingsTabs.tabCheckUserWordsShowing) {
                segments(links.checkControls.segAddRemoveUserWordLists,
                    { "plus", "nerida_import_wordlist", "minus" });
                if (links.checkControls.segAddRemoveUserWords.Visible())
                    segments(links.checkControls.segAddRemoveUserWords,
                        { "plus", "nerida_import_wordlist", "minus" });
                if (links.checkControls.segAddRemoveUserWordsSchool.Visible())
                    segments(links.checkControls.segAddRemoveUserWordsSchool, { "plus", "minus" });
            }
            if (links.settingsTabs.tabCheckDialectShowing)
                segments(links.checkControls.segAddRemoveDialect, { "plus", "minus" });
            if (links.settingsTabs.tabCheckSpellingsShowing)
                segments(links.checkControls.segAddRemoveSpellings, { "plus", "minus" });
        }
        if (links.settingsTabs.tabPredictShowing && links.settingsTabs.tabPredictGeneralShowing)
            segments(links.predictControls.segAddRemovePrediction, { "plus", "minus" });
        segments(links.speechControls.segAddRemovePronounce, { "plus", "minus" });

        auto button = [&](Button b) -> fw::DesktopToolbarButton & {
            fw::DesktopToolbarButton *object = toolbar::object(w, b).get();
            if (!object)
                throw fw::NilObjectError(
                    QStringLiteral("no button object for ") + QLatin1String(toolbar::info(b).id));
            return *object;
        };
        const LectavoType edition = App::shared().currentTarget;
        // The Main and Nerida editions have a scan picture that follows the appearance; the others
        // show "scanscreen". InitialiseToolbarButtons makes the same choice, and the two must stay
        // in step.
        if (links.toolbarChoices.toolScanShowing) {
            if (edition == LectavoType::Main || edition == LectavoType::Nerida)
                button(Button::Scan).setIcon(toolbar::picture(QStringLiteral("scan"), dark));
            else
                button(Button::Scan).setIcon(toolbar::picture(QStringLiteral("scanscreen")));
        }
        if (links.toolbarChoices.toolFontShowing)
            button(Button::Font).setIcon(toolbar::picture(QStringLiteral("font"), dark));
        if (links.toolbarChoices.toolExtrasShowing)
            button(Button::Extras).setIcon(toolbar::picture(QStringLiteral("extras"), dark));
        if (links.toolbarChoices.toolSpacingShowing)
            button(Button::Spacing).setIcon(toolbar::picture(QStringLiteral("spacing"), dark));

        // These pop-up menu pictures are set whether or not the Font and Spacing buttons are
        // shown.
        LectavoMenu &menu = App::shared().menu();
        for (const char *name : { "mnuPopupDecFont", "mnuPopupIncFont", "mnuPopupSpacingChar",
                 "mnuPopupSpacingLine", "mnuPopupSpacingPara" }) {
            // Built once and kept. The lookup by at() throws for a name that is not a key, so a
            // name added to the loop needs an entry here too, or the steps after it are skipped.
            static const std::map<QString, QString> pictures {
                { QStringLiteral("mnuPopupDecFont"), QStringLiteral("decreasefont") },
                { QStringLiteral("mnuPopupIncFont"), QStringLiteral("increasefont") },
                { QStringLiteral("mnuPopupSpacingChar"),
                    QStringLiteral("increase_character_spacing") },
                { QStringLiteral("mnuPopupSpacingLine"), QStringLiteral("increase_line_spacing") },
                { QStringLiteral("mnuPopupSpacingPara"),
                    QStringLiteral("increase_paragraph_spacing") },
            };
            menu.item(QLatin1String(name))
                .setIcon(toolbar::picture(pictures.at(QLatin1String(name)), dark));
        }
        // The picture tells whether prediction is on, so it is chosen by bPredicting and not by
        // the appearance.
        if (links.toolbarChoices.toolPredictShowing)
            button(Button::Predict)
                .setIcon(
                    toolbar::picture(links.prediction.bPredicting ? QStringLiteral("predict_on")
                                                                  : QStringLiteral("predict_off")));
        links.windowControls.tlbMain.Invalidate();

        App &app = App::shared();
        if (app.mainStatusItem) {
            fw::Picture image = toolbar::picture(QStringLiteral("statusitem"));
            // macOS draws a template image from its opacity alone and colours it to suit the menu
            // bar, so no dark form is asked for.
            image.setTemplate(true);
            app.mainStatusItem->setImage(image);
        }
        if (app.playStatusItem) {
            const bool play = app.showingPlayIcon;
            fw::Picture image = toolbar::picture(
                play ? QStringLiteral("play_small") : QStringLiteral("stop_small"));
            app.showingPlayIcon = play;
            image.setTemplate(true);
            app.playStatusItem->setImage(image);
        }
    });
}

// Fits the buttons and menus to the front application. Word enables everything handled here; Pages
// enables the font and homophone commands but not highlighting or spacing; any other application
// disables them all. A menu whose button is not shown is hidden, not just disabled. Needs
// currentApplicationType to be up to date.
void ToolbarFacet::UpdateToolbarStatus()
{
    fw::guard("frmMain.UpdateToolbarStatus", [&] {
        frmMain &w = self();
        LectavoMenu &menu = App::shared().menu();
        const auto type = links.input.currentApplicationType;
        const bool word = type == LectavoMod::CurrentApplications::Word;
        const bool wordOrPages = word || type == LectavoMod::CurrentApplications::Pages;
        auto enable = [&](const char *name, bool on) {
            menu.item(QString::fromLatin1(name)).setAutoEnabled(on);
        };
        auto button = [&](Button b) -> fw::DesktopToolbarButton & {
            fw::DesktopToolbarButton *object = toolbar::object(w, b).get();
            if (!object)
                throw fw::NilObjectError(
                    QStringLiteral("no button object for ") + QLatin1String(toolbar::info(b).id));
            return *object;
        };
        // LoadToolbar puts Font and Spacing on the toolbar disabled; here is where they become
        // usable.
        if (links.toolbarChoices.toolFontShowing) {
            button(Button::Font).setEnabled(wordOrPages);
            menu.setVisible(QStringLiteral("mnuFont"), true);
            for (const char *name : { "mnuFont", "mnuIncreaseFont", "mnuDecreaseFont",
                     "mnuComicSans", "mnuTrebuchet", "mnuArial", "mnuFontColour" })
                enable(name, wordOrPages);
            // Highlighting works with Word only, so it is kept out of the list above, which Pages
            // enables as well.
            enable("mnuHighlight", word);
            menu.setVisible(QStringLiteral("mnuPopupHighlightColour"), word);
        } else {
            menu.setVisible(QStringLiteral("mnuFont"), false);
        }
        if (links.toolbarChoices.toolSpacingShowing) {
            button(Button::Spacing).setEnabled(word);
            menu.setVisible(QStringLiteral("mnuSpacing"), true);
            for (const char *name : { "mnuSpacing", "mnuCharacter", "mnuLine", "mnuParagraph" })
                enable(name, word);
        } else {
            menu.setVisible(QStringLiteral("mnuSpacing"), false);
        }
        // The flag alone is not enough: the Homophones tab must be showing and there must be at
        // least one homophone. With a count of 0 the menu is hidden although LoadToolbar, which
        // looks at the flag only, had shown it.
        if (links.toolbarChoices.toolHomophonesShowing
            && links.settingsTabs.tabCheckHomophonesShowing
            && links.checkCommands.homophonesCount > 0) {
            // The drop-down form tells that a press opens the Homophones menu.
            button(Button::Homophones)
                .setIcon(wordOrPages
                        ? toolbar::picture(QStringLiteral("homophones_dd"), fw::isDarkMode())
                        : toolbar::picture(QStringLiteral("homophones")));
            menu.setVisible(QStringLiteral("mnuHomophones"), true);
            for (const char *name : { "mnuHomophonesShow", "mnuHomophonesClear",
                     "mnuPopupHomophonesShow", "mnuPopupHomophonesClear" })
                enable(name, wordOrPages);
        } else {
            menu.setVisible(QStringLiteral("mnuHomophones"), false);
        }
    });
}
