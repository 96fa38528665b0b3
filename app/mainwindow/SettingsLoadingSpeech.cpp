// The profile's speech settings (voice asked for, speed, save-audio folder,
// hover, selection and echo options, letter sounds), the reading and highlight
// options, the places of the toolbar window and the Check window, the
// application locations, the pronunciation list and the partner dictionary
// window.
#include "analytics/GoogleAnalyticsMod.h"
#include "core/App.h"
#include "core/AppTexts.h"
#include "core/GlobalMod.h"
#include "core/LaunchFacet.h"
#include "formatting/FormattingFacet.h"
#include "input/SpeechOptionsFacet.h"
#include "mainwindow/LanguagesFacet.h"
#include "mainwindow/LayoutHighlight.h"
#include "mainwindow/LayoutSpeech.h"
#include "mainwindow/SettingsLoading.h"
#include "mainwindow/SettingsLoadingFacet.h"
#include "mainwindow/SettingsLoadingFiles.h"
#include "mainwindow/SettingsLoadingRules.h"
#include "mainwindow/SettingsStoringFacet.h"
#include "mainwindow/SettingsTabsFacet.h"
#include "mainwindow/SettingsWindowFacet.h"
#include "mainwindow/ToolbarChoicesFacet.h"
#include "mainwindow/WindowLink.h"
#include "platform/framework/Guard.h"
#include "platform/framework/Menu.h"
#include "platform/framework/Screens.h"
#include "platform/framework/SpecialFolder.h"
#include "platform/framework/TextStream.h"
#include "prediction/PredictionFacet.h"
#include "reading/PronunciationFacet.h"
#include "reading/VoiceSelectionFacet.h"
#include "scanning/OcravoMod.h"

