// Least bodies of the screenshot reader, until it is built.
#include "core/GlobalMod.h"
#include "reading/ReadingNeighbours.h"

namespace frmScreenshotReader {

// Only logs the call: nothing is fetched or spoken, and no speech status changes.
void ScreenshotReaderPlay()
{
    GlobalMod::DebugPrint(QStringLiteral("frmScreenshotReader.ScreenshotReaderPlay"));
}

void ScreenshotReaderStop()
{
    GlobalMod::DebugPrint(QStringLiteral("frmScreenshotReader.ScreenshotReaderStop"));
}

void VoiceWillSpeakWord()
{
    GlobalMod::DebugPrint(QStringLiteral("frmScreenshotReader.VoiceWillSpeakWord"));
}

// The flag goes into the log as a word, so a reading that ended by itself can be told from a
// stopped one.
void VoiceDidFinishSpeaking(bool naturalStop)
{
    GlobalMod::DebugPrint(QStringLiteral("frmScreenshotReader.VoiceDidFinishSpeaking ")
        + (naturalStop ? QStringLiteral("True") : QStringLiteral("False")));
}

}  // namespace frmScreenshotReader
