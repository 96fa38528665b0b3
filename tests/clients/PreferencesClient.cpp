// Another program of the user's writing one preference: "preferences_client <domain> <key>
// <value>" sets the text value in the domain (an identifier in the Preferences folder, or a
// file named by its path) and writes it at once. The exit code is 0 when it was written, 1
// when it was not; failure lines go to standard error.
#include "platform/framework/Guard.h"
#include "platform/macos/NSUserDefaultsMBS.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 4)
        return 2;
    fw::setFailureReporter([](const QString &line) {
        std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
    });
    const auto prefs = macos::NSUserDefaultsMBS::forDomain(QString::fromLocal8Bit(argv[1]));
    prefs->setStringValue(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    return prefs->synchronize() ? 0 : 1;
}
