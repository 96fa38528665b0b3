// Training the chosen dictionary from a whole text (the front Word or Pages document, or the
// clipboard): every piece goes through the learning in turn, with the event loop served after
// each, so Cancel works. The dictionaries cannot change under a running training: the chooser,
// the include box, the segments, Edit and the profile switch wait until it ends. Whatever
// ends it, the flags and the controls come back; what it learned is committed in both
// dictionaries.
#include "bridges/HandlerLibraries.h"
#include "bridges/PagesPowerPointBridgeFacet.h"
#include "bridges/WordBridgeFacet.h"
#include "core/App.h"
#include "core/AppTexts.h"
#include "core/GlobalMod.h"
#include "core/OfficeNames.h"
#include "input/InputFacet.h"
#include "mainwindow/LayoutPredict.h"
#include "mainwindow/WindowLink.h"
#include "platform/framework/Clipboard.h"
#include "platform/framework/Guard.h"
#include "platform/framework/MessageDialog.h"
#include "platform/framework/SQLiteDatabase.h"
#include "platform/framework/Scheduler.h"
#include "platform/framework/Text.h"
#include "prediction/PredictionDictionariesFacet.h"
#include "prediction/PredictionTrainingFacet.h"
#include "prediction/frmEditPredictionDictionary.h"

#include <cmath>
#include <optional>

namespace {

using LectavoMod::CurrentApplications;

// The whole text of the document by the library's handler, or nothing when the handler
// failed (no document, the application not answering): a failed call leaves the library's
// text of the document before, which must not be learned.
std::optional<QString> documentText(macos::NSAppleScriptMBS *library)
{
    if (!library)
        throw fw::NilObjectError(QStringLiteral("The handler library is not built"));
    fw::Dictionary error;
    const macos::NSAppleEventDescriptorMBS result
        = library->executeSubroutine(QStringLiteral("getalltext"), {}, error);
    if (error.KeyCount() != 0 || result.isNull())
        return std::nullopt;
    return result.stringValue();
}

}  // namespace

void PredictionTrainingFacet::setDictionaryControlsForTraining(bool training)
{
    links.predictControls.cboDictionaryName.setEnabled(!training);
    links.predictControls.segAddRemovePrediction.setEnabled(!training);
    if (training) {
        links.predictControls.chkIncludeBasicDictionary.setEnabled(false);
        links.predictControls.btnEditPrediction.setEnabled(false);
    } else {
        // Back as the open dictionaries have them.
        const bool basicOnly
            = fw::textEquals(links.predictControls.cboDictionaryName.SelectedRowText(),
                AppTexts::strBasicDictionary());
        links.predictControls.chkIncludeBasicDictionary.setEnabled(!basicOnly);
        const std::shared_ptr<fw::SQLiteDatabase> &counted
            = links.predictionDictionaries.predictDBSubject
            ? links.predictionDictionaries.predictDBSubject
            : links.predictionDictionaries.predictDBBase;
        std::int64_t words = 0;
        if (counted && counted->IsConnected()) {
            fw::guard("frmMain.setDictionaryControlsForTraining", [&] {
                fw::RowSet rows
                    = counted->SelectSQL(QStringLiteral("SELECT COUNT(*) FROM `tbl_Prediction`;"));
                words = rows.AfterLastRow() ? 0 : rows.ColumnAt(0).IntegerValue();
            });
        }
        links.predictControls.btnEditPrediction.setEnabled(
            words < links.predictionDictionaries.kEditableWords);
    }
}

