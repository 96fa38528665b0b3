// The program's interface texts. Every text constant is an accessor named as the constant that
// reads its key ("App.strPlay") with its English default through the framework's lookup, and
// so gives the text of the interface language in force, or of the language asked for. Each
// owner lists its constants once (AppTexts.def for App); the translations are compiled in, one
// table per interface language. Accessors keep no state and never fail. Main thread only.
#pragma once

#include <QString>

#include <span>
#include <vector>

namespace texts {

// One text constant of the program.
struct TextConstant
{
    const char *key;  // the owner, a point and the name ("App.strPlay"); ASCII
    const char *englishDefault;  // UTF-8, exactly as shown
    QString (*read)(const QString &language);  // the constant's accessor
};

// One translated text, and the translations of one interface language.
struct Translation
{
    const char *key;
    const char *text;  // UTF-8
};
struct TranslationTable
{
    const char *language;  // "sv"
    std::span<const Translation> entries;
};

// Every text constant of the program: App's, then GlobalMod's, NeridaMod's, OcravoMod's,
// MathsMod's and the voice windows', each in its list's order.
const std::vector<TextConstant> &allConstants();
// App's alone.
std::span<const TextConstant> appConstants();

// The compiled-in translations, one table per interface language other than the development
// language, whose texts are the defaults.
std::span<const TranslationTable> translationTables();

// Installs the translation tables with the framework's lookup. The first text read does it;
// calling it again installs them afresh (after a test reset the lookup).
void installTranslations();

// What every accessor does: the key's text in language (empty: the interface language in
// force), or the English default where that language has none.
QString lookup(const char *key, const char *englishDefault, const QString &language);

// A placeholder ("{0}", "%PERCENTAGE%") of a text read from a constant replaced by value:
// plain text replacement, exact letter case, of the first occurrence or of every one (left to
// right; value is not searched again). A text without the placeholder comes back unchanged;
// so does every text when placeholder is empty.
enum class Occurrences { First, All };
QString fillPlaceholder(
    const QString &text, const QString &placeholder, const QString &value, Occurrences which);

// For translation tables: the key, accepted only where accessor names an existing constant,
// so a misspelt key does not compile.
template <auto accessor> consteval const char *checkedKey(const char *key)
{
    return key;
}

}  // namespace texts

// The text constants of the application object, which App takes on: App::strPlay() and the
// others, each taking the language ("en-GB", "sv"; empty for the interface language in force).
class AppTexts
{
public:
#define LECTAVO_TEXT(name, english) static QString name(const QString &language = {});
#include "core/AppTexts.def"
#undef LECTAVO_TEXT

protected:
    AppTexts() = default;
};
