// The framework's localised-string lookup: a text by its key ("App.strPlay") in a language, or
// the English default the caller carries when there is no translation. Translations are held
// per interface language; the interface language in force is resolved once (the stored
// preference, else the system's language, within the languages that have translations) and
// then stays fixed for the run. Main thread only.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace fw {

// The language of the English defaults that callers carry; it needs no table of its own.
QString developmentLanguage();  // "en-GB"

// The key's text for language ("en-GB", "sv", "sv-SE"; empty: the interface language in
// force), or englishDefault where that language has no translation for the key. A language
// is matched without regard to letter case, "_" counting as "-"; a language with a region
// and no table of its own uses its base language's table ("sv-SE" the "sv" one), except the
// development language, which always gives the defaults unless it has a table itself. Texts
// come back unchanged, line breaks, quotes and placeholders as stored. Never fails.
QString GetLocalizedString(
    const char *key, const QString &englishDefault, const QString &language = {});

// Installs the translations of one interface language (key → text), replacing earlier ones for
// that language, and makes the language one of the interface languages offered. The program
// installs its tables before its first text; the interface language is resolved again after
// an installation.
void setTranslations(const QString &language, QHash<QString, QString> table);
// As setTranslations, with the texts kept by the caller and asked for one key at a time: find
// gives the key's text in that language, or nullopt where it has none. Nothing is copied, so an
// interface language costs only what find keeps. Called on the main thread; a failure is
// logged and counts as no text.
using TranslationFinder = std::function<std::optional<QString>(const char *key)>;
void setTranslationFinder(const QString &language, TranslationFinder find);

// The interface languages offered: the development language, then every language with
// translations, in the order installed, spelled as installed.
QStringList interfaceLanguages();

// Where the stored language preference comes from: the program's preferred languages, most
// wanted first (the user defaults' "AppleLanguages"); an empty list when none is stored. The
// program sets it before its first text; without one only the system's language counts. A
// failure of the provider is logged and counts as no preference.
using PreferredLanguagesProvider = std::function<QStringList()>;
void setPreferredLanguagesProvider(PreferredLanguagesProvider provider);

// The system's languages, most wanted first, as codes with "-" ("sv-SE"): the entries of
// LANGUAGE (":"-separated), then the language of the locale (LC_ALL, else LC_MESSAGES, else
// LANG), encoding and modifier dropped. As gettext does, LANGUAGE counts only while the
// locale is set and is not "C" or "POSIX"; those give no language.
QStringList systemLanguages();

// The first of preferred that one of offered serves, as spelled in offered: the same code,
// else its base language ("sv-SE" → "sv", "no" also → "nb"), else another region of the same
// language ("en-AU" → "en-GB"). Empty when none is served.
QString chooseInterfaceLanguage(const QStringList &preferred, const QStringList &offered);

// The interface language in force: the language set by setInterfaceLanguage, else the first
// served of the stored preference, else of the system's languages, else the development
// language. Resolved at the first call and kept, so a preference stored during the run takes
// effect at the next start.
QString interfaceLanguage();
// Sets the interface language in force (tests); empty returns to resolving it.
void setInterfaceLanguage(const QString &language);

// Back to the state at start: no translations, no provider, nothing resolved (tests).
void resetLocalization();

}  // namespace fw
