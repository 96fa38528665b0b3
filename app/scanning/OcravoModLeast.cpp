// The OCR bridge as far as the application shell and the start-up need it: finding the OCR
// application, and the scan commands, which only log their request until the bridge is built.
#include "core/AppTexts.h"
#include "core/GlobalMod.h"
#include "platform/framework/Guard.h"
#include "scanning/OcravoMod.h"

namespace OcravoMod {

// Finds the bundle afresh at each call, so a later call also notices an application that has gone.
// A null applications folder gives a null item, which counts as not installed. Of the state, only
// the two fields below are written; the observer, the scan language and the file types keep their
// values.
void SetupOcravo()
{
    fw::guard("OcravoMod.SetupOcravo", [] {
        State &s = state();
        const fw::FolderItem applications = GlobalMod::state().applicationsDirectory;
        const fw::FolderItem app = applications.isNull()
            ? fw::FolderItem()
            : applications.Child(QStringLiteral("Ocravo.app"));
        s.scanningAvailable = !app.isNull() && app.Exists();
        // The version is read only from a bundle that exists; without one it becomes 0.0,
        // replacing the struct's default of 1.0.
        s.ocravoAppVersion = s.scanningAvailable ? GlobalMod::GetAppVersion(app).toDouble() : 0.0;
    });
}

// Opens no dialog and changes no state, so no request is left pending; the flags appear in the log
// as 1 or 0.
void ScanFromFile(bool openResult, bool openInDefaultApp, bool picturesOnly)
{
    GlobalMod::DebugPrint(QStringLiteral("OcravoMod.ScanFromFile %1 %2 %3 (no OCR bridge)")
                              .arg(openResult)
                              .arg(openInDefaultApp)
                              .arg(picturesOnly));
}

void ShowSaveScanFromFile(const fw::FolderItem &file, bool openResult, bool openInDefaultApp)
{
    GlobalMod::DebugPrint(QStringLiteral("OcravoMod.ShowSaveScanFromFile %1 %2 %3 (no OCR bridge)")
                              .arg(file.NativePath())
                              .arg(openResult)
                              .arg(openInDefaultApp));
}

void ScanFromPaper(bool openResult, bool openInDefaultApp)
{
    GlobalMod::DebugPrint(QStringLiteral("OcravoMod.ScanFromPaper %1 %2 (no OCR bridge)")
                              .arg(openResult)
                              .arg(openInDefaultApp));
}

void ScanFromScreen(bool maths)
{
    GlobalMod::DebugPrint(QStringLiteral("OcravoMod.ScanFromScreen %1 (no OCR bridge)").arg(maths));
}

// The English text is what the lookup falls back on when the language has none.
QString strScanFromFile(const QString &language)
{
    return texts::lookup("OcravoMod.strScanFromFile", "Scan from PDF/File", language);
}

}  // namespace OcravoMod
