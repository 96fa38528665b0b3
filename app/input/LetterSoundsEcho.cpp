// The character echo's part of the main window: the Edit button beside the letter-echo box
// opens the options window, and the typing echo plays recorded letter sounds through one
// player that lives as long as the window's input handling does.
#include "core/GlobalMod.h"
#include "input/InputFacet.h"
#include "input/LetterSounds.h"
#include "input/SpeechOptionsFacet.h"
#include "input/frmCharacters.h"
#include "mainwindow/LayoutSpeech.h"
#include "mainwindow/WindowLink.h"
#include "platform/framework/Guard.h"
#include "platform/framework/WindowInstance.h"

namespace {

std::weak_ptr<LetterSoundPlayer> &current()
{
    static std::weak_ptr<LetterSoundPlayer> player;
    return player;
}

}  // namespace

std::shared_ptr<LetterSoundPlayer> lettersounds::currentPlayer()
{
    return current().lock();
}

void lettersounds::stopPlaying()
{
    if (const auto player = currentPlayer())
        player->Stop();
}

void SpeechOptionsFacet::connectCharacterEchoControls()
{
    links.speechControls.btnEditCharacters.Pressed = [this] {
        btnEditCharacters_Pressed();
    };
    // The output is opened at the first sound, not here.
    auto player = std::make_shared<LetterSoundPlayer>();
    current() = player;
    links.input.needs.PlaySound = [player](const QString &path) {
        return player->Play(path);
    };
}

void SpeechOptionsFacet::btnEditCharacters_Pressed()
{
    fw::guard("frmMain.btnEditCharacters.Pressed", [&] {
        fw::WindowInstance<frmCharacters>::get().ShowModalWithin(facets::window(self()));
    });
}
