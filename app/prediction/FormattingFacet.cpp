#include "prediction/FormattingFacet.h"
