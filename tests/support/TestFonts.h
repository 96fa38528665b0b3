// Font folders of the tests' own: a fontconfig configuration over a private folder of links to
// chosen font files of the Debian font packages that the set-up installs
// (scripts/debian-packages.txt), so that what a test finds installed never hangs on the
// machine's other fonts. Of the system's substitution rules only one comes with it, "sans-serif"
// preferring DejaVu Sans as Debian's does; fontconfig finds these fonts and no others.
#pragma once

#include <QString>

#include <initializer_list>

namespace testsupport {

enum class TestFont {
    DejaVuSans,  // fonts-dejavu-core
    ComicNeue,  // fonts-comic-neue
    OpenDyslexic,  // fonts-opendyslexic
    LiberationSans,  // fonts-liberation2
};

// The font's regular face as its package installs it.
QString testFontFile(TestFont font);

// Makes folder (emptied first) with links to the fonts and a configuration over it, and returns
// the configuration file; "" with why when the folder cannot be made. A missing font file is
// left out, and why names it (else why is emptied).
QString makeFontConfiguration(
    const QString &folder, std::initializer_list<TestFont> fonts, QString *why = nullptr);

// The program's tests' fonts, made once in the process's own folder: Comic Neue, DejaVu Sans and
// Liberation Sans, one for each entry of the Font menus (a missing file is left out).
QString programFontConfiguration();

}  // namespace testsupport
