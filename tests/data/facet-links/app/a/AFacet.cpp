/*
 * run() hands over to BFacet through the stored reference, so BFacet's full header is needed here.
 */
#include "a/AFacet.h"

#include "b/BFacet.h"

void AFacet::run()
{
    links.bee.go();
}
