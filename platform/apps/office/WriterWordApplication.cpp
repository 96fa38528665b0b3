// The Writer-backed Word application: reading a Writer document into the Word model (one
// paragraph and text-portion enumeration), and writing back the model's changes as runs of
// equal formats. Positions are the model's: a Writer paragraph break is the model's "\r" (one
// character in both), a line break inside a paragraph is Word's "\v", and the model's final
// paragraph mark stands for the end of the document.
#include "platform/apps/office/WriterWordApplication.h"

#include "platform/apps/office/OfficeConnection.h"
#include "platform/apps/office/OfficeSession.h"
#include "platform/framework/Error.h"
#include "platform/framework/SystemLog.h"
#include "platform/macos/X11Connection.h"

#include <QFileInfo>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <com/sun/star/awt/SystemDependentXWindow.hpp>
#include <com/sun/star/awt/XSystemDependentWindowPeer.hpp>
#include <com/sun/star/beans/XMultiPropertySet.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/document/XUndoManagerSupplier.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/frame/XFrames.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/lang/DisposedException.hpp>
#include <com/sun/star/lang/SystemDependent.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>
#include <com/sun/star/style/LineSpacing.hpp>
#include <com/sun/star/style/LineSpacingMode.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/text/XTextDocument.hpp>
#include <com/sun/star/text/XTextViewCursorSupplier.hpp>
#include <com/sun/star/util/XModifiable.hpp>
#include <com/sun/star/view/XSelectionSupplier.hpp>
#include <optional>
#include <rtl/process.h>

namespace office {

namespace {

using css::uno::Any;
using css::uno::Reference;
using css::uno::Sequence;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;
using docapps::CharFormat;
using docapps::ParagraphFormat;
using docapps::Rgb;

constexpr sal_Int32 automatic = -1;  // Writer's "automatic" colour and "no highlight"
constexpr double pointsPerMm100 = 72.0 / 2540.0;

// Word's highlight colour names and the colours Writer shows them in.
const std::pair<const char *, sal_Int32> highlightColours[] = {
    { "black", 0x000000 },
    { "blue", 0x0000FF },
    { "bright green", 0x00FF00 },
    { "dark blue", 0x000080 },
    { "dark red", 0x800000 },
    { "dark yellow", 0x808000 },
    { "gray25", 0xC0C0C0 },
    { "gray50", 0x808080 },
    { "green", 0x008000 },
    { "pink", 0xFF00FF },
    { "red", 0xFF0000 },
    { "teal", 0x008080 },
    { "turquoise", 0x00FFFF },
    { "violet", 0x800080 },
    { "yellow", 0xFFFF00 },
    { "white", 0xFFFFFF },
};

QString highlightName(sal_Int32 raw)
{
    if (raw == automatic)
        return QStringLiteral("no highlight");
    for (const auto &[name, colour] : highlightColours)
        if (colour == raw)
            return QLatin1String(name);
    // A shade Word has no name for: kept so that it can be written back as it was.
    return QStringLiteral("#%1").arg(raw, 6, 16, QLatin1Char('0'));
}

sal_Int32 highlightRaw(const QString &name)
{
    for (const auto &[n, colour] : highlightColours)
        if (name == QLatin1String(n))
            return colour;
    if (name.startsWith(QLatin1Char('#')))
        return sal_Int32(name.mid(1).toUInt(nullptr, 16));
    return automatic;
}

template <class T> T valueOf(const Any &any)
{
    T value {};
    any >>= value;
    return value;
}

double roundTo(double value, double step)
{
    return std::round(value / step) * step;
}

const Sequence<OUString> &charPropertyNames()
{
    // Sorted, as a multi-property call needs them.
    static const OUString list[] { "CharColor", "CharFontName", "CharHeight", "CharHighlight",
        "CharKerning" };
    static const Sequence<OUString> names(list, 5);
    return names;
}

const Sequence<OUString> &paragraphPropertyNames()
{
    static const OUString list[] { "ParaBottomMargin", "ParaLineSpacing" };
    static const Sequence<OUString> names(list, 2);
    return names;
}

// The Writer values of one character that the model keeps only approximately.
struct RawFormat
{
    sal_Int32 colour = automatic;
    sal_Int32 highlight = automatic;
    bool operator==(const RawFormat &) const = default;
};

[[noreturn]] void notRunning()
{
    throw fw::Error(-600, QStringLiteral("Application isn’t running."));
}

}  // namespace

struct WriterWordApplication::Impl
{
    std::shared_ptr<OfficeConnection> connection;
    docapps::WordApplication mirror;
    FrontWindow frontWindow;
    Reference<css::text::XTextDocument> document;
    // The front window the document was found for; another in front is looked up again.
    unsigned long documentFront = 0;
    Reference<css::text::XText> text;
    Reference<css::util::XModifiable> modifiable;
    Reference<css::document::XUndoManager> undo;
    // What the document looked like after the last reading or writing back.
    bool known = false;
    OUString lastString;
    bool lastModified = false;
    Sequence<OUString> lastUndoTitles;
    std::vector<RawFormat> base;  // per mirror character, as last read from Writer
    // Model colours written to Writer, by the 8-bit colour Writer keeps, so that they read
    // back as they were written.
    QHash<sal_Int32, Rgb> writtenColours;

