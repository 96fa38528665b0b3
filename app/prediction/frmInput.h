// The one-line input window: a label, a field, OK and Cancel, and Import for a new prediction
// dictionary. Commands of other windows open it to ask for one word or one name and set its
// mode, which tells OK what to do with the text. One shared instance (WindowInstance): the
// first use builds and opens it, closing it ends it, so the next opener gets an empty field.
// Main thread only.
#pragma once

#include "core/LectavoMod.h"
#include "platform/framework/Controls.h"
#include "platform/framework/DesktopWindow.h"
#include "platform/framework/Timer.h"

#include <QString>

#include <cstdint>

class frmInput : public fw::DesktopWindow
{
public:
    // Laid-out sizes, from which the fitting to the label starts.
    static constexpr std::int64_t kWidth = 415;
    static constexpr std::int64_t kHeight = 110;
    static constexpr std::int64_t kLabelWidth = 140;

    frmInput();

    // The open window, or a new one, laid out, shown and through its opening.
    static frmInput &get();
    // The open window, or nullptr; never makes one.
    static frmInput *existing();

    // The openers: each sets the label, the title and the mode, then shows the window.
    // A new prediction dictionary (not waiting).
    static void OpenForNewPredictionDictionary();
    // A word for the prediction dictionary editor's list (not waiting).
    static void OpenForPredictionWord();
    // The user's own spelling suggestion for the Check window's word; returns once the window
    // has closed.
    static void OpenForSpellingSuggestion();
    // A word for the current user word list (not waiting).
    static void OpenForUserWordListWord();
    // The name of a new user word list (not waiting).
    static void OpenForNewUserWordList();

    // The window's width once fitted to a label measuring measured points, from width:
    // widened so that the label gets its whole text, never narrowed.
    static std::int64_t fittedWidth(double measured, std::int64_t fieldWidth, std::int64_t width);

    // What OK does with the text, by the mode.
    void btnOK_Pressed();
    // Import: a word-list file becomes a new prediction dictionary (mode 0 only). Serves the
    // event loop while the words are stored.
    void btnOther_Pressed();
    void btnCancel_Pressed();
    void lblName_MouseEnter();
    // Copy and paste are the field's own (Ctrl+C, Ctrl+V); the key always goes on to it.
    bool txtName_KeyDown(const QString &key);
    // Once, shortly after opening: Import for mode 0, and the width fitted to the label.
    void tmrLoad_Action();

    // Whether Import is filling a dictionary now.
    bool importing() const { return importing_; }

    LectavoMod::InputTypes inputType = LectavoMod::InputTypes::NewPredictionDictionary;

    fw::DesktopLabel &lblName;
    fw::DesktopTextField &txtName;
    fw::DesktopButton &btnOK;
    fw::DesktopButton &btnCancel;
    fw::DesktopButton &btnOther;
    fw::Timer tmrLoad { 100 };

protected:
    void Opening() override;

private:
    // The window for an opener: the open one or a new one, or nullptr while the open one
    // imports a word list (its mode must stay until the import has ended).
    static frmInput *forOpener();
    void Event_Opening();
    // The steps of OK by mode; each returns after closing the window or leaving it open.
    void confirmNewPredictionDictionary(const QString &entry);
    void confirmPredictionWord(const QString &entry);
    void confirmSpellingSuggestion(const QString &entry);
    void confirmUserWordListWord(const QString &entry);
    void confirmNewUserWordList(const QString &entry);
    // A caution message over the window, with one "OK" button.
    void showMessage(const QString &message);

    bool importing_ = false;  // Import is filling a dictionary (the event loop runs meanwhile)
};
