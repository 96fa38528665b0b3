#include "partner/PartnerSpellerFacet.h"
