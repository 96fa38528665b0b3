// Every answer carries the number of the utterance or order it belongs to, so a stop, a new
// utterance or a new order silences whatever of the old one is still on its way: stale answers
// are dropped, and the word calls of an answer are cancelled before the next one's are made.
// Every way out of an utterance or an order ends it exactly once.
#include "reading/SonwellMod.h"

#include "core/App.h"
#include "core/GlobalMod.h"
#include "core/GlobalModTexts.h"
#include "input/InputFacet.h"
#include "mainwindow/LayoutSpeech.h"
#include "mainwindow/WindowLink.h"
#include "platform/framework/Error.h"
#include "platform/framework/Guard.h"
#include "platform/framework/Http.h"
#include "platform/framework/MessageDialog.h"
#include "platform/framework/SpecialFolder.h"
#include "platform/macos/SystemConfigurationMBS.h"
#include "reading/ReadingFacet.h"
#include "reading/SpeakingFacet.h"
#include "reading/SpeechEventsFacet.h"
#include "reading/VoiceSelectionFacet.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QUrl>

#include <pugixml.hpp>

#include <algorithm>

namespace SonwellMod {

namespace {

using ConnectionTypes = MySonwellConnection::ConnectionTypes;

// The host is worked out once and kept inside baseAddress, so a different result of effectiveHost
// takes effect only when resetState builds a new State.
State makeState()
{
    State s;
    s.baseAddress = QStringLiteral("https://") + macos::effectiveHost(QLatin1String(kServiceHost));
    return s;
}

// The State is built at the first call and not while the program's globals are being set up.
// state() and resetState() both go through here, so there is one object for the whole program.
State &mutableState()
{
    static State s = makeState();
    return s;
}

// The request bodies of SpeakRequestBody and OrderRequestBody are name=value pairs joined with
// "&", which is the form this type announces; send sets it whenever a body is present.
const QString kFormType = QStringLiteral("application/x-www-form-urlencoded; charset=UTF-8");

// Parses a JSON object; nullopt after logging "JSON error: ..." when the text is no JSON at
// all. A top level that is not an object raises, for the routine's guard.
std::optional<QJsonObject> parseObject(const QByteArray &text)
{
    // An empty text is a parse error too, so it gives nullopt. The callers then end the utterance
    // or order themselves, while the raise for a non-object goes to their catch blocks, which also
    // report the failure.
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError) {
        GlobalMod::DebugPrint(QStringLiteral("JSON error: ") + error.errorString());
        return std::nullopt;
    }
    if (!doc.isObject())
        throw fw::Error(1, QStringLiteral("The answer is not a JSON object"));
    return doc.object();
}

// Accepts a file that starts with an ID3 tag or directly with an MPEG audio frame, whose first
// eleven bits are all set. Bytes FF FB pass, as FB & E0 is E0; bytes FF D8, the start of a JPEG
// picture, fail, as D8 & E0 is C0.
bool isMp3Head(const QByteArray &head)
{
    if (head.startsWith("ID3"))
        return true;
    // The size test must stay first: a head of one byte or none has no head[1] to read.
    return head.size() >= 2 && static_cast<unsigned char>(head[0]) == 0xFF
        && (static_cast<unsigned char>(head[1]) & 0xE0) == 0xE0;
}

// A failure of the online voice, with the caution sign: the information sign under an
// "Error" line would say the opposite of its text.
void errorBox(const QString &text)
{
    fw::MessageDialog box;
    box.IconType = fw::MessageDialog::IconTypes::Caution;
    box.Message = text;
    box.ShowModal();
}

// For texts that come from the service or say what went wrong with an order; the plain errorBox is
// for texts that already carry the word "error".
void showError(const QString &text)
{
    errorBox(GlobalMod::strError() + QStringLiteral(": ") + text);
}

// Failures that mean the service could not be reached at all: no network, no name server, nobody
// answering at its address, a connection lost or timed out. Offline, the service's address is the
// loopback address, where nobody answers.
bool cannotReachTheService(std::int64_t number)
{
    // With a number outside this list MySonwellConnection::Error shows the connection's own
    // message and hides the button for the system's voices.
    switch (number) {
    case fw::URLErrors::TimedOut:
    case fw::URLErrors::CannotFindHost:
    case fw::URLErrors::CannotConnectToHost:
    case fw::URLErrors::NetworkConnectionLost:
    case fw::URLErrors::NotConnectedToInternet:
        return true;
    default:
        return false;
    }
}

}  // namespace

State &state()
{
    return mutableState();
}

// The new values are assigned into the same object, so a reference obtained earlier from state()
// stays valid and sees them.
void resetState()
{
    mutableState() = makeState();
}

