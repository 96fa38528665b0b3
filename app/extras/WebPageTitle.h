// The title of a web page for a new Extras entry. Only http and https addresses are fetched
// ("www…" as https), with one GET that takes 10 s at most and reads 1 MiB at most; redirects
// keep to http and https, never from https down to http. The caller waits: the fetch runs on
// a thread of its own while the main thread sleeps, so no event of the program runs meanwhile.
// Offline (CI or LECTAVO_OFFLINE=1) only loopback addresses are fetched. Main thread only.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace extras {

inline constexpr int titleFetchSeconds = 10;
inline constexpr std::int64_t titleFetchMaxBytes = 1024 * 1024;

// The page's title; the address itself when the page has none, an empty one, or cannot be
// reached in time; App::strErrorInvalidURL() when the address is no http or https address.
// Never throws: an unexpected failure is logged as "frmMain.GetHTMLTitleFromURL Error (" and
// gives the address.
QString GetHTMLTitleFromURL(const QString &address);

// The text between the first "<title>" and the next "<title>" (or the end), cut before the
// first "</title>"; the tags' letter case is ignored. Empty when the body holds no "<title>".
QString titleFromBody(const QByteArray &body);

// Tests: how long a fetch may take, in ms (0: titleFetchSeconds), and the bytes of the last
// answer that were read.
void setTitleFetchTimeoutForTesting(int ms);
std::int64_t lastTitleFetchBytesRead();

}  // namespace extras
