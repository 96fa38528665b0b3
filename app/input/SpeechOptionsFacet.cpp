#include "input/SpeechOptionsFacet.h"
