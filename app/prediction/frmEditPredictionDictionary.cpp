// The prediction dictionary editor: filled from the chosen dictionary when it opens; its
// changes go into that dictionary's open transaction under a savepoint of the editor's own,
// so that Save and Close keeps them and every other way of closing undoes them.
#include "prediction/frmEditPredictionDictionary.h"

#include "core/App.h"
#include "core/AppTexts.h"
#include "core/GlobalMod.h"
#include "core/GlobalModTexts.h"
#include "mainwindow/LayoutPredict.h"
#include "mainwindow/WindowLink.h"
#include "platform/framework/Appearance.h"
#include "platform/framework/Error.h"
#include "platform/framework/Guard.h"
#include "platform/framework/SQLiteDatabase.h"
#include "platform/framework/Text.h"
#include "platform/framework/WindowInstance.h"
#include "prediction/PredictionDictionariesFacet.h"
#include "prediction/PredictionFacet.h"
#include "prediction/WordInputFacet.h"
#include "prediction/frmInput.h"

#include <cmath>

namespace {

// The opening, the undo on closing and the save must all name the same savepoint, so the name is
// kept in one place.
const QString kSavepoint = QStringLiteral("editor_changes");

// Looks the dictionary up afresh at each use and throws when none is connected, so callers get a
// usable reference or leave their current step.
fw::SQLiteDatabase &chosenDictionary()
{
    const auto &db = facets::predictionDictionaries().predictDBSubject;
    if (!db || !db->IsConnected())
        throw fw::NilObjectError(QStringLiteral("No prediction dictionary is open"));
    return *db;
}

}  // namespace

frmEditPredictionDictionary::frmEditPredictionDictionary()
    : fw::DesktopWindow(Kinds::Floating)
    , lstPredictionWords(
          PlaceControl<fw::DesktopListBox>(QStringLiteral("lstPredictionWords"), 9, 6, 252, 324, 0))
    , btnClose(PlaceControl<fw::DesktopButton>(QStringLiteral("btnClose"), 106, 344, 155, 20, 1))
    , segAddRemoveEntry(PlaceControl<fw::DesktopSegmentedButton>(
          QStringLiteral("segAddRemoveEntry"), 9, 342, 56, 20, 2))
{
    setTitle(GlobalMod::strEdit());
    setWidth(kWidth);
    setHeight(kHeight);
    setMinimumWidth(64);
    setMinimumHeight(64);
    setMaximumWidth(32000);
    setMaximumHeight(32000);
    setResizeable(true);
    setHasCloseButton(true);
    setHasMinimizeButton(false);
    setHasMaximizeButton(false);
    setHasBackgroundColor(false);
    setVisibleOnOpen(true);
    setMenuBar(GlobalMod::programMenuBar());

    lstPredictionWords.setColumnCount(1);
    lstPredictionWords.setHasHeader(false);
    lstPredictionWords.setDefaultRowHeight(22);
    lstPredictionWords.setHasBorder(true);
    lstPredictionWords.setHasVerticalScrollbar(true);
    lstPredictionWords.setHasHorizontalScrollbar(false);
    lstPredictionWords.setColumnsResizable(false);
    lstPredictionWords.setAllowRowReordering(false);
    // The list is locked on all four sides and so stretches with the window, while the buttons,
    // locked to the bottom but not the top, keep their distance from the lower edge. Opening
    // depends on this when it gives the editor the main window's height.
    lstPredictionWords.setLockLeft(true);
    lstPredictionWords.setLockTop(true);
    lstPredictionWords.setLockRight(true);
    lstPredictionWords.setLockBottom(true);

    btnClose.setCaption(App::strSaveAndClose());
    btnClose.setDefault(true);
    btnClose.setLockLeft(false);
    btnClose.setLockTop(false);
    btnClose.setLockRight(true);
    btnClose.setLockBottom(true);

    // The order here fixes the segment numbers: plus is 0 and minus is 1.
    // segAddRemoveEntry_Pressed() and LoadDarkModeIcons() both count on it.
    for (const char *icon : { "plus", "minus" }) {
        fw::DesktopSegmentedButton::Segment segment;
        segment.Icon = fw::Picture::Named(QString::fromLatin1(icon));
        segment.Width = 28;
        segAddRemoveEntry.AddSegment(segment);
    }
    segAddRemoveEntry.ResizeSegmentsToFit();
    segAddRemoveEntry.setSelectionStyle(fw::DesktopSegmentedButton::SelectionStyles::None);
    segAddRemoveEntry.setLockLeft(true);
    segAddRemoveEntry.setLockTop(false);
    segAddRemoveEntry.setLockBottom(true);

    lstPredictionWords.PaintCellBackground = [this](fw::Graphics &g, int row, int column) {
        return lstPredictionWords_PaintCellBackground(g, row, column);
    };
    btnClose.Pressed = [this] {
        btnClose_Pressed();
    };
    segAddRemoveEntry.Pressed = [this](int segment) {
        segAddRemoveEntry_Pressed(segment);
    };
}

