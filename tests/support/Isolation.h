// Keeps a test process out of the user's own programs and files. Before anything else runs, the
// process gets folders of its own (HOME, the XDG folders, XDG_RUNTIME_DIR), no display, no
// session or accessibility bus and an office pipe of its own (LECTAVO_OFFICE_PIPE); programs it
// starts inherit them. Checks registered here say what a case reached of the user's: the
// fixture's tear-down fails the case with each finding, and the process fails at its end if a
// case without the fixture reached anything.
#pragma once

#include <QProcessEnvironment>
#include <QString>

#include <functional>
#include <string>
#include <vector>

namespace testsupport {

// Points the process at private folders, buses and pipes; the user's own values are kept only
// to recognise them. Call once, first thing in main.
void isolateProcess();

// The folder that stands for the process's home outside any case's own.
std::string processRoot();
// The office pipe of this process's own (never the user's).
QString processOfficePipe();
// Removes the process's folders and the sockets its offices left; last thing in main. A process
// that ends otherwise (a time-out's kill) has them removed by a watcher of its own, which also
// ends the programs it started and left running.
void endIsolation();

// Notes the sockets an office (process pid) listens on in the shared temporary folders (its
// own single-instance pipe among them), which it leaves there when it is ended; they go with
// this process. Call once the office is up.
void noteOfficeSockets(qint64 pid);

// Removes a folder with all it holds, also folders in it that were made unwritable.
void removeTree(const std::string &path);

// A check run after every case: each text it returns is a thing of the user's that was reached
// since the last run of the checks. Register from a static initialiser or a test's set-up.
void addIsolationCheck(std::function<std::vector<std::string>()> check);

// Runs every check; what they found (empty when the case stayed in its own world).
std::vector<std::string> isolationFindings();

// The environment for running cases of this test program in a process of its own: this one's,
// without the shard, report file and other test settings of this run (GTEST_*), so the child
// runs just the cases its filter names.
QProcessEnvironment childCasesEnvironment();

// Runs the cases of this test program that filter names (DISABLED_ ones too) in a process of
// its own with env, made from childCasesEnvironment(); what went wrong, with the child's output,
// or "" when exactly expectedPasses cases ran and passed.
std::string childCasesFailure(
    const QString &filter, const QProcessEnvironment &env, int expectedPasses = 1);

}  // namespace testsupport
