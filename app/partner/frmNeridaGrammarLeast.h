// The partner grammar window and the partner suggestion window, as far as the grammar check
// needs them until they are built: each records what it was given and does its share of the
// session's state, nothing more. Main thread only.
#pragma once

#include "platform/framework/Dictionary.h"

#include <QString>

#include <functional>
#include <vector>

namespace frmNeridaGrammar {

// What the window had to work on when it was shown.
struct Opening
{
    std::vector<fw::Dictionary> results;  // NeridaMod's grammar results
    bool grammarCheckClipboard = false;
    QString checkAnywhereText;
};
inline std::vector<Opening> openings;

// What the user does while the window is shown (tests); without it the user closes the window
// before its end. Setting SpellingMod::frmNeridaGrammarCloseButtonPressed to false is the
// window coming to the end of its list.
inline std::function<void()> whileShown;

// Shows the window modally, with no parent; returns when it has closed.
void ShowModal();

}  // namespace frmNeridaGrammar

namespace frmNeridaSpellPrediction {

inline int hideFromUserCalls = 0;
// Moves the window out of the user's way.
void HideFromUser();

}  // namespace frmNeridaSpellPrediction
