// The framework's localised-string lookup: a text by its key ("App.strPlay") in a language, or
// the English default the caller carries when there is no translation. Translations are held
// per interface language; the interface language in force is fixed for the run.
// Main thread only.
#pragma once

#include <QHash>
#include <QString>

namespace fw {

// The key's text for language ("en-GB", "sv"; empty: the interface language in force), or
// englishDefault where the language has no translation for it. Texts come back unchanged.
QString GetLocalizedString(
    const char *key, const QString &englishDefault, const QString &language = {});

// Installs the translations of one interface language (key → text), replacing earlier ones.
void setTranslations(const QString &language, QHash<QString, QString> table);

// The interface language in force, and its choice (tests; the program sets it at start).
QString interfaceLanguage();
void setInterfaceLanguage(const QString &language);

}  // namespace fw
