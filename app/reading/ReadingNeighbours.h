// What the reading pass needs of windows that are not built yet: the screenshot reader and the
// progress window of a save to audio. Each logs its call and does nothing more.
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
