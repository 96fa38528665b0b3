// Another application to type into: a window "Typing client" with one text field that holds the
// keyboard focus. Each change of the field's text is printed on a line of its own
// ("text the "), so a test can follow what reached the application. It shows for at most two
// minutes.
#include <QApplication>
#include <QLineEdit>
#include <QTextStream>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Typing client"));
    auto *layout = new QVBoxLayout(&window);
    auto *field = new QLineEdit;
    layout->addWidget(field);
    QTextStream out(stdout);
    QObject::connect(field, &QLineEdit::textChanged, field, [&out](const QString &text) {
        out << "text " << text << '\n';
        out.flush();
    });
    window.setGeometry(400, 300, 400, 80);
    window.show();
    window.activateWindow();
    field->setFocus();
    QTimer::singleShot(120000, &app, &QApplication::quit);
    return app.exec();
}
