// Recorded letter sounds for the typing echo: the file that holds a typed letter's sound,
// reading such a file, and a player that plays one sound at a time without waiting.
#pragma once

#include "platform/audio/AudioFormat.h"
#include "platform/audio/Mp3Decoder.h"
#include "platform/audio/PcmOutput.h"
#include "platform/framework/FolderItem.h"

#include <QString>

#include <chrono>
#include <cstdint>
#include <memory>
#include <tl/expected.hpp>

namespace lettersounds {

// The file name of a letter's sound: the decimal code of the letter's upper-case form and
// ".wav" ("65.wav" for "a" and for "A", "197.wav" for "å"). Empty when the text is not one
// character, or when its upper-case form is not one character (no file holds "ß"), so such a
// text is never echoed with the sound of another letter.
QString fileNameFor(const QString &letter);

// The letter's file in folder (it may not exist); an empty item when fileNameFor is empty.
fw::FolderItem fileFor(const fw::FolderItem &folder, const QString &letter);

// The largest file taken as a letter sound: a bigger one is refused, not read.
inline constexpr std::int64_t kMaxFileBytes = 8 * 1024 * 1024;

// A WAV file of integer PCM (8 or 16 bits, 1 to 8 channels) read whole, as 16-bit samples; the
// reason when it is missing, damaged, empty or of another kind.
tl::expected<audio::Pcm, QString> readWav(const QString &path);

}  // namespace lettersounds

// Plays letter sounds on an output of its own, one at a time: a new sound stops the one still
// playing. Main thread only.
class LetterSoundPlayer
{
public:
    explicit LetterSoundPlayer(audio::OutputOptions options = defaultOptions());
    ~LetterSoundPlayer();  // silences it
    LetterSoundPlayer(const LetterSoundPlayer &) = delete;
    LetterSoundPlayer &operator=(const LetterSoundPlayer &) = delete;

    static audio::OutputOptions defaultOptions();

    // Stops a sound still playing and starts the file, returning at once. false, with a log
    // line that names the file and the reason, when the file cannot be played.
    bool Play(const QString &path);
    void Stop();
    bool isPlaying() const;

    // Frames heard since the player was made; waits until what was started has been heard.
    std::uint64_t playedFrames() const;
    bool waitUntilIdle(std::chrono::milliseconds timeout) const;

private:
    audio::OutputOptions options_;
    std::unique_ptr<audio::PcmOutput> output_;  // made for the format of the first sound
    std::uint64_t playedBefore_ = 0;  // frames heard on outputs replaced for another format
};

namespace lettersounds {

// The player of the main window's typing echo, or nullptr when there is none.
std::shared_ptr<LetterSoundPlayer> currentPlayer();
// Stops a letter sound of that player that is still playing.
void stopPlaying();

}  // namespace lettersounds
