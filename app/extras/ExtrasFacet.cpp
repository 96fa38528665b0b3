#include "extras/ExtrasFacet.h"
