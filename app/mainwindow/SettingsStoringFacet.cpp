#include "mainwindow/SettingsStoringFacet.h"
