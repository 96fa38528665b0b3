// Over fontconfig's C interface. The system's configuration is the process's current one (the
// one Qt draws with); a test's file gets a configuration of its own, kept until replaced.
#include "platform/framework/InstalledFonts.h"

#include "platform/framework/SystemLog.h"

#include <fontconfig/fontconfig.h>
#include <future>
#include <mutex>

namespace fw {

namespace {

FcConfig *ownConfig = nullptr;  // a test's; nullptr: the system's
bool ownConfigFailed = false;  // a test's file did not load: no fonts at all

// The configuration to look in; nullptr stands for fontconfig's current one.
FcConfig *config(bool &usable)
{
    usable = !ownConfigFailed;
    return ownConfig;
}

// Family names as fontconfig compares them: letter case and spaces aside.
bool sameFamily(const QString &a, const QString &b)
{
    auto bare = [](QString s) {
        return s.remove(QLatin1Char(' '));
    };
    return bare(a).compare(bare(b), Qt::CaseInsensitive) == 0;
}

QString familyOf(FcPattern *font, const QString &wanted)
{
    QString first;
    FcChar8 *value = nullptr;
    for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &value) == FcResultMatch; ++i) {
        const QString family = QString::fromUtf8(reinterpret_cast<const char *>(value));
        if (i == 0)
            first = family;
        // A font may carry its family in several languages: the one asked for, when it is one.
        if (!wanted.isEmpty() && sameFamily(family, wanted))
            return family;
    }
    return first;
}

}  // namespace

void readFontConfigurationAhead()
{
    static std::future<void> reading;
    static std::once_flag started;
    std::call_once(started, [] {
        try {
            reading = std::async(std::launch::async, [] {
                FcInit();
            });
        } catch (const std::exception &) {
            // No thread to be had: the first look-up reads them.
        }
    });
}

QString installedFontFamily(const QString &family)
{
    bool usable = false;
    FcConfig *c = config(usable);
    if (!usable || family.trimmed().isEmpty())
        return {};
    FcPattern *pattern = FcPatternCreate();
    FcObjectSet *objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    if (!pattern || !objects) {
        if (pattern)
            FcPatternDestroy(pattern);
        if (objects)
            FcObjectSetDestroy(objects);
        return {};
    }
    const QByteArray name = family.toUtf8();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(name.constData()));
    FcFontSet *fonts = FcFontList(c, pattern, objects);
    QString found;
    if (fonts && fonts->nfont > 0)
        found = familyOf(fonts->fonts[0], family);
    if (fonts)
        FcFontSetDestroy(fonts);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return found;
}

QString matchedFontFamily(const QString &name)
{
    bool usable = false;
    FcConfig *c = config(usable);
    if (!usable)
        return {};
    FcPattern *pattern = FcPatternCreate();
    if (!pattern)
        return {};
    const QByteArray utf8 = name.toUtf8();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(utf8.constData()));
    FcConfigSubstitute(c, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern *font = FcFontMatch(c, pattern, &result);
    QString found;
    if (font) {
        found = familyOf(font, QString());
        FcPatternDestroy(font);
    }
    FcPatternDestroy(pattern);
    return found;
}

void setFontConfigurationFile(const QString &path)
{
    if (ownConfig)
        FcConfigDestroy(ownConfig);
    ownConfig = nullptr;
    ownConfigFailed = false;
    if (path.isEmpty())
        return;
    ownConfig = FcConfigCreate();
    const QByteArray file = path.toUtf8();
    if (!ownConfig
        || !FcConfigParseAndLoad(
            ownConfig, reinterpret_cast<const FcChar8 *>(file.constData()), FcTrue)
        || !FcConfigBuildFonts(ownConfig)) {
        systemLog(QStringLiteral("Fonts: the configuration ") + path
            + QStringLiteral(" does not load; no fonts are installed"));
        if (ownConfig)
            FcConfigDestroy(ownConfig);
        ownConfig = nullptr;
        ownConfigFailed = true;
    }
}

}  // namespace fw
