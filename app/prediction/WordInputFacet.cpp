#include "prediction/WordInputFacet.h"
