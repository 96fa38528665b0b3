// Pictures and drawing. A Picture is a bitmap (or several, one per screen resolution) with
// transparency; its Graphics draws into it, and controls hand a Graphics over the screen to
// their paint events. Text is measured with the real font, or with a fixed metric that tests
// switch on so that layouts depending on text widths are the same on every machine.
// Coordinates and sizes are points (doubles). Main thread only.
#pragma once

#include "platform/framework/Color.h"

#include <QFont>
#include <QImage>
#include <QString>

#include <memory>
#include <vector>

class QColor;
class QPainter;
class QPixmap;

namespace fw {

class Graphics;

// Text widths and heights. In fixed mode a text is 0.6 × size wide per UTF-16 unit (bold:
// 0.65), and 1.25 × size high, whatever the font.
namespace TextMetrics {
void setFixed(bool fixed);
bool isFixed();
double width(const QString &text, const QFont &font);
double height(const QFont &font);
double ascent(const QFont &font);
}  // namespace TextMetrics

// The font the framework draws with when none is named ("System").
QFont systemFont(double size = 0);
// A font from the framework's description: name ("System" or empty for the system font),
// size in points (0: the system size), bold, italic, underline.
QFont makeFont(
    const QString &name, double size, bool bold, bool italic = false, bool underline = false);

class Picture
{
public:
    Picture() = default;  // no picture: Width and Height 0, isNull()
    // A new transparent picture of width × height points.
    Picture(int width, int height);
    explicit Picture(QImage image);
    // Several bitmaps of one picture, one per resolution (each with its device pixel ratio
    // set); the one closest to the screen's scale is drawn.
    static Picture fromRepresentations(std::vector<QImage> images);

    // A PNG (or any format Qt reads) from a file. Missing or unreadable: fw::IOError.
    static Picture Open(const QString &path);
    // A picture of the program's resources by name ("play", "statusitem"); with dark set,
    // the "_dm" form of the name where there is one. Looked up in the resource folder as
    // <name>.png and <name>@2x.png; beside a <name>.png the @2x bitmap, four times its size,
    // is read only once a screen of that scale or representations() asks for it. A missing
    // picture raises fw::Error. Main thread only, as every picture drawn on the screen.
    static Picture Named(const QString &name, bool dark = false);
    // As Named, but only the files' presence is looked up now: the bitmap is read at the
    // picture's first use (its size, its drawing, its pixels), by every copy at once. A menu's
    // pictures are made with its entries and drawn only when it opens. A bitmap that turns out
    // unreadable then makes an empty picture. A missing picture raises fw::Error. Main thread
    // only.
    static Picture namedOnFirstUse(const QString &name, bool dark = false);
    // Whether the resource picture name has a "_dm" form for the dark appearance.
    static bool hasDarkForm(const QString &name);
    // Where Named looks; by default share/lectavo/Resources/Pictures beside the program.
    static void setResourceFolder(const QString &folder);
    static QString resourceFolder();

    bool isNull() const;
    int Width() const;
    int Height() const;

    // The system draws a template picture in the colour of its place (menus, tray).
    bool isTemplate() const { return data_ && data_->isTemplate; }
    void setTemplate(bool isTemplate);

    // A Graphics that draws into the picture (its first bitmap). Keep the picture alive while
    // the Graphics is used.
    Graphics graphics();

    // One pixel of the first bitmap, in its own pixels.
    Color pixelAt(int x, int y) const;
    void setPixelAt(int x, int y, Color color);

    // A deep copy: later drawing into either one does not reach the other.
    Picture copy() const;

    QImage image() const;  // the first bitmap
    // The bitmap closest to the primary screen's scale, as pixmap() gives it; a window draws
    // it straight onto itself without a copy.
    QImage imageForScreen() const;
    QPixmap pixmap() const;
    const std::vector<QImage> &representations() const;

private:
    struct Data
    {
        std::vector<QImage> images;
        bool isTemplate = false;
        QString unreadDouble;  // the @2x file of a named picture, not read yet
        QString unreadSingle;  // the 1x file of a picture named for its first use, not read yet
    };
    // Reads the @2x bitmap that Named left unread.
    static void readDouble(Data &data);
    // Reads the bitmap that namedOnFirstUse left unread (the @2x one when there is no other).
    static void readSingle(Data &data);
    void detach();
    std::shared_ptr<Data> data_;
};

// A template picture drawn in one colour: its shape (alpha) kept, its colours replaced, its
// device pixel ratio kept.
QPixmap tinted(const QPixmap &source, const QColor &colour);

// Drawing onto a picture or, inside a paint event, onto a control. Copies share the painter.
class Graphics
{
public:
    Graphics(QPainter &painter, double width, double height);
    ~Graphics();
    Graphics(const Graphics &);
    Graphics &operator=(const Graphics &) = delete;

    double Width() const { return width_; }
    double Height() const { return height_; }

    QString FontName() const { return fontName_; }
    void setFontName(const QString &name);
    double FontSize() const { return fontSize_; }
    void setFontSize(double size);
    bool Bold() const { return bold_; }
    void setBold(bool bold);
    bool Italic() const { return italic_; }
    void setItalic(bool italic);
    Color DrawingColor() const { return color_; }
    void setDrawingColor(Color color);
    double PenSize() const { return penSize_; }
    void setPenSize(double size);

    // Width of one unwrapped line of text in the current font; 0 for "".
    double TextWidth(const QString &text) const;
    double TextHeight() const;
    double TextAscent() const;

    void FillRectangle(double x, double y, double width, double height);
    void DrawRectangle(double x, double y, double width, double height);
    void FillRoundRectangle(double x, double y, double width, double height, double cornerSize);
    void DrawRoundRectangle(double x, double y, double width, double height, double cornerSize);
    void FillOval(double x, double y, double width, double height);
    void DrawLine(double x1, double y1, double x2, double y2);
    // Clears to transparent.
    void ClearRectangle(double x, double y, double width, double height);
    // Draws text with its baseline at y.
    void DrawText(const QString &text, double x, double y);
    // At natural size, or scaled from the source rectangle (picture pixels) to the target.
    void DrawPicture(const Picture &picture, double x, double y);
    void DrawPicture(const Picture &picture, double x, double y, double width, double height,
        double sourceX, double sourceY, double sourceWidth, double sourceHeight);

    QFont font() const;
    QPainter &painter() { return *painter_; }

private:
    void applyPen();
    QPainter *painter_;
    double width_;
    double height_;
    QString fontName_ = QStringLiteral("System");
    double fontSize_ = 0;
    bool bold_ = false;
    bool italic_ = false;
    Color color_ = Color::Black();
    double penSize_ = 1;
    std::shared_ptr<QPainter> owned_;  // when drawing into a picture
    friend class Picture;
};

}  // namespace fw
