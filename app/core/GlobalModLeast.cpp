// The least of the analytics set-up that the preference folders need: the name of the
// maker-wide shared preferences file. The move of the consent and the machine identifier out
// of the maker's older shared container comes with the analytics subsystem.
#include "core/GlobalMod.h"

void GlobalMod::SetupSharedSettingsFile()
{
    ModuleState &global = state();
    if (global.sharedSettingsFileName.isEmpty())
        global.sharedSettingsFileName = QStringLiteral("com.vantrasoftware.Shared");
}
