/*
 * A facet that reaches its neighbours through references held in Links.
 */
#pragma once

/* Declarations are enough here, since Links holds only references. */
class BFacet;
class CFacet;

class AFacet
{
public:
    struct Links
    {
        BFacet &bee;
        CFacet &cee;
    };
    void run();

private:
    Links links;
};
