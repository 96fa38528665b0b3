// The interface texts of the voice windows (VoiceTexts.def), each read by its key (the owner,
// a point and the name: "AddVoicesTexts.strDownload") with its English default, and translated
// in every interface language's table as the application's texts are. Each takes the language
// (empty: the interface language in force).
#pragma once

#include <QString>

#include <span>

namespace texts {
struct TextConstant;
}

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
// Every text of the voice windows, in VoiceTexts.def's order.
std::span<const texts::TextConstant> textConstants();
// The main window when the program has one.
frmMain *mainWindowIfAny();
}  // namespace voices
