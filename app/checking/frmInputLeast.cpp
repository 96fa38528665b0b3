// The one-line input window, until it is built: it records each opening.
#include "checking/frmInputLeast.h"

#include "core/GlobalMod.h"

namespace frmInput {

void ShowModal(const Opening &opening)
{
    openings.push_back(opening);
    GlobalMod::DebugPrint(
        QStringLiteral("frmInput opened in mode %1 (not built yet)").arg(opening.inputType));
}

}  // namespace frmInput
