// The framework's own texts (the buttons of message boxes, the file and colour dialogs, the
// edit menus of text fields) in the interface language: Qt's catalogues as the system installs
// them (Debian's qt6-translations-l10n), and the few texts a language's catalogue lacks from a
// small table of ours. Main thread only; needs the application object.
#pragma once

#include <QString>

namespace fw {

// Installs the texts for language ("sv", "sv-SE"), replacing those installed before. English
// (the framework's own language) installs nothing. Returns whether a catalogue of Qt's was
// found; without one, our table alone serves, and the rest stays English.
bool installFrameworkTranslations(const QString &language);

// The language installed last, empty when none (or English).
QString frameworkTranslationsLanguage();

// Takes the installed texts away again (tests).
void removeFrameworkTranslations();

}  // namespace fw
