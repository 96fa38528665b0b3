// The prediction window scales with its size: a taller window gets taller rows, larger type,
// larger pictures and a larger more-marker. The rows share the content height with a strip of
// three quarters of a row at the bottom, where the marker sits, so the row height is that
// height divided by 5.75, rounded up; rounding up leaves no gap between the last row and the
// marker. The first row starts at the content's top: the window manager's title bar stands
// above the content, not over it, so no strip is kept free for it. All quantities are whole
// pixels and whole points, computed exactly in integers (5.75 = 23 / 4, 0.6 = 3 / 5,
// 0.75 = 3 / 4, 1.5 = 3 / 2).
#include "platform/framework/Graphics.h"
#include "platform/framework/Guard.h"
#include "prediction/frmPrediction.h"

#include <QImage>
#include <QWidget>

#include <array>

namespace {

// a / b rounded up, for b > 0 (a may be negative).
std::int64_t ceilDiv(std::int64_t a, std::int64_t b)
{
    const std::int64_t q = a / b;
    return (a % b != 0 && a > 0) ? q + 1 : q;
}

}  // namespace

bool frmPrediction::RowShowsPicture(int index) const
{
    return cnvSuggestionPicture(index).Visible()
        && !cnvSuggestionPictureFullSize(index).Backdrop().isNull();
}

void frmPrediction::ResizeForm()
{
    fw::guard("frmPrediction.ResizeForm", [&] {
        const std::int64_t H = Height();
        const std::int64_t W = Width();
        for (int i = 0; i < kRows; ++i) {
            fw::DesktopRectangle &row = rctPrediction(i);
            fw::DesktopLabel &key = lblF(i);
            fw::DesktopLabel &word = lblFSuggestion(i);
            fw::DesktopCanvas &picture = cnvSuggestionPicture(i);

            row.setHeight(ceilDiv(4 * H, 23));
            const std::int64_t h = row.Height();
            key.setHeight(h);
            word.setHeight(h);
            picture.setHeight(h);
            picture.setLeft(W - h);
            row.setTop(i * h);
            key.setTop(row.Top());
            word.setTop(row.Top());
            picture.setTop(row.Top());
            key.setFontSize(double(ceilDiv(3 * h, 5)));
            word.setFontSize(key.FontSize());
            key.setWidth(3 * key.Height() / 2);
            word.setLeft(key.Width());
            picture.setWidth(picture.Height());
            word.setWidth(row.Width() - key.Width() - (RowShowsPicture(i) ? picture.Width() : 0));
        }
        fw::DesktopLabel &more = lblMore();
        more.setWidth(3 * rctPrediction(0).Height() / 4);
        more.setHeight(more.Width());
        more.setFontSize(double(ceilDiv(3 * more.Height(), 5)));
        more.setTop(H - more.Height());
        more.setLeft(W - more.Width() - more.Width() / 10);
    });
}

bool frmPrediction::PaintAhead()
{
    bool painted = false;
    fw::guard("frmPrediction.PaintAhead", [&] {
        if (loading || !hiddenFromUser || Visible())
            return;
        QWidget *window = widget();
        if (!window || window->size().isEmpty())
            return;
        // The letters of the words the rows show, a row's width of them to a row: glyphs
        // clipped away would not be drawn.
        static const std::array<QString, kRows> letters { QStringLiteral("abcdefghijklm"),
            QStringLiteral("nopqrstuvwxyz"), QStringLiteral("ABCDEFGHIJKLM"),
            QStringLiteral("NOPQRSTUVWXYZ"), QStringLiteral("åäöéü'-ÅÄÖÉÜ") };
        std::array<QString, kRows> kept;
        for (int i = 0; i < kRows; ++i) {
            kept[std::size_t(i)] = lblFSuggestion(i).Text();
            lblFSuggestion(i).setText(letters[std::size_t(i)]);
        }
        const qreal ratio = window->devicePixelRatioF();
        QImage picture(window->size() * ratio, QImage::Format_ARGB32_Premultiplied);
        picture.setDevicePixelRatio(ratio);
        picture.fill(Qt::transparent);
        window->render(&picture);
        for (int i = 0; i < kRows; ++i)
            lblFSuggestion(i).setText(kept[std::size_t(i)]);
        painted = true;
    });
    return painted;
}

void frmPrediction::Event_Resizing()
{
    fw::guard("frmPrediction.Resizing", [&] {
        ResizeForm();
    });
}

void frmPrediction::cnvSuggestionPicture_Paint(fw::DesktopCanvas &canvas, fw::Graphics &g)
{
    fw::guard("frmPrediction.cnvSuggestionPicture.Paint", [&] {
        // The canvas is transparent: each paint starts from the row's fill beneath it, so
        // clearing it first would cut a hole through the fill.
        const fw::DesktopCanvas &holder = cnvSuggestionPictureFullSize(canvas.Index());
        const fw::Picture stored = holder.Backdrop();
        if (stored.isNull())
            return;
        g.DrawPicture(stored, 0, 0, double(canvas.Width()), double(canvas.Height()), 0, 0,
            double(holder.Width()), double(holder.Height()));
    });
}
