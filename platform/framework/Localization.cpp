// The lookup's state: the installed tables keyed by their normalised language code, and the
// interface language once resolved. Resolution is cached because the preference it reads can
// change during the run (a new choice waits for the relaunch), while texts must not.
#include "platform/framework/Localization.h"

#include "platform/framework/Guard.h"

#include <QByteArray>

#include <utility>

namespace fw {

namespace {
// Turns a key into text in three steps: settle the language, find the table that serves it, look
// the key up. The caller's English default stands in wherever a step finds nothing. Installing a
// table or finder, setting the provider and forcing a language all write to the one state() object
// and clear the cached language, so the next lookup resolves it afresh: stored preference, then
// the environment, then the development language. Languages are matched in normalised form, while
// the spelling given at installation is what callers get back.
struct Table
{
    QString language;  // as installed
    QHash<QString, QString> texts;
    TranslationFinder find;  // where set, the texts are asked of it instead
};

struct LocalizationState
{
    QHash<QString, Table> tables;  // normalised code → table
    QStringList order;  // normalised codes in the order installed
    PreferredLanguagesProvider provider;
    QString forced;
    QString resolved;  // empty until resolved
    bool resolving = false;  // a failure logged while resolving may read a text itself
};

// Built at the first call, so tables can be installed even while other statics are still being
// initialised.
LocalizationState &state()
{
    static LocalizationState s;
    return s;
}

// "sv_SE" and "SV-se" both become "sv-se".
QString normalised(const QString &code)
{
    QString c = code.trimmed().toLower();
    c.replace(QLatin1Char('_'), QLatin1Char('-'));
    return c;
}

// "zh-hant-tw" gives "zh"; a code without "-" comes back whole.
QString baseOf(const QString &normalisedCode)
{
    return normalisedCode.section(QLatin1Char('-'), 0, 0);
}

// The pointer leads into the hash, so it holds only until the next installation or reset.
const Table *tableFor(const QString &language)
{
    const auto &tables = state().tables;
    const QString code = normalised(language);
    if (auto it = tables.constFind(code); it != tables.constEnd())
        return &*it;
    // Without this stop "en-GB" would fall through to an installed "en" table and lose the
    // callers' own texts.
    if (code == normalised(developmentLanguage()))
        return nullptr;
    if (auto it = tables.constFind(baseOf(code)); it != tables.constEnd())
        return &*it;
    return nullptr;
}

// "sv_SE.UTF-8@euro" → "sv-SE"; "C", "POSIX" and their encodings → empty.
QString localeLanguage(const QByteArray &locale)
{
    QString code = QString::fromLocal8Bit(locale).section(QLatin1Char('@'), 0, 0);
    code = code.section(QLatin1Char('.'), 0, 0).trimmed();
    if (code == QLatin1String("C") || code == QLatin1String("POSIX"))
        return {};
    code.replace(QLatin1Char('_'), QLatin1Char('-'));
    return code;
}

QStringList storedPreference()
{
    const auto &provider = state().provider;
    if (!provider)
        return {};
    return guard("Localization.PreferredLanguages", [&] {
        return provider();
    });
}

// Leaves a forced language in place; interfaceLanguage() looks at that before the cache.
void forgetResolution()
{
    state().resolved.clear();
}
}  // namespace

QString developmentLanguage()
{
    return QStringLiteral("en-GB");
}

QString GetLocalizedString(const char *key, const QString &englishDefault, const QString &language)
{
    const QString lang = language.isEmpty() ? interfaceLanguage() : language;
    // One table answers, with no second try: if "sv-SE" has a table without the key, the default
    // is returned even when "sv" has the text.
    if (const Table *table = tableFor(lang)) {
        if (table->find) {
            // A copy: the finder may install tables while it runs.
            const TranslationFinder find = table->find;
            if (std::optional<QString> text = guard(
                    "Localization.FindTranslation",
                    [&] {
                        return find(key);
                    },
                    std::optional<QString>()))
                return *text;
        } else if (auto it = table->texts.constFind(QLatin1String(key));
                   it != table->texts.constEnd()) {
            return it.value();
        }
    }
    return englishDefault;
}

void setTranslations(const QString &language, QHash<QString, QString> table)
{
    auto &s = state();
    const QString code = normalised(language);
    // A code enters order once, so replacing a table keeps the language's place in
    // interfaceLanguages().
    if (!s.tables.contains(code))
        s.order.append(code);
    // A whole new Table is stored, which also drops a finder installed earlier for this language.
    s.tables.insert(code, Table { language, std::move(table), {} });
    forgetResolution();
}

void setTranslationFinder(const QString &language, TranslationFinder find)
{
    auto &s = state();
    const QString code = normalised(language);
    if (!s.tables.contains(code))
        s.order.append(code);
    s.tables.insert(code, Table { language, {}, std::move(find) });
    forgetResolution();
}

QStringList interfaceLanguages()
{
    const auto &s = state();
    QStringList languages { developmentLanguage() };
    for (const QString &code : s.order) {
        // The development language already heads the list; comparing normalised codes keeps an
        // installed "en_gb" from appearing a second time.
        if (code != normalised(developmentLanguage()))
            languages.append(s.tables.value(code).language);
    }
    return languages;
}

void setPreferredLanguagesProvider(PreferredLanguagesProvider provider)
{
    state().provider = std::move(provider);
    forgetResolution();
}

QStringList systemLanguages()
{
    // qgetenv gives an empty value for unset and for empty variables alike, so LC_ALL="" passes on
    // to the next one.
    QByteArray locale = qgetenv("LC_ALL");
    if (locale.isEmpty())
        locale = qgetenv("LC_MESSAGES");
    if (locale.isEmpty())
        locale = qgetenv("LANG");
    const QString localeCode = localeLanguage(locale);
    if (localeCode.isEmpty())
        return {};

    QStringList languages;
    const QString list = QString::fromLocal8Bit(qgetenv("LANGUAGE"));
    // LANGUAGE=sv:de with LANG=de_DE.UTF-8 gives sv, de, de-DE.
    for (const QString &entry : list.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        const QString code = localeLanguage(entry.toLocal8Bit());
        if (!code.isEmpty())
            languages.append(code);
    }
    languages.append(localeCode);
    return languages;
}

QString chooseInterfaceLanguage(const QStringList &preferred, const QStringList &offered)
{
    const auto find = [&](auto &&matches) -> QString {
        for (const QString &language : offered) {
            if (matches(normalised(language)))
                return language;
        }
        return {};
    };
    // A wanted language goes through all three passes before the next one is tried: with "en-GB"
    // and "sv" offered, the wish "sv-FI", "en-GB" gives "sv", although the second would match
    // exactly.
    for (const QString &wanted : preferred) {
        const QString code = normalised(wanted);
        if (code.isEmpty())
            continue;
        // Only the base is rewritten; code stays "no", so an offered "no" still wins in the exact
        // pass.
        QString base = baseOf(code);
        if (base == QLatin1String("no"))
            base = QStringLiteral("nb");  // Norwegian is written in Bokmål unless it says Nynorsk
        QString found = find([&](const QString &o) {
            return o == code;
        });
        if (found.isEmpty()) {
            found = find([&](const QString &o) {
                return o == base;
            });
        }
        if (found.isEmpty()) {
            // Where several regions fit, the first in offered wins.
            found = find([&](const QString &o) {
                return baseOf(o) == base;
            });
        }
        if (!found.isEmpty())
            return found;
    }
    return {};
}

QString interfaceLanguage()
{
    auto &s = state();
    if (!s.forced.isEmpty())
        return s.forced;
    // Answers a nested call without caching anything; resolving again here would recurse without
    // end.
    if (s.resolving)
        return developmentLanguage();
    if (s.resolved.isEmpty()) {
        s.resolving = true;
        const QStringList offered = interfaceLanguages();
        QString language = chooseInterfaceLanguage(storedPreference(), offered);
        if (language.isEmpty())
            language = chooseInterfaceLanguage(systemLanguages(), offered);
        s.resolving = false;
        // Empty means unresolved, so the development language is stored by name; otherwise the
        // provider would be asked again at the next text.
        s.resolved = language.isEmpty() ? developmentLanguage() : language;
    }
    return s.resolved;
}

void setInterfaceLanguage(const QString &language)
{
    // Kept as given, without a check against the offered languages; tableFor() normalises it at
    // lookup.
    state().forced = language;
    forgetResolution();
}

void resetLocalization()
{
    state() = LocalizationState {};
}

}  // namespace fw
