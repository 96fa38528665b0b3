// The program's entry: builds the Qt application and the program's App, and runs it.
#include "core/App.h"
#include "platform/apps/office/OfficeApplications.h"
#include "platform/framework/InstalledFonts.h"
#include "platform/framework/ReadAheadIcon.h"
#include "platform/framework/StallProbe.h"

#include <QApplication>
#include <QDir>
#include <QIcon>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

int main(int argc, char *argv[])
{
    // fontconfig reads its configuration meanwhile, while the application is made: the menus'
    // font look-ups come later, during the launch timer's wait.
    fw::readFontConfigurationAhead();
    QApplication qtApp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Lectavo"));
    QApplication::setApplicationVersion(QStringLiteral("10.0.7"));
    // The desktop matches the windows with the program's desktop entry and shows its icon,
    // which lies in the program's own tree (build or installed).
    const QString id = QStringLiteral("com.vantrasoftware.Lectavo");
    QGuiApplication::setDesktopFileName(id);
    // The window system asks for the icon's bitmaps when the first window is shown, after
    // the one-second launch timer: they are read meanwhile.
    std::vector<std::pair<QString, QSize>> files;
    for (int pixels : { 16, 22, 24, 32, 48, 64, 128, 256 })
        files.emplace_back(QCoreApplication::applicationDirPath()
                + QStringLiteral("/../share/icons/hicolor/%1x%1/apps/").arg(pixels) + id
                + QStringLiteral(".png"),
            QSize(pixels, pixels));
    const QIcon icon = fw::readAheadIcon(files);
    QApplication::setWindowIcon(icon);
    App::Options options;
    options.fromProcess = true;
    options.fontsDuringLaunch = true;
#ifdef LECTAVO_PROGRAM_EDITION
    // The tests' build of another edition from the same parts.
    options.edition = static_cast<LectavoType>(LECTAVO_PROGRAM_EDITION);
#endif
    options.documents
        = App::documentsFromArguments(QCoreApplication::arguments().mid(1), QDir::currentPath());
    int code = 0;
    {
        App app(options);
        fw::startStallProbeFromEnvironment();
        code = app.Run();
    }
    // A call still under way in a busy office would go on into the exit handlers of the
    // libraries it uses and crash there: once its connection is ended it fails soon; if it
    // does not, the process ends without them (the settings are saved by now).
    if (!office::OfficeApplications::endBeforeExit(std::chrono::milliseconds(1000))) {
        std::fflush(nullptr);
        std::_Exit(code);
    }
    return code;
}
