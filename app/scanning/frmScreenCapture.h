// The screen capture window: a see-through veil over all the displays in which the user drags
// the rectangle to scan. On release it hides, captures the rectangle into the scan picture at
// 150 dots per inch, records the rectangle and the display's scale for the screenshot reader,
// fills in the bridge's screen request and starts the OCR application. Escape, or a click
// without dragging, closes it without a capture. One shared instance. Main thread only.
#pragma once

#include "platform/framework/Controls.h"
#include "platform/framework/DesktopWindow.h"
#include "platform/framework/Graphics.h"

#include <QRect>
#include <QRectF>

#include <cstdint>
#include <vector>

class frmScreenCapture : public fw::DesktopWindow
{
public:
    frmScreenCapture();
    ~frmScreenCapture() override;

    static frmScreenCapture &shared();
    static frmScreenCapture *existing();

    // The press point and the latest drag (at release: the release) point, in window points.
    double px = 0;
    double py = 0;
    double rx = 0;
    double ry = 0;
    std::int64_t TransInt = 0;
    // Minus the global place of the window's top left: global = window − offset.
    double Xoffset = 0;
    double Yoffset = 0;

    void ClearWindow();
    // The 24 × 24 crosshair: a black cross with a white rim, its centre at (12, 12).
    fw::Picture GetCrosshairPicture();

    // The mouse, in window points (the veil covers the whole window).
    void MouseEnter();
    bool MouseDown(int x, int y);
    void MouseDrag(int x, int y);
    void MouseMove(int x, int y);
    void MouseUp(int x, int y);

    // The rectangle the veil shows as chosen, in window points, put in order.
    QRectF selectionRect() const;

protected:
    void Opening() override;
    void Closing() override;
    bool KeyDown(const QString &key) override;

private:
    void paintVeil(fw::Graphics &g);

    fw::DesktopCanvas &veil_;
    bool cleared_ = false;
    // The displays as they showed when the window opened, each with its place in global
    // points: the veil lies over them. Without a compositing window manager a see-through
    // window shows black, and the user would drag over nothing to be seen.
    struct Backdrop
    {
        QRect place;
        fw::Picture picture;
    };
    std::vector<Backdrop> backdrop_;
};
