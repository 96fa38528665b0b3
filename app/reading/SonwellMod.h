// The online text-to-speech service: the online voice object, its connections and the player's
// event object. Speaking sends the utterance as SSML with a numbered mark before each word to
// highlight, plays the MP3 that comes back and raises one word event per bookmark time; saving
// orders an MP3 file, polls its status and downloads it beside the target, which it replaces
// only with real MP3 audio. Main thread only.
#pragma once

#include "platform/framework/Scheduler.h"
#include "platform/framework/URLConnection.h"
#include "platform/macos/AVFoundationMBS.h"
#include "reading/TTSVoice.h"

#include <QByteArray>
#include <QMap>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace SonwellMod {

// The module's settings.
struct State
{
    // Scheme, host and port of the service; "https://" and the host setting, which is the
    // loopback address offline. Only https is used, or plain http to the loopback address.
    QString baseAddress;
    QString accountName = QStringLiteral("lectavo");
    // An audio-file order is given up after this many status polls (0.5 s apart).
    int maxStatusPolls = 240;
};
State &state();
void resetState();

// The service's host setting.
inline constexpr const char *kServiceHost = "service.sonwell.example";

class MySonwellClass;

class MyAVFoundationMBS : public macos::AVFoundationMBS
{
public:
    explicit MyAVFoundationMBS(const std::shared_ptr<MySonwellClass> &owner);
    std::weak_ptr<MySonwellClass> sonwellVoice;

protected:
    void audioPlayerDidFinishPlaying(macos::AVAudioPlayerMBS &player, bool successfully) override;
};

class MySonwellConnection : public fw::URLConnection
{
public:
    enum class ConnectionTypes : std::int64_t {
        Speech = 0,
        DownloadInfo = 1,
        Progress = 2,
        MP3File = 3
    };

    MySonwellConnection(std::shared_ptr<MySonwellClass> voice, ConnectionTypes type);

    ConnectionTypes connectionType;
    std::shared_ptr<MySonwellClass> sonwellVoice;

protected:
    void ContentReceived(
        const QString &url, std::int64_t httpStatus, const QByteArray &content) override;
    void Error(std::int64_t number, const QString &message) override;
    void FileReceived(const QString &url, std::int64_t httpStatus, const QString &file) override;
    bool KeepFile(std::int64_t httpStatus, const QByteArray &head) override;

private:
    bool kept_ = false;  // the downloaded answer replaced the target file
};

class MySonwellClass : public std::enable_shared_from_this<MySonwellClass>
{
public:
    // Made only through create(), which reads the online voice list.
    static std::shared_ptr<MySonwellClass> create();
    ~MySonwellClass();

    std::shared_ptr<macos::AVAudioPlayerMBS> audioStream;
    std::vector<std::int64_t> bookmarks;  // ms, of the last usable answer
    bool isProcessing = false;
    std::shared_ptr<MySonwellConnection> mp3Downloader;
    QString mp3File;  // path of the order's target file
    QString mp3Location;
    std::shared_ptr<MyAVFoundationMBS> myAVFoundation;
    QString progressLocation;
    std::vector<std::shared_ptr<TTSVoice>> voiceList;
    std::int64_t voiceRate = 0;
    std::vector<fw::CallId> wordSpeakTimers;  // the word calls still pending

    bool isSpeaking() const;

    void CheckProgressJSON(const QString &answer);
    // stopReading: end the reading as Stop would, instead of the end event.
    void DidFinishSpeaking(bool stopReading);
    void DownloadInfoReceived(const QString &answer);
    std::vector<std::shared_ptr<TTSVoice>> &GetVoiceList() { return voiceList; }
    void PlayMP3Data(const QByteArray &body, const QMap<QString, QString> &headers);
    void SaveAudio(const QString &file, const QString &text);
    void SetRate(std::int64_t rate) { voiceRate = rate; }
    void Speak(const QString &text, bool joinWithoutSpaces);
    void StopSpeaking();

    // The request's parts, as Speak and SaveAudio send them.
    QString SpeechDocument(const QString &text, bool joinWithoutSpaces) const;
    QByteArray SpeakRequestBody(const TTSVoice &voice, const QString &document) const;
    QByteArray OrderRequestBody(const TTSVoice &voice, const QString &text) const;

private:
    friend class MySonwellConnection;
    MySonwellClass() = default;
    void CheckProgressURL();
    void SetVoiceList();
    void WillSpeakWord(std::uint64_t utterance, fw::CallId call);
    void cancelWordCalls();
    // The connection's request has ended: the voice no longer holds it.
    void forget(const MySonwellConnection *connection);
    void endOrder(const QString &why);
    bool isServiceAddress(const QString &url, bool mp3) const;
    std::shared_ptr<MySonwellConnection> send(MySonwellConnection::ConnectionTypes type,
        const QString &method, const QString &url, const QByteArray &body,
        std::int64_t timeoutSeconds);

    std::shared_ptr<MySonwellConnection> speechRequest_;  // the speak request under way
    std::shared_ptr<MySonwellConnection> orderRequest_;  // the order or the status poll under way
    std::uint64_t utterance_ = 0;  // moves on with every Speak and stop
    std::uint64_t order_ = 0;  // moves on with every order and stop
    int polls_ = 0;
};

// Percent-encoding of UTF-8: everything but letters, digits and "-._~".
QByteArray EncodingToURL(const QString &text);

}  // namespace SonwellMod
