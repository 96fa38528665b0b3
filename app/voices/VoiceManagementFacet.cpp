#include "voices/VoiceManagementFacet.h"
