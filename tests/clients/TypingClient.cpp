// Another application to type into: a window "Typing client" with one text field that holds the
// keyboard focus. Each change of the field's text is printed on a line of its own
// ("text the "), so a test can follow what reached the application, and each press of a
// function key or a Control combination it receives too ("key F1", "key Ctrl+F7"), as an
// application with its own use for them would act on them. A line "select WORDS" on its input
// puts WORDS in the field, selected, as a user's mouse selection would: the client then owns
// the PRIMARY selection, and says "selected WORDS". It shows for at most two minutes.
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QSocketNotifier>
#include <QTextStream>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <unistd.h>

namespace {
// Reports the function keys and Control combinations that reach any window of the client:
// once a press, as the window gets it (the widgets it then passes through see it again).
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
            const bool function = key->key() >= Qt::Key_F1 && key->key() <= Qt::Key_F35;
            const bool control
                = (key->modifiers() & Qt::ControlModifier) != 0 && key->key() != Qt::Key_Control;
            if ((function || control) && !key->isAutoRepeat()) {
                out_ << "key "
                     << QKeySequence(key->keyCombination()).toString(QKeySequence::PortableText)
                     << '\n';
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
    QByteArray pending;
    QSocketNotifier commands(0, QSocketNotifier::Read);
    QObject::connect(&commands, &QSocketNotifier::activated, field, [&] {
        char bytes[512];
        const ssize_t got = ::read(0, bytes, sizeof bytes);
        if (got <= 0) {
            commands.setEnabled(false);  // the test closed its end
            return;
        }
        pending.append(bytes, got);
        for (qsizetype end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
            const QString line = QString::fromUtf8(pending.left(end));
            pending.remove(0, end + 1);
            if (!line.startsWith(QStringLiteral("select ")))
                continue;
            const QString words = line.mid(7);
            field->setText(words);
            field->selectAll();
            QGuiApplication::clipboard()->setText(words, QClipboard::Selection);
            out << "selected " << words << '\n';
            out.flush();
        }
    });
    window.setGeometry(400, 300, 400, 80);
    window.show();
    window.activateWindow();
    field->setFocus();
    QTimer::singleShot(120000, &app, &QApplication::quit);
    return app.exec();
}
