// The kit's audio player for sound held in memory (the online voice's MP3 answers), over the
// audio layer's MP3 decoder and PCM output. The player's end of playback reaches its delegate
// on the main thread, on a later turn of the loop, only when the sound has played to its end
// (not after stop()) and only while both still exist. Main thread only.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>

namespace macos {

struct NSErrorMBS
{
    std::int64_t Code = 0;
    QString LocalizedDescription;
};

class AVAudioPlayerMBS;

// Receives the end of playback of the players it is the delegate of.
class AVFoundationMBS
{
public:
    AVFoundationMBS() = default;
    virtual ~AVFoundationMBS() = default;
    AVFoundationMBS(const AVFoundationMBS &) = delete;
    AVFoundationMBS &operator=(const AVFoundationMBS &) = delete;

protected:
    friend class AVAudioPlayerMBS;
    virtual void audioPlayerDidFinishPlaying(AVAudioPlayerMBS &player, bool successfully);
};

class AVAudioPlayerMBS
{
public:
    // Decodes data at once. When it cannot be played, error is set (the hint names the kind of
    // data: "public.mp3" is the only kind known) and the player never plays.
    AVAudioPlayerMBS(
        const QByteArray &data, const QString &fileTypeHint, std::shared_ptr<NSErrorMBS> &error);
    ~AVAudioPlayerMBS();  // silences it
    AVAudioPlayerMBS(const AVAudioPlayerMBS &) = delete;
    AVAudioPlayerMBS &operator=(const AVAudioPlayerMBS &) = delete;

    void setDelegate(std::weak_ptr<AVFoundationMBS> delegate);
    // From the start; false when there is nothing to play.
    bool play();
    void stop();
    bool isPlaying() const;
    double duration() const;  // seconds

private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
};

}  // namespace macos
