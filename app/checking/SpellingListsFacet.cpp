#include "checking/SpellingListsFacet.h"
