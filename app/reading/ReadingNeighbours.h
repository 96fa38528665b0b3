// What the reading pass needs of another window: the progress window of a save to audio
// (input/frmProgress).
#pragma once

namespace frmProgress {
void Close();
}  // namespace frmProgress