void PredictionTrainingFacet::btnTrain_Pressed()
{
    // The open dictionary editor keeps its undo in the transaction a training commits; its
    // Train button waits for it, and so does a press that comes all the same.
    if (isTraining || frmEditPredictionDictionary::existing())
        return;
    frmMain &m = self();
    // Whatever ends the training, nothing stays as it was while it ran.
    struct Restore
    {
        PredictionTrainingFacet &facet;
        frmMain &m;
        bool done = false;
        ~Restore() { now(); }
        void now()
        {
            if (done)
                return;
            done = true;
            facet.isTraining = false;
            facet.cancelPredictTraining = false;
            if (App::shared().isQuitting)
                return;
            facets::predictControls(m).prgTraining.setVisible(false);
            facets::predictControls(m).btnCancelTraining.setVisible(false);
            facets::window(m).setMouseCursor(fw::MouseCursors::Standard);
            facets::predictControls(m).btnTrain.setEnabled(true);
            facet.setDictionaryControlsForTraining(false);
        }
    };
    fw::guard("frmMain.btnTrain.Pressed", [&] {
        Restore restore { *this, m };
        isTraining = true;
        links.predictControls.prgTraining.setVisible(true);
        links.predictControls.btnCancelTraining.setVisible(true);
        cancelPredictTraining = false;
        links.predictControls.btnTrain.setEnabled(false);
        setDictionaryControlsForTraining(true);
        fw::doEvents();
        links.predictControls.prgTraining.setValue(0);
        links.window.setMouseCursor(fw::MouseCursors::Wait);

        const QString source = links.predictControls.cboTrainingSource.SelectedRowText();
        std::optional<QString> fetched = QString();
        if (source == officenames::writer()) {
            if (!links.wordBridge.initialisedWordScript)
                links.wordBridge.InitWordAppleScript();
            links.input.currentApplicationType = CurrentApplications::Word;
            fetched = documentText(links.wordBridge.lectavoWordScript.get());
        } else if (source == QLatin1String("Pages")) {
            if (!links.pagesPowerPointBridge.initialisedPagesScript)
                links.pagesPowerPointBridge.InitPagesAppleScript();
            links.input.currentApplicationType = CurrentApplications::Pages;
            fetched = documentText(links.pagesPowerPointBridge.lectavoPagesScript.get());
        } else if (source == AppTexts::strClipboard()) {
            fw::Clipboard clipboard;
            fetched = clipboard.Text();
            clipboard.Close();
        }
        if (!fetched) {
            GlobalMod::DebugPrint(QStringLiteral("frmMain.btnTrain.Pressed Error (0): ") + source
                + QStringLiteral(" gave no text; nothing is trained"));
            return;
        }
        QString text = *fetched;
        text.replace(QChar(13), QChar(u' '));
        text.replace(QChar(10), QChar(u' '));
        const QStringList pieces = text.split(QChar(u' '), Qt::KeepEmptyParts);
        const qsizetype n = pieces.size();
        double progress = 0;
        for (qsizetype i = 0; i < n; ++i) {
            if (cancelPredictTraining)
                break;
            if (links.input.needs.UpdatePredictedWordData)
                links.input.needs.UpdatePredictedWordData(pieces.at(i));
            progress = n > 1 ? double(i) / double(n - 1) * 100.0 : 100.0;
            links.predictControls.prgTraining.setValue(progress);
            fw::doEvents();
        }
        isTraining = false;
        cancelPredictTraining = false;
        if (App::shared().isQuitting)
            return;
        links.predictControls.prgTraining.setValue(100);
        // Both dictionaries: the scores the training raised in the basic one are kept with
        // the rest, whatever "Save dictionary on exit" says.
        for (std::shared_ptr<fw::SQLiteDatabase> *db :
            { &links.predictionDictionaries.predictDBSubject,
                &links.predictionDictionaries.predictDBBase }) {
            if (!*db || !(*db)->IsConnected())
                continue;
            try {
                (*db)->CommitTransaction();
                (*db)->BeginTransaction();
            } catch (const fw::Error &e) {
                GlobalMod::DebugPrint(
                    QStringLiteral("frmMain.btnTrain.Pressed DB Error (2): ") + e.message());
            }
        }
        links.predictionDictionaries.learnedSinceCommit = 0;
        const int percentage = n < 2 ? 100 : std::min(100, static_cast<int>(std::trunc(progress)));
        fw::MessageDialog dialog;
        dialog.IconType = fw::MessageDialog::IconTypes::Note;
        dialog.ActionButton.Caption = QStringLiteral("OK");
        dialog.Message = AppTexts::strComplete().replace(
            QStringLiteral("%PERCENTAGE%"), QString::number(percentage) + u'%');
        // The controls come back before the message waits for its answer.
        restore.now();
        if (links.window.Visible())
            dialog.ShowModalWithin(facets::window(m));
        else
            dialog.ShowModal();
    });
}

void PredictionTrainingFacet::CancelTraining()
{
    fw::guard("frmMain.CancelTraining", [&] {
        if (!isTraining)
            return;
        cancelPredictTraining = true;
        fw::doEvents();
        if (App::shared().isQuitting) {
            for (std::shared_ptr<fw::SQLiteDatabase> *db :
                { &links.predictionDictionaries.predictDBSubject,
                    &links.predictionDictionaries.predictDBBase }) {
                // A new transaction at once: the settings' save at the exit ends one.
                if (*db && (*db)->IsConnected()) {
                    (*db)->CommitTransaction();
                    (*db)->BeginTransaction();
                }
            }
        }
        fw::doEvents();
    });
}

void PredictionTrainingFacet::btnCancelTraining_Pressed()
{
    fw::guard("frmMain.btnCancelTraining.Pressed", [&] {
        CancelTraining();
    });
}
