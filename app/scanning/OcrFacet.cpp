#include "scanning/OcrFacet.h"
