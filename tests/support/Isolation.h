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
// Removes the process's folders; last thing in main.
void endIsolation();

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
