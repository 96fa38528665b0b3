#include "prediction/PredictionFacet.h"
