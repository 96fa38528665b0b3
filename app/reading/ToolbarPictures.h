// The toolbar's pictures by name, each loaded once and shared for the rest of the run. A
// picture with no dark form ("<name>_dm") serves both appearances: it is a template picture,
// which the toolbar draws in the colour of its captions. A missing picture raises fw::Error.
#pragma once

#include "platform/framework/Graphics.h"

#include <QString>

namespace toolbar {

fw::Picture picture(const QString &name);
// The form for the appearance: "<name>_dm" when dark, else name.
fw::Picture picture(const QString &name, bool dark);
// Forgets the loaded pictures (tests that change the resource folder).
void forgetPictures();

}  // namespace toolbar
