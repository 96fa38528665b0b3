// The translations' module: only the decision whether translations are on, so
// far.
#include "checking/TranslationMod.h"

#include "platform/framework/Guard.h"

namespace TranslationMod {

State &state()
{
    static State s;
    return s;
}

void resetState()
{
    state() = State {};
}

void LoadXML()
{
    fw::guard("TranslationMod.LoadXML", [] {
        // Without translation tables there is nothing to offer, whatever the
        // languages.
        state().translationsEnabled = false;
    });
}

}  // namespace TranslationMod
