#include "core/LectavoMenu.h"

#include "core/App.h"

LectavoMenu &LectavoMenu::shared()
{
    return App::shared().menuBar();
}
