/*
 * A facet without data members; AFacet::run() calls its go().
 */
#pragma once

class BFacet
{
public:
    void go();
};
