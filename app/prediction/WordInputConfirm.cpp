// OK of the one-line input window, by its mode: a new prediction dictionary, a word for the
// dictionary editor, the user's own spelling suggestion, a user word list's word or a new
// list. A refused entry keeps the window open with the field as typed; the window closes only
// once what the entry was for has been done.
#include "checking/CheckWindowFacet.h"
#include "checking/SpellingDataFacet.h"
#include "checking/SpellingListsFacet.h"
#include "checking/SpellingMod.h"
#include "checking/frmCheck.h"
#include "core/App.h"
#include "core/GlobalMod.h"
#include "mainwindow/LayoutPredict.h"
#include "mainwindow/LayoutWindow.h"
#include "mainwindow/SettingsLoadingFiles.h"
#include "mainwindow/SettingsStoringFacet.h"
#include "mainwindow/SettingsTabsFacet.h"
#include "mainwindow/SettingsWindowFacet.h"
#include "mainwindow/WindowLink.h"
#include "partner/NeridaModTexts.h"
#include "partner/PartnerSpellerFacet.h"
#include "platform/framework/Error.h"
#include "platform/framework/Guard.h"
#include "platform/framework/SQLiteDatabase.h"
#include "platform/framework/Text.h"
#include "prediction/PredictionDictionariesFacet.h"
#include "prediction/PredictionFacet.h"
#include "prediction/PredictionFiles.h"
#include "prediction/PredictionTrainingFacet.h"
#include "prediction/WordInputFiles.h"
#include "prediction/frmEditPredictionDictionary.h"
#include "prediction/frmInput.h"

#include <QDir>

using LectavoMod::InputTypes;

namespace {

// The first letter of each word a capital, its other letters small.
QString titleCase(const QString &text)
{
    QString out = text.toLower();
    bool wordStart = true;
    for (qsizetype i = 0; i < out.size(); ++i) {
        if (out[i].isSpace()) {
            wordStart = true;
        } else if (wordStart) {
            out[i] = out[i].toUpper();
            wordStart = false;
        }
    }
    return out;
}

// Whether the chosen dictionary holds the word now (in its open transaction).
bool storedInChosenDictionary(const QString &word)
{
    const auto &db = facets::predictionDictionaries().predictDBSubject;
    if (!db || !db->IsConnected())
        return false;
    fw::RowSet rs = db->SelectSQL(
        QStringLiteral("SELECT 1 FROM tbl_Prediction WHERE text = ? LIMIT 1"), { word });
    return !rs.AfterLastRow();
}

// The dictionary editor, opened again as the Edit button opens it, with the settings pane
// at the Predict panel beside it; nothing when it cannot open now (a training runs, or the
// chosen dictionary is too large to edit). The editor closes with the settings pane, which
// closes when the user switches to another application, while this window stays with the
// word typed: the word then goes into the editor the user expects to see.
frmEditPredictionDictionary *editorOpenedAgain()
{
    frmMain &m = facets::mainWindow();
    if (facets::predictionTraining(m).isTraining
        || !facets::predictControls(m).btnEditPrediction.Enabled())
        return nullptr;
    facets::settingsWindow(m).ShowHideSettings(true);
    const auto predict = facets::settingsTabs(m).settingsTabPredictIndex;
    if (predict >= 0 && predict < facets::windowControls(m).tpSettings.PanelCount())
        facets::windowControls(m).tpSettings.setSelectedPanelIndex(int(predict));
    facets::predictControls(m).tpPredict.setSelectedPanelIndex(0);
    facets::predictControls(m).btnEditPrediction.Press();
    return frmEditPredictionDictionary::existing();
}

}  // namespace

namespace wordinput {

fw::FolderItem predictionFolder()
{
    const fw::FolderItem folder = facets::settingsStoring()
                                      .appSupportFolder.Child(GlobalMod::state().appLanguage)
                                      .Child(QStringLiteral("Prediction"));
    if (!folder.Exists())
        QDir().mkpath(folder.NativePath());
    return folder;
}

QString whyNotADictionaryName(const QString &name)
{
    if (name.isEmpty())
        return App::strNoFilename();
    if (name.startsWith(u'.'))
        return App::strFilenameNotPlain();
    for (const QChar c : name) {
        if (c == u'/' || c == u'\\' || c.category() == QChar::Other_Control)
            return App::strFilenameNotPlain();
    }
    // The file name's bytes, ".db" included, within the usual limit of 255.
    if ((name + QStringLiteral(".db")).toUtf8().size() > 255)
        return App::strFilenameTooLong();
    return {};
}

bool dictionaryNameTaken(const fw::FolderItem &folder, const QString &name)
{
    if (fw::textEquals(name, QStringLiteral("base")))
        return true;
    return predictionfiles::dictionaryFile(folder, name).Exists();
}

bool listAndChooseDictionary(const QString &name)
{
    frmMain &m = facets::mainWindow();
    facets::predictionDictionaries(m).LoadPredictionFilenames();
    for (int i = 0; i < facets::predictControls(m).cboDictionaryName.RowCount(); ++i) {
        if (fw::textEquals(facets::predictControls(m).cboDictionaryName.RowTextAt(i), name)) {
            facets::predictControls(m).cboDictionaryName.setSelectedRowIndex(i);
            return true;
        }
    }
    return false;
}

}  // namespace wordinput

