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
    FrontApplicationSource();
    virtual ~FrontApplicationSource();
    FrontApplicationSource(const FrontApplicationSource &) = delete;
    FrontApplicationSource &operator=(const FrontApplicationSource &) = delete;

    // Called with the new front process's name (empty when it cannot be told).
    std::function<void(const QString &processName)> Switched;

    // Has every source report, now, a switch the window system has made and the source has not
    // reported yet. A key is read on a connection of its own and may be handled before the
    // switch to the application it was typed into: handled the other way round, the switch
    // would forget the word just begun there.
    static void catchUpAll();

protected:
    // Reports a switch not reported yet; nothing by default.
    virtual void catchUp() { }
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
