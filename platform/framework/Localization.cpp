#include "platform/framework/Localization.h"

namespace fw {

namespace {
struct LocalizationState
{
    QHash<QString, QHash<QString, QString>> tables;  // language (lower case) → key → text
    QString interfaceLanguage = QStringLiteral("en-GB");
};

LocalizationState &state()
{
    static LocalizationState s;
    return s;
}

// "sv-SE" finds the "sv" table when there is no "sv-se" one.
const QHash<QString, QString> *tableFor(const QString &language)
{
    const auto &tables = state().tables;
    const QString code = language.toLower();
    if (auto it = tables.constFind(code); it != tables.constEnd())
        return &it.value();
    const QString base = code.section(QLatin1Char('-'), 0, 0);
    if (auto it = tables.constFind(base); it != tables.constEnd())
        return &it.value();
    return nullptr;
}
}  // namespace

QString GetLocalizedString(const char *key, const QString &englishDefault, const QString &language)
{
    const QString lang = language.isEmpty() ? state().interfaceLanguage : language;
    if (const auto *table = tableFor(lang)) {
        if (auto it = table->constFind(QLatin1String(key)); it != table->constEnd())
            return it.value();
    }
    return englishDefault;
}

void setTranslations(const QString &language, QHash<QString, QString> table)
{
    state().tables.insert(language.toLower(), std::move(table));
}

QString interfaceLanguage()
{
    return state().interfaceLanguage;
}

void setInterfaceLanguage(const QString &language)
{
    state().interfaceLanguage = language;
}

}  // namespace fw
