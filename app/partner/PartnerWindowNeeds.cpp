// What the input handling asks of the partner suggestion window: whether it is parked, for the
// suggestion keys F1 to F5. The question reaches the program's one window, which the first
// reference makes.
#include "input/InputFacet.h"
#include "partner/frmNeridaSpellPrediction.h"

void installPartnerWindowNeeds(InputFacet::Needs &needs)
{
    needs.partnerWindowHidden = [] {
        return frmNeridaSpellPrediction::instance().hiddenFromUser;
    };
}
