// The fixture of the program's tests: one way to build the application and one reset of all
// of its state. Every case starts and ends with no App and no main window, every module's
// state at its starting values (GlobalMod, SpellingMod, SonwellMod, OcravoMod, MathsMod,
// NeridaMod, TranslationMod; GoogleAnalyticsMod sends nowhere; LectavoMod holds only
// enumerations), an empty preferences store, no forced interface language, the program's
// shared windows closed and the platform's stand-ins back to their own (script host and
// running applications, network, processes, keyboard, accessibility, dialogs, the desktop's
// openings). From LectavoTest come the special folders under a fresh temporary root, the
// capturing log sink, the manual scheduler and environment variables given back (setEnv).
#pragma once

#include "core/App.h"
#include "support/Fixture.h"

#include <QString>

#include <memory>

class frmMain;

namespace apptest {

// The program bundle's identifier, which names the preferences store and the data folder.
inline const QString kAppID = QStringLiteral("com.vantrasoftware.Lectavo");

// Every module's state and every stand-in of the platform back to its starting value. Call it
// with no App alive: it closes windows that may belong to one.
void resetApplicationState();

class AppTest : public testsupport::LectavoTest
{
protected:
    void SetUp() override;
    // Destroys the App, then resets the whole state. A derived fixture finishes what needs the
    // App (stops speech, lets go of its engines) before it calls this.
    void TearDown() override;

    // Destroys the App there is, then builds a new one of options and starts it: the Opening
    // event has run and the main window is open, with the launch timer waiting on the manual
    // clock. The bundle identifier is kAppID unless the case set another.
    App &startApp(const App::Options &options = {});
    // The main window, whose parts a case reaches through their accessors
    // (facets::reading(main())); a case that needs the window itself includes frmMain.h.
    frmMain &main() { return app->mainWindow(); }

    std::unique_ptr<App> app;
};

}  // namespace apptest
