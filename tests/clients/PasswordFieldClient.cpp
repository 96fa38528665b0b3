// A window for the accessibility tests: a push button "Save document" above a password field
// that holds the keyboard focus. Once shown it prints the centres of both in screen points
// ("button 150 64", "password 150 134"). It shows for at most a minute.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTextStream>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Password client"));
    auto *layout = new QVBoxLayout(&window);
    auto *button = new QPushButton(QStringLiteral("Save document"));
    auto *password = new QLineEdit;
    password->setEchoMode(QLineEdit::Password);
    password->setText(QStringLiteral("not to be read"));
    layout->addWidget(button);
    layout->addWidget(password);
    window.setGeometry(0, 0, 300, 200);
    window.show();
    window.activateWindow();
    password->setFocus();
    QTimer::singleShot(500, &window, [&] {
        QTextStream out(stdout);
        for (const auto &[name, widget] : { std::pair<const char *, QWidget *> { "button", button },
                 std::pair<const char *, QWidget *> { "password", password } }) {
            const QPoint centre = widget->mapToGlobal(widget->rect().center());
            out << name << ' ' << centre.x() << ' ' << centre.y() << '\n';
        }
        out.flush();
    });
    QTimer::singleShot(60000, &app, &QApplication::quit);
    return app.exec();
}
