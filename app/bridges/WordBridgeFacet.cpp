#include "bridges/WordBridgeFacet.h"
