/*
 * Turns the many spellings of a voice's language, such as a plain name, "dadk" or "da-dk", into a
 * flag emoji or a display name. One table of rows holds the spellings; on first use it is turned
 * into two hash indexes, one for names and one for flags, whose keys are folded so that case does
 * not matter. Both public functions fold their input, look up the row, and then either build the
 * emoji from the row's flag code or fetch the text stored under the row's suffix. Table, indexes
 * and name texts are built once and only read afterwards.
 */
#include "mainwindow/LanguageTable.h"

#include "core/AppTexts.h"

#include <QHash>

#include <algorithm>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace languages {

namespace {

// One language or accent. The suffix and the flag are independent: several rows may share a flag,
// and the suffix need not be a locale code, as in "engb_rp".
struct Row
{
    const char *suffix;  // of the name text "App.strVoiceLanguage_<suffix>"
    const char *flag;  // two region letters, "Scotland", "Wales" or "" (no flag)
    // Matching ignores case but nothing else, so forms with and without a hyphen are listed
    // separately, such as "dadk" and "da-dk".
    std::vector<const char16_t *> spellings;
    std::vector<const char16_t *> flagOnly;  // spellings that only the flag lookup accepts
};

// Order matters: the first row that accepts a spelling decides ("esus" meets the Mexican row's
// flag before the American one).
const std::vector<Row> &rows()
{
    // Built on the first call and kept until the program ends, so pointers to its rows stay valid.
    // A new row cannot take over a spelling that an earlier row lists: bare "ka" belongs to
    // Kannada, which is why the Georgian row lists only its name, "kage" and "ka-ge". Likewise
    // "en" leads to the American row, while the word "English" has a row of its own.
    static const std::vector<Row> table {
        { "ar", "SA", { u"Arabic", u"ar", u"arsa", u"ar-sa", u"ar001", u"ar-001", u"arb" }, {} },
        { "argf", "SA", { u"Gulf Arabic", u"argf", u"ar-gf" }, {} },
        { "be", "IN", { u"Bengali", u"Indian Bengali", u"be", u"bei", u"bnin", u"bn-in" }, {} },
        { "bg", "BG", { u"Bulgarian", u"bg", u"bgbg" }, {} },
        { "bh", "IN", { u"Bhojpuri", u"Bhojpuri India", u"bh", u"bhi" }, {} },
        { "ca", "", { u"Catalan", u"ca", u"caes", u"ca-es" }, {} },
        { "cs", "CZ", { u"Czech", u"cz", u"cscz", u"cs-cz" }, {} },
        { "da", "DK", { u"Danish", u"da", u"dadk", u"da-dk" }, {} },
        { "gles", "", { u"Galician", u"gl", u"gles", u"gl-es" }, {} },
        { "de", "DE", { u"German", u"de", u"dede", u"de-de" }, {} },
        { "el", "GR", { u"Greek", u"el", u"elgr", u"el-gr" }, {} },
        { "en", "US", { u"English" }, {} },
        { "enau", "AU", { u"Australian English", u"enau", u"AustralianEnglish", u"en-au" }, {} },
        { "engb", "GB",
            { u"British English", u"engb", u"British", u"en-gb", u"English (Great Britain)" }, {} },
        { "enie", "IE", { u"Irish English", u"enie", u"en-ie" }, {} },
        { "enin", "IN", { u"Indian English", u"enin", u"IndianEnglish", u"en-in" }, {} },
        { "ensc", "Scotland",
            { u"Scottish English", u"ensc", u"en-scotland", u"en-sct", u"ScottishEnglish", u"en-sc",
                u"English (Scotland)", u"engbscotland", u"en-gb-scotland" },
            {} },
        { "enus", "US",
            { u"American English", u"enus", u"USEnglish", u"en-us", u"en", u"English (America)" },
            {} },
        { "enza", "ZA", { u"South African English", u"enza", u"en-za" }, {} },
        { "es", "ES", { u"Spanish", u"es", u"eses", u"es-es", u"Spanish (Spain)" }, {} },
        { "esar", "AR", { u"Argentinian Spanish", u"esar", u"es-ar" }, {} },
        { "esch", "CL", { u"Chilean Spanish", u"esch", u"spl", u"es-ch" }, {} },
        { "esco", "CO", { u"Colombian Spanish", u"esco", u"es-co" }, {} },
        { "esmx", "MX", { u"Mexican Spanish", u"esmx", u"es-mx" },
            { u"esus", u"USSpanish", u"es-us" } },
        { "esus", "US", { u"American Spanish", u"enes", u"USSpanish", u"es-us", u"esen" }, {} },
        { "eu", "", { u"Basque", u"eu", u"eues", u"es-eu" }, {} },
        { "fa", "IR", { u"Farsi", u"fa", u"fai", u"Persian", u"fair", u"fa-ir" }, {} },
        { "fi", "FI", { u"Finnish", u"fi", u"fifi", u"fi-fi" }, {} },
        { "fo", "FO", { u"Faroese", u"fo", u"fofo", u"fo-fo" }, {} },
        { "fr", "FR", { u"French", u"fr", u"frfr", u"fr-fr", u"French (France)" }, {} },
        { "frbe", "BE",
            { u"Belgian French", u"frbe", u"BelgianFrench", u"fr-be", u"French (Belgium)" }, {} },
        { "frca", "CA", { u"Canadian French", u"frca", u"CanadianFrench", u"fr-ca" }, {} },
        { "heil", "IL", { u"Hebrew", u"heil", u"he-il" }, {} },
        { "hi", "IN", { u"Hindi", u"hi", u"hiin", u"hi-in" }, {} },
        { "hr", "HR", { u"Croatian", u"hr", u"hr-hr", u"hrhr" }, {} },
        { "hu", "HU", { u"Hungarian", u"hu", u"huhu", u"hu-hu" }, {} },
        { "id", "ID", { u"Indonesian", u"id", u"idid", u"id-id" }, {} },
        { "is", "IS", { u"Icelandic", u"is", u"isis", u"is-is" }, {} },
        { "it", "IT", { u"Italian", u"it", u"itit", u"it-it" }, {} },
        { "ja", "JP", { u"Japanese", u"ja", u"jajp", u"ja-jp" }, {} },
        { "ka", "IN", { u"Kannada", u"ka", u"kai", u"knin", u"kn-in" }, {} },
        { "ko", "KR", { u"Korean", u"ko", u"kokr", u"ko-kr" }, {} },
        { "ms", "MY", { u"Malay", u"ms", u"msm", u"ms-my", u"msmy" }, {} },
        { "ma", "IN", { u"Marathi", u"ma", u"mai", u"mrin", u"mr-in" }, {} },
        { "nl", "NL", { u"Dutch", u"nl", u"nlnl", u"nl-nl" }, {} },
        { "nlbe", "BE", { u"Belgian Dutch", u"nlbe", u"BelgianDutch", u"nl-be" }, {} },
        { "nbno", "NO", { u"Norwegian", u"Norwegian Bokmål", u"no", u"nbno", u"nb", u"nb-no" },
            {} },
        { "nnno", "NO", { u"nnno", u"nn", u"Norwegian Nynorsk", u"nn-no" }, {} },
        { "smi", "NO", { u"NorthSami", u"smi", u"sme" }, {} },
        { "pl", "PL", { u"Polish", u"pl", u"plpl", u"pl-pl" }, {} },
        { "pt", "PT", { u"Portuguese", u"pt", u"ptpt", u"pt-pt", u"Portuguese (Portugal)" }, {} },
        { "ptbr", "BR",
            { u"Brazilian Portuguese", u"ptbr", u"Brazilian", u"pt-br", u"Portuguese (Brazil)" },
            {} },
        { "ro", "RO", { u"Romanian", u"ro", u"roro", u"ro-ro" }, {} },
        { "ru", "RU", { u"Russian", u"ru", u"ruru", u"ru-ru" }, {} },
        { "sk", "SK", { u"Slovak", u"sk", u"sksk", u"sk-sk" }, {} },
        { "sl", "SI", { u"Slovenian", u"sl", u"slsi", u"sl-si" }, {} },
        { "sv", "SE", { u"Swedish", u"sv", u"svse", u"sv-se" }, {} },
        { "svfi", "FI", { u"Finland Swedish", u"svfi", u"FinlandSwedish", u"sv-fi" }, {} },
        { "svgo", "SE", { u"Gothenburg Swedish", u"svgo", u"GothenburgSwedish", u"sv-go" }, {} },
        { "ta", "IN", { u"Tamil", u"ta", u"tai", u"tain", u"ta-in" }, {} },
        { "te", "IN", { u"Telugu", u"te", u"tei", u"tein", u"te-in" }, {} },
        { "th", "TH", { u"Thai", u"th", u"thth", u"th-th" }, {} },
        { "tr", "TR", { u"Turkish", u"tr", u"trtr", u"tr-tr" }, {} },
        { "uk", "UA", { u"Ukrainian", u"uk", u"uku", u"uk-ua", u"ukua" }, {} },
        { "va", "", { u"Valencian", u"va" }, {} },
        { "vi", "VN", { u"Vietnamese", u"vi", u"viv", u"vi-vn", u"vivn", u"Vietnamese (Northern)" },
            {} },
        { "zhcn", "CN",
            { u"Chinese Mandarin", u"zhcn", u"MandarinChinese", u"zh-cn", u"cmn-cn",
                u"Chinese (Mandarin, latin as English)" },
            {} },
        { "zhhk", "HK", { u"Hong Kong Cantonese", u"zhhk", u"zh-hk", u"Chinese (Cantonese)" }, {} },
        { "zhtw", "TW", { u"Taiwanese Mandarin", u"zhtw", u"zh-tw" }, {} },
        { "zhdo", "CN", { u"Dongbei", u"zhdo", u"zh-do" }, {} },
        { "zhsh", "CN", { u"Shanghainese", u"zhsh", u"zh-sh" }, {} },
        { "zhsi", "CN", { u"Sichuanese", u"zhsi", u"zh-si" }, {} },
        { "zhsn", "CN", { u"Shaanxi", u"zhsn", u"zh-sn" }, {} },
        { "engb_wls", "Wales", { u"en-gb-wls" }, {} },
        { "cygb", "Wales", { u"Welsh", u"cy-gb", u"cy", u"cygb" }, {} },
        { "ennz", "NZ", { u"New Zealand English", u"en-nz" }, {} },
        // The languages and accents of the system's voices that no engine voice has, each by the
        // system's name for its voice and by its locale.
        { "af", "ZA", { u"Afrikaans", u"afza", u"af-za" }, {} },
        { "am", "ET", { u"Amharic", u"amet", u"am-et" }, {} },
        { "an", "ES", { u"Aragonese", u"anes", u"an-es" }, {} },
        { "as", "IN", { u"Assamese", u"asin", u"as-in" }, {} },
        { "az", "AZ", { u"Azerbaijani", u"azaz", u"az-az" }, {} },
        { "ba", "RU", { u"Bashkir", u"baru", u"ba-ru" }, {} },
        { "beby", "BY", { u"Belarusian", u"beby", u"be-by" }, {} },
        { "bpy", "IN", { u"Bishnupriya Manipuri", u"bpyin", u"bpy-in" }, {} },
        { "bs", "BA", { u"Bosnian", u"bsba", u"bs-ba" }, {} },
        { "chr", "US", { u"Cherokee", u"chrus", u"chr-us" }, {} },
        { "cv", "RU", { u"Chuvash", u"cvru", u"cv-ru" }, {} },
        { "en_caribbean", "", { u"English (Caribbean)", u"en029", u"en-029" }, {} },
        { "engb_lancaster", "GB", { u"English (Lancaster)", u"engbxgbclan", u"en-gb-x-gbclan" },
            {} },
        { "engb_rp", "GB", { u"English (Received Pronunciation)", u"engbxrp", u"en-gb-x-rp" }, {} },
        { "engb_westmidlands", "GB",
            { u"English (West Midlands)", u"engbxgbcwmd", u"en-gb-x-gbcwmd" }, {} },
        { "enus_nyc", "US", { u"English (America, New York City)", u"enusxnyc", u"en-us-x-nyc" },
            {} },
        { "eo", "", { u"Esperanto", u"eo" }, {} },
        { "es_latinamerica", "", { u"Spanish (Latin America)", u"es419", u"es-419" }, {} },
        { "et", "EE", { u"Estonian", u"etee", u"et-ee" }, {} },
        { "falatn", "IR", { u"Persian (Pinglish)", u"falatn", u"fa-latn" }, {} },
        { "frch", "CH", { u"French (Switzerland)", u"frch", u"fr-ch" }, {} },
        { "ga", "IE", { u"Gaelic (Irish)", u"Irish", u"gaie", u"ga-ie" }, {} },
        { "gd", "Scotland", { u"Gaelic (Scottish)", u"Scottish Gaelic", u"gdgb", u"gd-gb" }, {} },
        { "gn", "PY", { u"Guarani", u"gnpy", u"gn-py" }, {} },
        { "grc", "", { u"Greek (Ancient)", u"Ancient Greek", u"grc" }, {} },
        { "gu", "IN", { u"Gujarati", u"guin", u"gu-in" }, {} },
        { "hak", "CN", { u"Hakka Chinese", u"hakcn", u"hak-cn" }, {} },
        { "haw", "US", { u"Hawaiian", u"hawus", u"haw-us" }, {} },
        { "ht", "HT", { u"Haitian Creole", u"htht", u"ht-ht" }, {} },
        { "hy", "AM", { u"Armenian (East Armenia)", u"hyam", u"hy-am" }, {} },
        { "hyw", "", { u"Armenian (West Armenia)", u"hyw" }, {} },
        { "ia", "", { u"Interlingua", u"ia" }, {} },
        { "io", "", { u"Ido", u"io" }, {} },
        { "kage", "GE", { u"Georgian", u"kage", u"ka-ge" }, {} },
        { "kk", "KZ", { u"Kazakh", u"kkkz", u"kk-kz" }, {} },
        { "kl", "GL", { u"Greenlandic", u"klgl", u"kl-gl" }, {} },
        { "kok", "IN", { u"Konkani", u"kokin", u"kok-in" }, {} },
        { "ku", "", { u"Kurdish", u"kutr", u"ku-tr" }, {} },
        { "ky", "KG", { u"Kyrgyz", u"kykg", u"ky-kg" }, {} },
        { "la", "", { u"Latin", u"la" }, {} },
        { "lb", "LU", { u"Luxembourgish", u"lblu", u"lb-lu" }, {} },
        { "lt", "LT", { u"Lithuanian", u"ltlt", u"lt-lt" }, {} },
        { "ltg", "LV", { u"Latgalian", u"ltglv", u"ltg-lv" }, {} },
        { "lv", "LV", { u"Latvian", u"lvlv", u"lv-lv" }, {} },
        { "mi", "NZ", { u"Māori", u"Maori", u"minz", u"mi-nz" }, {} },
        { "mk", "MK", { u"Macedonian", u"mkmk", u"mk-mk" }, {} },
        { "ml", "IN", { u"Malayalam", u"mlin", u"ml-in" }, {} },
        { "mt", "MT", { u"Maltese", u"mtmt", u"mt-mt" }, {} },
        { "my", "MM", { u"Myanmar (Burmese)", u"Burmese", u"mymm", u"my-mm" }, {} },
        { "nci", "", { u"Nahuatl (Classical)", u"Classical Nahuatl", u"nci" }, {} },
        { "ne", "NP", { u"Nepali", u"nenp", u"ne-np" }, {} },
        { "nog", "RU", { u"Nogai", u"nogru", u"nog-ru" }, {} },
        { "om", "ET", { u"Oromo", u"omet", u"om-et" }, {} },
        { "or", "IN", { u"Oriya", u"Odia", u"orin", u"or-in" }, {} },
        { "pa", "IN", { u"Punjabi", u"pain", u"pa-in" }, {} },
        { "pap", "CW", { u"Papiamento", u"papcw", u"pap-cw" }, {} },
        { "qu", "PE", { u"Quechua", u"qupe", u"qu-pe" }, {} },
        { "quc", "GT", { u"K'iche'", u"qucgt", u"quc-gt" }, {} },
        { "rulv", "LV", { u"Russian (Latvia)", u"rulv", u"ru-lv" }, {} },
        { "sd", "PK", { u"Sindhi", u"sdpk", u"sd-pk" }, {} },
        { "shn", "MM", { u"Shan (Tai Yai)", u"Shan", u"shnmm", u"shn-mm" }, {} },
        { "si", "LK", { u"Sinhala", u"silk", u"si-lk" }, {} },
        { "smj", "SE", { u"Lule Saami", u"Lule Sami", u"smjse", u"smj-se" }, {} },
        { "sq", "AL", { u"Albanian", u"sqal", u"sq-al" }, {} },
        { "sr", "RS", { u"Serbian", u"srrs", u"sr-rs" }, {} },
        { "sw", "TZ", { u"Swahili", u"swtz", u"sw-tz" }, {} },
        { "tk", "TM", { u"Turkmen", u"tktm", u"tk-tm" }, {} },
        { "tn", "ZA", { u"Setswana", u"Tswana", u"tnza", u"tn-za" }, {} },
        { "tt", "RU", { u"Tatar", u"ttru", u"tt-ru" }, {} },
        { "ug", "CN", { u"Uyghur", u"ugcn", u"ug-cn" }, {} },
        { "ur", "PK", { u"Urdu", u"urpk", u"ur-pk" }, {} },
        { "uz", "UZ", { u"Uzbek", u"uzuz", u"uz-uz" }, {} },
        { "vi_central", "VN", { u"Vietnamese (Central)", u"vivnxcentral", u"vi-vn-x-central" },
            {} },
        { "vi_south", "VN", { u"Vietnamese (Southern)", u"vivnxsouth", u"vi-vn-x-south" }, {} },
        { "zhcn_pinyin", "CN",
            { u"Chinese (Mandarin, latin as Pinyin)", u"zhcnxpinyin", u"zh-cn-x-pinyin" }, {} },
        { "zhhk_jyutping", "HK",
            { u"Chinese (Cantonese, latin as Jyutping)", u"zhhkxjyutping", u"zh-hk-x-jyutping" },
            {} },
    };
    return table;
}

// The text as the case-insensitive comparison sees it: each character folded on its own, so
// that two texts fold alike exactly when they compare equal ignoring case.
QString folded(const QString &text)
{
    // For pure ASCII, lower-casing gives the same result as case folding, so the common short
    // codes skip the conversion to code points and back.
    const bool ascii = std::all_of(text.cbegin(), text.cend(), [](QChar c) {
        return c.unicode() < 0x80;
    });
    if (ascii)
        return text.toLower();
    QString out;
    out.reserve(text.size());
    // Going by code points keeps a surrogate pair together as one character. The folding maps one
    // character to one, so "MĀORI" meets "Māori", but "ß" does not become "ss". Keys and input
    // both pass through this function; folding just one side would make lookups miss.
    for (const uint c : text.toUcs4())
        out += QChar::fromUcs4(QChar::toCaseFolded(char32_t(c)));
    return out;
}

// Where each spelling is first accepted, folded: the row index for the names, and for the
// flags, which also take the rows' flag-only spellings. Every voice of every engine asks, and a
// walk over the rows for each was a large part of a start.
struct Index
{
    // Holds row numbers, filled from the spellings alone.
    QHash<QString, int> names;
    // Holds everything in names plus the flag-only spellings, so the same key may lead to a
    // different row here.
    QHash<QString, int> flags;
};

const Index &index()
{
    // The static is initialised by the lambda on the first call, and the language guarantees that
    // this happens once even if several threads arrive together.
    static const Index built = [] {
        Index out;
        const std::vector<Row> &table = rows();
        // Rows are taken in table order, and that order settles which row owns a spelling listed
        // twice.
        for (int i = 0; i < int(table.size()); ++i) {
            for (const char16_t *s : table[std::size_t(i)].spellings) {
                const QString key = folded(QString::fromUtf16(s));
                // QHash::insert replaces an existing value, so the value already stored is read
                // first and written back; i is used only when the key is new. This is what makes
                // the first row win.
                out.names.insert(key, out.names.value(key, i));
                out.flags.insert(key, out.flags.value(key, i));
            }
            // Flag-only spellings have to be added within the same pass over the rows. "es-us" is
            // flag-only in the Mexican row and an ordinary spelling in the later American Spanish
            // row: the flag index keeps the Mexican row, while the name index, which skips this
            // loop, gets the American one. In a second pass after all the rows, the American flag
            // would win.
            for (const char16_t *s : table[std::size_t(i)].flagOnly) {
                const QString key = folded(QString::fromUtf16(s));
                out.flags.insert(key, out.flags.value(key, i));
            }
        }
        return out;
    }();
    return built;
}

// Returns the row that accepts the input, or nullptr. The whole text has to match a spelling:
// "DE-de" folds to "de-de" and is found, but "de-AT" does not fall back to "de", and surrounding
// spaces are not trimmed. The pointer leads into the static table, so the caller neither frees it
// nor has to copy the row.
const Row *find(const QString &input, bool forFlag)
{
    // Both operands are lvalues of the same type, so this binds to the index itself without
    // copying a hash, and the iterator below stays valid.
    const QHash<QString, int> &byKey = forFlag ? index().flags : index().names;
    const auto found = byKey.constFind(folded(input));
    return found == byKey.constEnd() ? nullptr : &rows()[std::size_t(*found)];
}

// A flag as emoji: two letters become their regional indicator symbols; Scotland and Wales
// are the black flag with the tag letters of their subdivision code and the cancel tag.
QString emoji(const char *flag)
{
    const QString f = QString::fromLatin1(flag);
    QString out;
    // Takes a full code point, because the symbols used here lie above U+FFFF and take two QChars
    // each; a two-letter flag is therefore four QChars long.
    auto add = [&](char32_t c) {
        out += QString::fromUcs4(&c, 1);
    };
    // These two words have to be caught before the letter loop at the end, which would turn each
    // of their letters into a symbol of its own.
    if (f == QLatin1String("Scotland") || f == QLatin1String("Wales")) {
        add(0x1F3F4);
        // Both literals are arrays of six characters, so the conditional keeps the array type and
        // the loop can run over it. Codes of different lengths would decay to pointers, and the
        // loop would no longer compile.
        for (const char c : f == QLatin1String("Scotland") ? "gbsct" : "gbwls") {
            // The loop over the array also reaches the terminating zero, which must not become a
            // tag. For a real letter the tag is an offset: 'g' is 0x67 and gives U+E0067.
            if (c)
                add(0xE0000 + char32_t(c));
        }
        // The cancel tag closes the sequence; without it the tags do not form a complete flag.
        add(0xE007F);
        return out;
    }
    // Works only for capitals A to Z, as the table writes them. "DK" gives U+1F1E6 plus 3 and plus
    // 10, that is U+1F1E9 and U+1F1F0. A row with an empty flag runs the loop zero times and
    // yields an empty text.
    for (const QChar c : f)
        add(0x1F1E6 + char32_t(c.unicode() - u'A'));
    return out;
}

}  // namespace

