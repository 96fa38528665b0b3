#include "reading/ToolbarFacet.h"
