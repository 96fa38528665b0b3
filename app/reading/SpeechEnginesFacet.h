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
// The SpeechEnginesFacet of the one main window, or of w (for code outside the facets).
SpeechEnginesFacet &speechEngines();
SpeechEnginesFacet &speechEngines(frmMain &w);
const SpeechEnginesFacet &speechEngines(const frmMain &w);
}  // namespace facets
