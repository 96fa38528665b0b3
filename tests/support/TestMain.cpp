// The main of every test executable: a process kept out of the user's own folders, display,
// buses and office, one offscreen QApplication for the whole run, Qt's test paths, and no sound
// or network beyond loopback.
#include "support/Isolation.h"

#include <QApplication>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <iostream>

namespace {
void setDefault(const char *name, const char *value)
{
    if (qEnvironmentVariableIsEmpty(name))
        qputenv(name, value);
}
}  // namespace

int main(int argc, char **argv)
{
    testsupport::isolateProcess();
    setDefault("QT_QPA_PLATFORM", "offscreen");
    setDefault("LECTAVO_AUDIO", "null");
    setDefault("LECTAVO_OFFLINE", "1");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    const int result = RUN_ALL_TESTS();
    // What a case outside the fixture reached of the user's fails the run.
    const std::vector<std::string> found = testsupport::isolationFindings();
    for (const std::string &finding : found)
        std::cerr << "reached outside the test's own world: " << finding << std::endl;
    testsupport::endIsolation();
    return found.empty() ? result : 1;
}
