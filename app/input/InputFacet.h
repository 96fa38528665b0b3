// Keyboard and mouse input: the kind of the front application, kept up to date on every
// switch of the front application. Only the state other subsystems read so far.
#pragma once

#include "core/LectavoMod.h"

class InputFacet
{
public:
    LectavoMod::CurrentApplications currentApplicationType = LectavoMod::CurrentApplications::Other;

protected:
    InputFacet() = default;
    ~InputFacet() = default;
};
