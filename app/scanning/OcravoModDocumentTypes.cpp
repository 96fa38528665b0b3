// The words of the OCR bridge's result types ("txt", "rtf", "docx", "pdf"), as the settings keep
// them and a saved result's extension gives them.
#include "platform/framework/Text.h"
#include "scanning/OcravoMod.h"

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
