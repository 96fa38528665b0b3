// Keeps the program's own key monitor deaf to keystrokes the program itself sends (a paste, a
// copy, the keys a Pages handler presses), and hearing again whatever happens in between.
#pragma once

class DeafKeyMonitor
{
public:
    // listening: the main window's listenForKeyPresses.
    explicit DeafKeyMonitor(bool &listening)
        : listening_(listening)
    {
        listening_ = false;
    }
    ~DeafKeyMonitor() { listening_ = true; }
    DeafKeyMonitor(const DeafKeyMonitor &) = delete;
    DeafKeyMonitor &operator=(const DeafKeyMonitor &) = delete;

private:
    bool &listening_;
};