// The text is encoded as UTF-8, and everything except letters, digits and "-", ".", "_", "~"
// becomes %XX. So "a&b c" turns into "a%26b%20c" and cannot split a form field, and a "/" cannot
// split a path. Dots pass unchanged, which is why Speak tests the voice's code for them.
QByteArray EncodingToURL(const QString &text)
{
    return QUrl::toPercentEncoding(text);
}

// --- The player's event object -----------------------------------------------------------

MyAVFoundationMBS::MyAVFoundationMBS(const std::shared_ptr<MySonwellClass> &owner)
    : sonwellVoice(owner)
{ }

// Playing to the end is reported with false: the reading goes on through VoiceDidFinishSpeaking
// instead of being stopped. The voice owns this object through myAVFoundation, so the way back to
// it is a weak pointer; if the voice is gone, nothing happens.
void MyAVFoundationMBS::audioPlayerDidFinishPlaying(macos::AVAudioPlayerMBS &, bool)
{
    fw::guard("SonwellMod.MyAVFoundationMBS.audioPlayerDidFinishPlaying", [&] {
        if (const auto voice = sonwellVoice.lock())
            voice->DidFinishSpeaking(false);
    });
}

// --- The connection ------------------------------------------------------------------------

MySonwellConnection::MySonwellConnection(
    std::shared_ptr<MySonwellClass> voice, ConnectionTypes type)
    : connectionType(type)
    , sonwellVoice(std::move(voice))
{ }

// Hands a good answer to the step that belongs to the connection's type and turns any other status
// into the end of the utterance or order. Releasing the connection comes last, after the handler
// has finished with the content.
void MySonwellConnection::ContentReceived(
    const QString &, std::int64_t httpStatus, const QByteArray &content)
{
    fw::guard("SonwellMod.MySonwellConnection.ContentReceived", [&] {
        if (!sonwellVoice)
            throw fw::NilObjectError(QStringLiteral("The connection has no voice"));
        MySonwellClass &voice = *sonwellVoice;
        if (httpStatus == 200 || httpStatus == 206) {
            switch (connectionType) {
            case ConnectionTypes::Speech: {
                QMap<QString, QString> headers;
                // HTTP header names may arrive in any case, and PlayMP3Data looks for a lower-case
                // name. If a name occurs twice, the later value replaces the earlier one.
                for (const auto &[name, value] : ResponseHeaders())
                    headers.insert(QString::fromLatin1(name).toLower(), QString::fromLatin1(value));
                voice.PlayMP3Data(content, headers);
                break;
            }
            case ConnectionTypes::DownloadInfo:
                voice.DownloadInfoReceived(QString::fromUtf8(content));
                break;
            case ConnectionTypes::Progress:
                voice.CheckProgressJSON(QString::fromUtf8(content));
                break;
            // The audio file's order is ended in FileReceived, so nothing is finished here.
            case ConnectionTypes::MP3File:
                break;
            }
        } else {
            // The end is announced before any box opens, so whoever waits for the voice does not
            // wait for the user to close it. A failed utterance stops the reading (true); a failed
            // order only reports that the voice has finished (false).
            voice.DidFinishSpeaking(connectionType == ConnectionTypes::Speech);
            if (httpStatus == 400) {
                // The service's answer may repeat the user's text: its size only.
                GlobalMod::DebugPrint(
                    QStringLiteral("SonwellMod.MySonwellConnection.ContentReceived Error (400): ")
                    + QStringLiteral("the service refused the request (")
                    + QString::number(content.size()) + QStringLiteral(" bytes)"));
            } else {
                errorBox(
                    QStringLiteral("Online voice server error ") + QString::number(httpStatus));
            }
        }
        Disconnect();
        // The handler may already have sent the next request, as the status query does. forget
        // compares pointers, so it releases this connection only and leaves a newer one in its
        // slot.
        voice.forget(this);
    });
}

// As in ContentReceived, the voice is told of the end and lets go of the connection before the
// modal box opens. The focus is fetched first, since another application may be in front while
// text is read from it.
void MySonwellConnection::Error(std::int64_t number, const QString &message)
{
    fw::guard("SonwellMod.MySonwellConnection.Error", [&] {
        if (!sonwellVoice)
            throw fw::NilObjectError(QStringLiteral("The connection has no voice"));
        sonwellVoice->DidFinishSpeaking(connectionType == ConnectionTypes::Speech);
        Disconnect();
        sonwellVoice->forget(this);
        GlobalMod::GiveOurselvesFocus();
        const bool unreachable = cannotReachTheService(number);
        // The offline text is used for NotConnectedToInternet alone; the other four numbers of
        // cannotReachTheService get the general text, and any remaining number gets the message
        // that came with the error.
        const QString detail = number == fw::URLErrors::NotConnectedToInternet
            ? App::strOnlineVoiceOffline()
            : unreachable ? App::strOnlineVoiceUnreachable()
                          : message;
        fw::MessageDialog box;
        box.IconType = fw::MessageDialog::IconTypes::Caution;
        box.Message = GlobalMod::strError() + QStringLiteral(" (") + QString::number(number)
            + QStringLiteral(")\n\n") + detail;
        // Without the internet the system's voices still read: one press gives the user one.
        box.AlternateActionButton.Caption = App::strUseSystemVoice();
        box.AlternateActionButton.Visible = unreachable;
        box.ShowModal();
        if (box.Result() == fw::MessageDialog::Buttons::Alternate)
            facets::voiceSelection().UseSystemVoice();
    });
}