frmEditPredictionDictionary &frmEditPredictionDictionary::ShowEditor()
{
    if (frmEditPredictionDictionary *open = existing()) {
        open->Show();
        return *open;
    }
    return fw::WindowInstance<frmEditPredictionDictionary>::get();
}

void frmEditPredictionDictionary::CloseEditor()
{
    // Asks existing() rather than the creating get(), so that closing never makes a window just to
    // close it.
    if (frmEditPredictionDictionary *open = existing())
        open->Close();
}

frmEditPredictionDictionary *frmEditPredictionDictionary::existing()
{
    return fw::WindowInstance<frmEditPredictionDictionary>::existing();
}

std::int64_t frmEditPredictionDictionary::besideLeft(
    double left, double right, std::int64_t width, std::int64_t screenWidth)
{
    // Placed to the right of the main window when it fits, else to its left. With left 400, right
    // 900 and width 269 the editor would end at 1169: on a screen width of 1200 it goes to 900, on
    // 1100 it goes to 400 - 269 = 131. Ending exactly at the screen's edge still counts as
    // fitting.
    if (right + double(width) > double(screenWidth))
        return static_cast<std::int64_t>(std::trunc(left - double(width)));
    return static_cast<std::int64_t>(std::trunc(right));
}

void frmEditPredictionDictionary::Opening()
{
    Event_Opening();
}

void frmEditPredictionDictionary::Event_Opening()
{
    fw::guard("frmEditPredictionDictionary.Opening", [&] {
        frmMain &m = facets::mainWindow();
        facets::wordInput(m).frmEditPredictionDictionaryOpen = true;
        const fw::Rect frame = facets::window(m).Bounds();
        setTop(facets::window(m).Top());
        setLeft(besideLeft(
            frame.Left, frame.Left + frame.Width, Width(), facets::prediction(m).screenWidth));
        setHeight(facets::window(m).Height());

        lstPredictionWords.RemoveAllRows();
        try {
            fw::SQLiteDatabase &db = chosenDictionary();
            // Reads the words in the same caseless order the list is meant to show; the rows go
            // into the list one by one, so an error part way leaves those already added.
            fw::RowSet rs = db.SelectSQL(QStringLiteral(
                "SELECT `text` FROM `tbl_Prediction` ORDER BY `text` COLLATE NOCASE;"));
            while (!rs.AfterLastRow()) {
                lstPredictionWords.AddRow(rs.Column(QStringLiteral("text")).StringValue());
                rs.MoveToNextRow();
            }
            rs.Close();
            // What the editor changes from here on can be undone on its own.
            db.ExecuteSQL(QStringLiteral("SAVEPOINT ") + kSavepoint);
        } catch (const fw::Error &e) {
            // A database error does not stop the opening: the window still gets its layout, its
            // locked controls and its icons, with whatever rows were read.
            GlobalMod::DebugPrint(
                QStringLiteral("frmEditPredictionDictionary.Opening DB Error (1): ") + e.message());
        }
        lstPredictionWords.setSortingColumn(0);
        lstPredictionWords.Sort();

        segAddRemoveEntry.setLeft(lstPredictionWords.Left());
        // Lines up the button's right edge with the list's. With the sizes from the constructor
        // that is 9 + 252 - 155 = 106, the place it was given there.
        btnClose.setLeft(lstPredictionWords.Left() + lstPredictionWords.Width() - btnClose.Width());
        // Done even when the dictionary could not be read; Event_Closing() is the counterpart that
        // enables the controls again.
        lockDictionaryControls(m, true);
        LoadDarkModeIcons();
    });
}

void frmEditPredictionDictionary::lockDictionaryControls(frmMain &m, bool locked)
{
    // The editor's changes wait under its savepoint of the dictionary's open transaction.
    // Choosing, adding or deleting a dictionary and the include box reload the dictionaries,
    // which ends that transaction, and a training commits it: either would take the editor's
    // undo with it, so they wait until the editor has closed.
    LayoutPredictControls &c = facets::predictControls(m);
    c.cboDictionaryName.setEnabled(!locked);
    c.segAddRemovePrediction.setEnabled(!locked);
    // Locking turns these two off outright, but unlocking must work out their state anew: the
    // include box stays disabled while the basic dictionary itself is the selected one, and the
    // Train button has its own rule.
    if (locked) {
        c.chkIncludeBasicDictionary.setEnabled(false);
        c.btnTrain.setEnabled(false);
    } else {
        // As the open dictionaries and the training options have them.
        c.chkIncludeBasicDictionary.setEnabled(
            !fw::textEquals(c.cboDictionaryName.SelectedRowText(), AppTexts::strBasicDictionary()));
        c.EnableTrainButton();
    }
}

void frmEditPredictionDictionary::Closing()
{
    Event_Closing();
}

