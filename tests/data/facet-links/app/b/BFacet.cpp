/*
 * go() stops what facets::cee() returns; BFacet stores no link to it.
 */
#include "b/BFacet.h"

#include "c/CFacet.h"

void BFacet::go()
{
    facets::cee().stop();
}
