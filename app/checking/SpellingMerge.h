// A hook into the import of an earlier version's spelling and homophone lists, for tests that
// stop an import part-way (a process killed in the middle of it). Main thread only.
#pragma once

#include <functional>

namespace fw {
class SQLiteDatabase;
}  // namespace fw

namespace spellingmerge {

// Called after each entry an import has inserted (or found there already), with the import's own
// connection (inside its transaction) and the number of rows added so far.
using RowHook = std::function<void(fw::SQLiteDatabase &db, int rows)>;
// nullptr removes it.
void setRowHook(RowHook hook);

}  // namespace spellingmerge
