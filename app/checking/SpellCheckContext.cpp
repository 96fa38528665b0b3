// The text around the checked word in Word and Pages: not built yet.
#include "checking/SpellingModParts.h"

namespace SpellingMod {

QString parts::documentPreContext(const QString &)
{
    return {};
}

QString parts::documentPostContext(const QString &)
{
    return {};
}

QString PagesGetWordRange(std::int64_t, std::int64_t, bool)
{
    return {};
}

}  // namespace SpellingMod
