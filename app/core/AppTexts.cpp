// The application object's text accessors, the list of every text constant, and the
// compiled-in translation tables (app/resources/texts, one file per interface language), whose
// keys are checked against the accessors when the program is built.
#include "core/AppTexts.h"

#include "core/App.h"
#include "core/GlobalModTexts.h"
#include "partner/NeridaModTexts.h"
#include "platform/framework/Localization.h"
#include "platform/framework/Text.h"
#include "scanning/MathsMod.h"
#include "scanning/OcravoMod.h"
#include "voices/VoiceTexts.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <numeric>
#include <optional>
#include <utility>
#include <vector>

namespace texts {

namespace {
bool installed = false;

constexpr TextConstant appTextConstants[] = {
#define LECTAVO_TEXT(name, english) { "App." #name, english, &AppTexts::name },
#include "core/AppTexts.def"
#undef LECTAVO_TEXT
};

#define LECTAVO_TRANSLATION(owner, name, text) { checkedKey<&owner::name>(#owner "." #name), text },

constexpr Translation english[] = {
#include "resources/texts/en.def"
};
constexpr Translation danish[] = {
#include "resources/texts/da.def"
};
constexpr Translation german[] = {
#include "resources/texts/de.def"
};
constexpr Translation spanish[] = {
#include "resources/texts/es.def"
};
constexpr Translation french[] = {
#include "resources/texts/fr.def"
};
constexpr Translation italian[] = {
#include "resources/texts/it.def"
};
constexpr Translation bokmal[] = {
#include "resources/texts/nb.def"
};
constexpr Translation nynorsk[] = {
#include "resources/texts/nn.def"
};
constexpr Translation dutch[] = {
#include "resources/texts/nl.def"
};
constexpr Translation swedish[] = {
#include "resources/texts/sv.def"
};
constexpr Translation welsh[] = {
#include "resources/texts/cy.def"
};

#undef LECTAVO_TRANSLATION

// In the order the language-profile window lists the interface languages.
constexpr TranslationTable tables[] = {
    { "en", english },
    { "da", danish },
    { "de", german },
    { "es", spanish },
    { "fr", french },
    { "it", italian },
    { "nb", bokmal },
    { "nn", nynorsk },
    { "nl", dutch },
    { "sv", swedish },
    { "cy", welsh },
};
}  // namespace

const std::vector<TextConstant> &allConstants()
{
    static const std::vector<TextConstant> all = [] {
        std::vector<TextConstant> list(std::begin(appTextConstants), std::end(appTextConstants));
        const auto general = GlobalMod::textConstants();
        list.insert(list.end(), general.begin(), general.end());
        const auto partner = NeridaMod::textConstants();
        list.insert(list.end(), partner.begin(), partner.end());
        const auto scanning = OcravoMod::textConstants();
        list.insert(list.end(), scanning.begin(), scanning.end());
        const auto maths = MathsMod::textConstants();
        list.insert(list.end(), maths.begin(), maths.end());
        const auto voiceWindows = voices::textConstants();
        list.insert(list.end(), voiceWindows.begin(), voiceWindows.end());
        return list;
    }();
    return all;
}

std::span<const TextConstant> appConstants()
{
    return appTextConstants;
}

std::span<const TranslationTable> translationTables()
{
    return tables;
}

void installTranslations()
{
    // Each table is read where it lies, in the program's constant data: a key's text is found
    // by halving over the table's keys in order (an index made at the table's first look-up,
    // 4 bytes a text) and copied only when asked. Made into hashes of copies, the tables held
    // 0.85 MB for the run, as the voices' names are looked up in every interface language.
    for (const TranslationTable &table : tables) {
        auto order = std::make_shared<std::vector<std::uint32_t>>();
        fw::setTranslationFinder(QString::fromLatin1(table.language),
            [entries = table.entries, order](const char *key) -> std::optional<QString> {
                const auto before = [&](std::uint32_t a, std::uint32_t b) {
                    return std::strcmp(entries[a].key, entries[b].key) < 0;
                };
                if (order->size() != entries.size()) {
                    order->resize(entries.size());
                    std::iota(order->begin(), order->end(), 0U);
                    std::stable_sort(order->begin(), order->end(), before);
                }
                // Of a key given twice, the later text counts.
                const auto after = std::upper_bound(
                    order->begin(), order->end(), key, [&](const char *k, std::uint32_t i) {
                        return std::strcmp(k, entries[i].key) < 0;
                    });
                if (after == order->begin() || std::strcmp(entries[*(after - 1)].key, key) != 0)
                    return std::nullopt;
                return QString::fromUtf8(entries[*(after - 1)].text);
            });
    }
    installed = true;
}

QString lookup(const char *key, const char *englishDefault, const QString &language)
{
    if (!installed)
        installTranslations();
    return fw::GetLocalizedString(key, QString::fromUtf8(englishDefault), language);
}

QString fillPlaceholder(
    const QString &text, const QString &placeholder, const QString &value, Occurrences which)
{
    return which == Occurrences::First
        ? fw::replaceFirst(text, placeholder, value, Qt::CaseSensitive)
        : fw::replaceAll(text, placeholder, value, Qt::CaseSensitive);
}

}  // namespace texts

#define LECTAVO_TEXT(name, english)                                                                \
    QString AppTexts::name(const QString &language)                                                \
    {                                                                                              \
        return texts::lookup("App." #name, english, language);                                     \
    }
#include "core/AppTexts.def"
#undef LECTAVO_TEXT
