// The partner grammar window: a small floating panel that shows one grammar problem of the
// check at a time, as the text that Change writes over the problem's sentence, with Change and
// Ignore below it. The session shows it modally (ShowModal) after the spell check; it works
// from NeridaMod's grammar results and the session's copied-text flag, marks each sentence in
// Word or Pages, takes the marking back, and writes the correction into the document or into
// the copied text. Each check gets a new window; it closes itself after the last problem.
// Uses: SpellingMod (the session's state), the main window's colours, place and speech, the
// Word and Pages handler libraries. Main thread only.
#pragma once

#include "platform/framework/Controls.h"
#include "platform/framework/DesktopWindow.h"
#include "platform/framework/Dictionary.h"
#include "platform/framework/Timer.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace frmNeridaGrammar {

// A sentence range of the check: start and length in characters of the checked text.
struct SentenceRange
{
    std::int64_t location = 0;
    std::int64_t length = 0;
};

class Window : public fw::DesktopWindow
{
public:
    Window();
    ~Window() override;

    // The laid-out size, and the limits of the width the correction asks for.
    static constexpr std::int64_t kWidth = 208;
    static constexpr std::int64_t kHeight = 76;
    static constexpr double kNarrowest = 200;
    static constexpr double kWidest = 400;

    // Steps to the next problem of the results: its sentence range, the correction in
    // txtCorrection (the problem's words in bold), the window fitted to it, the sentence
    // marked in a document, showingLastError. Past the end (or without results) the window
    // closes as complete.
    void LoadNextSentence();
    // Fits the window to the correction (not while the opening runs); always puts the text
    // area at top 30, left 0.
    void ResizeForm();

    // The document side: marking the current sentence and taking it back, replacing it with
    // the correction, skipping it, and the two Word queries.
    void ChangeSentence();
    void ChangeSentenceRange(const QString &replacement);
    void HighlightSentenceRange();
    void IgnoreSentence();
    void SetCaretIndex();
    void SetTextBlack();
    void UndoHighlight();

    // The correction the window offers for one result: the sentence as checked without its
    // last character (which no change touches), with the problem's range replaced by the
    // checker's first correction when it gives one. problemStart and problemLength give the
    // problem's place in the returned text (length 0: none within it).
    static QString CorrectionFor(const fw::Dictionary &result, qsizetype *problemStart = nullptr,
        qsizetype *problemLength = nullptr);
    // The script lines of the operations for the current state (without the strtext line that
    // the script runner adds). An empty list: nothing to run for that application.
    QStringList HighlightScript() const;
    QStringList UndoScript() const;
    QStringList ChangeScript(const QString &replacement) const;
    static QStringList CaretScript();

    std::int64_t caretIndex = 0;
    std::int64_t currentIndex = 0;
    bool grammarloading = false;
    std::optional<SentenceRange> sentenceRange;
    std::int64_t sentenceRangeStartAdjustment = 0;
    bool showingLastError = false;
    bool undoOnClose = true;
    // The undo steps of the marking in place in Word: 0 when none is (never marked, the
    // marking failed, or it was taken back), so that Word's undo never takes back anything
    // else.
    int wordMarkingSteps = 0;
    // Whether a marking is in place in Pages.
    bool pagesMarked = false;
    // Whether the last ChangeSentenceRange wrote the correction.
    bool changed = false;

    fw::DesktopCanvas &cnvChange;
    fw::DesktopCanvas &cnvIgnore;
    fw::Timer tmrLaunch { 200 };
    fw::DesktopTextArea &txtCorrection;

    void cnvChange_KeyUp(const QString &key);
    void cnvIgnore_KeyUp(const QString &key);
    void txtCorrection_MouseEnter();
    void txtCorrection_MouseExit();
    void txtCorrection_MouseUp();
    void tmrLaunch_Action();

protected:
    void Opening() override;
    void Moved() override;
    void Resized() override;
    void Closing() override;
    // Return on a focused Change or Ignore button.
    bool KeyDown(const QString &key) override;

private:
    // The correction's colours: the prediction colours of the appearance, or the hover look.
    void colourCorrection(bool hovered);
    // Closes the window after the last problem: the session reports the check complete.
    void finish();
    // How far the checked text starts into the document: the white space that the check of a
    // whole Word body left out, else 0.
    std::int64_t bodyOffset() const;
    // The document positions of the current sentence: base and the characters acted on.
    std::int64_t base() const;
    std::int64_t actedOn() const;
};

// What the window had to work on when it opened.
struct Opening
{
    std::vector<fw::Dictionary> results;  // NeridaMod's grammar results
    bool grammarCheckClipboard = false;
    QString checkAnywhereText;
};
inline std::vector<Opening> openings;

// Called after each problem has been put on show (tests act as the user through it).
inline std::function<void(Window &)> sentenceShown;

// Shows a new window modally, with no parent; returns when it has closed.
void ShowModal();
// The open window, or nullptr.
Window *existing();

}  // namespace frmNeridaGrammar
