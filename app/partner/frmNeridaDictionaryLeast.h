// The partner dictionary window, as far as the Dictionary command needs it until it is built:
// it opens, records each word it is asked to look up, and closes. Main thread only.
#pragma once

#include <QStringList>

namespace frmNeridaDictionary {

// The words looked up, in order, and how many times the window opened.
inline QStringList lookups;
inline int openings = 0;

// Shows the window: it sets frmMain's frmNeridaDictionaryShown and looks up the main window's
// lookupWord once, as it does when it has loaded.
void Show();
// Looks a word up in the open window.
void LookupDefinition(const QString &word);
// Closes the window; frmNeridaDictionaryShown is cleared.
void Close();

}  // namespace frmNeridaDictionary
