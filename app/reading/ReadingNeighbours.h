// What the reading pass needs of other windows: the screenshot reader (not built yet: each logs
// its call and does nothing more) and the progress window of a save to audio (input/frmProgress).
#pragma once

namespace frmScreenshotReader {
void ScreenshotReaderPlay();
void ScreenshotReaderStop();
void VoiceWillSpeakWord();
void VoiceDidFinishSpeaking(bool naturalStop);
}  // namespace frmScreenshotReader

namespace frmProgress {
void Close();
}  // namespace frmProgress
