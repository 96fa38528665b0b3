#include "bridges/PagesPowerPointBridgeFacet.h"