// The verdict on the download: both the status and the first bytes must fit. A page sent with
// status 200 starts with "<" and is refused. The result is kept in kept_, because FileReceived
// needs it to tell a stored file from a rejected one.
bool MySonwellConnection::KeepFile(std::int64_t httpStatus, const QByteArray &head)
{
    kept_ = (httpStatus == 200 || httpStatus == 206) && isMp3Head(head);
    return kept_;
}

void MySonwellConnection::FileReceived(const QString &, std::int64_t httpStatus, const QString &)
{
    fw::guard("SonwellMod.MySonwellConnection.FileReceived", [&] {
        // The other types end in ContentReceived; ending them here as well would report the same
        // end twice.
        if (connectionType != ConnectionTypes::MP3File)
            return;
        if (!sonwellVoice)
            throw fw::NilObjectError(QStringLiteral("The connection has no voice"));
        // Success and refusal both end with false, since an order has no reading that must be
        // stopped.
        sonwellVoice->DidFinishSpeaking(false);
        Disconnect();
        sonwellVoice->forget(this);
        if (!kept_) {
            // An error page is no audio file: the user's file stays as it was.
            GlobalMod::DebugPrint(
                QStringLiteral("SonwellMod.MySonwellConnection.FileReceived Error (")
                + QString::number(httpStatus)
                + QStringLiteral("): the download was no MP3 audio; the file was not replaced"));
            errorBox(QStringLiteral("Online voice server error ") + QString::number(httpStatus));
        }
    });
}

// --- The voice -----------------------------------------------------------------------------

std::shared_ptr<MySonwellClass> MySonwellClass::create()
{
    // The object must already belong to a shared_ptr before it is used: send and Speak call
    // shared_from_this, and PlayMP3Data calls weak_from_this. That is why the list is filled here
    // and not in the constructor.
    std::shared_ptr<MySonwellClass> voice(new MySonwellClass);
    fw::guard("SonwellMod.MySonwellClass.Constructor", [&] {
        voice->SetVoiceList();
    });
    return voice;
}

// The calls hold only weak pointers and would do nothing without the voice; cancelling them also
// takes them out of the queue.
MySonwellClass::~MySonwellClass()
{
    cancelWordCalls();
}

// isProcessing covers the time from Speak or SaveAudio until DidFinishSpeaking or a stop,
// including the wait for the service; the player is asked as well, so sound that is still playing
// counts even when the flag is already down.
bool MySonwellClass::isSpeaking() const
{
    return isProcessing || (audioStream && audioStream->isPlaying());
}

namespace {

// The list lies in the bundle's Resources folder; a program laid out as a tree (no
// Contents/Resources in it) keeps its resources in the program's Resources folder instead.
fw::FolderItem onlineVoicesFile()
{
    const GlobalMod::ModuleState &g = GlobalMod::state();
    if (!g.appFolder.isNull()) {
        const fw::FolderItem resources = g.appFolder.Child(g.appName)
                                             .Child(QStringLiteral("Contents"))
                                             .Child(QStringLiteral("Resources"));
        // Only the folder is tested here. The returned file may be missing, or null when there is
        // no Resources folder at all, so SetVoiceList checks for both.
        if (resources.Exists())
            return resources.Child(QStringLiteral("OnlineVoices.xml"));
    }
    const fw::FolderItem shared = fw::SpecialFolder::Resources();
    return shared.isNull() ? fw::FolderItem() : shared.Child(QStringLiteral("OnlineVoices.xml"));
}

}  // namespace

