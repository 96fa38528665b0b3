// Reading a selection's text from its owner on X11 without holding up the caller's thread: the
// transfer runs over a connection of its own on a thread of its own, and a large text comes in
// the chunks its owner sends (INCR), each read as it comes. The caller waits in short steps and
// lets its own events run between them.
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace macos {

struct SelectionTransfer
{
    QString text;  // empty when nothing is selected, the transfer failed or the text is too long
    QString error;  // why the transfer failed, for the log; empty when it did not
    bool tooLong = false;  // longer than the caller's bound: not read whole, and no text
};

// The text of the selection named selection ("PRIMARY", "CLIPBOARD") of the X server named
// display, as its owner gives it (UTF8_STRING, else text/plain;charset=utf-8, else STRING as
// Latin-1). Between steps of at most 10 ms the calling thread runs between (the main thread's
// event loop). Fails with error set when the server cannot be reached, when the owner goes
// away before the text is whole, or when it sends nothing for silentMs. With mostBytes at 0 or
// more, a text whose owner gives more bytes than that is not read further: tooLong, no text.
SelectionTransfer x11TransferSelection(const QByteArray &display, const QByteArray &selection,
    const std::function<void()> &between, int silentMs = 5000, qsizetype mostBytes = -1);

}  // namespace macos
