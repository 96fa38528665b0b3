// The module of the bridge to the OCR application. Its state is kept in one struct, so each
// test starts from the defaults with resetState(). Main thread only.
#pragma once

namespace OcravoMod {

struct State
{
    // True from the opening of the screenshot reader window until it closes.
    bool screenshotReaderWindowShowing = false;
};

State &state();
void resetState();

}  // namespace OcravoMod
