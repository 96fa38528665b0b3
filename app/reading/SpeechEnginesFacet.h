// Speech engine classes and the online voice: the objects that forward engine events to the
// main window. Only the stored state so far; main thread only.
#pragma once

#include <memory>

class frmMain;

namespace SonwellMod {
class MySonwellClass;
}  // namespace SonwellMod

class SpeechEnginesFacet
{
public:
    // The online voice object, created by the voice loading.
    std::shared_ptr<SonwellMod::MySonwellClass> sonwell;

protected:
    SpeechEnginesFacet() = default;
    ~SpeechEnginesFacet() = default;

private:
    frmMain &self();
};

namespace facets {
// The main window's speechEngines, and the one of w.
SpeechEnginesFacet &speechEngines();
SpeechEnginesFacet &speechEngines(frmMain &w);
const SpeechEnginesFacet &speechEngines(const frmMain &w);
}  // namespace facets
