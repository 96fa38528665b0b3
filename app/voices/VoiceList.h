// The voice list of the maker's download server and the matching of the voices installed:
// the requests (synchronous POSTs of a form), the answer's parsing and the number patterns of
// the sizes. The server's host is a build setting; offline (CI or LECTAVO_OFFLINE=1) it is the
// loopback address, where LECTAVO_VOICE_SERVER may name a server on this computer. Main thread.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

namespace voices {

// One downloadable voice of the list.
struct VoiceDownload
{
    QString name;
    QString fileName;
    QString downloadLink;
    double size = 0;  // megabytes
};

inline constexpr int voiceListTimeoutSeconds = 10;
inline constexpr std::int64_t maxVoiceListBytes = 4 * 1024 * 1024;

// "#.0" with one decimal (decimals 1) or "#.00" (decimals 2): rounded, no leading zero before
// the point, no grouping. 0.5 gives ".5", 12.46 "12.5".
QString formatPattern(double value, int decimals);

// The path of the voice list for an interface language code ("sv" gives the Swedish list).
QString voiceListPath(const QString &interfaceLanguage);
QString downloadReportPath();

// "https://<host>" of the download server, or the loopback server offline.
QString downloadServerBase();
// Tests: a server base in place of the setting (empty: none).
void setDownloadServerForTesting(const QString &base);

// The access code the voice list is asked with, a build setting.
QString voiceListAccessCode();

// Whether an address may be fetched: https, or offline an http address on the loopback.
bool acceptableDownloadLink(const QString &link);
// Whether a file name from the list may name a file in the download folder: a plain name.
bool acceptableFileName(const QString &name);

struct SyncAnswer
{
    bool answered = false;  // an HTTP answer came (any status)
    int status = 0;
    QByteArray body;  // at most maxBytes
    QString error;  // why not, when not answered
};
// One request on a thread of its own while the caller waits, without running the program's
// events. Only http and https; redirects keep to them, never from https down to http.
SyncAnswer syncRequest(const QString &method, const QString &url, const QByteArray &formBody,
    int timeoutSeconds, std::int64_t maxBytes);

// The "file" elements of the answer's document element, in document order. Each element is
// read by itself: an element lacking its name, file name or address is skipped with a log line,
// so no entry takes values of the one before. A size text counts by its leading number.
// Throws fw::Error when the answer is not XML.
std::vector<VoiceDownload> parseVoiceList(const QString &xml);

// The voice's own name in a name of the list, which gives the voice's language in one word and
// then its name ("English Anna Lisa", "Swedish Astrid22k_NT"): " Kids" (first occurrence, any
// case) dropped, then everything after the first word; a name of one word is all name.
QString listedVoiceName(const QString &name);
// Whether a listed voice counts as installed: its whole own name, or it followed by "-Ml",
// equals an installed identifier (letter case ignored). Two voices whose names end alike
// ("Lisa", "Anna Lisa") are told apart.
bool IsVoiceInstalled(const QString &name, const QStringList &installedVoiceArray);

// The leading decimal number of a text ("85.3MB" gives 85.3); 0 when there is none.
double leadingNumber(const QString &text);

}  // namespace voices
