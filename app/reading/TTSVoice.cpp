/*
 * Names a voice's engine as fixed text and compares two voice records for sorting; both only read
 * the records.
 */
#include "reading/TTSVoice.h"

#include "platform/framework/Error.h"
#include "platform/framework/Guard.h"

QString TTSVoice::GetVoiceTypeString() const
{
    // System and Online share the values of Apple and Sonwell, so a case of their own would not
    // compile.
    switch (voiceType) {
    case VoiceTypes::Apple:
        return QStringLiteral("Apple");
    case VoiceTypes::Acapela:
        return QStringLiteral("Acapela");
    case VoiceTypes::Cerence:
        return QStringLiteral("Cerence");
    case VoiceTypes::CereProc:
        return QStringLiteral("CereProc");
    case VoiceTypes::Sonwell:
        return QStringLiteral("Sonwell");
    case VoiceTypes::Other:
        return QStringLiteral("Other");
    }
    // Reached by a number without an enumerator, such as 7.
    return QStringLiteral("Not set");
}

std::int64_t TTSVoice::SortByLanguage(const TTSVoice *first, const TTSVoice *second)
{
    return fw::guard(
        "TTSVoice.SortByLanguage",
        [&]() -> std::int64_t {
            // The throw ends in the guard, whose fallback 0 is the answer.
            if (!first || !second)
                throw fw::NilObjectError(QStringLiteral("A voice record is missing"));
            const int byLanguage
                = QString::compare(first->languageName, second->languageName, Qt::CaseInsensitive);
            // "english" and "English" compare as 0, so the voice names decide.
            if (byLanguage != 0)
                return byLanguage;
            return QString::compare(first->voiceName, second->voiceName, Qt::CaseInsensitive);
        },
        0);
}
