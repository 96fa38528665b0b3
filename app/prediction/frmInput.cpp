// The one-line input window: its layout, its opening, the fitting of its width to the label,
// the label's hover speech, the field's keys, Cancel, and the openers of the other windows.
#include "prediction/frmInput.h"

#include "core/App.h"
#include "core/GlobalMod.h"
#include "core/GlobalModTexts.h"
#include "input/InputFacet.h"
#include "mainwindow/LayoutSpeech.h"
#include "mainwindow/WindowLink.h"
#include "platform/framework/Guard.h"
#include "platform/framework/MessageDialog.h"
#include "platform/framework/Text.h"
#include "platform/framework/WindowInstance.h"

#include <cmath>

using LectavoMod::InputTypes;

// The members are references that PlaceControl hands back, so each control exists before the body
// sets it up. The figures fit a window 415 wide: the label runs from 20 to 160, the field from 180
// to 395, and Cancel ends at 395 too (305 + 90), which leaves 20 on the right.
frmInput::frmInput()
    : fw::DesktopWindow(Kinds::ModalDialog)
    , lblName(PlaceControl<fw::DesktopLabel>(QStringLiteral("lblName"), 20, 26, 140, 23, 3))
    , txtName(PlaceControl<fw::DesktopTextField>(QStringLiteral("txtName"), 180, 24, 215, 23, 0))
    , btnOK(PlaceControl<fw::DesktopButton>(QStringLiteral("btnOK"), 203, 70, 90, 20, 1))
    , btnCancel(PlaceControl<fw::DesktopButton>(QStringLiteral("btnCancel"), 305, 70, 90, 20, 2))
    , btnOther(PlaceControl<fw::DesktopButton>(QStringLiteral("btnOther"), 20, 70, 90, 20, 4))
{
    setTitle(QStringLiteral("New"));
    setWidth(kWidth);
    setHeight(kHeight);
    setResizeable(false);
    setHasCloseButton(true);
    setHasMinimizeButton(false);
    setHasMaximizeButton(false);
    setHasBackgroundColor(false);
    setDefaultLocation(Locations::MainScreen);
    setVisibleOnOpen(true);
    setMenuBar(GlobalMod::programMenuBar());

    lblName.setText(App::strName());
    lblName.setTextAlignment(fw::TextAlignments::Right);
    lblName.setMultiline(false);
    lblName.setSelectable(false);
    lblName.setTextColor(fw::ColorGroup(fw::Color::Black()));
    // Locked on both sides, the label takes up the width the window gains; this lets
    // tmrLoad_Action make room for a long text by widening only the window.
    lblName.setLockLeft(true);
    lblName.setLockRight(true);
    lblName.setLockTop(true);
    lblName.setLockBottom(true);

    txtName.setHasBorder(true);
    txtName.setTextColor(fw::ColorGroup(fw::Color::Black()));
    txtName.setBackgroundColor(fw::ColorGroup(fw::Color::White()));
    txtName.setHasBackgroundColor(true);
    // Locked on the right only, the field moves with the right edge and keeps its width of 215, a
    // figure fittedWidth counts on.
    txtName.setLockLeft(false);
    txtName.setLockRight(true);
    txtName.setLockTop(true);
    txtName.setLockBottom(true);

    btnOK.setCaption(QStringLiteral("OK"));
    btnOK.setDefault(true);
    btnCancel.setCaption(GlobalMod::strCancel());
    btnCancel.setCancel(true);
    btnOther.setCaption(App::strImport());
    // Import stays hidden until tmrLoad_Action knows the mode, since the constructor runs before
    // an opener has set it.
    btnOther.setVisible(false);
    for (fw::DesktopButton *b : { &btnOK, &btnCancel }) {
        b->setLockLeft(false);
        b->setLockTop(false);
        b->setLockRight(true);
        b->setLockBottom(true);
    }
    btnOther.setLockLeft(true);
    btnOther.setLockTop(true);

    tmrLoad.setRunMode(fw::Timer::RunModes::Off);
    tmrLoad.Action = [this] {
        tmrLoad_Action();
    };
    lblName.MouseEnter = [this] {
        lblName_MouseEnter();
    };
    txtName.KeyDown = [this](const QString &key) {
        return txtName_KeyDown(key);
    };
    btnOK.Pressed = [this] {
        btnOK_Pressed();
    };
    btnCancel.Pressed = [this] {
        btnCancel_Pressed();
    };
    btnOther.Pressed = [this] {
        btnOther_Pressed();
    };
}

frmInput &frmInput::get()
{
    return fw::WindowInstance<frmInput>::get();
}

frmInput *frmInput::existing()
{
    return fw::WindowInstance<frmInput>::existing();
}

frmInput *frmInput::forOpener()
{
    // existing() is asked first because get() would make a window, and only one already open can
    // be importing.
    frmInput *open = existing();
    if (open && open->importing_) {
        // The window waits, hidden, for its import, which serves the event loop while it
        // runs: a new mode now would change what the import is for.
        GlobalMod::DebugPrint(QStringLiteral(
            "frmInput: a word list is being imported; the window opens when it has ended"));
        return nullptr;
    }
    return &get();
}

