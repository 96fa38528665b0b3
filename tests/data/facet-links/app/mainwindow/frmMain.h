/*
 * Joins the window and the three facets in one object; base classes need their full definitions.
 */
#pragma once

#include "a/AFacet.h"
#include "b/BFacet.h"
#include "c/CFacet.h"

class frmMain : public fw::DesktopWindow, public AFacet, public BFacet, public CFacet
{ };
