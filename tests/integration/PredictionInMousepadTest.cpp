// The built program's main edition with word prediction on, completing words in Mousepad
// under a real window manager (Xvfb with openbox) as a user does: a word spelt by sound, the
// suggestion it brings, F1. The word typed is replaced by the chosen one once, however long F1
// is held: while it is down its grab takes the keys the program sends, and the Backspaces lost
// there once left the first letter before the word ("bbecause").
#include "InMousepad.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>

#include <X11/Xutil.h>

namespace {

using integration::Desktop;
using integration::ProgramHome;
using integration::stop;
using integration::waitUntil;

class PredictionInMousepadTest : public integration::InMousepad
{
protected:
    void SetUp() override
    {
        plist_t root = plist_new_dict();
        plist_dict_set_item(root, "predict", plist_new_bool(1));
        startBesideMousepad({ "xdotool" }, root, QStringLiteral("answer.txt"), QByteArray());
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(desktop.activate(editorWindow));
        ASSERT_TRUE(waitUntil([&] {
            return desktop.hasKeyboard(editorWindow);
        })) << "Mousepad did not get the keyboard";
    }

    // The prediction window: a framed window of the program without a title.
    Window predictionWindow() { return desktop.untitledFramedWindowOf(program.processId()); }
    // What the screen shows of a window (the whole screen when w is the root); null while w
    // is not viewable.
    QImage grab(Window w) { return desktop.shown(w); }
    // Whether the image holds dark pixels (a caption or a word).
    static bool hasInk(const QImage &image)
    {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 128)
                    return true;
        return false;
    }
    // The whole screen, for a person to look at afterwards.
    void screenshot(const QString &name)
    {
        const QString shots = QStringLiteral(LECTAVO_BUILD_DIR "/screenshots");
        QDir().mkpath(shots);
        grab(DefaultRootWindow(desktop.x())).save(shots + QLatin1Char('/') + name);
    }
    // The document as Mousepad saves it (Control-S: no key of it reaches the text).
    QString saved()
    {
        tools.key(QStringLiteral("ctrl+s"));
        QFile file(document);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
};

TEST_F(PredictionInMousepadTest, F1GivesTheWordMeantOnceHoweverLongItIsHeld)
{
    const struct
    {
        const char *typed;
        const char *word;
        const char *f1;  // the xdotool commands of the press
    } cases[] = {
        // A person's press: the key stays down while the program answers it.
        { "becuz", "because", "keydown F1 sleep 0.3 keyup F1" },
        { "pepul", "people", "keydown F1 sleep 0.15 keyup F1" },
        { "becuz", "because", "key F1" },
    };
    QString expected;
    int n = 0;
    for (const auto &c : cases) {
        ++n;
        SCOPED_TRACE(std::string(c.typed) + ", " + c.f1);
        tools.type(QString::fromUtf8(c.typed), 120);
        // The window drawn: shown, with its rows' ink, and alike at two looks in a row.
        Window suggestions = 0;
        QImage suggested;
        ASSERT_TRUE(waitUntil(
            [&] {
                suggestions = predictionWindow();
                const QImage now = suggestions ? grab(suggestions) : QImage();
                const bool drawn = !now.isNull() && now == suggested && hasInk(now);
                suggested = now;
                return drawn;
            },
            20000))
            << "no suggestions for " << c.typed;
        screenshot(QStringLiteral("prediction-mousepad-%1-%2-suggested.png").arg(n).arg(c.typed));
        tools.run("xdotool", QString::fromUtf8(c.f1).split(u' '));
        // The window shows what follows the word once the completion has ended; until then
        // no key of the test may come between the completion's.
        EXPECT_TRUE(waitUntil(
            [&] {
                const QImage now = predictionWindow() == suggestions ? grab(suggestions) : QImage();
                return now != suggested;
            },
            20000))
            << "the suggestions stayed as they were";
        expected += QString::fromUtf8(c.word) + u' ';
        QString now;
        ASSERT_TRUE(waitUntil(
            [&] {
                now = saved();
                return now == expected;
            },
            20000))
            << "Mousepad has \"" << now.toStdString() << "\"";
        screenshot(QStringLiteral("prediction-mousepad-%1-%2-completed.png").arg(n).arg(c.typed));
        expected = now;  // the next case goes on from what is there
    }
}

}  // namespace
