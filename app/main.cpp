// The program's entry: builds the Qt application and the program's App, and runs it.
#include "core/App.h"

#include <QApplication>
#include <QDir>
#include <QIcon>

int main(int argc, char *argv[])
{
    QApplication qtApp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Lectavo"));
    QApplication::setApplicationVersion(QStringLiteral("10.0.7"));
    // The desktop matches the windows with the program's desktop entry and shows its icon,
    // which lies in the program's own tree (build or installed).
    const QString id = QStringLiteral("com.vantrasoftware.Lectavo");
    QGuiApplication::setDesktopFileName(id);
    QIcon icon;
    for (int pixels : { 16, 22, 24, 32, 48, 64, 128, 256 })
        icon.addFile(QCoreApplication::applicationDirPath()
                + QStringLiteral("/../share/icons/hicolor/%1x%1/apps/").arg(pixels) + id
                + QStringLiteral(".png"),
            QSize(pixels, pixels));
    QApplication::setWindowIcon(icon);
    App::Options options;
    options.fromProcess = true;
#ifdef LECTAVO_PROGRAM_EDITION
    // The tests' build of another edition from the same parts.
    options.edition = static_cast<LectavoType>(LECTAVO_PROGRAM_EDITION);
#endif
    options.documents
        = App::documentsFromArguments(QCoreApplication::arguments().mid(1), QDir::currentPath());
    App app(options);
    return app.Run();
}