    bool attach();
    Reference<css::text::XTextDocument> documentOfWindow(unsigned long front);
    void use(const Reference<css::text::XTextDocument> &found);
    void pull();
    void readWhole();
    void readSelection();
    void push(const QString &oldText, const std::vector<CharFormat> &oldFormats,
        const std::vector<ParagraphFormat> &oldParagraphs, qsizetype oldStart, qsizetype oldEnd,
        qsizetype oldUndoDepth);
    Reference<css::text::XTextCursor> cursorAt(qsizetype start, qsizetype end);
    qsizetype writerLength() const { return std::max<qsizetype>(0, mirror.document.size() - 1); }

    Rgb modelColour(sal_Int32 raw) const
    {
        if (raw == automatic)
            return {};
        const auto it = writtenColours.constFind(raw);
        if (it != writtenColours.constEnd())
            return *it;
        return { ((raw >> 16) & 0xFF) * 257, ((raw >> 8) & 0xFF) * 257, (raw & 0xFF) * 257 };
    }
    sal_Int32 writerColour(const Rgb &c, qsizetype at)
    {
        if (at < qsizetype(base.size()) && modelColour(base[std::size_t(at)].colour) == c)
            return base[std::size_t(at)].colour;
        const sal_Int32 raw
            = sal_Int32(((c.red >> 8) << 16) | ((c.green >> 8) << 8) | (c.blue >> 8));
        writtenColours.insert(raw, c);
        return raw;
    }
    sal_Int32 writerHighlight(const QString &name, qsizetype at) const
    {
        if (at < qsizetype(base.size()) && highlightName(base[std::size_t(at)].highlight) == name)
            return base[std::size_t(at)].highlight;
        return highlightRaw(name);
    }
};

bool WriterWordApplication::Impl::attach()
{
    if (!connection || !connection->isConnected())
        return false;
    const unsigned long front = frontWindow.front ? frontWindow.front() : 0;
    if (document.is()) {
        bool open = false;
        try {
            const Reference<css::frame::XModel> model(document, UNO_QUERY);
            open = model.is() && model->getCurrentController().is();
        } catch (const css::uno::Exception &) {
            // Closed: look for another below.
        }
        if (open && (front == 0 || front == documentFront))
            return true;
        if (!open) {
            document.clear();
            known = false;
        }
    }
    // The document whose window the user has in front, wherever the office's own notion of
    // its current document stands (the last one made, after a document is opened).
    if (front != 0) {
        if (const auto found = documentOfWindow(front); found.is()) {
            use(found);
            documentFront = front;
            return true;
        }
    }
    if (document.is())
        return true;
    auto &desktop = connection->session().desktop;
    Reference<css::text::XTextDocument> found(desktop->getCurrentComponent(), UNO_QUERY);
    if (!found.is()) {
        const auto components = desktop->getComponents()->createEnumeration();
        while (!found.is() && components->hasMoreElements())
            found.set(components->nextElement(), UNO_QUERY);
    }
    if (!found.is())
        return false;
    use(found);
    documentFront = front;
    return true;
}

Reference<css::text::XTextDocument> WriterWordApplication::Impl::documentOfWindow(
    unsigned long front)
{
    const Reference<css::container::XIndexAccess> frames(
        connection->session().desktop->getFrames(), UNO_QUERY);
    if (!frames.is())
        return {};
    Sequence<sal_Int8> process(16);
    rtl_getGlobalProcessId(reinterpret_cast<sal_uInt8 *>(process.getArray()));
    for (sal_Int32 i = 0, n = frames->getCount(); i < n; ++i) {
        const Reference<css::frame::XFrame> frame(frames->getByIndex(i), UNO_QUERY);
        if (!frame.is())
            continue;
        const Reference<css::awt::XSystemDependentWindowPeer> peer(
            frame->getContainerWindow(), UNO_QUERY);
        if (!peer.is())
            continue;
        css::awt::SystemDependentXWindow handle;
        if (!(peer->getWindowHandle(process, css::lang::SystemDependent::SYSTEM_XWINDOW)
                >>= handle))
            continue;
        const auto window = static_cast<unsigned long>(handle.WindowHandle);
        // The office's window may be the one the window manager knows or lie inside it.
        if (window != front && !(frontWindow.within && frontWindow.within(window, front)))
            continue;
        const Reference<css::frame::XController> controller = frame->getController();
        if (!controller.is())
            return {};
        return Reference<css::text::XTextDocument>(controller->getModel(), UNO_QUERY);
    }
    return {};
}

void WriterWordApplication::Impl::use(const Reference<css::text::XTextDocument> &found)
{
    if (found == document)
        return;
    document = found;
    text = found->getText();
    modifiable.set(found, UNO_QUERY);
    undo = Reference<css::document::XUndoManagerSupplier>(found, UNO_QUERY_THROW)->getUndoManager();
    const QString url = toQString(Reference<css::frame::XModel>(found, UNO_QUERY)->getURL());
    mirror.documentName = url.isEmpty() ? QStringLiteral("Untitled")
                                        : QFileInfo(QUrl(url).toLocalFile()).fileName();
    // Another document: the mirror is read afresh.
    known = false;
}

Reference<css::text::XTextCursor> WriterWordApplication::Impl::cursorAt(
    qsizetype start, qsizetype end)
{
    const qsizetype length = writerLength();
    start = std::clamp<qsizetype>(start, 0, length);
    end = std::clamp<qsizetype>(end, start, length);
    auto cursor = text->createTextCursor();
    cursor->gotoStart(false);
    // The office counts moves in 16 bits.
    for (qsizetype left = start; left > 0;) {
        const sal_Int16 step = sal_Int16(std::min<qsizetype>(left, 0x7FFF));
        cursor->goRight(step, false);
        left -= step;
    }
    for (qsizetype left = end - start; left > 0;) {
        const sal_Int16 step = sal_Int16(std::min<qsizetype>(left, 0x7FFF));
        cursor->goRight(step, true);
        left -= step;
    }
    return cursor;
}

void WriterWordApplication::Impl::readWhole()
{
    QString all;
    std::vector<CharFormat> formats;
    std::vector<RawFormat> raws;
    std::vector<ParagraphFormat> paragraphs;
    const Reference<css::container::XEnumerationAccess> access(text, UNO_QUERY_THROW);
    const auto paragraphEnumeration = access->createEnumeration();
    while (paragraphEnumeration->hasMoreElements()) {
        const Reference<css::lang::XServiceInfo> info(
            paragraphEnumeration->nextElement(), UNO_QUERY);
        // Tables and other objects between paragraphs have no place in Word's running text.
        if (!info.is() || !info->supportsService("com.sun.star.text.Paragraph"))
            continue;
        if (!all.isEmpty() || !paragraphs.empty()) {
            all += QLatin1Char('\r');
            formats.push_back(formats.empty() ? CharFormat {} : formats.back());
            raws.push_back(raws.empty() ? RawFormat {} : raws.back());
        }
        ParagraphFormat pf;
        const Reference<css::beans::XMultiPropertySet> paraProps(info, UNO_QUERY_THROW);
        const auto pv = paraProps->getPropertyValues(paragraphPropertyNames());
        pf.spaceAfter = roundTo(valueOf<sal_Int32>(pv[0]) * pointsPerMm100, 0.1);
        const auto spacing = valueOf<css::style::LineSpacing>(pv[1]);
        pf.lineSpacing = spacing.Mode == css::style::LineSpacingMode::PROP
            ? roundTo(spacing.Height / 100.0 * 12, 0.1)
            : roundTo(spacing.Height * pointsPerMm100, 0.1);
        paragraphs.push_back(pf);
        const auto portions = Reference<css::container::XEnumerationAccess>(info, UNO_QUERY_THROW)
                                  ->createEnumeration();
        while (portions->hasMoreElements()) {
            const Reference<css::text::XTextRange> portion(portions->nextElement(), UNO_QUERY);
            if (!portion.is())
                continue;
            QString piece = toQString(portion->getString());
            if (piece.isEmpty())
                continue;
            piece.replace(QLatin1Char('\n'), QLatin1Char('\v'));
            const auto v = Reference<css::beans::XMultiPropertySet>(portion, UNO_QUERY_THROW)
                               ->getPropertyValues(charPropertyNames());
            RawFormat raw { valueOf<sal_Int32>(v[0]), valueOf<sal_Int32>(v[3]) };
            CharFormat f;
            f.colour = modelColour(raw.colour);
            f.highlight = highlightName(raw.highlight);
            f.font = toQString(valueOf<OUString>(v[1]));
            f.size = double(valueOf<float>(v[2]));
            f.spacing = roundTo(valueOf<sal_Int16>(v[4]) * pointsPerMm100, 0.1);
            all += piece;
            formats.insert(formats.end(), std::size_t(piece.size()), f);
            raws.insert(raws.end(), std::size_t(piece.size()), raw);
        }
    }
    all += QLatin1Char('\r');
    formats.push_back(formats.empty() ? CharFormat {} : formats.back());
    raws.push_back(raws.empty() ? RawFormat {} : raws.back());
    if (paragraphs.empty())
        paragraphs.emplace_back();

    auto &doc = mirror.document;
    if (!known || !mirror.hasDocument) {
        const QString name = mirror.documentName;
        mirror.open(name, all);
    } else if (doc.text() != all || doc.formats() != formats) {
        // The user changed the document in Writer: one step of the mirror's undo list, as
        // Word records the user's own changes.
        const QString &old = doc.text();
        qsizetype prefix = 0;
        while (prefix < old.size() && prefix < all.size() && old.at(prefix) == all.at(prefix))
            ++prefix;
        qsizetype suffix = 0;
        while (suffix < old.size() - prefix && suffix < all.size() - prefix
            && old.at(old.size() - 1 - suffix) == all.at(all.size() - 1 - suffix))
            ++suffix;
        if (old != all) {
            doc.recordUndo(QStringLiteral("Typing"), { prefix, all.size() - suffix });
            doc.replace(
                { prefix, old.size() - suffix }, all.mid(prefix, all.size() - suffix - prefix));
        } else {
            doc.recordUndo(QStringLiteral("Formatting"), { 0, all.size() });
        }
    }
    for (qsizetype i = 0; i < doc.size() && i < qsizetype(formats.size()); ++i)
        doc.format(i) = formats[std::size_t(i)];
    for (qsizetype p = 0; p < qsizetype(paragraphs.size()); ++p)
        doc.paragraphFormat(p) = paragraphs[std::size_t(p)];
    base = std::move(raws);
    known = true;
}

void WriterWordApplication::Impl::readSelection()
{
    const Reference<css::frame::XModel> model(document, UNO_QUERY_THROW);
    const Reference<css::frame::XController> controller = model->getCurrentController();
    const Reference<css::view::XSelectionSupplier> selection(controller, UNO_QUERY);
    const Reference<css::lang::XServiceInfo> selected(
        selection.is() ? selection->getSelection() : Any(), UNO_QUERY);
    if (selected.is() && !selected->supportsService("com.sun.star.text.TextRanges")
        && !selected->supportsService("com.sun.star.text.TextRange")) {
        mirror.selectionKind = docapps::WordApplication::SelectionKind::Other;
        return;
    }
    const Reference<css::text::XTextViewCursorSupplier> views(controller, UNO_QUERY_THROW);
    const auto view = views->getViewCursor();
    try {
        auto cursor = text->createTextCursor();
        cursor->gotoStart(false);
        cursor->gotoRange(view->getStart(), true);
        const qsizetype start = cursor->getString().getLength();
        cursor->gotoRange(view->getEnd(), true);
        const qsizetype end = cursor->getString().getLength();
        mirror.select(std::min(start, end), std::max(start, end));
    } catch (const css::uno::RuntimeException &) {
        // The caret is in a table, frame or header: not in Word's running text.
        mirror.selectionKind = docapps::WordApplication::SelectionKind::Other;
    }
}

void WriterWordApplication::Impl::pull()
{
    const OUString now = text->getString();
    const bool modified = modifiable.is() && modifiable->isModified();
    const auto titles = undo.is() ? undo->getAllUndoActionTitles() : Sequence<OUString>();
    if (!known || now != lastString || modified != lastModified || titles != lastUndoTitles)
        readWhole();
    lastString = now;
    lastModified = modified;
    lastUndoTitles = titles;
    readSelection();
}

void WriterWordApplication::Impl::push(const QString &oldText,
    const std::vector<CharFormat> &oldFormats, const std::vector<ParagraphFormat> &oldParagraphs,
    qsizetype oldStart, qsizetype oldEnd, qsizetype oldUndoDepth)
{
    auto &doc = mirror.document;
    const QString &now = doc.text();
    // The one span the call replaced, if any.
    qsizetype prefix = 0;
    while (prefix < oldText.size() && prefix < now.size() && oldText.at(prefix) == now.at(prefix))
        ++prefix;
    qsizetype suffix = 0;
    while (suffix < oldText.size() - prefix && suffix < now.size() - prefix
        && oldText.at(oldText.size() - 1 - suffix) == now.at(now.size() - 1 - suffix))
        ++suffix;
    const bool textChanged = oldText != now;
    auto oldIndex = [&](qsizetype i) -> qsizetype {
        if (i < prefix)
            return i;
        if (i >= now.size() - suffix)
            return i - now.size() + oldText.size();
        return std::min(prefix, oldText.size() - 1);
    };

    struct Change
    {
        std::optional<sal_Int32> colour;
        std::optional<sal_Int32> highlight;
        std::optional<float> size;
        std::optional<QString> font;
        std::optional<sal_Int16> spacing;
        bool operator==(const Change &) const = default;
        bool any() const { return colour || highlight || size || font || spacing; }
    };
    bool visible = textChanged;
    std::vector<std::pair<docapps::Span, Change>> runs;
    const qsizetype length = std::max<qsizetype>(0, now.size() - 1);
    // Base formats follow the text through the edit before the colours are worked out.
    if (textChanged) {
        std::vector<RawFormat> spliced;
        spliced.reserve(std::size_t(now.size()));
        for (qsizetype i = 0; i < now.size(); ++i) {
            const qsizetype j = oldIndex(i);
            spliced.push_back(j < qsizetype(base.size()) ? base[std::size_t(j)] : RawFormat {});
        }
        base = std::move(spliced);
    }
    for (qsizetype i = 0; i < length; ++i) {
        const qsizetype j = oldIndex(i);
        const CharFormat &was
            = j < qsizetype(oldFormats.size()) ? oldFormats[std::size_t(j)] : CharFormat {};
        const CharFormat &is = doc.format(i);
        Change c;
        if (is.colour != was.colour)
            c.colour = writerColour(is.colour, i);
        if (is.highlight != was.highlight)
            c.highlight = writerHighlight(is.highlight, i);
        if (is.size != was.size)
            c.size = float(is.size);
        if (is.font != was.font)
            c.font = is.font;
        if (is.spacing != was.spacing)
            c.spacing = sal_Int16(std::lround(is.spacing / pointsPerMm100));
        if (c.size || c.font || c.spacing)
            visible = true;
        if (!c.any())
            continue;
        if (!runs.empty() && runs.back().first.end == i && runs.back().second == c)
            runs.back().first.end = i + 1;
        else
            runs.push_back({ { i, i + 1 }, c });
    }
    // Paragraph formats, in runs of neighbouring paragraphs given the same values.
    std::vector<std::pair<docapps::Span, ParagraphFormat>> paragraphRuns;
    {
        qsizetype paragraphStart = 0;
        qsizetype index = 0;
        for (qsizetype i = 0; i <= length; ++i) {
            if (i < length && now.at(i) != QLatin1Char('\r'))
                continue;
            const ParagraphFormat &is = doc.paragraphFormat(index);
            const bool changed = textChanged || index >= qsizetype(oldParagraphs.size())
                ? false
                : !(is == oldParagraphs[std::size_t(index)]);
            if (changed) {
                visible = true;
                if (!paragraphRuns.empty() && paragraphRuns.back().second == is
                    && paragraphRuns.back().first.end == paragraphStart - 1)
                    paragraphRuns.back().first.end = i;
                else
                    paragraphRuns.push_back({ { paragraphStart, i }, is });
            }
            paragraphStart = i + 1;
            ++index;
        }
    }
    const bool selectionChanged
        = mirror.selectionStart != oldStart || mirror.selectionEnd != oldEnd;
    if (!textChanged && runs.empty() && paragraphRuns.empty() && !selectionChanged)
        return;

    const bool wasModified = modifiable.is() && modifiable->isModified();
    if (visible && undo.is()) {
        const QStringList labels = doc.undoLabels();
        undo->enterUndoContext(toOUString(doc.undoDepth() > oldUndoDepth && !labels.isEmpty()
                ? labels.back()
                : QStringLiteral("Formatting")));
    } else if (undo.is()) {
        undo->lock();
    }
    struct Leave
    {
        Impl &self;
        bool visible;
        ~Leave()
        {
            try {
                if (!self.undo.is())
                    return;
                if (visible)
                    self.undo->leaveUndoContext();
                else
                    self.undo->unlock();
            } catch (const css::uno::Exception &) {
                // The office has gone; the call itself reports it.
            }
        }
    } leave { *this, visible };

    if (textChanged) {
        auto cursor = cursorAt(prefix, oldText.size() - suffix);
        QString middle = now.mid(prefix, now.size() - suffix - prefix);
        middle.replace(QLatin1Char('\v'), QLatin1Char('\n'));
        // No handler puts a paragraph mark into the text; one would go as the CR it is.
        cursor->setString(toOUString(middle));
    }
    for (const auto &[span, c] : runs) {
        const Reference<css::beans::XMultiPropertySet> target(
            cursorAt(span.start, span.end), UNO_QUERY_THROW);
        std::vector<OUString> names;
        std::vector<Any> values;
        if (c.colour) {
            names.emplace_back("CharColor");
            values.emplace_back(*c.colour);
        }
        if (c.font) {
            names.emplace_back("CharFontName");
            values.emplace_back(toOUString(*c.font));
        }
        if (c.size) {
            names.emplace_back("CharHeight");
            values.emplace_back(*c.size);
        }
        if (c.highlight) {
            names.emplace_back("CharHighlight");
            values.emplace_back(*c.highlight);
        }
        if (c.spacing) {
            names.emplace_back("CharKerning");
            values.emplace_back(*c.spacing);
        }
        target->setPropertyValues(Sequence<OUString>(names.data(), sal_Int32(names.size())),
            Sequence<Any>(values.data(), sal_Int32(values.size())));
    }
    for (const auto &[span, pf] : paragraphRuns) {
        const Reference<css::beans::XMultiPropertySet> target(
            cursorAt(span.start, span.end), UNO_QUERY_THROW);
        css::style::LineSpacing spacing;
        spacing.Mode = css::style::LineSpacingMode::PROP;
        spacing.Height = sal_Int16(std::lround(pf.lineSpacing / 12 * 100));
        const Any values[] { Any(sal_Int32(std::lround(pf.spaceAfter / pointsPerMm100))),
            Any(spacing) };
        target->setPropertyValues(paragraphPropertyNames(), Sequence<Any>(values, 2));
    }
    if (selectionChanged || textChanged) {
        const Reference<css::frame::XModel> model(document, UNO_QUERY_THROW);
        const Reference<css::view::XSelectionSupplier> selection(
            model->getCurrentController(), UNO_QUERY_THROW);
        selection->select(Any(Reference<css::text::XTextRange>(
            cursorAt(mirror.selectionStart, mirror.selectionEnd), UNO_QUERY_THROW)));
    }
    if (!visible) {
        // Reading colours are not the user's changes: the document stays as saved.
        if (modifiable.is() && !wasModified && modifiable->isModified())
            modifiable->setModified(false);
        return;
    }
    lastString = text->getString();
    lastModified = modifiable.is() && modifiable->isModified();
    lastUndoTitles = undo.is() ? undo->getAllUndoActionTitles() : Sequence<OUString>();
}

WriterWordApplication::WriterWordApplication(std::shared_ptr<OfficeConnection> connection)
    : d(std::make_unique<Impl>())
{
    d->connection = std::move(connection);
    d->frontWindow.front = [] {
        return macos::x11FrontWindowOf(QStringLiteral("Microsoft Word"));
    };
    d->frontWindow.within = [](unsigned long window, unsigned long top) {
        return macos::x11WindowWithin(window, top);
    };
}

void WriterWordApplication::setFrontWindow(FrontWindow lookup)
{
    d->frontWindow = std::move(lookup);
    d->documentFront = 0;
}

WriterWordApplication::~WriterWordApplication() = default;

docapps::WordApplication &WriterWordApplication::mirror()
{
    return d->mirror;
}

bool WriterWordApplication::hasWriterDocument()
{
    try {
        return d->attach();
    } catch (const css::lang::DisposedException &) {
        // The office has gone before its end reached us: the connection is over.
        d->document.clear();
        d->known = false;
        if (d->connection)
            d->connection->close();
        return false;
    } catch (const css::uno::Exception &e) {
        fw::systemLog(
            QStringLiteral("Office: cannot look at the documents (%1)").arg(toQString(e.Message)));
        return false;
    }
}

namespace {
// Runs a call on the mirror between bringing it up to date and writing its changes back.
template <class Call> QVariant throughMirror(WriterWordApplication::Impl &d, Call call)
{
    try {
        if (!d.attach())
            notRunning();
        d.pull();
    } catch (const css::uno::Exception &e) {
        fw::systemLog(
            QStringLiteral("Office: cannot read the document (%1)").arg(toQString(e.Message)));
        notRunning();
    }
    auto &doc = d.mirror.document;
    const QString text = doc.text();
    const std::vector<CharFormat> formats = doc.formats();
    std::vector<ParagraphFormat> paragraphs;
    for (qsizetype p = 0; p <= text.count(QLatin1Char('\r')); ++p)
        paragraphs.push_back(doc.paragraphFormat(p));
    const qsizetype start = d.mirror.selectionStart;
    const qsizetype end = d.mirror.selectionEnd;
    const qsizetype depth = doc.undoDepth();
    auto writeBack = [&] {
        try {
            d.push(text, formats, paragraphs, start, end, depth);
        } catch (const css::uno::Exception &e) {
            fw::systemLog(QStringLiteral("Office: cannot change the document (%1)")
                              .arg(toQString(e.Message)));
            d.known = false;
            notRunning();
        }
    };
    QVariant result;
    try {
        result = call();
    } catch (...) {
        // What the call changed before it failed is in the document too, as in Word.
        writeBack();
        throw;
    }
    writeBack();
    return result;
}
}  // namespace

QVariant WriterWordApplication::runHandler(macos::HandlerInvocation &call)
{
    return throughMirror(*d, [&] {
        return d->mirror.runHandler(call);
    });
}

QVariant WriterWordApplication::runStatements(
    const QStringList &lines, QHash<QString, QVariant> &properties)
{
    return throughMirror(*d, [&] {
        return d->mirror.runStatements(lines, properties);
    });
}

}  // namespace office
