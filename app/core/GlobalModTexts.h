// The general module's interface texts that the program services show: each returns the text
// of its key in language (empty: the interface language in force), or its English default.
#pragma once

#include "platform/framework/Localization.h"

#include <QString>

namespace GlobalMod {

inline QString strAbout(const QString &language = {})
{
    return fw::GetLocalizedString("GlobalMod.strAbout", QStringLiteral("About"), language);
}

inline QString strAllowGA(const QString &language = {})
{
    return fw::GetLocalizedString("GlobalMod.strAllowGA",
        QStringLiteral("Help us improve our products and services by automatically sending "
                       "anonymous usage statistics"),
        language);
}

inline QString strPrivacyPolicy(const QString &language = {})
{
    return fw::GetLocalizedString(
        "GlobalMod.strPrivacyPolicy", QStringLiteral("Privacy Policy"), language);
}

inline QString strLanguage(const QString &language = {})
{
    return fw::GetLocalizedString("GlobalMod.strLanguage", QStringLiteral("en-GB"), language);
}

}  // namespace GlobalMod
