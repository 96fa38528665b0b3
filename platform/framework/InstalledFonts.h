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

}  // namespace fw
