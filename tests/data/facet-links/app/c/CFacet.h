/*
 * Declares the stop() that frmMain inherits and help() calls through the window.
 */
#pragma once

class CFacet
{
public:
    void stop();
};