void MySonwellClass::SetVoiceList()
{
    // Cleared before the online test, so a call made offline leaves an empty list and not voices
    // from an earlier call.
    voiceList.clear();
    if (!GlobalMod::AmIOnline())
        return;
    try {
        const fw::FolderItem file = onlineVoicesFile();
        if (file.isNull() || !file.Exists())
            return;
        QFile in(file.NativePath());
        if (!in.open(QIODevice::ReadOnly))
            throw fw::IOError(in.error(), QStringLiteral("OnlineVoices.xml cannot be read"));
        const QByteArray text = in.readAll();
        if (text.isEmpty())
            return;
        pugi::xml_document doc;
        const pugi::xml_parse_result parsed = doc.load_buffer(text.constData(),
            static_cast<std::size_t>(text.size()), pugi::parse_default, pugi::encoding_utf8);
        if (!parsed)
            throw fw::Error(
                static_cast<int>(parsed.status), QString::fromUtf8(parsed.description()));
        // Reads the text inside a child element, which XML keeps as a node of its own below it. A
        // missing element and an empty one such as a bare "name" both have no first child and give
        // an empty string.
        const auto field = [](const pugi::xml_node &voice, const char *name) {
            const pugi::xml_node first = voice.child(name).first_child();
            return first ? QString::fromUtf8(first.value()) : QString();
        };
        // The name of the root element does not matter; its children named "voice" are taken in
        // file order, and others are passed over.
        for (const pugi::xml_node &entry : doc.document_element().children("voice")) {
            auto v = std::make_shared<TTSVoice>();
            v->voiceID = field(entry, "code");
            v->languageCode = field(entry, "language");
            if (!v->languageCode.isEmpty())
                v->languageName
                    = facets::voiceSelection().GetLocalisedLanguageName(v->languageCode);
            v->voiceName = field(entry, "name");
            v->engines = field(entry, "engines");
            v->voiceType = VoiceTypes::Sonwell;
            // A name "Voice A" with the language name "German" gives "Voice A (Online) - German".
            v->displayName = v->voiceName + QStringLiteral(" (Online) - ") + v->languageName;
            voiceList.push_back(std::move(v));
        }
    } catch (const fw::Error &e) {
        fw::reportFailure("SonwellMod.MySonwellClass.SetVoiceList", e.number(), e.message());
    }
}

// Clears the slot that holds exactly this connection. A slot that meanwhile holds a newer request
// is left alone, so a late answer cannot drop its successor.
void MySonwellClass::forget(const MySonwellConnection *connection)
{
    for (auto *c : { &speechRequest_, &orderRequest_, &mp3Downloader })
        if (c->get() == connection)
            c->reset();
}

// WillSpeakWord takes the number of a call that has run out of the list, so what is cancelled here
// are the calls still to come. Clearing the list keeps old numbers from being cancelled a second
// time.
void MySonwellClass::cancelWordCalls()
{
    for (fw::CallId id : wordSpeakTimers)
        fw::cancelCall(id);
    wordSpeakTimers.clear();
}

// Silences everything without reporting an end: neither PressStop nor VoiceDidFinishSpeaking is
// called from here, in contrast to DidFinishSpeaking.
void MySonwellClass::StopSpeaking()
{
    fw::guard("SonwellMod.MySonwellClass.StopSpeaking", [&] {
        if (audioStream && audioStream->isPlaying())
            audioStream->stop();
        // A request in flight is cancelled with the rest, so nothing plays after a stop.
        for (auto *c : { &speechRequest_, &orderRequest_, &mp3Downloader })
            if (*c) {
                (*c)->Disconnect();
                c->reset();
            }
        cancelWordCalls();
        // The new numbers catch what can no longer be cancelled. A word call with the old
        // utterance number returns at once, and a CheckProgressJSON that is waiting between two
        // queries sees a different order number and gives up.
        ++utterance_;
        ++order_;
        // Nothing is under way any more: whoever waits for the voice goes on.
        isProcessing = false;
    });
}

// The connection owns the voice and the caller stores the connection in the voice, so the two keep
// each other alive until the slot is reset by forget, by StopSpeaking or by the handler of the
// answer. A slot left filled would keep both in memory. With an empty body, as for the status
// query, no content and no content type are set.
std::shared_ptr<MySonwellConnection> MySonwellClass::send(ConnectionTypes type,
    const QString &method, const QString &url, const QByteArray &body, std::int64_t timeoutSeconds)
{
    auto c = std::make_shared<MySonwellConnection>(shared_from_this(), type);
    if (!body.isEmpty())
        c->SetRequestContent(body, kFormType);
    c->Send(method, url, timeoutSeconds);
    return c;
}

