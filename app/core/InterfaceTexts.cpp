/*
 * Finds an interface text by its qualified key in a fixed table and returns its English wording,
 * whatever language is asked for.
 */
#include "core/InterfaceTexts.h"

#include "platform/framework/Dictionary.h"

#include <cstring>

namespace InterfaceTexts {

namespace {

struct Text
{
    const char *key;
    const char *english;
};

// Keys and English defaults; the translations per interface language come with their tables.
constexpr Text kTexts[] = {
    { "App.strCalcDividedBy", "divided by" },
    { "App.strCalcPlus", "plus" },
    { "App.strCalcMinus", "minus" },
    { "App.strCalcMultipliedBy", "times" },
    { "App.strCalcDecimalPoint", "point" },
    { "App.strVoiceLanguage_nbno", "Norwegian Bokmål" },
    { "App.strOldPronunciation", "Word to Replace" },
    { "App.strNewPronunciation", "New Pronunciation" },
    { "App.strPauseBetweenWords", "Pause between words" },
};

}  // namespace

// The key must not be null, as strcmp reads it.
QString localisedText(const char *key, const QString &language)
{
    (void)language;
    for (const Text &t : kTexts) {
        // Compares the characters, since equal keys may lie at different addresses. The table is
        // UTF-8, which the å in "Bokmål" needs.
        if (std::strcmp(t.key, key) == 0)
            return QString::fromUtf8(t.english);
    }
    throw fw::KeyNotFoundError(QStringLiteral("No interface text ") + QString::fromUtf8(key));
}

}  // namespace InterfaceTexts
