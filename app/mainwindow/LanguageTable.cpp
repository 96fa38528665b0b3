#include "mainwindow/LanguageTable.h"

#include "core/AppTexts.h"

#include <initializer_list>
#include <vector>

namespace languages {

namespace {

struct Row
{
    const char *suffix;  // of the name text "App.strVoiceLanguage_<suffix>"
    const char *flag;  // two region letters, "Scotland", "Wales" or "" (no flag)
    std::vector<const char16_t *> spellings;
    std::vector<const char16_t *> flagOnly;  // spellings that only the flag lookup accepts
};

// Order matters: the first row that accepts a spelling decides ("esus" meets the Mexican row's
// flag before the American one).
const std::vector<Row> &rows()
{
    static const std::vector<Row> table {
        { "ar", "SA", { u"Arabic", u"ar", u"arsa", u"ar-sa", u"ar001", u"ar-001", u"arb" }, {} },
        { "argf", "SA", { u"Gulf Arabic", u"argf", u"ar-gf" }, {} },
        { "be", "IN", { u"Bengali", u"Indian Bengali", u"be", u"bei" }, {} },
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
        { "engb", "GB", { u"British English", u"engb", u"British", u"en-gb" }, {} },
        { "enie", "IE", { u"Irish English", u"enie", u"en-ie" }, {} },
        { "enin", "IN", { u"Indian English", u"enin", u"IndianEnglish", u"en-in" }, {} },
        { "ensc", "Scotland",
            { u"Scottish English", u"ensc", u"en-scotland", u"en-sct", u"ScottishEnglish",
                u"en-sc" },
            {} },
        { "enus", "US", { u"American English", u"enus", u"USEnglish", u"en-us", u"en" }, {} },
        { "enza", "ZA", { u"South African English", u"enza", u"en-za" }, {} },
        { "es", "ES", { u"Spanish", u"es", u"eses", u"es-es" }, {} },
        { "esar", "AR", { u"Argentinian Spanish", u"esar", u"es-ar" }, {} },
        { "esch", "CL", { u"Chilean Spanish", u"esch", u"spl", u"es-ch" }, {} },
        { "esco", "CO", { u"Colombian Spanish", u"esco", u"es-co" }, {} },
        { "esmx", "MX", { u"Mexican Spanish", u"esmx", u"es-mx" },
            { u"esus", u"USSpanish", u"es-us" } },
        { "esus", "US", { u"American Spanish", u"enes", u"USSpanish", u"es-us", u"esen" }, {} },
        { "eu", "", { u"Basque", u"eu", u"eues", u"es-eu" }, {} },
        { "fa", "IR", { u"Farsi", u"fa", u"fai" }, {} },
        { "fi", "FI", { u"Finnish", u"fi", u"fifi", u"fi-fi" }, {} },
        { "fo", "FO", { u"Faroese", u"fo", u"fofo", u"fo-fo" }, {} },
        { "fr", "FR", { u"French", u"fr", u"frfr", u"fr-fr" }, {} },
        { "frbe", "BE", { u"Belgian French", u"frbe", u"BelgianFrench", u"fr-be" }, {} },
        { "frca", "CA", { u"Canadian French", u"frca", u"CanadianFrench", u"fr-ca" }, {} },
        { "heil", "IL", { u"Hebrew", u"heil", u"he-il" }, {} },
        { "hi", "IN", { u"Hindi", u"hi", u"hiin", u"hi-in" }, {} },
        { "hr", "HR", { u"Croatian", u"hr", u"hr-hr", u"hrhr" }, {} },
        { "hu", "HU", { u"Hungarian", u"hu", u"huhu", u"hu-hu" }, {} },
        { "id", "ID", { u"Indonesian", u"id", u"idid", u"id-id" }, {} },
        { "is", "IS", { u"Icelandic", u"is", u"isis", u"is-is" }, {} },
        { "it", "IT", { u"Italian", u"it", u"itit", u"it-it" }, {} },
        { "ja", "JP", { u"Japanese", u"ja", u"jajp", u"ja-jp" }, {} },
        { "ka", "IN", { u"Kannada", u"ka", u"kai" }, {} },
        { "ko", "KR", { u"Korean", u"ko", u"kokr", u"ko-kr" }, {} },
        { "ms", "MY", { u"Malay", u"ms", u"msm", u"ms-my", u"msmy" }, {} },
        { "ma", "IN", { u"Marathi", u"ma", u"mai" }, {} },
        { "nl", "NL", { u"Dutch", u"nl", u"nlnl", u"nl-nl" }, {} },
        { "nlbe", "BE", { u"Belgian Dutch", u"nlbe", u"BelgianDutch", u"nl-be" }, {} },
        { "nbno", "NO", { u"Norwegian", u"Norwegian Bokmål", u"no", u"nbno", u"nb", u"nb-no" },
            {} },
        { "nnno", "NO", { u"nnno", u"nn", u"Norwegian Nynorsk", u"nn-no" }, {} },
        { "smi", "NO", { u"NorthSami", u"smi", u"sme" }, {} },
        { "pl", "PL", { u"Polish", u"pl", u"plpl", u"pl-pl" }, {} },
        { "pt", "PT", { u"Portuguese", u"pt", u"ptpt", u"pt-pt" }, {} },
        { "ptbr", "BR", { u"Brazilian Portuguese", u"ptbr", u"Brazilian", u"pt-br" }, {} },
        { "ro", "RO", { u"Romanian", u"ro", u"roro", u"ro-ro" }, {} },
        { "ru", "RU", { u"Russian", u"ru", u"ruru", u"ru-ru" }, {} },
        { "sk", "SK", { u"Slovak", u"sk", u"sksk", u"sk-sk" }, {} },
        { "sl", "SI", { u"Slovenian", u"sl", u"slsi", u"sl-si" }, {} },
        { "sv", "SE", { u"Swedish", u"sv", u"svse", u"sv-se" }, {} },
        { "svfi", "FI", { u"Finland Swedish", u"svfi", u"FinlandSwedish", u"sv-fi" }, {} },
        { "svgo", "SE", { u"Gothenburg Swedish", u"svgo", u"GothenburgSwedish", u"sv-go" }, {} },
        { "ta", "IN", { u"Tamil", u"ta", u"tai" }, {} },
        { "te", "IN", { u"Telugu", u"te", u"tei" }, {} },
        { "th", "TH", { u"Thai", u"th", u"thth", u"th-th" }, {} },
        { "tr", "TR", { u"Turkish", u"tr", u"trtr", u"tr-tr" }, {} },
        { "uk", "UA", { u"Ukrainian", u"uk", u"uku", u"uk-ua", u"ukua" }, {} },
        { "va", "", { u"Valencian", u"va" }, {} },
        { "vi", "VN", { u"Vietnamese", u"vi", u"viv", u"vi-vn", u"vivn" }, {} },
        { "zhcn", "CN", { u"Chinese Mandarin", u"zhcn", u"MandarinChinese", u"zh-cn", u"cmn-cn" },
            {} },
        { "zhhk", "HK", { u"Hong Kong Cantonese", u"zhhk", u"zh-hk" }, {} },
        { "zhtw", "TW", { u"Taiwanese Mandarin", u"zhtw", u"zh-tw" }, {} },
        { "zhdo", "CN", { u"Dongbei", u"zhdo", u"zh-do" }, {} },
        { "zhsh", "CN", { u"Shanghainese", u"zhsh", u"zh-sh" }, {} },
        { "zhsi", "CN", { u"Sichuanese", u"zhsi", u"zh-si" }, {} },
        { "zhsn", "CN", { u"Shaanxi", u"zhsn", u"zh-sn" }, {} },
        { "engb_wls", "Wales", { u"en-gb-wls" }, {} },
        { "cygb", "Wales", { u"Welsh", u"cy-gb", u"cy" }, {} },
        { "ennz", "NZ", { u"New Zealand English", u"en-nz" }, {} },
    };
    return table;
}

bool accepts(const std::vector<const char16_t *> &spellings, const QString &input)
{
    for (const char16_t *s : spellings) {
        if (input.compare(QString::fromUtf16(s), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

const Row *find(const QString &input, bool forFlag)
{
    for (const Row &r : rows()) {
        if (accepts(r.spellings, input) || (forFlag && accepts(r.flagOnly, input)))
            return &r;
    }
    return nullptr;
}

// A flag as emoji: two letters become their regional indicator symbols; Scotland and Wales
// are the black flag with the tag letters of their subdivision code and the cancel tag.
QString emoji(const char *flag)
{
    const QString f = QString::fromLatin1(flag);
    QString out;
    auto add = [&](char32_t c) {
        out += QString::fromUcs4(&c, 1);
    };
    if (f == QLatin1String("Scotland") || f == QLatin1String("Wales")) {
        add(0x1F3F4);
        for (const char c : f == QLatin1String("Scotland") ? "gbsct" : "gbwls") {
            if (c)
                add(0xE0000 + char32_t(c));
        }
        add(0xE007F);
        return out;
    }
    for (const QChar c : f)
        add(0x1F1E6 + char32_t(c.unicode() - u'A'));
    return out;
}

}  // namespace

QString flagOf(const QString &input, bool &found)
{
    const Row *r = find(input, true);
    found = r != nullptr;
    return r ? emoji(r->flag) : QString();
}

QString nameOf(const QString &input, bool &found, const QString &language)
{
    const Row *r = find(input, false);
    found = r != nullptr;
    if (!r)
        return {};
    const QString key = QStringLiteral("App.strVoiceLanguage_") + QLatin1String(r->suffix);
    for (const texts::TextConstant &t : texts::appConstants()) {
        if (key == QLatin1String(t.key))
            return t.read(language);
    }
    found = false;
    return {};
}

}  // namespace languages
