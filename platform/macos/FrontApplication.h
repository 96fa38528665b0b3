// Where switches of the front application come from. A source reports each new front
// application by its process name; the program's listener subscribes with Listen. Tests use
// ManualFrontApplicationSource. Main thread only.
#pragma once

#include <QString>

#include <functional>

namespace macos {

class FrontApplicationSource
{
public:
    virtual ~FrontApplicationSource() = default;
    // Called with the new front process's name (empty when it cannot be told).
    std::function<void(const QString &processName)> Switched;
};

// A source that switches when told to.
class ManualFrontApplicationSource : public FrontApplicationSource
{
public:
    void switchTo(const QString &processName)
    {
        if (Switched)
            Switched(processName);
    }
};

}  // namespace macos
