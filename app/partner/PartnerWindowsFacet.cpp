#include "partner/PartnerWindowsFacet.h"
