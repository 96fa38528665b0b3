// The commands of the Predict tab's General page and the option boxes that report their
// changes: choosing a dictionary, including the basic one, deleting the chosen one, and the
// commits of what was learned at intervals. Restored values (while the settings load or the
// profile changes) reopen nothing and report nothing.
#include "analytics/GoogleAnalyticsMod.h"
#include "core/AppTexts.h"
#include "core/GlobalMod.h"
#include "core/GlobalModTexts.h"
#include "core/LaunchFacet.h"
#include "mainwindow/LanguagesFacet.h"
#include "mainwindow/LayoutPredict.h"
#include "mainwindow/SettingsLoadingFacet.h"
#include "mainwindow/SettingsLoadingFiles.h"
#include "mainwindow/SettingsStoringFacet.h"
#include "mainwindow/WindowLink.h"
#include "partner/NeridaMod.h"
#include "partner/PartnerSpellerFacet.h"
#include "platform/framework/Dictionary.h"
#include "platform/framework/Guard.h"
#include "platform/framework/MessageDialog.h"
#include "platform/framework/SQLiteDatabase.h"
#include "platform/framework/Text.h"
#include "prediction/PredictionDictionariesFacet.h"
#include "prediction/PredictionFacet.h"
#include "prediction/PredictionFiles.h"
#include "prediction/PredictionTrainingFacet.h"
#include "prediction/frmEditPredictionDictionary.h"
#include "prediction/frmInput.h"

namespace {

// True while control values are being put back by the program and not changed by the user: at the
// loading of the settings or during a change of language profile. The handlers below ask this
// first, because setting a control's value can run its handler too.
bool restoring(frmMain &m)
{
    return facets::launch(m).loading || facets::languages(m).switchingLanguageProfiles;
}

// Reports an option box under the event name given, with its new state as the one parameter,
// "enabled".
void sendEnabled(const QString &event, bool value)
{
    fw::Dictionary parameters;
    parameters.setValue(QStringLiteral("enabled"), value);
    GoogleAnalyticsMod::SendGoogleAnalytics4Event(
        event, QStringLiteral("Settings"), QStringLiteral("NA"), parameters);
}

}  // namespace

// Opens the dictionary now chosen and then reports its name. The order matters: if LoadPrediction
// throws, guard ends the handler and no change is reported.
void PredictionDictionariesFacet::cboDictionaryName_SelectionChanged()
{
    fw::guard("frmMain.cboDictionaryName.SelectionChanged", [&] {
        frmMain &m = self();
        // A reloadingPrediction above 0 also holds the handler back, so that a selection changed
        // in the course of a reload does not start another one.
        if (restoring(m) || reloadingPrediction > 0)
            return;
        LoadPrediction();
        fw::Dictionary parameters;
        parameters.setValue(QStringLiteral("dictionary_name"),
            links.predictControls.cboDictionaryName.SelectedRowText());
        GoogleAnalyticsMod::SendGoogleAnalytics4Event(QStringLiteral("PredictionDictionaryChanged"),
            QStringLiteral("Settings"), QStringLiteral("NA"), parameters);
    });
}

// Reloads under the same conditions as the chooser, since the basic dictionary is part of what is
// loaded, but sends no report.
void PredictionDictionariesFacet::chkIncludeBasicDictionary_ValueChanged()
{
    fw::guard("frmMain.chkIncludeBasicDictionary.ValueChanged", [&] {
        if (restoring(self()) || reloadingPrediction > 0)
            return;
        LoadPrediction();
    });
}

// Segment 0 starts a new dictionary and segment 1 deletes the chosen one after a question; other
// numbers do nothing.
void PredictionDictionariesFacet::segAddRemovePrediction_Pressed(int segmentIndex)
{
    fw::guard("frmMain.segAddRemovePrediction.Pressed", [&] {
        frmMain &m = self();
        if (segmentIndex == 0) {
            GoogleAnalyticsMod::SendGoogleAnalytics4Event(
                QStringLiteral("NewPredictionDictionarySelected"), QStringLiteral("Settings"),
                QStringLiteral("NA"), std::nullopt);
            frmInput::OpenForNewPredictionDictionary();
            return;
        }
        if (segmentIndex != 1)
            return;
        fw::MessageDialog dialog;
        dialog.IconType = fw::MessageDialog::IconTypes::Caution;
        dialog.ActionButton.Caption = GlobalMod::strYes();
        dialog.CancelButton.Caption = GlobalMod::strNo();
        dialog.CancelButton.Visible = true;
        dialog.Message = AppTexts::strDeleteDictionaryConfirm();
        // The question itself names no dictionary, so the chosen row's text is shown beneath it.
        dialog.Explanation = links.predictControls.cboDictionaryName.SelectedRowText();
        // The dialog is attached to the main window if that is visible, and otherwise stands by
        // itself.
        const fw::MessageDialog::Button *pressed = links.window.Visible()
            ? dialog.ShowModalWithin(facets::window(m))
            : dialog.ShowModal();
        // The result points at one of the dialog's own buttons, so it is compared by address while
        // the dialog still exists. Any answer but the action button deletes nothing.
        if (pressed == &dialog.ActionButton)
            DeletePredictionDictionary();
    });
}

