/*
 * Expands VoiceTexts.def twice: into one lookup function for each text, keyed by owner and name
 * with its English default, and into a table of the same keys, defaults and function addresses.
 * One list feeds both, so a text added there reaches the two in the same order.
 */
#include "voices/VoiceTexts.h"

#include "core/App.h"
#include "core/AppTexts.h"

#define LECTAVO_VOICE_TEXT(ns, name, english)                                                      \
    QString ns::name(const QString &language)                                                      \
    {                                                                                              \
        return texts::lookup(#ns "." #name, english, language);                                    \
    }
#include "voices/VoiceTexts.def"
#undef LECTAVO_VOICE_TEXT

namespace {
constexpr texts::TextConstant constants[] = {
#define LECTAVO_VOICE_TEXT(ns, name, english) { #ns "." #name, english, &ns::name },
#include "voices/VoiceTexts.def"
#undef LECTAVO_VOICE_TEXT
};
}  // namespace

std::span<const texts::TextConstant> voices::textConstants()
{
    return constants;
}

frmMain *voices::mainWindowIfAny()
{
    App *app = App::existing();
    return app ? &app->mainWindow() : nullptr;
}
