// The module of the translations offered beside a spell check: whether they are
// on for the active profile, decided from the profile's language and the
// interface language. Its state is one struct that tests reset. Main thread
// only.
#pragma once

namespace TranslationMod {

struct State
{
    bool translationsEnabled = false;
};

State &state();
void resetState();

// Decides whether translations are enabled: never when the profile's language
// is the interface language. The tables themselves are not loaded yet, so
// translations stay off. Never raises: a failure is logged as
// "TranslationMod.LoadXML Error (".
void LoadXML();

}  // namespace TranslationMod