// Removes the chosen dictionary in a fixed order: let go of the open database, delete the file and
// its SQLite companions, rebuild the chooser, then open its first row. It asks nothing itself; the
// confirmation is in segAddRemovePrediction_Pressed.
void PredictionDictionariesFacet::DeletePredictionDictionary()
{
    fw::guard("frmMain.DeletePredictionDictionary", [&] {
        frmMain &m = self();
        const QString name = links.predictControls.cboDictionaryName.SelectedRowText();
        // With no row chosen there is nothing to delete, and the basic dictionary is never
        // removed.
        if (name.isEmpty() || fw::textEquals(name, AppTexts::strBasicDictionary()))
            return;
        const fw::FolderItem folder
            = links.settingsStoring.appSupportFolder.Child(GlobalMod::state().appLanguage)
                  .Child(QStringLiteral("Prediction"));
        // The file is sought in the folder of the current application language, so a dictionary of
        // the same name under another language stays.
        const fw::FolderItem file = predictionfiles::dictionaryFile(folder, name);
        // The open transaction is ended and the connection closed before the file goes, so
        // that no journal of it is left for a later file of the same name to pick up.
        if (predictDBSubject && predictDBSubject->DatabaseFile() == file) {
            // The option to save on exit decides how the transaction ends: committed when ticked,
            // rolled back when not. A database that is not connected skips this and is just
            // released.
            const bool keep = links.predictControls.chkSavePredictOnExit.Value();
            if (predictDBSubject->IsConnected()) {
                try {
                    if (keep)
                        predictDBSubject->CommitTransaction();
                    else
                        predictDBSubject->RollbackTransaction();
                } catch (const fw::DatabaseException &) {
                    // No transaction was open: nothing to end.
                }
                predictDBSubject->Close();
            }
            // Dropped before the reload, so that nothing keeps using a connection to the deleted
            // file.
            predictDBSubject.reset();
        }
        // A file that is already gone is no error: its companions are still cleared and the
        // chooser still rebuilt.
        if (file.Exists())
            file.Remove();
        // SQLite names these files by adding to the full file name, extension included:
        // "Medical.db" has "Medical.db-journal", "Medical.db-wal" and "Medical.db-shm".
        for (const char *suffix : { "-journal", "-wal", "-shm" }) {
            const fw::FolderItem sibling
                = settingsload::entryIn(folder, file.Name() + QLatin1String(suffix));
            if (sibling.Exists())
                sibling.Remove();
        }
        LoadPredictionFilenames();
        // With no dictionary left there is no row to select, so prediction is switched off
        // instead.
        if (links.predictControls.cboDictionaryName.RowCount() == 0) {
            links.prediction.PressPrediction(false);
            return;
        }
        // The chooser's handler opens the row and reports it; while restoring it does not.
        links.predictControls.cboDictionaryName.setSelectedRowIndex(0);
        // The chooser's handler returns early in this state, so the first row's dictionary is
        // loaded directly.
        if (restoring(m))
            LoadPrediction();
    });
}

void PredictionDictionariesFacet::chkAutoAdd_ValueChanged()
{
    fw::guard("frmMain.chkAutoAdd.ValueChanged", [&] {
        if (!restoring(self()))
            sendEnabled(
                QStringLiteral("LearnAsYouTypeChanged"), links.predictControls.chkAutoAdd.Value());
    });
}

void PredictionDictionariesFacet::chkSpellcheckPredict_ValueChanged()
{
    fw::guard("frmMain.chkSpellcheckPredict.ValueChanged", [&] {
        if (!restoring(self()))
            sendEnabled(QStringLiteral("SpellcheckLearntWordsChanged"),
                links.predictControls.chkSpellcheckPredict.Value());
    });
}

void PredictionDictionariesFacet::chkPredictShowPictures_ValueChanged()
{
    fw::guard("frmMain.chkPredictShowPictures.ValueChanged", [&] {
        if (!restoring(self()))
            sendEnabled(QStringLiteral("ShowImagesInPredictionChanged"),
                links.predictControls.chkPredictShowPictures.Value());
    });
}

