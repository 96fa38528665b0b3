#include "checking/SpellCheckFacet.h"
