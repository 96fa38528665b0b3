// An icon whose bitmaps are read from their files on a thread of their own as soon as it is
// made, so that the program's start does not wait for them: the window system asks for them
// only when the first window is shown, and by then they are read. Its sizes are known at once;
// a drawing asked for sooner waits for the reading. Made and drawn on the main thread.
#pragma once

#include <QIcon>
#include <QSize>
#include <QString>

#include <utility>
#include <vector>

namespace fw {

// The icon of the files, each given with the size of its bitmap; a missing file is left out,
// and so is the bitmap of one that cannot be read.
QIcon readAheadIcon(const std::vector<std::pair<QString, QSize>> &files);

}  // namespace fw
