// The font families installed on this computer, as fontconfig lists them: whether a family is
// installed (its name as the font gives it) and which family fontconfig gives for a name after
// its substitutions (a generic name such as "sans-serif"). Tests point the look-ups at a
// configuration file of their own, so that what they find does not hang on the machine's fonts.
// Main thread only; a look-up costs a walk over fontconfig's cache, no file is read.
#pragma once

#include <QString>

namespace fw {

// The family as the installed font names it ("DejaVu Sans" for "dejavu sans"; letter case and
// spaces aside), or "" when no installed font is of that family.
QString installedFontFamily(const QString &family);

// The family of the font fontconfig chooses for name after its substitutions, or "" when it
// knows no font at all.
QString matchedFontFamily(const QString &name);

// From now on, looks fonts up under the fontconfig configuration file path; "" goes back to the
// system's configuration. A file that does not load is logged, and then no font is installed.
void setFontConfigurationFile(const QString &path);

// Has fontconfig read the system's configuration and font caches on a thread of its own, so
// that the first look-up (the program's or Qt's) finds them read; one that comes sooner reads
// them as well, and the first one read is kept. Returns at once; for a program's start, before
// anything else. The process's end waits for the reading.
void readFontConfigurationAhead();

}  // namespace fw
