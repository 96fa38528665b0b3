// The general clipboard: plain text, and raw data by type (HTML is "text/html" as UTF-8).
// Setting the text replaces everything on the clipboard; raw data set before Close() joins
// the same clipboard contents. Main thread only.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace fw {

class Clipboard
{
public:
    Clipboard();
    ~Clipboard();
    Clipboard(const Clipboard &) = delete;
    Clipboard &operator=(const Clipboard &) = delete;

    // The plain text on the clipboard, "" when there is none.
    QString Text() const;
    void setText(const QString &text);
    bool TextAvailable() const;

    // Raw data of a type ("text/html", "public.html" is taken as "text/html").
    QByteArray RawData(const QString &type) const;
    void setRawData(const QString &type, const QByteArray &data);
    bool RawDataAvailable(const QString &type) const;
    // The types of data now on the clipboard, as RawData reads them.
    QStringList Formats() const;

    // Publishes what was set by setRawData since the last change.
    void Close();

    // How often the contents this program last put on the clipboard have been read, by any
    // program (this one too), since they were put there; 0 once another program has taken the
    // clipboard. A program that pastes reads them: a paste is known to have arrived.
    static std::uint64_t ReadsOfOwnContents();

private:
    class Pending;
    Pending *pending_ = nullptr;
};

}  // namespace fw
