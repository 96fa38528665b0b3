// The program's entry: builds the Qt application and the program's App, and runs it.
#include "core/App.h"

#include <QApplication>
#include <QDir>

int main(int argc, char *argv[])
{
    QApplication qtApp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Lectavo"));
    QApplication::setApplicationVersion(QStringLiteral("10.0.7"));
    App::Options options;
    options.fromProcess = true;
    options.documents
        = App::documentsFromArguments(QCoreApplication::arguments().mid(1), QDir::currentPath());
    App app(options);
    return app.Run();
}
