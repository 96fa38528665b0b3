// Another application to type into: a window "Typing client" with one text field that holds the
// keyboard focus. Each change of the field's text is printed on a line of its own
// ("text the "), so a test can follow what reached the application, and each press of F1 to F5
// it receives too ("key F1"), as an application with its own use for them would act on it. It
// shows for at most two minutes.
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTextStream>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

namespace {
// Reports the function keys that reach any window of the client: once a press, as the window
// gets it (the widgets it then passes through see it again).
class FunctionKeys : public QObject
{
public:
    explicit FunctionKeys(QTextStream &out)
        : out_(out)
    { }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress && watched->isWindowType()) {
            const auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() >= Qt::Key_F1 && key->key() <= Qt::Key_F5 && !key->isAutoRepeat()) {
                out_ << "key F" << (key->key() - Qt::Key_F1 + 1) << '\n';
                out_.flush();
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QTextStream &out_;
};
}  // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Typing client"));
    auto *layout = new QVBoxLayout(&window);
    auto *field = new QLineEdit;
    layout->addWidget(field);
    QTextStream out(stdout);
    FunctionKeys functionKeys(out);
    app.installEventFilter(&functionKeys);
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
