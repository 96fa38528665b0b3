/*
 * Keeps the bridge's one shared state, built on first use and reset in place.
 */
#include "scanning/OcravoMod.h"

namespace OcravoMod {

State &state()
{
    static State current;
    return current;
}

void resetState()
{
    state() = State {};
}

}  // namespace OcravoMod
