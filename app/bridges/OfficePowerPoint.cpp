// The program's connection to the office for its PowerPoint, kept between switches.
#include "bridges/OfficePowerPoint.h"

#include "platform/apps/office/ImpressRegistration.h"
#include "platform/apps/office/OfficeConnection.h"
#include "platform/macos/ScriptHost.h"

#include <memory>

namespace officeapps {

namespace {

struct State
{
    QString pipe;  // empty: the user's own
    std::unique_ptr<office::OfficeConnection> connection;
    std::unique_ptr<office::ImpressRegistration> registration;
};
State &state()
{
    // Kept to the process's end: a connection is not to be torn down among the exit's
    // destructors, after the office runtime's own.
    static State *s = new State;
    return *s;
}

}  // namespace

QString powerPointPipe()
{
    return state().pipe.isEmpty() ? office::officePipeName() : state().pipe;
}

void setPowerPointPipe(const QString &pipeName)
{
    endPowerPoint();
    state().pipe = pipeName;
}

bool refreshPowerPoint()
{
    State &s = state();
    if (!s.connection || !s.connection->isConnected()) {
        s.registration.reset();
        s.connection.reset();
        // Another PowerPoint is there already: it stays the one scripts reach.
        if (macos::runningScriptableApplication(QStringLiteral("Microsoft PowerPoint")))
            return false;
        s.connection = office::OfficeConnection::connect(powerPointPipe());
        if (!s.connection)
            return false;
        // The office quit: PowerPoint is no longer running. The connection itself goes at the
        // next refresh, outside its own notice.
        s.connection->onDropped = [] {
            if (state().registration)
                state().registration->refresh();
        };
        s.registration = std::make_unique<office::ImpressRegistration>(*s.connection);
    }
    return s.registration->refresh();
}

void endPowerPoint()
{
    State &s = state();
    s.registration.reset();
    s.connection.reset();
}

}  // namespace officeapps
