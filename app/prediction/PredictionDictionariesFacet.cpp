#include "prediction/PredictionDictionariesFacet.h"
