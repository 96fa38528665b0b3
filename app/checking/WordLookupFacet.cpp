#include "checking/WordLookupFacet.h"
