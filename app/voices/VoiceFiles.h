// Removing and placing voice files without a shell: every path is checked to lie inside the
// voice root, links are removed and never followed, and a folder is emptied through handles
// opened on the folder itself, so a link swapped in meanwhile cannot lead outside it.
#pragma once

#include <QString>
#include <QStringList>

namespace voices {

// Whether path (absolute) lies strictly inside root once both are resolved up to, but not
// including, path's own last name: a link as the last name counts as the link itself.
bool liesInside(const QString &root, const QString &path);

// Removes path: a file or a link is unlinked, a folder removed with all its contents (links
// inside are unlinked, their targets left alone). A folder is first moved aside in its own
// parent, so one whose parent the user may not change is left whole. A missing item counts
// as removed. Refuses (false, why set) anything not inside root. On failure error (when
// given) holds the errno of the step that failed (EACCES, EPERM or EROFS: the user may not
// change the folder), 0 for a refusal.
bool removeInside(
    const QString &root, const QString &path, QString *why = nullptr, int *error = nullptr);

// A private new folder in parent ("<prefix>XXXXXX", mode 0700); empty on failure.
QString makeTemporaryFolder(const QString &parent, const QString &prefix);

}  // namespace voices
