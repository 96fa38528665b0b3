// Word prediction: on or off, the prediction window's place and size, the
// dictionary chosen and opened, the language's phonetic rules, and the options
// and colours of the Predict tab's three panels.
#include "core/AppTexts.h"
#include "core/GlobalMod.h"
#include "mainwindow/SettingsLoading.h"
#include "mainwindow/SettingsLoadingFiles.h"
#include "mainwindow/SettingsLoadingRules.h"
#include "mainwindow/frmMain.h"
#include "platform/framework/Appearance.h"
#include "platform/framework/Guard.h"
#include "platform/framework/Screens.h"
#include "platform/framework/SpecialFolder.h"
#include "platform/framework/Text.h"

namespace settingsload {

namespace {

constexpr Scope Top = Scope::TopLevel;
constexpr Scope Profile = Scope::Profile;

}  // namespace

void SettingsLoader::prediction()
{
    splash(AppTexts::strLoadingPrediction());
    SettingsReader &r = *reader_;

    const bool predict = r.Boolean(Top, QStringLiteral("predict"), false);
    if (m_.switchingLanguageProfiles)
        m_.PressPrediction(false);  // no dictionary of the old profile stays in use
    m_.PressPrediction(predict);

    const fw::DesktopDisplay main = fw::DesktopDisplay::DisplayAt(0);
    const std::int64_t top
        = r.Integer(Top, QStringLiteral("predictscreentop"), main.AvailableTop + 120);
    const std::int64_t left = r.Integer(Top, QStringLiteral("predictscreenleft"), main.Left + 100);
    const fw::DesktopDisplay d
        = fw::DesktopDisplay::DisplayAt(static_cast<int>(GlobalMod::WhichScreen(left, top)));
    if (windowPlaceRefused(d, top, left)) {
        m_.frmPredictTop = main.AvailableTop + 120;
        m_.frmPredictLeft = main.Left + 100;
    } else {
        m_.frmPredictTop = top;
        m_.frmPredictLeft = left;
    }
    m_.frmPredictWidth = predictWindowExtent(
        r.Integer(Top, QStringLiteral("predictscreenwidth"), 220), m_.screenWidth);
    m_.frmPredictHeight = predictWindowExtent(
        r.Integer(Top, QStringLiteral("predictscreenheight"), 220), m_.maxScreenHeight);

    if (m_.tabPredictGeneralShowing) {
        m_.LoadPredictionFilenames();
        selectPredictionDictionary();
        m_.LoadPrediction();
        phoneticRules();
        const fw::FolderItem dir = folderFromSetting(QStringLiteral("predictionfileinputdirectory"),
            fw::SpecialFolder::Documents().NativePath());
        if (!dir.isNull())
            m_.predictionFileInputDirectory = dir;
        m_.chkAutoAdd.setValue(r.Boolean(Top, QStringLiteral("predictautoadd"), true));
        m_.chkSpellcheckPredict.setValue(r.Boolean(Top, QStringLiteral("predictspellcheck"), true));
        m_.chkLearnWordOrder.setValue(r.Boolean(Top, QStringLiteral("predictlearnorder"), true));
        m_.chkLearnFreq.setValue(r.Boolean(Top, QStringLiteral("predictlearnfreq"), true));
        m_.chkSavePredictOnExit.setValue(r.Boolean(Top, QStringLiteral("predictsave"), false));
    }

    if (m_.tabPredictWindowShowing) {
        if (m_.optListWords(0).Visible()) {
            std::int64_t order = r.Integer(Top, QStringLiteral("predictlistwords"), 1);
            if (order != 0 && order != 1) {
                fw::reportFailure(r.section(), WrongKindNumber,
                    QStringLiteral("The setting “predictlistwords” holds ") + QString::number(order)
                        + QStringLiteral(", which names no order; its default is used"));
                order = 1;
            }
            m_.optListWords(static_cast<int>(order)).setValue(true);
        }
        if (m_.chkShowIgnored.Visible())
            m_.chkShowIgnored.setValue(r.Boolean(Top, QStringLiteral("predictshowignored"), true));
        if (m_.chkPredictNextWord.Visible())
            m_.chkPredictNextWord.setValue(r.Boolean(Top, QStringLiteral("predictnextword"), true));
        if (m_.chkPredictShowPictures.Visible()) {
            m_.chkPredictShowPictures.setValue(
                r.Boolean(Top, QStringLiteral("predictshowpictures"), true));
        }
        if (m_.chkSpellcheckAsYouType.Visible()) {
            m_.bSpelling = r.Boolean(Top, QStringLiteral("spellasyoutype"), true);
            m_.chkSpellcheckAsYouType.setValue(m_.bSpelling);
        } else {
            m_.bSpelling = false;
        }
        m_.predictionForegroundColour = colourFromSetting(
            r.Colour(Top, QStringLiteral("predicttextcolour"), fw::Color::RGB(0, 0, 0, 1).value()));
        m_.predictionBackgroundColour = colourFromSetting(r.Colour(
            Top, QStringLiteral("predictbackcolour"), fw::Color::RGB(255, 255, 255, 1).value()));
        m_.predictionBackgroundColourDM = colourFromSetting(r.Colour(
            Top, QStringLiteral("predictbackcolourdm"), fw::Color::RGB(0x21, 0x21, 0x21).value()));
        m_.predictionForegroundColourDM = colourFromSetting(r.Colour(
            Top, QStringLiteral("predicttextcolourdm"), fw::Color::RGB(255, 255, 255, 1).value()));
        const bool dark = fw::isDarkMode();
        m_.lblPredictExample.setTextColor(
            dark ? m_.predictionForegroundColourDM : m_.predictionForegroundColour);
        m_.rctPredictColour.setFillColor(
            dark ? m_.predictionBackgroundColourDM : m_.predictionBackgroundColour);
        m_.predictionColourChanged = true;
    }

    if (m_.tabPredictTrainingShowing) {
        m_.chkTrainNewWords.setValue(r.Boolean(Top, QStringLiteral("predicttrainnewwords"), true));
        m_.chkTrainWordOrder.setValue(
            r.Boolean(Top, QStringLiteral("predicttrainwordorder"), true));
        m_.chkTrainWordFreq.setValue(r.Boolean(Top, QStringLiteral("predicttrainwordfreq"), true));
    }
}

// The stored dictionary: by its name when one is stored and still in the
// chooser, so that a dictionary added or removed since does not make another
// one open; else by its row, and row 0 when that row is gone.
void SettingsLoader::selectPredictionDictionary()
{
    const SettingsReader &r = *reader_;
    fw::DesktopPopupMenu &chooser = m_.cboDictionaryName;
    const std::int64_t wanted = r.Integer(Profile, QStringLiteral("predictdictionaryindex"), 0);
    const QString name = r.Text(Profile, QStringLiteral("predictdictionaryname"), QString());
    m_.chkIncludeBasicDictionary.setValue(
        r.Boolean(Profile, QStringLiteral("predictincbasic"), false));
    if (chooser.RowCount() == 0)
        return;  // a language without prediction dictionaries
    if (!name.isEmpty()) {
        for (int row = 0; row < chooser.RowCount(); ++row) {
            if (fw::textEquals(chooser.RowTextAt(row), name)) {
                chooser.setSelectedRowIndex(row);
                return;
            }
        }
    }
    if (wanted < -1 || wanted > chooser.LastRowIndex())
        chooser.setSelectedRowIndex(0);
    else
        chooser.setSelectedRowIndex(static_cast<int>(wanted));
}

void SettingsLoader::phoneticRules()
{
    reader_->setSection("frmMain.LoadSettings (Phonetic)");
    fw::guard("frmMain.LoadSettings (Phonetic)", [&] {
        const fw::FolderItem file = languageResources().Child(QStringLiteral("phonetic_rules.txt"));
        m_.phoneticRules.clear();
        if (!file.Exists())
            return;
        GlobalMod::DebugPrint(QStringLiteral("Reading phonetic file: ") + file.NativePath());
        for (auto &[lookup, mapsTo] : parseSingleEqualsLines(readText(file)))
            m_.phoneticRules.push_back(MapItem { lookup, mapsTo });
    });
    reader_->setSection("frmMain.LoadSettings (Prediction)");
}

}  // namespace settingsload