namespace settingsload {

namespace {

constexpr Scope Top = Scope::TopLevel;
constexpr Scope Profile = Scope::Profile;

// The place of an application in the Applications folder when it is there, else
// "".
QString installedApplication(const QString &name)
{
    const fw::FolderItem apps = GlobalMod::state().applicationsDirectory;
    if (apps.isNull())
        return QString();
    const fw::FolderItem app = apps.Child(name);
    return app.Exists() ? app.NativePath() : QString();
}

// The check mark of an item of the window's menu bar; nothing when the bar has
// no such item.
void markMenuItem(frmMain &window, const QString &name, bool checked)
{
    if (fw::DesktopMenuBar *bar = facets::window(window).MenuBar()) {
        if (fw::DesktopMenuItem *item = bar->FindItem(name))
            item->setHasCheckMark(checked);
    }
}

}  // namespace

fw::FolderItem SettingsLoader::folderFromSetting(const QString &key, const QString &fallback)
{
    const QString text = reader_->Text(Top, key, fallback);
    const fw::FolderItem item(text);
    return item.isNull() ? item : item.Resolved();
}

void SettingsLoader::voiceAndSpeechOptions()
{
    SettingsReader &r = *reader_;
    r.fetchProfile(language());

    requestedVoiceName_ = r.Text(Profile, QStringLiteral("voicename"),
        facets::voiceSelection(m_).GetDefaultVoiceFromLanguage(language()));

    facets::speechControls(m_).sldSpeed.setValue(
        static_cast<int>(r.Integer(Profile, QStringLiteral("voicespeed"), 180)));
    // The label shows what the slider took, which its range may have changed.
    facets::speechControls(m_).lblSpeedValue.setText(
        QString::number(facets::speechControls(m_).sldSpeed.Value()) + u' '
        + AppTexts::strWordsPerMinuteAbbreviation());

    if (facets::toolbarChoices(m_).toolSaveAudioShowing) {
        const fw::FolderItem dir = folderFromSetting(
            QStringLiteral("saveaudiodir"), fw::SpecialFolder::Music().NativePath());
        if (!dir.isNull())
            facets::settingsLoading(m_).initialSaveAudioDir = dir;
    }

    if (facets::speechControls(m_).chkHover.Visible()) {
        facets::speechControls(m_).chkHover.setValue(
            r.Boolean(Profile, QStringLiteral("hover"), true));
        markMenuItem(m_, QStringLiteral("mnuHover"), facets::speechControls(m_).chkHover.Value());
    }
    if (facets::speechControls(m_).chkHoverSafari.Visible()) {
        if (facets::speechControls(m_).chkHover.Value()) {
            facets::speechControls(m_).chkHoverSafari.setValue(
                r.Boolean(Profile, QStringLiteral("hoversafari"), true));
            facets::speechControls(m_).chkHoverSafari.setEnabled(true);
        } else {
            facets::speechControls(m_).chkHoverSafari.setValue(false);
            facets::speechControls(m_).chkHoverSafari.setEnabled(false);
        }
    }
    if (facets::speechControls(m_).chkSelects.Visible()) {
        facets::speechControls(m_).chkSelects.setValue(
            r.Boolean(Profile, QStringLiteral("select"), true));
        markMenuItem(
            m_, QStringLiteral("mnuSelect"), facets::speechControls(m_).chkSelects.Value());
    }
    if (facets::speechControls(m_).chkCharacters.Visible()) {
        facets::speechControls(m_).chkCharacters.setValue(
            r.Boolean(Profile, QStringLiteral("echocharacters"), r.isPortable()));
        letterSounds();
    }
    if (facets::speechControls(m_).chkWords.Visible())
        facets::speechControls(m_).chkWords.setValue(
            r.Boolean(Profile, QStringLiteral("echowords"), true));
    if (facets::speechControls(m_).chkSentences.Visible())
        facets::speechControls(m_).chkSentences.setValue(
            r.Boolean(Profile, QStringLiteral("echosentences"), false));
    if (facets::speechControls(m_).chkEchoDictation.Visible())
        facets::speechControls(m_).chkEchoDictation.setValue(
            r.Boolean(Profile, QStringLiteral("echodictation"), true));
}

void SettingsLoader::letterSounds()
{
    const fw::FolderItem sounds = languageResources().Child(QStringLiteral("letter_sounds"));
    if (!sounds.Exists()) {
        // The echo then speaks the letters; the stored choice stays for a language
        // that has them.
        facets::speechControls(m_).btnEditCharacters.setVisible(false);
        return;
    }
    facets::settingsLoading(m_).wavSoundsFolderMale = sounds.Child(QStringLiteral("Male"));
    facets::settingsLoading(m_).wavSoundsFolderFemale = sounds.Child(QStringLiteral("Female"));
    facets::speechControls(m_).btnEditCharacters.setVisible(true);
    facets::settingsLoading(m_).characterWav
        = reader_->Boolean(Profile, QStringLiteral("characterwav"), false);
    facets::settingsLoading(m_).characterWavMale
        = reader_->Boolean(Profile, QStringLiteral("characterwavmale"), true);
    facets::speechControls(m_).btnEditCharacters.setEnabled(
        facets::speechControls(m_).chkCharacters.Value());
}

void SettingsLoader::readingAndWindowPlaces()
{
    SettingsReader &r = *reader_;
    if (facets::speechControls(m_).chkPause.Visible())
        facets::speechControls(m_).chkPause.setValue(
            r.Boolean(Profile, QStringLiteral("pause"), false));
    if (facets::speechControls(m_).chkStopSentence.Visible())
        facets::speechControls(m_).chkStopSentence.setValue(
            r.Boolean(Profile, QStringLiteral("stopsentence"), false));
    if (facets::speechControls(m_).chkSkipReferences.Visible())
        facets::speechControls(m_).chkSkipReferences.setValue(
            r.Boolean(Profile, QStringLiteral("skipreferences"), false));

    if (facets::settingsTabs(m_).tabHighlightShowing)
        highlightOptions();

    if (!facets::languages(m_).switchingLanguageProfiles) {
        placeMainWindow();
        placeCheckWindow();
    }

    facets::settingsLoading(m_).frmCheckExpanded
        = r.Boolean(Top, QStringLiteral("checkscreenexpanded"), true);
    facets::settingsLoading(m_).speakCheckOnHover
        = r.Boolean(Top, QStringLiteral("speakcheckonhover"), true);
    facets::languages(m_).LoadUILanguageOptions();
    const QString word = r.Text(Top, QStringLiteral("wordlocation"),
        installedApplication(QStringLiteral("Microsoft Word.app")));
    if (!word.isEmpty()) {
        const fw::FolderItem item(word);
        if (!item.isNull())
            facets::settingsLoading(m_).msWordLocation = item.Resolved();
    }
    const QString pages = r.Text(
        Top, QStringLiteral("pageslocation"), installedApplication(QStringLiteral("Pages.app")));
    if (!pages.isEmpty()) {
        const fw::FolderItem item(pages);
        if (!item.isNull())
            facets::settingsLoading(m_).applePagesLocation = item.Resolved();
    }
}

void SettingsLoader::highlightOptions()
{
    SettingsReader &r = *reader_;
    std::int64_t element = r.Integer(Top, QStringLiteral("highlightelement"), 2);
    if (element < 0 || element > 3) {
        fw::reportFailure(r.section(), WrongKindNumber,
            QStringLiteral("The setting “highlightelement” holds ") + QString::number(element)
                + QStringLiteral(", which names no highlight; its default is used"));
        element = 2;
    }
    facets::highlightControls(m_).optHighlight(static_cast<int>(element)).setValue(true);
    // The radio buttons' handler does nothing while the settings load.
    facets::speechOptions(m_).SetHighlightType(element);

    facets::highlightControls(m_).chkFocus.setValue(
        r.Boolean(Top, QStringLiteral("focussentence"), false));
    facets::highlightControls(m_).chkShowBackground.setValue(
        r.Boolean(Top, QStringLiteral("showbackground"), false));
    facets::highlightControls(m_).lblHighlightExample.setTextColor(
        colourFromSetting(r.Colour(Top, QStringLiteral("highlightcolour"), QString::number(255))));

    // After "showbackground", whose handler resets the colour when cleared: the
    // stored one wins.
    facets::settingsLoading(m_).readingHighlightBackColour
        = facets::formatting(m_).ConvertStringToHighlightColour(
            r.Text(Top, QStringLiteral("highlightbackcolour"), QStringLiteral("no highlight")));
    const fw::Color fill = facets::formatting(m_).ConvertHighlightColourToColourValue(
        facets::settingsLoading(m_).readingHighlightBackColour);
    facets::highlightControls(m_).rctTextColour.setFillColor(fill);
    OcravoMod::state().ssrHighlightColour = facets::settingsLoading(m_).readingHighlightBackColour
            == LectavoMod::HighlightColours::None
        ? fw::Color::RGB(255, 255, 0, 204)
        : fw::Color::RGB(fill.Red(), fill.Green(), fill.Blue(), 204);
}

void SettingsLoader::placeMainWindow()
{
    SettingsReader &r = *reader_;
    const fw::DesktopDisplay main = fw::DesktopDisplay::DisplayAt(0);
    std::int64_t top = r.Integer(Top, QStringLiteral("top"), main.AvailableTop + 15);
    std::int64_t left = r.Integer(Top, QStringLiteral("left"), main.Left + 100);
    const fw::DesktopDisplay d
        = fw::DesktopDisplay::DisplayAt(static_cast<int>(GlobalMod::WhichScreen(left, top)));
    if (mainWindowPlaceRefused(d, top, left)) {
        top = main.AvailableTop + 15;
        left = main.Left + 100;
    }
    // The save keeps the place of the window's bounds (its frame and menu bar included), so
    // the bounds go back there; placing the content there instead would move the window up by
    // its frame at every start. The window is not shown yet, so its frame is not known: the
    // bounds, not a correction by the frame, say where the frame goes. It keeps its size.
    const fw::Rect bounds = facets::window(m_).Bounds();
    facets::window(m_).setBounds(double(left), double(top), bounds.Width, bounds.Height);
    GlobalMod::SetCanUseGA();
    // A place above the usable top of its display lies in the menu-bar band: the
    // toolbar starts docked there.
    const fw::DesktopDisplay placed
        = fw::DesktopDisplay::DisplayAt(static_cast<int>(GlobalMod::WhichScreen(left, top)));
    if (placed.AvailableTop > top) {
        facets::window(m_).Hide();
        App::shared().CreateStatusItem(false);
    }
    facets::launch(m_).windowHasMoved = false;
}

void SettingsLoader::placeCheckWindow()
{
    SettingsReader &r = *reader_;
    const fw::DesktopDisplay main = fw::DesktopDisplay::DisplayAt(0);
    const std::int64_t top
        = r.Integer(Top, QStringLiteral("checkscreentop"), main.AvailableTop + 150);
    const std::int64_t left = r.Integer(Top, QStringLiteral("checkscreenleft"), main.Left + 100);
    const fw::DesktopDisplay d
        = fw::DesktopDisplay::DisplayAt(static_cast<int>(GlobalMod::WhichScreen(left, top)));
    if (windowPlaceRefused(d, top, left)) {
        facets::settingsLoading(m_).frmCheckTop = main.AvailableTop + 150;
        facets::settingsLoading(m_).frmCheckLeft = main.Left + 100;
    } else {
        facets::settingsLoading(m_).frmCheckTop = top;
        facets::settingsLoading(m_).frmCheckLeft = left;
    }
}

void SettingsLoader::pronunciationList()
{
    const fw::FolderItem resources = fw::SpecialFolder::Resources();
    const QString name = QStringLiteral("pronounce.txt");
    for (int attempt = 0;; ++attempt) {
        try {
            facets::pronunciation(m_).LoadPronounceList(
                facets::settingsStoring(m_).appSupportFolder, resources);
            return;
        } catch (const fw::Error &e) {
            // Text that is not UTF-8, or no regular file of a list's size, cannot be the
            // program's list: it is kept under another name and the profile starts again from
            // the shipped list. Anything else (the file cannot be reached) ends the section.
            if (!dynamic_cast<const fw::TextEncodingError *>(&e)
                && !dynamic_cast<const fw::UnsuitableFileError *>(&e))
                throw;
            const fw::FolderItem file = entryIn(profileFolder(), name);
            const fw::FolderItem shipped = languageResources().Child(name);
            const QString why
                = QStringLiteral("The pronunciation list cannot be read: ") + e.message();
            // A copy of a damaged shipped list holds nothing of the user's: setting it aside
            // would only add one more copy at every start. It stays, and the list is empty.
            if (attempt > 0 || sameContents(file, shipped)) {
                fw::reportFailure("frmMain.LoadSettings (Pron)", e.number(),
                    why + QStringLiteral("; it is the copy of the program's own list “")
                        + shipped.NativePath() + QStringLiteral("”, which is damaged"));
                return;
            }
            if (setAside(file, "frmMain.LoadSettings (Pron)", e.number(), why).isNull())
                return;
        }
    }
}

void SettingsLoader::dictionaryWindow()
{
    const SettingsReader &r = *reader_;
    const DictionaryWindowBounds b
        = dictionaryWindowBounds(r.Integer(Top, QStringLiteral("dictionaryscreentop"), 120),
            r.Integer(Top, QStringLiteral("dictionaryscreenleft"), 100),
            r.Integer(Top, QStringLiteral("dictionaryscreenwidth"), 400),
            r.Integer(Top, QStringLiteral("dictionaryscreenheight"), 300),
            facets::prediction(m_).screenWidth, facets::prediction(m_).maxScreenHeight);
    facets::settingsLoading(m_).frmNeridaDictionaryTop = b.top;
    facets::settingsLoading(m_).frmNeridaDictionaryLeft = b.left;
    facets::settingsLoading(m_).frmNeridaDictionaryWidth = b.width;
    facets::settingsLoading(m_).frmNeridaDictionaryHeight = b.height;
}

}  // namespace settingsload