// Builds the SSML document that Speak sends. With word highlighting it is made from wordsToSpeak,
// and text is not used; each mark is meant to come back as a bookmark time, for which PlayMP3Data
// schedules one word event. Otherwise the whole text follows a single mark. A voice must be
// current, which Speak checks beforehand, as it is dereferenced here without a test.
QString MySonwellClass::SpeechDocument(const QString &text, bool joinWithoutSpaces) const
{
    frmMain &w = facets::mainWindow();
    const TTSVoice &voice = *facets::voiceSelection(w).currentVoice;
    // Quotes are escaped along with "<", ">" and "&", so a value cannot end its attribute early.
    const auto attr = [](const QString &v) -> QString {
        return v.toHtmlEscaped();
    };
    QString out = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")
        + QStringLiteral("<speak version=\"1.1\" xmlns=\"http://www.w3.org/2001/10/synthesis\"")
        + QStringLiteral(" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"")
        + QStringLiteral(" xsi:schemaLocation=\"http://www.w3.org/2001/10/synthesis")
        + QStringLiteral(" http://www.w3.org/TR/speech-synthesis11/synthesis.xsd\"")
        + QStringLiteral(" xmlns:xml=\"\" xml:lang=\"") + attr(voice.languageCode)
        + QStringLiteral("\">");
    const auto mark = [](qsizetype name) -> QString {
        return QStringLiteral("<mark name=\"") + QString::number(name) + QStringLiteral("\"/>");
    };
    // No list counts as an empty one, which leads to the single-mark form below.
    const WordItemList units = facets::reading(w).wordsToSpeak.value_or(WordItemList {});
    const bool perWord = !units.empty()
        && (facets::reading(w).highlightType == LectavoMod::HighlightTypes::Word
            || facets::reading(w).highlightType == LectavoMod::HighlightTypes::WordTrail);
    if (!perWord)
        return out + mark(0) + text.toHtmlEscaped() + QStringLiteral("</speak>");
    const bool pause = facets::speechControls(w).chkPause.Value();
    const bool inWord
        = facets::input(w).currentApplicationType == LectavoMod::CurrentApplications::Word;
    // Outside the list the text is empty, so the first unit has no predecessor and the last no
    // successor, and neither comparison with "-" or "/" matches there.
    const auto textAt = [&](qsizetype i) {
        return i >= 0 && i < qsizetype(units.size()) ? units[std::size_t(i)]->contentString
                                                     : QString();
    };
    const qsizetype last = qsizetype(units.size()) - 1;
    for (qsizetype i = 0; i <= last; ++i) {
        const WordItem &unit = *units[std::size_t(i)];
        // An empty unit adds no mark, space or break, but its index is still used up, so mark
        // names remain positions in wordsToSpeak.
        if (unit.contentString.isEmpty())
            continue;
        const QString previous = textAt(i - 1);
        const QString next = textAt(i + 1);
        bool marked = false;
        if (inWord) {
            // In Word a compound joined by "-" or "/" gets its mark at the front and none behind
            // the joining sign. Units "well", "-", "known" with counts 0, 0, 1: "well" is marked
            // because "-" follows, "-" is not because "known" follows, and "known" is not because
            // "-" precedes it. That makes one mark, and so one word event, for the three units.
            if (unit.highlightWordCount >= 1)
                marked = previous != QLatin1String("-") && previous != QLatin1String("/");
            else
                marked = (next == QLatin1String("-") && previous != QLatin1String("-"))
                    || (next == QLatin1String("/") && previous != QLatin1String("/"));
        } else {
            marked = unit.highlightWordCount >= 1;
        }
        if (marked)
            out += mark(i);
        out += unit.contentString.toHtmlEscaped();
        // joinWithoutSpaces is for units that already bring their own spacing or need none, as in
        // scripts written without spaces; a blank added there would change the text.
        if (i != last && !joinWithoutSpaces)
            out += QLatin1Char(' ');
        if (pause)
            out += QStringLiteral("<break/>");
    }
    return out + QStringLiteral("</speak>");
}

// The voice's code is not among the fields, since Speak puts it into the address. The document
// goes in as one encoded value, so its markup and "&" signs do not disturb the form.
QByteArray MySonwellClass::SpeakRequestBody(const TTSVoice &voice, const QString &document) const
{
    QByteArray body = "username=" + EncodingToURL(state().accountName)
        + "&requestType=ssml&speed=" + EncodingToURL(QString::number(voiceRate));
    // engines is searched as plain text without regard to case, so "standard, Neural" also selects
    // the neural engine.
    if (voice.engines.contains(QLatin1String("neural"), Qt::CaseInsensitive))
        body += "&awsPollyEngine=neural";
    return body + "&text=" + EncodingToURL(document);
}

// Unlike the request for speech, this one names the voice in the body and carries the plain text
// instead of an SSML document. The account field is spelled "userName" here and "username" there;
// the two must not be unified in passing.
QByteArray MySonwellClass::OrderRequestBody(const TTSVoice &voice, const QString &text) const
{
    QByteArray body = "userName=" + EncodingToURL(state().accountName) + "&voiceName="
        + EncodingToURL(voice.voiceID) + "&speedValue=" + EncodingToURL(QString::number(voiceRate));
    if (voice.engines.contains(QLatin1String("neural"), Qt::CaseInsensitive))
        body += "&awsPollyEngine=neural";
    return body + "&text=" + EncodingToURL(text);
}

void MySonwellClass::Speak(const QString &text, bool joinWithoutSpaces)
{
    fw::guard("SonwellMod.MySonwellClass.Speak", [&] {
        frmMain &w = facets::mainWindow();
        if (!facets::voiceSelection(w).currentVoice)
            throw fw::NilObjectError(QStringLiteral("No voice is current"));
        // With a voice of another type the call returns before anything is touched, so an
        // utterance under way is left as it is.
        if (facets::voiceSelection(w).currentVoice->voiceType != VoiceTypes::Sonwell)
            return;
        // A copy, so the code that is tested below is the same one that goes into the address, and
        // the engine belongs to it, even if the selection changes meanwhile.
        const TTSVoice voice = *facets::voiceSelection(w).currentVoice;
        // The previous utterance, its request and its word calls go first.
        if (speechRequest_) {
            speechRequest_->Disconnect();
            speechRequest_.reset();
        }
        if (audioStream && audioStream->isPlaying())
            audioStream->stop();
        cancelWordCalls();
        // Raised after the old calls are cancelled and before the new request is sent; PlayMP3Data
        // reads this number and gives it to the word calls of the answer.
        ++utterance_;
        isProcessing = true;
        myAVFoundation = std::make_shared<MyAVFoundationMBS>(shared_from_this());
        // Encoding leaves dots as they are, and in a path "." and ".." are steps and not names:
        // "/Generator/voice/.." would mean "/Generator/". An empty code would leave the address
        // without a voice.
        if (voice.voiceID.isEmpty() || voice.voiceID == QLatin1String(".")
            || voice.voiceID == QLatin1String(".."))
            throw fw::Error(1, QStringLiteral("The online voice has no usable code"));
        const QString document = SpeechDocument(text, joinWithoutSpaces);
        const QString url = state().baseAddress + QStringLiteral("/Generator/voice/")
            + QString::fromLatin1(EncodingToURL(voice.voiceID));
        speechRequest_ = send(ConnectionTypes::Speech, QStringLiteral("POST"), url,
            SpeakRequestBody(voice, document), 10);
    });
}

// The answer is two parts in one body: first the JSON with the bookmarks, then the MP3 data. The
// th-time header gives the length of the first part in bytes. With 120 in the header and a body of
// 5000 bytes, the first 120 are parsed and the remaining 4880 are played.
void MySonwellClass::PlayMP3Data(const QByteArray &body, const QMap<QString, QString> &headers)
{
    const std::uint64_t utterance = utterance_;
    // Set before the end is reported, so an error raised afterwards and caught below does not
    // report the end a second time.
    bool ended = false;
    const auto unusable = [&](const QString &why) {
        // An answer that cannot be played ends the utterance, so the reading does not wait on it.
        GlobalMod::DebugPrint(
            QStringLiteral("SonwellMod.MySonwellClass.PlayMP3Data Error (1): ") + why);
        ended = true;
        DidFinishSpeaking(true);
    };
    try {
        speechRequest_.reset();
        bool numeric = false;
        qint64 n = headers.value(QStringLiteral("th-time")).trimmed().toLongLong(&numeric);
        // A missing or unreadable header counts as 0. The JSON part is then empty, parseObject
        // finds no JSON, and the utterance ends without playing.
        if (!numeric)
            n = 0;
        GlobalMod::DebugPrint(QStringLiteral("TH-TIME = ") + QString::number(n));
        if (n < 0 || n > body.size()) {
            unusable(QStringLiteral("the bookmark part does not fit the answer"));
            return;
        }
        const std::optional<QJsonObject> json = parseObject(body.left(n));
        if (!json) {
            DidFinishSpeaking(true);
            return;
        }
        const QJsonValue marks = json->value(QStringLiteral("bookmarks"));
        if (!marks.isArray()) {
            unusable(QStringLiteral("the answer has no list of bookmarks"));
            return;
        }
        bookmarks.clear();
        for (const QJsonValue &m : marks.toArray()) {
            if (!m.isObject()) {
                unusable(QStringLiteral("a bookmark is not an object"));
                return;
            }
            // A bookmark without a numeric time counts as 0, so its word event still takes place,
            // right at the start. Fractions are cut off: 512.9 becomes 512.
            bookmarks.push_back(
                static_cast<std::int64_t>(m.toObject().value(QStringLiteral("time")).toDouble(0)));
        }
        std::shared_ptr<macos::NSErrorMBS> error;
        // The old player is stopped before its pointer is replaced, so two utterances do not sound
        // together.
        if (audioStream)
            audioStream->stop();
        audioStream = std::make_shared<macos::AVAudioPlayerMBS>(
            body.mid(n), QStringLiteral("public.mp3"), error);
        if (error) {
            GlobalMod::DebugPrint(error->LocalizedDescription);
            ended = true;
            DidFinishSpeaking(true);
            return;
        }
        audioStream->setDelegate(myAVFoundation);
        cancelWordCalls();
        std::weak_ptr<MySonwellClass> weak = weak_from_this();
        // The calls are set up directly before play(), so their delays count from about the start
        // of the sound. The weak pointer keeps a waiting call from holding the voice alive.
        for (std::int64_t t : bookmarks) {
            // The call needs its own number to take itself off the list, but the number exists
            // only once callLater has returned. The shared cell is captured first and filled
            // afterwards. Negative times are raised to 0.
            auto id = std::make_shared<fw::CallId>(0);
            *id = fw::callLater(std::max<std::int64_t>(0, t), [weak, utterance, id] {
                if (const auto self = weak.lock())
                    self->WillSpeakWord(utterance, *id);
            });
            wordSpeakTimers.push_back(*id);
        }
        audioStream->play();
    } catch (const fw::Error &e) {
        fw::reportFailure("SonwellMod.MySonwellClass.PlayMP3Data", e.number(), e.message());
        if (!ended)
            DidFinishSpeaking(true);
    }
}

// One call is one word event: position, length and text are passed as 0, 0 and empty, so the
// receiver has only the sequence of events to go by.
void MySonwellClass::WillSpeakWord(std::uint64_t utterance, fw::CallId call)
{
    if (utterance != utterance_)
        return;
    fw::guard("SonwellMod.MySonwellClass.WillSpeakWord", [&] {
        facets::speechEvents().VoiceWillSpeakWord(0, 0, QString());
        // Searched for after the event, because the event may lead to cancelWordCalls, which
        // empties the list; the test against end() covers that case.
        const auto it = std::find(wordSpeakTimers.begin(), wordSpeakTimers.end(), call);
        if (it != wordSpeakTimers.end())
            wordSpeakTimers.erase(it);
    });
}

// The common end of utterances and orders. True presses stop for the whole reading, false reports
// a finished voice. isProcessing is cleared first and outside the guard, so a failure while
// passing on the news cannot leave others waiting for the voice.
void MySonwellClass::DidFinishSpeaking(bool stopReading)
{
    isProcessing = false;
    fw::guard("SonwellMod.MySonwellClass.DidFinishSpeaking", [&] {
        if (stopReading)
            facets::speaking().PressStop(QString(), true);
        else
            facets::speechEvents().VoiceDidFinishSpeaking();
    });
}

// --- The audio-file order ------------------------------------------------------------------

bool MySonwellClass::isServiceAddress(const QString &url, bool mp3) const
{
    // Strict parsing makes a malformed address invalid, and an empty one is invalid too, so an
    // answer that lacks the address is turned down here. The host must match as a whole, apart
    // from case.
    const QUrl address(url, QUrl::StrictMode);
    const QUrl service(state().baseAddress);
    if (!address.isValid() || address.host().compare(service.host(), Qt::CaseInsensitive) != 0)
        return false;
    const QString scheme = address.scheme().toLower();
    const bool loopback = fw::http::isLoopbackAddress(address.host());
    // Plain http is accepted for a loopback host alone; every other address needs https.
    if (scheme != QLatin1String("https") && !(scheme == QLatin1String("http") && loopback))
        return false;
    // Only the path is looked at: "/files/a.MP3" passes, while ".mp3" in the query part does not
    // help.
    return !mp3 || address.path().endsWith(QLatin1String(".mp3"), Qt::CaseInsensitive);
}

// Ends an order with a log line but no box; a caller that wants the user to know calls showError
// afterwards, when the order is already over.
void MySonwellClass::endOrder(const QString &why)
{
    GlobalMod::DebugPrint(
        QStringLiteral("SonwellMod.MySonwellClass.CheckProgressJSON Error (1): ") + why);
    orderRequest_.reset();
    DidFinishSpeaking(false);
}

// Starts a chain in which each answer sets off the next step: DownloadInfoReceived keeps the two
// addresses, CheckProgressURL asks for the status, CheckProgressJSON repeats that until progress
// reaches 100 and then fetches the file, and FileReceived ends the order. isProcessing stays true
// throughout, and a false value stops the chain.
void MySonwellClass::SaveAudio(const QString &file, const QString &text)
{
    fw::guard("SonwellMod.MySonwellClass.SaveAudio", [&] {
        frmMain &w = facets::mainWindow();
        if (!facets::voiceSelection(w).currentVoice)
            throw fw::NilObjectError(QStringLiteral("No voice is current"));
        if (facets::voiceSelection(w).currentVoice->voiceType != VoiceTypes::Sonwell)
            return;
        isProcessing = true;
        ++order_;
        polls_ = 0;
        // Cleared so that an address from an earlier order cannot be used for this one.
        mp3Location.clear();
        progressLocation.clear();
        mp3File = file;
        try {
            orderRequest_ = send(ConnectionTypes::DownloadInfo, QStringLiteral("POST"),
                state().baseAddress + QStringLiteral("/Mp3Maker/"),
                OrderRequestBody(*facets::voiceSelection(w).currentVoice, text), 5);
        } catch (...) {
            DidFinishSpeaking(false);  // the caller's wait must end
            throw;
        }
    });
}

void MySonwellClass::DownloadInfoReceived(const QString &answer)
{
    try {
        orderRequest_.reset();
        const std::optional<QJsonObject> json = parseObject(answer.toUtf8());
        if (!json) {
            DidFinishSpeaking(false);
            return;
        }
        // A missing field and one with only blanks both count as no refusal.
        const QString refusal = json->value(QStringLiteral("errorText")).toString().trimmed();
        if (!refusal.isEmpty()) {
            DidFinishSpeaking(false);
            showError(refusal);
            return;
        }
        // A missing address becomes an empty string. For the status file that ends the order at
        // once in CheckProgressURL; for the audio file it shows only when progress has reached
        // 100.
        mp3Location = json->value(QStringLiteral("mp3Location")).toString();
        progressLocation = json->value(QStringLiteral("statusFileLocation")).toString();
        CheckProgressURL();
    } catch (const fw::Error &e) {
        fw::reportFailure(
            "SonwellMod.MySonwellClass.DownloadInfoReceived", e.number(), e.message());
        DidFinishSpeaking(false);
    }
}

void MySonwellClass::CheckProgressURL()
{
    try {
        // Only the service's own status file is asked for.
        if (!isServiceAddress(progressLocation, false)) {
            endOrder(QStringLiteral("the status address is not the service's"));
            return;
        }
        orderRequest_
            = send(ConnectionTypes::Progress, QStringLiteral("GET"), progressLocation, {}, 5);
    } catch (const fw::Error &e) {
        fw::reportFailure("SonwellMod.MySonwellClass.CheckProgressURL", e.number(), e.message());
        DidFinishSpeaking(false);
    }
}

void MySonwellClass::CheckProgressJSON(const QString &answer)
{
    try {
        orderRequest_.reset();
        // Taken before the wait below, which lets other events run; StopSpeaking and SaveAudio
        // both raise order_, so a difference afterwards means this order is over.
        const std::uint64_t order = order_;
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(answer.toUtf8(), &error);
        if (error.error != QJsonParseError::NoError) {
            DidFinishSpeaking(false);
            GlobalMod::DebugPrint(QStringLiteral("JSON error: ") + error.errorString());
            return;
        }
        if (!doc.isObject())
            throw fw::Error(1, QStringLiteral("The answer is not a JSON object"));
        const QJsonObject json = doc.object();
        const QString refusal = json.value(QStringLiteral("error")).toString().trimmed();
        if (!refusal.isEmpty()) {
            DidFinishSpeaking(false);
            showError(refusal);
            return;
        }
        // An answer without a numeric progress counts as 0, that is, as unfinished, and is asked
        // for again until the limit is reached.
        const double progress = json.value(QStringLiteral("progress")).toDouble(0);
        if (!isProcessing)
            return;
        if (progress < 100) {
            // The count is raised before the comparison: with a limit of 3, the first two
            // unfinished answers lead to another query and the third ends the order.
            if (++polls_ >= state().maxStatusPolls) {
                endOrder(QStringLiteral("the service did not finish the audio file in time"));
                showError(QStringLiteral("The online voice did not finish the audio file."));
                return;
            }
            fw::doEventsFor(500);
            // A stop or a new order while waiting ends this one.
            if (order != order_ || !isProcessing)
                return;
            CheckProgressURL();
            return;
        }
        if (!isServiceAddress(mp3Location, true)) {
            endOrder(QStringLiteral("the audio file's address is not the service's"));
            return;
        }
        // The old file stays until the new one has arrived whole (the download replaces it).
        mp3Downloader
            = std::make_shared<MySonwellConnection>(shared_from_this(), ConnectionTypes::MP3File);
        // The order stays open during the download; FileReceived or Error reports its end. The
        // connection has a slot of its own, so releasing the status query that led here does not
        // affect it.
        mp3Downloader->Send(QStringLiteral("GET"), mp3Location, mp3File, 60);
    } catch (const fw::Error &e) {
        fw::reportFailure("SonwellMod.MySonwellClass.CheckProgressJSON", e.number(), e.message());
        DidFinishSpeaking(false);
    }
}

}  // namespace SonwellMod
