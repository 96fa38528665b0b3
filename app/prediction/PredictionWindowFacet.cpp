#include "prediction/PredictionWindowFacet.h"