void PredictionDictionariesFacet::chkCorrectVisual_ValueChanged()
{
    fw::guard("frmMain.chkCorrectVisual.ValueChanged", [&] {
        if (restoring(self()))
            return;
        spellerOptionChanged();
        sendEnabled(QStringLiteral("CorrectVisualErrorsChanged"),
            links.predictControls.chkCorrectVisual.Value());
    });
}

// The speller is told before the report goes out, as for chkCorrectVisual; values being restored
// do neither.
void PredictionDictionariesFacet::chkCorrectivePrediction_ValueChanged()
{
    fw::guard("frmMain.chkCorrectivePrediction.ValueChanged", [&] {
        if (restoring(self()))
            return;
        spellerOptionChanged();
        sendEnabled(QStringLiteral("CorrectivePredictionChanged"),
            links.predictControls.chkCorrectivePrediction.Value());
    });
}

// Passes the change on to the speller alone; unlike the two boxes above, it reports nothing.
void PredictionDictionariesFacet::chkWildcardPrediction_ValueChanged()
{
    if (!restoring(self()))
        spellerOptionChanged();
}

// Shared by the three boxes that affect the speller. The flag is set before the call, so it is
// already true when SpellerOptionsChanged runs.
void PredictionDictionariesFacet::spellerOptionChanged()
{
    // The partner services take the option at once, not only at the next dialect change.
    links.partnerSpeller.neridaSpellerSettingsChanged = true;
    NeridaMod::SpellerOptionsChanged();
}

// Checks loading alone, not restoring(): during a change of language profile the box's value is
// still copied to bSpelling, while during loading bSpelling is left as it is.
void PredictionDictionariesFacet::chkSpellcheckAsYouType_ValueChanged()
{
    if (!links.launch.loading)
        links.settingsLoading.bSpelling = links.predictControls.chkSpellcheckAsYouType.Value();
}

// Ties the Predict controls and the commit timer to their handlers; until it has run, these
// handlers are not called by them. Most of the closures hold this, so the facet must outlive any
// event the controls can still send.
void PredictionDictionariesFacet::connectPredictionDictionaryControls()
{
    // The row number is ignored, because the handler reads the chosen text from the control
    // itself.
    links.predictControls.cboDictionaryName.SelectionChanged = [this](int) {
        cboDictionaryName_SelectionChanged();
    };
    links.predictControls.chkIncludeBasicDictionary.ValueChanged = [this] {
        chkIncludeBasicDictionary_ValueChanged();
    };
    links.predictControls.segAddRemovePrediction.Pressed = [this](int segment) {
        segAddRemovePrediction_Pressed(segment);
    };
    // Needs nothing from the facet, so it captures nothing and brings a guard of its own.
    links.predictControls.btnEditPrediction.Pressed = [] {
        fw::guard("frmMain.btnEditPrediction.Pressed", [] {
            frmEditPredictionDictionary::ShowEditor();
        });
    };
    links.predictControls.chkAutoAdd.ValueChanged = [this] {
        chkAutoAdd_ValueChanged();
    };
    links.predictControls.chkSpellcheckPredict.ValueChanged = [this] {
        chkSpellcheckPredict_ValueChanged();
    };
    links.predictControls.chkPredictShowPictures.ValueChanged = [this] {
        chkPredictShowPictures_ValueChanged();
    };
    links.predictControls.chkCorrectVisual.ValueChanged = [this] {
        chkCorrectVisual_ValueChanged();
    };
    links.predictControls.chkCorrectivePrediction.ValueChanged = [this] {
        chkCorrectivePrediction_ValueChanged();
    };
    links.predictControls.chkWildcardPrediction.ValueChanged = [this] {
        chkWildcardPrediction_ValueChanged();
    };
    links.predictControls.chkSpellcheckAsYouType.ValueChanged = [this] {
        chkSpellcheckAsYouType_ValueChanged();
    };
    // Training belongs to another facet, reached through links; both training buttons are merely
    // passed on to it.
    links.predictControls.btnTrain.Pressed = [this] {
        links.predictionTraining.btnTrain_Pressed();
    };
    links.predictControls.btnCancelTraining.Pressed = [this] {
        links.predictionTraining.btnCancelTraining_Pressed();
    };
    // Each tick of the timer commits what was learned, without waiting for the dictionary to be
    // closed.
    tmrCommitLearning.Action = [this] {
        CommitLearnedPrediction();
    };
}
