#include "reading/SpeechEnginesFacet.h"
