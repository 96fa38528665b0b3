// The OCR bridge as far as the application shell and the start-up need it: finding the OCR
// application, and the scan commands, which only log their request until the bridge is built.
#include "core/AppTexts.h"
#include "core/GlobalMod.h"
#include "platform/framework/Guard.h"
#include "platform/framework/Text.h"
#include "scanning/OcravoMod.h"

namespace OcravoMod {

void SetupOcravo()
{
    fw::guard("OcravoMod.SetupOcravo", [] {
        State &s = state();
        const fw::FolderItem applications = GlobalMod::state().applicationsDirectory;
        const fw::FolderItem app = applications.isNull()
            ? fw::FolderItem()
            : applications.Child(QStringLiteral("Ocravo.app"));
        s.scanningAvailable = !app.isNull() && app.Exists();
        s.ocravoAppVersion = s.scanningAvailable ? GlobalMod::GetAppVersion(app).toDouble() : 0.0;
    });
}

void ScanFromFile(bool openResult, bool openInDefaultApp, bool picturesOnly)
{
    GlobalMod::DebugPrint(QStringLiteral("OcravoMod.ScanFromFile %1 %2 %3 (no OCR bridge)")
                              .arg(openResult)
                              .arg(openInDefaultApp)
                              .arg(picturesOnly));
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

QString strScanFromFile(const QString &language)
{
    return texts::lookup("OcravoMod.strScanFromFile", "Scan from PDF/File", language);
}

}  // namespace OcravoMod

QString OcravoMod::GetTextForDocumentType(DocumentTypes type)
{
    switch (type) {
    case DocumentTypes::Txt:
        return QStringLiteral("txt");
    case DocumentTypes::Rtf:
        return QStringLiteral("rtf");
    case DocumentTypes::Docx:
        return QStringLiteral("docx");
    case DocumentTypes::Pdf:
        break;
    }
    return QStringLiteral("pdf");
}

OcravoMod::DocumentTypes OcravoMod::GetDocumentTypeFromText(const QString &word)
{
    if (fw::textEquals(word, QStringLiteral("txt")))
        return DocumentTypes::Txt;
    if (fw::textEquals(word, QStringLiteral("rtf")))
        return DocumentTypes::Rtf;
    if (fw::textEquals(word, QStringLiteral("docx")))
        return DocumentTypes::Docx;
    return DocumentTypes::Pdf;
}
