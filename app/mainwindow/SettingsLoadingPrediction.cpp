// Word prediction: on or off, the prediction window's place and size, the
// dictionary chosen and opened, the language's phonetic rules, and the options
// and colours of the Predict tab's three panels.
#include "core/AppTexts.h"
#include "core/GlobalMod.h"
#include "mainwindow/LanguagesFacet.h"
#include "mainwindow/LayoutPredict.h"
#include "mainwindow/PredictionSettingsFacet.h"
#include "mainwindow/SettingsLoading.h"
#include "mainwindow/SettingsLoadingFacet.h"
#include "mainwindow/SettingsLoadingFiles.h"
#include "mainwindow/SettingsLoadingRules.h"
#include "mainwindow/SettingsTabsFacet.h"
#include "mainwindow/SettingsWindowFacet.h"
#include "platform/framework/Appearance.h"
#include "platform/framework/Guard.h"
#include "platform/framework/Screens.h"
#include "platform/framework/SpecialFolder.h"
#include "platform/framework/Text.h"
#include "prediction/PredictionDictionariesFacet.h"
#include "prediction/PredictionFacet.h"
#include "prediction/PredictionWindowFacet.h"
#include "prediction/WordInputFiles.h"

namespace settingsload {

namespace {

constexpr Scope Top = Scope::TopLevel;
constexpr Scope Profile = Scope::Profile;

}  // namespace

// Reads the on/off state and the window's place and size in any case, then each panel's options
// only when that panel shows. It needs reader_ to be filled, and it runs inside the section whose
// tag phoneticRules() restores.
void SettingsLoader::prediction()
{
    splash(AppTexts::strLoadingPrediction());
    SettingsReader &r = *reader_;

    const bool predict = r.Boolean(Top, QStringLiteral("predict"), false);
    if (facets::languages(m_).switchingLanguageProfiles)
        facets::prediction(m_).PressPrediction(
            false);  // no dictionary of the old profile stays in use
    facets::prediction(m_).PressPrediction(predict);

    // Display 0 supplies the default place, both for settings not stored and for a stored place
    // that is refused.
    const fw::DesktopDisplay main = fw::DesktopDisplay::DisplayAt(0);
    const std::int64_t top
        = r.Integer(Top, QStringLiteral("predictscreentop"), main.AvailableTop + 120);
    const std::int64_t left = r.Integer(Top, QStringLiteral("predictscreenleft"), main.Left + 100);
    // WhichScreen() takes left before top, while windowPlaceRefused() takes top before left. All
    // are plain integers, so the compiler would not notice a swap.
    const fw::DesktopDisplay d
        = fw::DesktopDisplay::DisplayAt(static_cast<int>(GlobalMod::WhichScreen(left, top)));
    // Top and left are replaced together, even if only one is out of range. With AvailableTop 25
    // and Left 0 on display 0, a refused place becomes top 145, left 100.
    if (windowPlaceRefused(d, top, left)) {
        facets::predictionSettings(m_).frmPredictTop = main.AvailableTop + 120;
        facets::predictionSettings(m_).frmPredictLeft = main.Left + 100;
    } else {
        facets::predictionSettings(m_).frmPredictTop = top;
        facets::predictionSettings(m_).frmPredictLeft = left;
    }
    // The size is measured against the facet's screen limits, not against display d. With a limit
    // of 1440, a stored width of 300 stays, while 2000 becomes 220.
    facets::predictionSettings(m_).frmPredictWidth
        = predictWindowExtent(r.Integer(Top, QStringLiteral("predictscreenwidth"), 220),
            facets::prediction(m_).screenWidth);
    facets::predictionSettings(m_).frmPredictHeight
        = predictWindowExtent(r.Integer(Top, QStringLiteral("predictscreenheight"), 220),
            facets::prediction(m_).maxScreenHeight);

    if (facets::settingsTabs(m_).tabPredictGeneralShowing) {
        // What an import the program was killed in left behind: nothing else would remove it.
        wordinput::clearUnfinishedImports(wordinput::predictionFolder());
        // The order of these three calls matters: selectPredictionDictionary() can only pick among
        // rows the chooser already has, and LoadPrediction() comes after the choice is made.
        facets::predictionDictionaries(m_).LoadPredictionFilenames();
        selectPredictionDictionary();
        facets::predictionDictionaries(m_).LoadPrediction();
        phoneticRules();
        const fw::FolderItem dir = folderFromSetting(QStringLiteral("predictionfileinputdirectory"),
            fw::SpecialFolder::Documents().NativePath());
        // A null folder leaves the directory as it was.
        if (!dir.isNull())
            facets::predictionSettings(m_).predictionFileInputDirectory = dir;
        facets::predictControls(m_).chkAutoAdd.setValue(
            r.Boolean(Top, QStringLiteral("predictautoadd"), true));
        facets::predictControls(m_).chkSpellcheckPredict.setValue(
            r.Boolean(Top, QStringLiteral("predictspellcheck"), true));
        facets::predictControls(m_).chkLearnWordOrder.setValue(
            r.Boolean(Top, QStringLiteral("predictlearnorder"), true));
        facets::predictControls(m_).chkLearnFreq.setValue(
            r.Boolean(Top, QStringLiteral("predictlearnfreq"), true));
        // Unlike the four options above, this one is off when nothing is stored.
        facets::predictControls(m_).chkSavePredictOnExit.setValue(
            r.Boolean(Top, QStringLiteral("predictsave"), false));
    }

    if (facets::settingsTabs(m_).tabPredictWindowShowing) {
        // Options whose control is hidden are not read, and the control keeps the value it has.
        if (facets::predictControls(m_).optListWords(0).Visible()) {
            std::int64_t order = r.Integer(Top, QStringLiteral("predictlistwords"), 1);
            // The value becomes the index of a radio button, so only 0 and 1 may reach
            // optListWords(). A stored 7, for example, is reported and replaced by 1.
            if (order != 0 && order != 1) {
                fw::reportFailure(r.section(), WrongKindNumber,
                    QStringLiteral("The setting “predictlistwords” holds ") + QString::number(order)
                        + QStringLiteral(", which names no order; its default is used"));
                order = 1;
            }
            facets::predictControls(m_).optListWords(static_cast<int>(order)).setValue(true);
        }
        if (facets::predictControls(m_).chkShowIgnored.Visible())
            facets::predictControls(m_).chkShowIgnored.setValue(
                r.Boolean(Top, QStringLiteral("predictshowignored"), true));
        if (facets::predictControls(m_).chkPredictNextWord.Visible())
            facets::predictControls(m_).chkPredictNextWord.setValue(
                r.Boolean(Top, QStringLiteral("predictnextword"), true));
        if (facets::predictControls(m_).chkPredictShowPictures.Visible()) {
            facets::predictControls(m_).chkPredictShowPictures.setValue(
                r.Boolean(Top, QStringLiteral("predictshowpictures"), true));
        }
        // bSpelling follows the control: when the check box is hidden it is false, even if the
        // stored setting says true.
        if (facets::predictControls(m_).chkSpellcheckAsYouType.Visible()) {
            facets::settingsLoading(m_).bSpelling
                = r.Boolean(Top, QStringLiteral("spellasyoutype"), true);
            facets::predictControls(m_).chkSpellcheckAsYouType.setValue(
                facets::settingsLoading(m_).bSpelling);
        } else {
            facets::settingsLoading(m_).bSpelling = false;
        }
        // The defaults are passed as the colours' numeric values, and colourFromSetting() turns a
        // stored text or number and a default alike into a colour.
        facets::predictionSettings(m_).predictionForegroundColour = colourFromSetting(
            r.Colour(Top, QStringLiteral("predicttextcolour"), fw::Color::RGB(0, 0, 0, 1).value()));
        facets::predictionSettings(m_).predictionBackgroundColour = colourFromSetting(r.Colour(
            Top, QStringLiteral("predictbackcolour"), fw::Color::RGB(255, 255, 255, 1).value()));
        facets::predictionSettings(m_).predictionBackgroundColourDM = colourFromSetting(r.Colour(
            Top, QStringLiteral("predictbackcolourdm"), fw::Color::RGB(0x21, 0x21, 0x21).value()));
        facets::predictionSettings(m_).predictionForegroundColourDM = colourFromSetting(r.Colour(
            Top, QStringLiteral("predicttextcolourdm"), fw::Color::RGB(255, 255, 255, 1).value()));
        // Both pairs of colours were loaded whatever the mode; only the example on the panel has
        // to choose between them.
        const bool dark = fw::isDarkMode();
        facets::predictControls(m_).lblPredictExample.setTextColor(dark
                ? facets::predictionSettings(m_).predictionForegroundColourDM
                : facets::predictionSettings(m_).predictionForegroundColour);
        facets::predictControls(m_).rctPredictColour.setFillColor(dark
                ? facets::predictionSettings(m_).predictionBackgroundColourDM
                : facets::predictionSettings(m_).predictionBackgroundColour);
        // Set at each load of this panel, without comparing the new colours with the old.
        facets::predictionWindow(m_).predictionColourChanged = true;
    }

    if (facets::settingsTabs(m_).tabPredictTrainingShowing) {
        facets::predictControls(m_).chkTrainNewWords.setValue(
            r.Boolean(Top, QStringLiteral("predicttrainnewwords"), true));
        facets::predictControls(m_).chkTrainWordOrder.setValue(
            r.Boolean(Top, QStringLiteral("predicttrainwordorder"), true));
        facets::predictControls(m_).chkTrainWordFreq.setValue(
            r.Boolean(Top, QStringLiteral("predicttrainwordfreq"), true));
    }
}

// The stored dictionary: by its name when one is stored and still in the
// chooser, so that a dictionary added or removed since does not make another
// one open; else by its row, and row 0 when that row is gone.
void SettingsLoader::selectPredictionDictionary()
{
    const SettingsReader &r = *reader_;
    fw::DesktopPopupMenu &chooser = facets::predictControls(m_).cboDictionaryName;
    // The row is only the fallback: it is used when no name is stored or no row carries that name.
    const std::int64_t wanted = r.Integer(Profile, QStringLiteral("predictdictionaryindex"), 0);
    const QString name = r.Text(Profile, QStringLiteral("predictdictionaryname"), QString());
    // Set before the early returns, so it also takes effect for a language whose chooser is empty.
    facets::predictControls(m_).chkIncludeBasicDictionary.setValue(
        r.Boolean(Profile, QStringLiteral("predictincbasic"), false));
    if (chooser.RowCount() == 0)
        return;  // a language without prediction dictionaries
    if (!name.isEmpty()) {
        // The first row that matches wins if two carry the same name.
        for (int row = 0; row < chooser.RowCount(); ++row) {
            if (fw::textEquals(chooser.RowTextAt(row), name)) {
                chooser.setSelectedRowIndex(row);
                return;
            }
        }
    }
    // -1 is let through as stored. With three rows the last index is 2, so 2 is kept, while 3 and
    // -2 both select row 0.
    if (wanted < -1 || wanted > chooser.LastRowIndex())
        chooser.setSelectedRowIndex(0);
    else
        chooser.setSelectedRowIndex(static_cast<int>(wanted));
}

// Has a guard of its own inside the Prediction section, so that an unreadable rules file does not
// keep prediction() from loading the options that follow.
void SettingsLoader::phoneticRules()
{
    reader_->setSection("frmMain.LoadSettings (Phonetic)");
    fw::guard("frmMain.LoadSettings (Phonetic)", [&] {
        const fw::FolderItem file = languageResources().Child(QStringLiteral("phonetic_rules.txt"));
        // Cleared before the file is looked for, so that a language without one, or a failed read,
        // ends with no rules instead of those of the previous profile.
        facets::predictionSettings(m_).phoneticRules.clear();
        if (!file.Exists())
            return;
        GlobalMod::DebugPrint(QStringLiteral("Reading phonetic file: ") + file.NativePath());
        // The rules keep the order of the file. A line "ph=f" gives an item with lookup "ph" and
        // mapsTo "f"; lines without exactly one "=" give none.
        for (auto &[lookup, mapsTo] : parseSingleEqualsLines(readText(file)))
            facets::predictionSettings(m_).phoneticRules.push_back(MapItem { lookup, mapsTo });
    });
    // Set by hand because the rest of prediction() still runs and its reports must carry the
    // Prediction tag.
    reader_->setSection("frmMain.LoadSettings (Prediction)");
}

}  // namespace settingsload