void frmInput::OpenForNewPredictionDictionary()
{
    // The window is already open and its Opening has run when the label and the mode are set
    // below. The fitting and the Import button therefore wait for tmrLoad, whose action comes
    // after these lines.
    frmInput *opened = forOpener();
    if (!opened)
        return;
    frmInput &w = *opened;
    w.lblName.setText(App::strName());
    w.setTitle(App::strNewDictionary());
    w.inputType = InputTypes::NewPredictionDictionary;
    w.btnOther.setCaption(App::strImport());
    w.Show();
}

void frmInput::OpenForPredictionWord()
{
    frmInput *opened = forOpener();
    if (!opened)
        return;
    frmInput &w = *opened;
    w.lblName.setText(App::strNewWord() + u':');
    w.setTitle(App::strNewWord());
    w.inputType = InputTypes::PredictionWord;
    w.Show();
}

void frmInput::OpenForSpellingSuggestion()
{
    frmInput *opened = forOpener();
    if (!opened)
        return;
    frmInput &w = *opened;
    w.lblName.setText(App::strNewWord() + u':');
    w.setTitle(App::strNewWord());
    w.inputType = InputTypes::SpellingSuggestion;
    w.ShowModal();
}

void frmInput::OpenForUserWordListWord()
{
    frmInput *opened = forOpener();
    if (!opened)
        return;
    frmInput &w = *opened;
    w.lblName.setText(App::strNewWord() + u':');
    w.setTitle(App::strNewWord());
    w.inputType = InputTypes::UserWordListWord;
    w.Show();
}

void frmInput::OpenForNewUserWordList()
{
    frmInput *opened = forOpener();
    if (!opened)
        return;
    frmInput &w = *opened;
    w.lblName.setText(App::strName());
    // The label's text can end in a colon, which the title leaves out. Trimming before and after
    // the cut handles a space on either side of it: "Name : " becomes "Name :", then "Name " and
    // at last "Name".
    QString title = fw::trim(App::strName());
    if (title.endsWith(u':'))
        title = fw::trim(title.chopped(1));
    w.setTitle(title);
    w.inputType = InputTypes::NewUserWordList;
    w.Show();
}

// Adds up the row the window needs: the 80 is the left margin, the label's spare room, the gap
// before the field and the right margin, 20 each. With a field of 215, a text of 150.7 counts as
// 150, and 150 + 20 is over 140, so the result is 215 + 150 + 80 = 445; the label gains 30 and
// becomes 170 wide. A text of 120 just fits and returns width unchanged.
std::int64_t frmInput::fittedWidth(double measured, std::int64_t fieldWidth, std::int64_t width)
{
    const auto w = static_cast<std::int64_t>(std::trunc(measured));
    if (w + 20 > kLabelWidth)
        return fieldWidth + w + 80;
    return width;
}

void frmInput::Opening()
{
    Event_Opening();
}

void frmInput::Event_Opening()
{
    fw::guard("frmInput.Opening", [&] {
        // A modal dialog of the desktop already stands above the program's floating windows;
        // it has no separate status level to be raised to.
        txtName.SetFocus();
        tmrLoad.setRunMode(fw::Timer::RunModes::Single);
    });
}

void frmInput::tmrLoad_Action()
{
    fw::guard("frmInput.tmrLoad.Action", [&] {
        btnOther.setVisible(inputType == InputTypes::NewPredictionDictionary);
        const double measured = GlobalMod::GetStringWidth(lblName.Text());
        const std::int64_t width = fittedWidth(measured, txtName.Width(), Width());
        if (width != Width())
            setWidth(width);
    });
}

void frmInput::lblName_MouseEnter()
{
    fw::guard("frmInput.lblName.MouseEnter", [&] {
        frmMain &m = facets::mainWindow();
        // Hover speech needs its check box to be visible as well as ticked, and stays silent here
        // when it is limited to Safari, as this window is the program's own. The settings are read
        // at each entry of the pointer, so a change counts from the next one.
        if (facets::speechControls(m).chkHover.Visible()
            && facets::speechControls(m).chkHover.Value()
            && !facets::speechControls(m).chkHoverSafari.Value()) {
            facets::input(m).needs.SpeakIt(lblName.Text(),
                LectavoMod::VoiceStatus::HoverAndCaptions, true,
                QStringLiteral("frmInput.lblName.MouseEnter"));
        }
    });
}

bool frmInput::txtName_KeyDown(const QString &key)
{
    // The field itself copies on Ctrl+C and pastes on Ctrl+V once the key goes on to it, so
    // pasting here as well would insert the clipboard twice.
    (void)key;
    return false;
}

void frmInput::btnCancel_Pressed()
{
    // The field is not read here, so what was typed is dropped with the window.
    fw::guard("frmInput.btnCancel.Pressed", [&] {
        Close();
    });
}

void frmInput::showMessage(const QString &message)
{
    // The dialog is a local object, filled in before it is shown; with a single button there is no
    // answer to hand back.
    fw::MessageDialog dialog;
    dialog.IconType = fw::MessageDialog::IconTypes::Caution;
    dialog.ActionButton.Caption = QStringLiteral("OK");
    dialog.Message = message;
    dialog.ShowModalWithin(*this);
}
