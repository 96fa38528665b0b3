// The least bodies of the calls the input handling makes into subsystems whose routines are
// not built yet: the partner edition's suggestion window. The owner's real routine takes its
// place in InputFacet::needs when it is built.
#include "input/InputFacet.h"
#include "platform/framework/MessageDialog.h"

void installLeastNeeds(InputFacet::Needs &needs)
{
    needs.partnerWindowHidden = [] {
        return true;
    };
    needs.TellUser = [](const QString &message) {
        fw::MessageBox(message);
    };
}
