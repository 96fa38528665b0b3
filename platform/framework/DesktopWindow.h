// A top-level window of the program. It owns its Qt widget; program code uses this class and
// never the widget. Open() raises the Opening event once (virtual calls need a finished
// object, so whoever creates a window calls it); Close() raises Closing, which cannot be
// cancelled, hides the window and takes it off the list of open windows. Main thread only.
#pragma once

#include <QString>

#include <memory>
#include <vector>

class QWidget;

namespace fw {

class DesktopWindow
{
public:
    enum class Kinds {
        Document,  // title bar with a close button, resizable
        Floating,  // stays above the windows of other applications
        FloatingNoFocus,  // floating, and never takes the keyboard focus
        ModalDialog,
        FramelessBox,  // no frame, ignores the mouse
    };

    explicit DesktopWindow(Kinds kind = Kinds::Document);
    virtual ~DesktopWindow();
    DesktopWindow(const DesktopWindow &) = delete;
    DesktopWindow &operator=(const DesktopWindow &) = delete;

    // Registers the window as open and raises Opening. Does nothing the second time.
    void Open();
    bool isOpen() const { return opened_ && !closed_; }
    bool isClosed() const { return closed_; }

    QString Title() const;
    void setTitle(const QString &title);

    // Bounds in screen points, the frame excluded.
    double Left() const;
    double Top() const;
    double Width() const;
    double Height() const;
    void setLeft(double left);
    void setTop(double top);
    void setWidth(double width);
    void setHeight(double height);
    void setBounds(double left, double top, double width, double height);

    bool Visible() const;
    void setVisible(bool visible);
    void Show();
    void Hide();
    void Close();

    Kinds kind() const { return kind_; }
    QWidget *widget() const;

    // Every open window, in the order they opened.
    static std::vector<DesktopWindow *> openWindows();

protected:
    virtual void Opening() { }
    virtual void Closing() { }
    virtual void Moved() { }

private:
    class Widget;
    friend class Widget;

    Kinds kind_;
    std::unique_ptr<Widget> widget_;
    bool opened_ = false;
    bool closed_ = false;
};

}  // namespace fw