void frmInput::btnOK_Pressed()
{
    fw::guard("frmInput.btnOK.Pressed", [&] {
        const QString entry = txtName.Text().trimmed();
        switch (inputType) {
        case InputTypes::NewPredictionDictionary:
            confirmNewPredictionDictionary(entry);
            break;
        case InputTypes::PredictionWord:
            confirmPredictionWord(entry);
            break;
        case InputTypes::SpellingSuggestion:
            confirmSpellingSuggestion(entry);
            break;
        case InputTypes::UserWordListWord:
            confirmUserWordListWord(entry);
            break;
        case InputTypes::NewUserWordList:
            confirmNewUserWordList(entry);
            break;
        case InputTypes::CloseOnly:
            Close();
            break;
        default:
            // No such mode: the window stays as it is.
            break;
        }
    });
}

void frmInput::confirmNewPredictionDictionary(const QString &entry)
{
    // A name with a separator, a leading point or a control character would name a file
    // outside the "Prediction" folder or one the chooser never lists: the message says which
    // rule the name breaks.
    const QString whyNot = wordinput::whyNotADictionaryName(entry);
    if (!whyNot.isEmpty()) {
        showMessage(whyNot);
        return;
    }
    const fw::FolderItem folder = wordinput::predictionFolder();
    if (wordinput::dictionaryNameTaken(folder, entry)) {
        showMessage(App::strFileExists());
        return;
    }
    const fw::FolderItem file = settingsload::entryIn(folder, entry + QStringLiteral(".db"));
    frmMain &m = facets::mainWindow();
    facets::predictionDictionaries(m).CreatePredictionDatabase(file);
    if (!file.Exists()) {
        // The making was logged; the user is told and may try another name.
        showMessage(App::strDictionaryNotCreated());
        return;
    }
    wordinput::listAndChooseDictionary(entry);
    Close();
}

void frmInput::confirmPredictionWord(const QString &entry)
{
    if (entry.isEmpty())
        return;
    frmEditPredictionDictionary *editor = frmEditPredictionDictionary::existing();
    if (!editor)
        editor = editorOpenedAgain();
    if (!editor) {
        // The word stays in the field for another try.
        GlobalMod::DebugPrint(QStringLiteral("frmInput.btnOK.Pressed Error (")
            + QString::number(ENOENT)
            + QStringLiteral("): the dictionary editor is closed and cannot open now"));
        showMessage(App::strWordNotStored());
        return;
    }
    fw::DesktopListBox &list = editor->lstPredictionWords;
    for (int i = 0; i < list.RowCount(); ++i) {
        if (fw::textEquals(list.CellTextAt(i, 0), entry)) {
            list.setSelectedRowIndex(i);
            Close();
            return;
        }
    }
    // Stored first: the list shows the word only once the dictionary holds it.
    facets::prediction().AddPredictionWord(entry);
    if (!storedInChosenDictionary(entry)) {
        GlobalMod::DebugPrint(
            QStringLiteral("frmInput.btnOK.Pressed: the word was not stored in the dictionary"));
        showMessage(App::strWordNotStored());
        return;
    }
    list.AddRow(entry);
    list.EditCellAt(list.LastRowIndex(), 0);
    list.SetFocus();
    list.setSortingColumn(0);
    list.Sort();
    int row = list.LastRowIndex();
    for (int i = 0; i < list.RowCount(); ++i) {
        if (fw::textEquals(list.CellTextAt(i, 0), entry)) {
            row = i;
            break;
        }
    }
    list.setSelectedRowIndex(row);
    Close();
}

void frmInput::confirmSpellingSuggestion(const QString &entry)
{
    if (entry.isEmpty())
        return;
    frmCheck::Window *check = frmCheck::existing();
    if (!check)
        throw fw::NilObjectError(QStringLiteral("The Check window is not open"));
    check->lblAlternativesSp.setVisible(true);
    check->lstAlternativesSp.setVisible(true);
    const QString problem = check->txtWordSp.Text();
    QString suggestion = entry;
    if (problem == titleCase(problem))
        suggestion = titleCase(entry);
    else if (problem == problem.toUpper())
        suggestion = entry.toUpper();
    check->lstAlternativesSp.AddRow(suggestion);
    check->lstAlternativesSp.setSelectedRowIndex(check->lstAlternativesSp.LastRowIndex());
    check->lblNoSuggestionsSp.setVisible(false);
    check->btnChangeSp.setCaption(App::strChange());
    check->btnChangeSp.setVisible(true);
    check->btnChangeAllSp.setVisible(
        SpellingMod::currentCheckMode != SpellingMod::CheckModes::SpellingAtCaret);
    check->lblSynonymsSp.setVisible(true);
    check->lstSynonymsSp.setVisible(true);
    frmMain &m = facets::mainWindow();
    if (facets::settingsTabs(m).tabCheckSpellingsShowing)
        facets::spellingData(m).AddMisspelling(problem.toLower(), entry);
    Close();
}

void frmInput::confirmUserWordListWord(const QString &entry)
{
    if (entry.isEmpty())
        return;
    frmMain &m = facets::mainWindow();
    const QString list = facets::partnerSpeller(m).currentUserWordListID;
    if (facets::partnerSpeller(m).DoesUserWordListWordExist(list, entry)) {
        showMessage(NeridaMod::strNRErrorWordExists());
        return;
    }
    facets::partnerSpeller(m).AddUserWordListWord(list, entry);
    Close();
}

void frmInput::confirmNewUserWordList(const QString &entry)
{
    if (entry.isEmpty())
        return;
    frmMain &m = facets::mainWindow();
    if (facets::partnerSpeller(m).DoesUserWordListExist(entry)) {
        showMessage(NeridaMod::strNRErrorWordListExists());
        return;
    }
    facets::partnerSpeller(m).AddUserWordList(entry);
    Close();
}
