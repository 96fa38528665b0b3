// A window for the accessibility tests: a push button "Save document" above a password field
// that holds the keyboard focus. Once shown it prints the centres of both in screen points
// ("button 150 64", "password 150 134"). With the argument "--text" a plain text field below
// them holds the focus instead, with "Hello world" and the caret after "Hello", and the caret's
// left edge and line are printed too ("caret 52 160 178": x, top, bottom). The line "hang" on
// standard input holds the window's thread, so that it answers no accessibility call, until the
// next line comes ("hanging" is printed first, "going" after). It shows for at most a minute.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSocketNotifier>
#include <QTextStream>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <cerrno>
#include <unistd.h>

namespace {

void say(const char *line)
{
    QTextStream out(stdout);
    out << line << '\n';
    out.flush();
}

}  // namespace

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
    auto *text = new QLineEdit;
    text->setText(QStringLiteral("Hello world"));
    const bool textFocused = app.arguments().contains(QStringLiteral("--text"));
    layout->addWidget(button);
    layout->addWidget(password);
    layout->addWidget(text);
    window.setGeometry(0, 0, 300, 200);
    window.show();
    window.activateWindow();
    if (textFocused) {
        text->setFocus();
        text->setCursorPosition(5);
    } else {
        password->setFocus();
    }
    QTimer::singleShot(500, &window, [&] {
        QTextStream out(stdout);
        if (textFocused) {
            // The line edit's cursor rectangle is a few pixels wider than the caret, which
            // stands at its middle.
            const QRect r = text->inputMethodQuery(Qt::ImCursorRectangle).toRect();
            const QPoint top = text->mapToGlobal(QPoint(r.center().x(), r.top()));
            const QPoint bottom = text->mapToGlobal(QPoint(r.center().x(), r.bottom()));
            out << "caret " << top.x() << ' ' << top.y() << ' ' << bottom.y() << '\n';
        }
        for (const auto &[name, widget] : { std::pair<const char *, QWidget *> { "button", button },
                 std::pair<const char *, QWidget *> { "password", password } }) {
            const QPoint centre = widget->mapToGlobal(widget->rect().center());
            out << name << ' ' << centre.x() << ' ' << centre.y() << '\n';
        }
        out.flush();
    });
    QSocketNotifier commands(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&commands, &QSocketNotifier::activated, [&] {
        char line[64];
        const ssize_t got = ::read(STDIN_FILENO, line, sizeof line);
        if (got <= 0) {
            commands.setEnabled(false);
            return;
        }
        if (QByteArray(line, int(got)).startsWith("hang")) {
            say("hanging");
            while (::read(STDIN_FILENO, line, sizeof line) < 0 && errno == EINTR) { }
            say("going");
        }
    });
    QTimer::singleShot(60000, &app, &QApplication::quit);
    return app.exec();
}
