/*
 * help() reaches CFacet's stop() by inheritance, so frmMain must be complete here.
 */
#include "mainwindow/frmMain.h"

void help(frmMain &w)
{
    w.stop();
}
