// The clipboard over Qt's: raw data collects in one set of formats until Close() publishes it,
// so HTML and its text form land as one change.
#include "platform/framework/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace fw {

namespace {
QString mimeFor(const QString &type)
{
    if (type.compare(QLatin1String("public.html"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("text/html");
    if (type.compare(QLatin1String("public.utf8-plain-text"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("text/plain");
    return type;
}

QClipboard *board()
{
    return qGuiApp ? QGuiApplication::clipboard() : nullptr;
}

// The contents this program published last, and how often they were read. The clipboard owns
// the object and deletes it when another program takes the clipboard or new contents come.
class OwnContents;
OwnContents *current = nullptr;
std::uint64_t reads = 0;

class OwnContents : public QMimeData
{
public:
    OwnContents()
    {
        current = this;
        reads = 0;
    }
    ~OwnContents() override
    {
        if (current == this) {
            current = nullptr;
            reads = 0;
        }
    }

protected:
    QVariant retrieveData(const QString &mimeType, QMetaType type) const override
    {
        if (current == this)
            ++reads;
        return QMimeData::retrieveData(mimeType, type);
    }
};
}  // namespace

// Data set by setRawData, published as one change at Close().
class Clipboard::Pending
{
public:
    QMimeData data;
};

Clipboard::Clipboard() = default;

Clipboard::~Clipboard()
{
    Close();
}

QString Clipboard::Text() const
{
    QClipboard *b = board();
    return b ? b->text() : QString();
}

void Clipboard::setText(const QString &text)
{
    delete pending_;
    pending_ = nullptr;
    if (QClipboard *b = board()) {
        auto *published = new OwnContents;
        published->setText(text);
        b->setMimeData(published);  // the clipboard takes ownership
    }
}

std::uint64_t Clipboard::ReadsOfOwnContents()
{
    return reads;
}

bool Clipboard::TextAvailable() const
{
    QClipboard *b = board();
    const QMimeData *d = b ? b->mimeData() : nullptr;
    return d && d->hasText();
}

QByteArray Clipboard::RawData(const QString &type) const
{
    if (pending_ && pending_->data.hasFormat(mimeFor(type)))
        return pending_->data.data(mimeFor(type));
    QClipboard *b = board();
    const QMimeData *d = b ? b->mimeData() : nullptr;
    return d ? d->data(mimeFor(type)) : QByteArray();
}

void Clipboard::setRawData(const QString &type, const QByteArray &data)
{
    if (!pending_)
        pending_ = new Pending;
    pending_->data.setData(mimeFor(type), data);
}

bool Clipboard::RawDataAvailable(const QString &type) const
{
    if (pending_ && pending_->data.hasFormat(mimeFor(type)))
        return true;
    QClipboard *b = board();
    const QMimeData *d = b ? b->mimeData() : nullptr;
    return d && d->hasFormat(mimeFor(type));
}

QStringList Clipboard::Formats() const
{
    QClipboard *b = board();
    const QMimeData *d = b ? b->mimeData() : nullptr;
    return d ? d->formats() : QStringList();
}

void Clipboard::Close()
{
    if (!pending_)
        return;
    QClipboard *b = board();
    if (b) {
        auto *published = new OwnContents;
        for (const QString &format : pending_->data.formats())
            published->setData(format, pending_->data.data(format));
        b->setMimeData(published);  // the clipboard takes ownership
    }
    delete pending_;
    pending_ = nullptr;
}

}  // namespace fw