// An empty result has two meanings that found tells apart: for "ca" the row exists but has no
// flag, so found is true; for an unlisted spelling found is false.
QString flagOf(const QString &input, bool &found)
{
    const Row *r = find(input, true);
    found = r != nullptr;
    return r ? emoji(r->flag) : QString();
}

namespace {

// The name texts by their row's suffix, gathered once: every voice of every engine asks for
// its language's name, and a walk over all the program's texts for each was most of a start.
const texts::TextConstant *nameText(const char *suffix)
{
    // Maps what follows the prefix to its text, so "App.strVoiceLanguage_da" is stored under "da".
    // The map keeps pointers to the entries of appConstants(), so these have to stay in place for
    // as long as names are looked up.
    static const QHash<QByteArray, const texts::TextConstant *> bySuffix = [] {
        QHash<QByteArray, const texts::TextConstant *> table;
        static constexpr std::string_view prefix = "App.strVoiceLanguage_";
        for (const texts::TextConstant &t : texts::appConstants()) {
            const std::string_view key(t.key);
            // The prefix test comes first because the suffix is reached by stepping over the
            // prefix's length inside the key, which is valid only for a key at least that long.
            if (key.starts_with(prefix))
                table.insert(QByteArray(t.key + prefix.size()), &t);
        }
        return table;
    }();
    // Unlike the spellings, the suffix is compared byte for byte, so a row's suffix has to match
    // the text's key in case and underscores too. A suffix without a text gives nullptr.
    return bySuffix.value(QByteArray(suffix), nullptr);
}

}  // namespace

// Looks up in two steps, from spelling to row and from row to text, and found is true only if both
// succeed. The language argument chooses the language the name is read in, not the one being
// named.
QString nameOf(const QString &input, bool &found, const QString &language)
{
    // Uses the name index, so "USSpanish" is named by the American Spanish row although flagOf
    // gives it the Mexican flag.
    const Row *r = find(input, false);
    found = r != nullptr;
    if (!r)
        return {};
    const texts::TextConstant *name = nameText(r->suffix);
    // Set a second time because a row can exist without a text under its suffix. A new row
    // therefore needs its name text as well; without one, flagOf reports the spelling as found and
    // this function does not.
    found = name != nullptr;
    return name ? name->read(language) : QString();
}

}  // namespace languages