void frmEditPredictionDictionary::Event_Closing()
{
    fw::guard("frmEditPredictionDictionary.Closing", [&] {
        // The program's end may close the window after the main window has gone.
        App *app = App::existing();
        // Without the application there is no main window whose flag and controls could be reset,
        // so nothing below may run.
        if (!app)
            return;
        frmMain &m = app->mainWindow();
        if (!saved_) {
            // Closed without Save and Close: the user's "don't save" holds, also against a
            // later commit of the learning or a training.
            try {
                fw::SQLiteDatabase &db = chosenDictionary();
                // In SQLite, ROLLBACK TO undoes the changes made since the savepoint but leaves
                // the savepoint itself in place; the RELEASE after it takes it off. The
                // surrounding transaction stays open with its earlier changes.
                db.ExecuteSQL(QStringLiteral("ROLLBACK TO ") + kSavepoint);
                db.ExecuteSQL(QStringLiteral("RELEASE ") + kSavepoint);
            } catch (const fw::Error &e) {
                GlobalMod::DebugPrint(
                    QStringLiteral("frmEditPredictionDictionary.Closing DB Error (1): ")
                    + e.message());
            }
        }
        // Reached after a save, after an undo and after a logged database error alike. It comes
        // after the rollback because the controls enabled here can end the transaction the
        // savepoint lives in.
        facets::wordInput(m).frmEditPredictionDictionaryOpen = false;
        lockDictionaryControls(m, false);
    });
}

void frmEditPredictionDictionary::btnClose_Pressed()
{
    fw::guard("frmEditPredictionDictionary.btnClose.Pressed", [&] {
        // Stands outside the try block: with no dictionary open it throws before saved_ is set and
        // before Close() is reached.
        fw::SQLiteDatabase &db = chosenDictionary();
        // Must be set before Close(), because Event_Closing() reads it and would otherwise try to
        // roll back to a savepoint that has already been released.
        saved_ = true;
        try {
            // Releasing only folds the editor's changes into the surrounding transaction; the
            // commit makes them lasting, together with everything else that was pending there. A
            // new transaction is begun at once because the dictionary is kept with one open, which
            // later changes and the next savepoint rely on.
            db.ExecuteSQL(QStringLiteral("RELEASE ") + kSavepoint);
            db.CommitTransaction();
            db.ExecuteSQL(QStringLiteral("BEGIN TRANSACTION"));
        } catch (const fw::Error &e) {
            GlobalMod::DebugPrint(
                QStringLiteral("frmEditPredictionDictionary.btnClose.Pressed DB Error (1): ")
                + e.message());
        }
        Close();
    });
}

void frmEditPredictionDictionary::segAddRemoveEntry_Pressed(int segmentIndex)
{
    fw::guard("frmEditPredictionDictionary.segAddRemoveEntry.Pressed", [&] {
        if (segmentIndex == 0)
            frmInput::OpenForPredictionWord();
        else if (segmentIndex == 1)
            removeSelectedWord();
    });
}

void frmEditPredictionDictionary::removeSelectedWord()
{
    const int row = lstPredictionWords.SelectedRowIndex();
    // A negative index means that no row is selected, so pressing minus then does nothing.
    if (row < 0)
        return;
    // The text must be read before the row is removed, since afterwards the same index stands for
    // the following word or for none.
    const QString word = lstPredictionWords.CellTextAt(row, 0);
    lstPredictionWords.RemoveRowAt(row);
    // The list would move its selection to the next row; a second press must not remove it.
    lstPredictionWords.setSelectedRowIndex(-1);
    fw::SQLiteDatabase &db = chosenDictionary();
    try {
        // The word is bound as a parameter, so an apostrophe, as in "don't", needs no escaping.
        // The deletion waits under the savepoint like every change made here, and closing without
        // saving brings the word back.
        db.ExecuteSQL(QStringLiteral("DELETE FROM tbl_Prediction WHERE text = ?"), { word });
    } catch (const fw::Error &e) {
        GlobalMod::DebugPrint(
            QStringLiteral("frmEditPredictionDictionary.segAddRemoveEntry.Pressed DB Error (1): ")
            + e.message());
    }
    // The pairs of exactly this word: under the column's own collation "House" would take
    // the pairs of "house" too, a word that stays in the dictionary.
    try {
        db.ExecuteSQL(
            QStringLiteral("DELETE FROM tbl_NextWord WHERE prevWord = ? COLLATE BINARY"), { word });
    } catch (const fw::Error &e) {
        GlobalMod::DebugPrint(
            QStringLiteral("frmEditPredictionDictionary.segAddRemoveEntry.Pressed DB Error (2): ")
            + e.message());
    }
}

bool frmEditPredictionDictionary::lstPredictionWords_PaintCellBackground(
    fw::Graphics &g, int row, int column)
{
    (void)column;
    GlobalMod::PaintListboxCellColour(lstPredictionWords, g, row);
    return false;
}

void frmEditPredictionDictionary::LoadDarkModeIcons()
{
    // The constructor loads the icons without regard to the appearance, so each opening calls this
    // to choose them for the current mode. The index runs along with the names, in the order in
    // which the segments were added.
    const bool dark = fw::isDarkMode();
    int index = 0;
    for (const char *icon : { "plus", "minus" })
        segAddRemoveEntry.SegmentAt(index++).Icon
            = fw::Picture::Named(QString::fromLatin1(icon), dark);
    segAddRemoveEntry.Update();
}
