/*
 * Builds a private fontconfig setup on disk: a folder with symbolic links to chosen font files, a
 * cache folder and a fonts.conf that names both. An enumerator is mapped to a fixed system path,
 * the files that exist there are linked, and the path of the written configuration is returned.
 * The program-wide variant runs this once under the process root and keeps the path.
 */
#include "support/TestFonts.h"

#include "support/Isolation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace testsupport {

QString testFontFile(TestFont font)
{
    switch (font) {
    case TestFont::DejaVuSans:
        return QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    case TestFont::ComicNeue:
        return QStringLiteral("/usr/share/fonts/opentype/comic-neue/ComicNeue-Regular.otf");
    case TestFont::OpenDyslexic:
        return QStringLiteral("/usr/share/fonts/opentype/opendyslexic/OpenDyslexic-Regular.otf");
    case TestFont::LiberationSans:
        return QStringLiteral("/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf");
    }
    return {};
}

QString makeFontConfiguration(
    const QString &folder, std::initializer_list<TestFont> fonts, QString *why)
{
    auto fail = [why](const QString &reason) {
        if (why)
            *why = reason;
        return QString();
    };
    // Links left by an earlier run would make QFile::link fail, as it does not replace an existing
    // name; whatever else the folder holds goes too.
    QDir(folder).removeRecursively();
    const QString fontFolder = folder + QStringLiteral("/fonts");
    if (!QDir().mkpath(fontFolder) || !QDir().mkpath(folder + QStringLiteral("/cache")))
        return fail(QStringLiteral("cannot make ") + folder);
    QStringList missing;
    for (const TestFont font : fonts) {
        const QString file = testFontFile(font);
        // A missing file is only noted and the rest go on, but a font listed twice fails at its
        // second link.
        if (!QFileInfo::exists(file))
            missing.append(file);
        else if (!QFile::link(file, fontFolder + QLatin1Char('/') + QFileInfo(file).fileName()))
            return fail(QStringLiteral("cannot link ") + file);
    }
    const QString configuration = folder + QStringLiteral("/fonts.conf");
    QFile out(configuration);
    if (!out.open(QIODevice::WriteOnly))
        return fail(QStringLiteral("cannot write ") + configuration);
    // The two-argument arg() fills both places in one pass, so a "%2" within the first path stays
    // as it is.
    out.write(QStringLiteral("<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM "
                             "\"urn:fontconfig:fonts.dtd\">\n<fontconfig>\n  <dir>%1</dir>\n"
                             "  <cachedir>%2</cachedir>\n"
                             "  <alias><family>sans-serif</family>"
                             "<prefer><family>DejaVu Sans</family></prefer></alias>\n"
                             "</fontconfig>\n")
                  .arg(fontFolder, folder + QStringLiteral("/cache"))
                  .toUtf8());
    // A non-empty why can accompany a usable configuration, so only an empty return value means
    // failure.
    if (why)
        *why = missing.isEmpty() ? QString()
                                 : missing.join(QStringLiteral(", "))
                + QStringLiteral(" missing: scripts/setup installs them");
    return configuration;
}

QString programFontConfiguration()
{
    // Later calls return the first result, even an empty one, and never empty the folder again.
    static const QString configuration = makeFontConfiguration(
        QString::fromStdString(processRoot()) + QStringLiteral("/program-fonts"),
        { TestFont::ComicNeue, TestFont::DejaVuSans, TestFont::LiberationSans });
    return configuration;
}

}  // namespace testsupport
