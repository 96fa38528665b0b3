// The interface texts of the voice windows, each read by its window's key ("frmAddVoices."
// and the name) with its English default. Each takes the language (empty: the interface
// language in force).
#pragma once

#include <QString>

namespace AddVoicesTexts {
QString strAddVoices(const QString &language = {});
QString strDownload(const QString &language = {});
QString strDownloading(const QString &language = {});
QString strSelectVoices(const QString &language = {});
QString strTotalSize(const QString &language = {});
// The message for a package that failed its verification.
QString strPackageRefused(const QString &language = {});
}  // namespace AddVoicesTexts

namespace VoicesTexts {
QString strVoices(const QString &language = {});
QString strInstalledVoices(const QString &language = {});
QString strNoInternet(const QString &language = {});
// The question before voices are removed, and its button.
QString strRemoveVoices(const QString &language = {});
QString strRemove(const QString &language = {});
}  // namespace VoicesTexts

namespace OnlineVoicesTexts {
QString strOnlineVoices(const QString &language = {});
QString strOnlineVoicesIntro(const QString &language = {});
}  // namespace OnlineVoicesTexts

class frmMain;
namespace voices {
// The main window when the program has one.
frmMain *mainWindowIfAny();
}  // namespace voices
