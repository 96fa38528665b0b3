// The profiles a user starts with, by interface language.
#include "mainwindow/LanguagesFacet.h"
#include "platform/framework/Text.h"

// Gives a comma-separated list with the interface language itself first: "nb" gives "nb,nn,en-GB".
// The whole code has to match, so "de-DE" does not find the "de" row.
QString LanguagesFacet::GetDefaultLanguageListFromLanguage(const QString &languageCode)
{
    static const std::pair<const char16_t *, const char16_t *> lists[] = {
        { u"da", u"da,en-GB,de" },
        { u"de", u"de,en-GB,it,fr" },
        { u"es", u"es,en-GB" },
        { u"fr", u"fr,en-GB,it,de" },
        { u"it", u"it,en-GB,fr,de" },
        { u"nb", u"nb,nn,en-GB" },
        { u"nl", u"nl,en-GB,de,fr" },
        { u"nn", u"nn,nb,en-GB" },
        { u"sv", u"sv,en-GB" },
    };
    for (const auto &[code, list] : lists) {
        if (fw::textEquals(languageCode, QString::fromUtf16(code)))
            return QString::fromUtf16(list);
    }
    // A code without a row becomes a list of one: "pl" gives "pl".
    return languageCode;
}
