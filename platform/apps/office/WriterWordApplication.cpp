// The Writer-backed Word application: reading a Writer document into the Word model (one
// paragraph and text-portion enumeration), and writing back the model's changes as runs of
// equal formats. Positions are the model's: a Writer paragraph break is the model's "\r" (one
// character in both), a line break inside a paragraph is Word's "\v", and the model's final
// paragraph mark stands for the end of the document.
// Each office call is a round trip to the office, and one that follows a change waits for the
// office to lay the change out, so a call makes as few as it can: the document is read again
// only after the office reported a change the mirror did not make, the selection is compared
// with where the mirror left it rather than measured, and the cursor that marks the selection
// is moved, not made anew.
#include "platform/apps/office/WriterWordApplication.h"

#include "platform/apps/office/OfficeConnection.h"
#include "platform/apps/office/OfficeSession.h"
#include "platform/framework/Error.h"
#include "platform/framework/SystemLog.h"
#include "platform/macos/X11Connection.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QUrl>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <com/sun/star/awt/SystemDependentXWindow.hpp>
#include <com/sun/star/awt/XSystemDependentWindowPeer.hpp>
#include <com/sun/star/beans/PropertyState.hpp>
#include <com/sun/star/beans/XMultiPropertySet.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/beans/XPropertyState.hpp>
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
#include <com/sun/star/text/XParagraphCursor.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/text/XTextDocument.hpp>
#include <com/sun/star/text/XTextRangeCompare.hpp>
#include <com/sun/star/text/XTextViewCursor.hpp>
#include <com/sun/star/text/XTextViewCursorSupplier.hpp>
#include <com/sun/star/util/XModifiable.hpp>
#include <com/sun/star/util/XModifyListener.hpp>
#include <com/sun/star/view/XSelectionSupplier.hpp>
#include <cppuhelper/implbase1.hxx>
#include <mutex>
#include <optional>
#include <rtl/process.h>
#include <rtl/ref.hxx>
#include <thread>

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
// The part of a long document the reading's calls need: the paragraphs from this many
// characters before the selection to this many after it, more than any one call moves it; a
// document up to wholeAtMost characters is held whole.
constexpr qsizetype partBehind = 2000;
constexpr qsizetype partAhead = 20000;
constexpr qsizetype wholeAtMost = 4 * (partBehind + partAhead);
// The longest text focus mode greys: Writer takes about a second for each million characters.
std::atomic<qsizetype> focusWholeAtMost { WriterWordApplication::focusGreysAtMost };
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

// The character names, then the paragraph names: still sorted.
const Sequence<OUString> &rangePropertyNames()
{
    static const OUString list[] { "CharColor", "CharFontName", "CharHeight", "CharHighlight",
        "CharKerning", "ParaBottomMargin", "ParaLineSpacing" };
    static const Sequence<OUString> names(list, 7);
    return names;
}

// The Writer values of one character that the model keeps only approximately.
struct RawFormat
{
    sal_Int32 colour = automatic;
    sal_Int32 highlight = automatic;
    bool operator==(const RawFormat &) const = default;
};

ParagraphFormat paragraphFormatOf(const Any &bottomMargin, const Any &lineSpacing)
{
    ParagraphFormat pf;
    pf.spaceAfter = roundTo(valueOf<sal_Int32>(bottomMargin) * pointsPerMm100, 0.1);
    const auto spacing = valueOf<css::style::LineSpacing>(lineSpacing);
    pf.lineSpacing = spacing.Mode == css::style::LineSpacingMode::PROP
        ? roundTo(spacing.Height / 100.0 * 12, 0.1)
        : roundTo(spacing.Height * pointsPerMm100, 0.1);
    return pf;
}

// The model's values as Writer keeps them: the inverses of paragraphFormatOf and charFormatOf.
css::style::LineSpacing writerLineSpacing(double points)
{
    css::style::LineSpacing spacing;
    spacing.Mode = css::style::LineSpacingMode::PROP;
    spacing.Height = sal_Int16(std::lround(points / 12 * 100));
    return spacing;
}
sal_Int32 writerSpaceAfter(double points)
{
    return sal_Int32(std::lround(points / pointsPerMm100));
}
sal_Int16 writerKerning(double points)
{
    return sal_Int16(std::lround(points / pointsPerMm100));
}

bool sameSpan(docapps::Span a, docapps::Span b)
{
    return a.start == b.start && a.end == b.end;
}

[[noreturn]] void notRunning()
{
    throw fw::Error(-600, QStringLiteral("Application isn’t running."));
}

// Counts the changes of a document that the mirror did not write itself: the user's typing and
// formatting in Writer, another program's calls. The office tells it of every change, on a
// thread of the bridge; of a change that a call of the main thread causes it tells that thread
// itself, while the call waits for its answer, so the changes the mirror writes (while it says
// it writes) are the ones told on the main thread meanwhile.
class ChangeCounter : public cppu::WeakImplHelper1<css::util::XModifyListener>
{
public:
    ChangeCounter()
        : owner_(std::this_thread::get_id())
    { }
    void SAL_CALL modified(const css::lang::EventObject &) override { count(); }
    void SAL_CALL disposing(const css::lang::EventObject &) override
    {
        closed_ = true;
        count();
    }
    std::uint64_t changes() const { return changes_.load(); }
    // The document has been closed.
    bool closed() const { return closed_.load(); }
    // Main thread: the mirror writes to the document from now until it says it has stopped.
    void setWriting(bool writing) { writing_ = writing; }

private:
    void count()
    {
        if (writing_.load() && std::this_thread::get_id() == owner_)
            return;
        ++changes_;
    }
    const std::thread::id owner_;
    std::atomic<bool> writing_ { false };
    std::atomic<bool> closed_ { false };
    std::atomic<std::uint64_t> changes_ { 0 };
};

}  // namespace

struct WriterWordApplication::Impl
{
    std::shared_ptr<OfficeConnection> connection;
    docapps::WordApplication mirror;
    FrontWindow frontWindow;
    Reference<css::text::XTextDocument> document;
    Reference<css::frame::XModel> model;
    // The front window the document was found for; another in front is looked up again.
    unsigned long documentFront = 0;
    Reference<css::text::XText> text;
    Reference<css::text::XTextRangeCompare> compare;
    Reference<css::util::XModifiable> modifiable;
    Reference<css::document::XUndoManager> undo;
    // The view the calls act in: the front window's, else the document's current one.
    Reference<css::frame::XController> controller;
    Reference<css::view::XSelectionSupplier> selectionSupplier;
    Reference<css::text::XTextViewCursor> view;
    // Over the selection as the mirror last read or wrote it, at selectedSpan (none: unknown).
    Reference<css::text::XTextCursor> selected;
    std::optional<docapps::Span> selectedSpan;
    Reference<css::text::XTextCursor> work;  // for the other spans written
    // The part of the document the mirror holds: the whole, or for the reading's calls in a
    // long document whole paragraphs around the selection, from partStart to partEnd
    // (collapsed cursors), partOffset characters into the document. Mirror positions are the
    // part's; the calls' positions are the document's.
    bool whole = true;
    Reference<css::text::XTextRange> partStart;
    Reference<css::text::XTextRange> partEnd;
    qsizetype partOffset = 0;
    bool partReachesEnd = true;
    // Whether partOffset still holds: no change the mirror did not make since it was measured.
    bool offsetKnown = false;
    // The mirror was read afresh since the last handler call: its undo list is new.
    bool readAfresh = false;
    // The selection lies outside the part, which was placed around a spelling error: the
    // mirror's selection stands in for it and is not written back unless a call moves it.
    bool selectionOutside = false;
    // The spelling errors of a long document by their starts in it, found in its plain text a
    // piece at a time: kept while the office tells of no change the mirror did not make, and
    // moved with the mirror's own edits.
    struct ErrorIndex
    {
        bool valid = false;
        std::uint64_t changes = 0;
        QString language;  // the errors are of this language's
        std::vector<qsizetype> starts;
        // Places reached in the document: a cursor there (which the office keeps in place as
        // the text changes) and its document position, so that an error far on is reached
        // from the nearest one instead of from the part.
        std::vector<std::pair<qsizetype, Reference<css::text::XTextCursor>>> pieces;
    };
    ErrorIndex errorIndex;
    // The document's changes, told by the office; none when it cannot tell, and then the
    // document is compared at every call.
    rtl::Reference<ChangeCounter> changes;
    std::uint64_t changesSeen = 0;
    // What the document looked like after the last reading or writing back.
    bool known = false;
    // Only asked when the office cannot tell of changes, but the modified state.
    OUString lastString;
    bool lastModified = false;
    Sequence<OUString> lastUndoTitles;
    std::vector<RawFormat> base;  // per mirror character, as last read from Writer
    // Model colours written to Writer, by the 8-bit colour Writer keeps, so that they read
    // back as they were written.
    QHash<sal_Int32, Rgb> writtenColours;
    // The Writer colour of each character the mirror coloured, as it was before, by document
    // position: what it gives back, though the mirror read the coloured text again meanwhile.
    // Let go after a change of the text, which moves the positions.
    QHash<qsizetype, sal_Int32> colourBefore;
    static constexpr qsizetype colourBeforeAtMost = 100000;
    // While a homophone mark's colour is given back: black there, on a character the mirror
    // has no earlier colour of (a mark an earlier run of the program made), is the model's
    // form of Writer's automatic colour, and goes back as that.
    bool blackIsAutomatic = false;
    // Focus mode's handlers that clear the highlight of the whole text as well.
    bool focusClearsHighlight = false;
    // A call that gives the whole document one value at an insertion point (the font steps,
    // Set Font, the colour), run on a part: the value the part got goes to the whole text.
    enum class WholeStep { Size, Font, Spacing, Colour, LineSpacing, SpaceAfter };
    std::optional<WholeStep> spreading;

    ~Impl();
    bool attach();
    Reference<css::frame::XController> controllerOfWindow(unsigned long front);
    void use(const Reference<css::text::XTextDocument> &found,
        const Reference<css::frame::XController> &shown);
    void forget();
    // Brings the mirror up to date; wantWhole: the call needs the whole document.
    void pull(bool wantWhole);
    void placeWhole();
    // Whole paragraphs from partBehind characters before the selection (or the document
    // position at) to partAhead after it.
    void placeAround(std::optional<qsizetype> at = {});
    // Whether the text read differs from the mirror's.
    bool readWhole();
    // False when the selection lies outside the part the mirror holds.
    bool readSelection();
    // Whether a call may move the selection off the part: outside it or near its ends.
    bool selectionNearEdge() const;
    // Whether the document position lies in the part, away from its ends.
    bool partHolds(qsizetype at) const;
    // The part placed around a document position, wherever the selection is.
    void pullAround(qsizetype at);
    // Brings the index of the document's spelling errors up to date; false when it cannot be
    // kept (the office does not tell of changes).
    bool indexErrors();
    // After the mirror changed its text: the errors of the part (oldLength characters at
    // offset before the change) found afresh, those after it moved.
    void spliceErrors(qsizetype offset, qsizetype oldLength);
    void toPartStart(const Reference<css::text::XTextCursor> &cursor) const;
    void readSelectedFormats();
    void push(const QString &oldText, const std::vector<CharFormat> &oldFormats,
        const std::vector<ParagraphFormat> &oldParagraphs, qsizetype oldStart, qsizetype oldEnd,
        qsizetype oldUndoDepth);
    // The whole text given the one value of step that the part holds throughout; false (and
    // nothing written) when the part does not hold one value.
    bool spreadToWhole(WholeStep step);
    // Focus mode in a part of a long document: the whole text greyed as one step of Writer's
    // undo list, which giving the colours back undoes, so that no character's colour is read.
    // False when the text is too long to grey and is left as it is.
    bool greyWhole(QHash<QString, QVariant> &properties);
    void giveWholeColoursBack(QHash<QString, QVariant> &properties);
    // Whether the greying is the last step of Writer's undo list (or of its redo list).
    bool focusStepOnTop(bool redo) const;
    void setWhole(const char *property, sal_Int32 value);
    // Runs write with Writer's undo list locked: what it changes is no step of the list.
    template <typename Write> void outsideUndo(Write &&write)
    {
        if (undo.is())
            undo->lock();
        const auto unlocked = qScopeGuard([this] {
            if (undo.is())
                undo->unlock();
        });
        write();
    }
    Reference<css::text::XTextCursor> cursorAt(qsizetype start, qsizetype end);
    void moveSelected(docapps::Span to, bool nearby);
    CharFormat charFormatOf(const Sequence<Any> &values, RawFormat &raw) const;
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
        if (at < qsizetype(base.size())) {
            const sal_Int32 now = base[std::size_t(at)].colour;
            const qsizetype where = (whole ? 0 : partOffset) + at;
            const auto before = colourBefore.find(where);
            if (before != colourBefore.end()) {
                // Given back the colour it had before the mirror coloured it, whether or not
                // the document was read again since (Writer's automatic colour stays so).
                const sal_Int32 was = *before;
                if (modelColour(was) == c) {
                    colourBefore.erase(before);
                    return was;
                }
            } else if (modelColour(now) != c && colourBefore.size() < colourBeforeAtMost) {
                colourBefore.insert(where, now);
            }
            if (modelColour(now) == c)
                return now;
            if (blackIsAutomatic && c == Rgb {})
                return automatic;
        }
        return writtenColour(c);
    }
    // The 8-bit colour Writer keeps for c, noted so that it reads back as c.
    sal_Int32 writtenColour(const Rgb &c)
    {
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

WriterWordApplication::Impl::~Impl()
{
    forget();
}

bool WriterWordApplication::Impl::attach()
{
    if (!connection || !connection->isConnected())
        return false;
    const unsigned long front = frontWindow.front ? frontWindow.front() : 0;
    if (document.is()) {
        bool open = false;
        try {
            // The office tells of the document's closing; without that, it is asked.
            open = changes.is() ? !changes->closed()
                                : Reference<css::frame::XModel>(document, UNO_QUERY_THROW)
                                      ->getCurrentController()
                                      .is();
        } catch (const css::uno::Exception &) {
            // Closed: look for another below.
        }
        if (open && (front == 0 || front == documentFront))
            return true;
        if (!open)
            forget();
    }
    // The document whose window the user has in front, wherever the office's own notion of
    // its current document stands (the last one made, after a document is opened).
    if (front != 0) {
        if (const auto shown = controllerOfWindow(front); shown.is()) {
            const Reference<css::text::XTextDocument> found(shown->getModel(), UNO_QUERY);
            if (found.is()) {
                use(found, shown);
                documentFront = front;
                return true;
            }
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
    const auto shown
        = Reference<css::frame::XModel>(found, UNO_QUERY_THROW)->getCurrentController();
    if (!shown.is())
        return false;
    use(found, shown);
    documentFront = front;
    return true;
}

Reference<css::frame::XController> WriterWordApplication::Impl::controllerOfWindow(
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
        return frame->getController();
    }
    return {};
}

void WriterWordApplication::Impl::use(const Reference<css::text::XTextDocument> &found,
    const Reference<css::frame::XController> &shown)
{
    if (found != document) {
        forget();
        document = found;
        model.set(found, UNO_QUERY_THROW);
        text = found->getText();
        compare.set(text, UNO_QUERY);
        modifiable.set(found, UNO_QUERY);
        undo = Reference<css::document::XUndoManagerSupplier>(found, UNO_QUERY_THROW)
                   ->getUndoManager();
        const QString url = toQString(Reference<css::frame::XModel>(found, UNO_QUERY)->getURL());
        mirror.documentName = url.isEmpty() ? QStringLiteral("Untitled")
                                            : QFileInfo(QUrl(url).toLocalFile()).fileName();
        work = text->createTextCursor();
        if (modifiable.is()) {
            changes = new ChangeCounter;
            try {
                modifiable->addModifyListener(Reference<css::util::XModifyListener>(changes.get()));
            } catch (const css::uno::RuntimeException &) {
                changes.clear();
            }
        }
        // Another document: the mirror is read afresh.
        known = false;
    }
    if (shown != controller) {
        controller = shown;
        selectionSupplier.set(shown, UNO_QUERY_THROW);
        view = Reference<css::text::XTextViewCursorSupplier>(shown, UNO_QUERY_THROW)
                   ->getViewCursor();
        selectedSpan.reset();
    }
}

// Lets the document go; the next call looks for one again.
void WriterWordApplication::Impl::forget()
{
    if (changes.is() && modifiable.is()) {
        try {
            modifiable->removeModifyListener(Reference<css::util::XModifyListener>(changes.get()));
        } catch (const css::uno::Exception &) {
            // Closed, or the office has gone: nothing is told any more.
        }
    }
    changes.clear();
    document.clear();
    model.clear();
    controller.clear();
    selected.clear();
    selectedSpan.reset();
    partStart.clear();
    partEnd.clear();
    whole = true;
    partOffset = 0;
    offsetKnown = false;
    known = false;
    colourBefore.clear();
    errorIndex = {};
}

Reference<css::text::XTextCursor> WriterWordApplication::Impl::cursorAt(
    qsizetype start, qsizetype end)
{
    const qsizetype length = writerLength();
    start = std::clamp<qsizetype>(start, 0, length);
    end = std::clamp<qsizetype>(end, start, length);
    toPartStart(work);
    // The office counts moves in 16 bits.
    for (qsizetype left = start; left > 0;) {
        const sal_Int16 step = sal_Int16(std::min<qsizetype>(left, 0x7FFF));
        work->goRight(step, false);
        left -= step;
    }
    for (qsizetype left = end - start; left > 0;) {
        const sal_Int16 step = sal_Int16(std::min<qsizetype>(left, 0x7FFF));
        work->goRight(step, true);
        left -= step;
    }
    return work;
}

// Moves the selection's cursor over to. Nearby: it is still where selectedSpan says, in the
// text as it is, so a span that begins at either end of it is one move or two away.
void WriterWordApplication::Impl::moveSelected(docapps::Span to, bool nearby)
{
    const qsizetype length = writerLength();
    to.start = std::clamp<qsizetype>(to.start, 0, length);
    to.end = std::clamp<qsizetype>(to.end, to.start, length);
    if (nearby && selectedSpan && sameSpan(*selectedSpan, to))
        return;
    if (!selected.is())
        selected = text->createTextCursor();
    qsizetype from = 0;
    if (nearby && selectedSpan && selectedSpan->start == to.start) {
        selected->collapseToStart();
        from = to.start;
    } else if (nearby && selectedSpan && selectedSpan->end == to.start) {
        selected->collapseToEnd();
        from = to.start;
    } else {
        toPartStart(selected);
    }
    for (qsizetype left = to.start - from; left > 0;) {
        const sal_Int16 step = sal_Int16(std::min<qsizetype>(left, 0x7FFF));
        selected->goRight(step, false);
        left -= step;
    }
    for (qsizetype left = to.end - to.start; left > 0;) {
        const sal_Int16 step = sal_Int16(std::min<qsizetype>(left, 0x7FFF));
        selected->goRight(step, true);
        left -= step;
    }
    selectedSpan = to;
}

CharFormat WriterWordApplication::Impl::charFormatOf(const Sequence<Any> &v, RawFormat &raw) const
{
    raw = { valueOf<sal_Int32>(v[0]), valueOf<sal_Int32>(v[3]) };
    CharFormat f;
    f.colour = modelColour(raw.colour);
    f.highlight = highlightName(raw.highlight);
    f.font = toQString(valueOf<OUString>(v[1]));
    f.size = double(valueOf<float>(v[2]));
    f.spacing = roundTo(valueOf<sal_Int16>(v[4]) * pointsPerMm100, 0.1);
    return f;
}

bool WriterWordApplication::Impl::readWhole()
{
    QString all;
    std::vector<CharFormat> formats;
    std::vector<RawFormat> raws;
    std::vector<ParagraphFormat> paragraphs;
    Reference<css::container::XEnumerationAccess> access(text, UNO_QUERY_THROW);
    if (!whole) {
        const auto range = text->createTextCursorByRange(partStart);
        range->gotoRange(partEnd, true);
        access.set(range, UNO_QUERY_THROW);
    }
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
        const Reference<css::beans::XMultiPropertySet> paraProps(info, UNO_QUERY_THROW);
        const auto pv = paraProps->getPropertyValues(paragraphPropertyNames());
        paragraphs.push_back(paragraphFormatOf(pv[0], pv[1]));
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
            RawFormat raw;
            const CharFormat f
                = charFormatOf(Reference<css::beans::XMultiPropertySet>(portion, UNO_QUERY_THROW)
                                   ->getPropertyValues(charPropertyNames()),
                    raw);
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
    bool textChanged = false;
    if (!known || !mirror.hasDocument) {
        const QString name = mirror.documentName;
        mirror.open(name, all);
        textChanged = true;
        readAfresh = true;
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
            textChanged = true;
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
    if (textChanged)
        selectedSpan.reset();
    return textChanged;
}

bool WriterWordApplication::Impl::readSelection()
{
    // Where the mirror left it, in a text nobody changed since: the same positions. A view
    // cursor with no text selection, or one outside the running text, fails to compare.
    if (selectedSpan && mirror.selectionKind == docapps::WordApplication::SelectionKind::Text) {
        try {
            const Reference<css::text::XTextRange> now(view.get());
            const Reference<css::text::XTextRange> was(selected.get());
            if (compare->compareRegionStarts(now, was) == 0
                && compare->compareRegionEnds(now, was) == 0)
                return true;
        } catch (const css::uno::Exception &) {
            // Measured below.
        }
    }
    selectedSpan.reset();
    const Reference<css::lang::XServiceInfo> selection(
        selectionSupplier->getSelection(), UNO_QUERY);
    if (selection.is() && !selection->supportsService("com.sun.star.text.TextRanges")
        && !selection->supportsService("com.sun.star.text.TextRange")) {
        mirror.selectionKind = docapps::WordApplication::SelectionKind::Other;
        return true;
    }
    try {
        // Counted from the part's start, which a selection before it does not follow.
        if (!whole
            && (compare->compareRegionStarts(partStart, view->getStart()) < 0
                || compare->compareRegionStarts(partStart, view->getEnd()) < 0))
            return false;
        auto cursor = text->createTextCursor();
        toPartStart(cursor);
        cursor->gotoRange(view->getStart(), true);
        const qsizetype start = cursor->getString().getLength();
        cursor->gotoRange(view->getEnd(), true);
        const qsizetype end = cursor->getString().getLength();
        if (!whole && std::max(start, end) > writerLength())
            return false;
        mirror.select(std::min(start, end), std::max(start, end));
        if (mirror.selectionStart == std::min(start, end)
            && mirror.selectionEnd == std::max(start, end)) {
            selected = text->createTextCursorByRange(Reference<css::text::XTextRange>(view.get()));
            selectedSpan = docapps::Span { mirror.selectionStart, mirror.selectionEnd };
        }
    } catch (const css::uno::RuntimeException &) {
        // The caret is in a table, frame or header: not in Word's running text.
        mirror.selectionKind = docapps::WordApplication::SelectionKind::Other;
    }
    return true;
}

bool WriterWordApplication::Impl::selectionNearEdge() const
{
    if (whole || mirror.selectionKind != docapps::WordApplication::SelectionKind::Text)
        return false;
    return (partOffset > 0 && mirror.selectionStart < partBehind / 2)
        || (!partReachesEnd && writerLength() - mirror.selectionEnd < partAhead / 2);
}

bool WriterWordApplication::Impl::partHolds(qsizetype at) const
{
    if (whole)
        return true;
    return at >= partOffset + (partOffset > 0 ? partBehind / 2 : 0)
        && at < partOffset + writerLength() - (partReachesEnd ? 0 : partAhead / 2);
}

void WriterWordApplication::Impl::pullAround(qsizetype at)
{
    placeAround(at);
    readWhole();
    selectionOutside = !readSelection();
    if (selectionOutside) {
        mirror.select(0, 0);
        selectedSpan.reset();
    }
}

bool WriterWordApplication::Impl::indexErrors()
{
    if (!changes.is())
        return false;
    const QString language = mirror.documentLanguage;
    if (errorIndex.valid && errorIndex.changes == changes->changes()
        && errorIndex.language == language)
        return true;
    errorIndex = {};
    errorIndex.changes = changes->changes();
    errorIndex.language = language;
    // The plain text whole in one call (a paragraph break one character, as in the mirror):
    // the office copies it at once, where moving a cursor over it steps each character. The
    // places to reach an error from are found as errors are reached (placeAround).
    auto cursor = text->createTextCursor();
    cursor->gotoStart(false);
    errorIndex.pieces.emplace_back(
        0, text->createTextCursorByRange(Reference<css::text::XTextRange>(cursor.get())));
    cursor->gotoEnd(true);
    const QString all = toQString(cursor->getString());
    // A checker that cannot tell finds no errors, as in a whole document.
    const auto errors = mirror.spelling.errors(all, language);
    for (const docapps::Span &error : errors.value_or(std::vector<docapps::Span>()))
        errorIndex.starts.push_back(error.start);
    errorIndex.valid = true;
    return true;
}

void WriterWordApplication::Impl::spliceErrors(qsizetype offset, qsizetype oldLength)
{
    if (!errorIndex.valid)
        return;
    if (whole) {
        // Read whole for another call: counted afresh when asked.
        errorIndex.valid = false;
        return;
    }
    auto &starts = errorIndex.starts;
    const auto first
        = std::size_t(std::lower_bound(starts.begin(), starts.end(), offset) - starts.begin());
    const auto last = std::size_t(
        std::lower_bound(starts.begin(), starts.end(), offset + oldLength) - starts.begin());
    const qsizetype moved = mirror.document.size() - oldLength;
    for (std::size_t i = last; i < starts.size(); ++i)
        starts[i] += moved;
    // A piece's cursor within the changed text may have moved by less: it is let go.
    auto &pieces = errorIndex.pieces;
    pieces.erase(std::remove_if(pieces.begin(), pieces.end(),
                     [&](const auto &piece) {
                         return piece.first >= offset && piece.first < offset + oldLength;
                     }),
        pieces.end());
    for (auto &piece : pieces)
        if (piece.first >= offset + oldLength)
            piece.first += moved;
    std::vector<qsizetype> now;
    for (const docapps::Span &error : mirror.spellingErrors())
        now.push_back(offset + error.start);
    starts.erase(starts.begin() + std::ptrdiff_t(first), starts.begin() + std::ptrdiff_t(last));
    starts.insert(starts.begin() + std::ptrdiff_t(first), now.begin(), now.end());
}

void WriterWordApplication::Impl::toPartStart(const Reference<css::text::XTextCursor> &cursor) const
{
    if (whole)
        cursor->gotoStart(false);
    else
        cursor->gotoRange(partStart, false);
}

void WriterWordApplication::Impl::placeWhole()
{
    if (!whole || !known) {
        whole = true;
        partStart.clear();
        partEnd.clear();
        partOffset = 0;
        partReachesEnd = true;
        known = false;
    }
}

namespace {
// Moves a cursor by count characters (back when negative), as far as the text goes; the
// office counts moves in 16 bits.
void moveBy(const Reference<css::text::XTextCursor> &cursor, qsizetype count)
{
    for (qsizetype left = std::abs(count); left > 0;) {
        const sal_Int16 step = sal_Int16(std::min<qsizetype>(left, 0x7FFF));
        if (!(count < 0 ? cursor->goLeft(step, false) : cursor->goRight(step, false))) {
            if (count < 0)
                cursor->gotoStart(false);
            else
                cursor->gotoEnd(false);
            return;
        }
        left -= step;
    }
}
}  // namespace

void WriterWordApplication::Impl::placeAround(std::optional<qsizetype> at)
{
    const auto move = moveBy;
    Reference<css::text::XTextCursor> from;
    Reference<css::text::XTextCursor> to;
    // A position given is reached from the part's start when it lies after it, and the new
    // part's offset is counted back from it.
    Reference<css::text::XTextCursor> anchor;
    if (at) {
        anchor = text->createTextCursor();
        // From the nearest known place before it: the part's start or a piece of the index.
        qsizetype nearest = 0;
        Reference<css::text::XTextRange> place = text->getStart();
        if (!whole && offsetKnown && partStart.is() && *at >= partOffset) {
            nearest = partOffset;
            place = partStart;
        }
        if (errorIndex.valid && changes.is() && errorIndex.changes == changes->changes()) {
            const auto &pieces = errorIndex.pieces;
            const auto after = std::upper_bound(
                pieces.begin(), pieces.end(), *at, [](qsizetype position, const auto &piece) {
                    return position < piece.first;
                });
            if (after != pieces.begin() && std::prev(after)->first > nearest) {
                nearest = std::prev(after)->first;
                place = std::prev(after)->second->getStart();
            }
        }
        anchor->gotoRange(place, false);
        move(anchor, *at - nearest);
        // The next error further on is reached from here, not from further back.
        if (errorIndex.valid && changes.is() && errorIndex.changes == changes->changes()
            && *at - nearest > 0) {
            auto &pieces = errorIndex.pieces;
            const auto after = std::upper_bound(
                pieces.begin(), pieces.end(), *at, [](qsizetype position, const auto &piece) {
                    return position < piece.first;
                });
            pieces.emplace(after, *at, text->createTextCursorByRange(anchor->getStart()));
        }
        from = text->createTextCursorByRange(anchor->getStart());
        to = text->createTextCursorByRange(anchor->getStart());
    } else {
        try {
            from = text->createTextCursorByRange(view->getStart());
            to = text->createTextCursorByRange(view->getEnd());
            if (compare->compareRegionStarts(from.get(), to.get()) < 0)
                std::swap(from, to);
        } catch (const css::uno::RuntimeException &) {
            // The caret is not in the running text: the part is the document's beginning.
            from = text->createTextCursor();
            from->gotoStart(false);
            to = text->createTextCursor();
            to->gotoStart(false);
        }
    }
    move(from, -partBehind);
    Reference<css::text::XParagraphCursor>(from, UNO_QUERY_THROW)->gotoStartOfParagraph(false);
    move(to, partAhead);
    Reference<css::text::XParagraphCursor>(to, UNO_QUERY_THROW)->gotoEndOfParagraph(false);
    const bool atStart = compare->compareRegionStarts(from.get(), text->getStart()) == 0;
    const bool atEnd = compare->compareRegionEnds(to.get(), text->getEnd()) == 0;
    if (atStart && atEnd) {
        placeWhole();
        return;
    }
    // The offset is counted on from the part before when the new one starts inside it, so
    // that reading on through a long document never counts it all again.
    qsizetype offset = 0;
    if (!atStart && anchor.is()) {
        auto counter = text->createTextCursorByRange(from->getStart());
        counter->gotoRange(anchor->getStart(), true);
        offset = std::max<qsizetype>(0, *at - counter->getString().getLength());
    } else if (!atStart) {
        auto counter = text->createTextCursor();
        if (!whole && offsetKnown && partStart.is()
            && compare->compareRegionStarts(partStart, from.get()) >= 0
            && compare->compareRegionStarts(from.get(), partEnd) >= 0) {
            counter->gotoRange(partStart, false);
            offset = partOffset;
        } else {
            counter->gotoStart(false);
        }
        counter->gotoRange(from.get(), true);
        offset += counter->getString().getLength();
    }
    from->collapseToStart();
    to->collapseToEnd();
    whole = false;
    partStart = from.get();
    partEnd = to.get();
    partOffset = offset;
    partReachesEnd = atEnd;
    offsetKnown = true;
    known = false;
    selectedSpan.reset();
}

// The formats of the selection as the document has them now, for a formatting handler to step
// from, whatever the user did in Writer a moment ago: the selection's character and paragraph
// values when it has one of each, else the whole document read again. An insertion point
// formats the whole document, so the whole of it is read.
void WriterWordApplication::Impl::readSelectedFormats()
{
    if (mirror.selectionKind != docapps::WordApplication::SelectionKind::Text)
        return;
    const docapps::Span r { mirror.selectionStart, mirror.selectionEnd };
    auto &doc = mirror.document;
    bool uniform = r.end > r.start && selectedSpan && sameSpan(*selectedSpan, r);
    Sequence<Any> values;
    if (uniform) {
        const Reference<css::beans::XPropertyState> states(selected, UNO_QUERY_THROW);
        for (const auto state : states->getPropertyStates(rangePropertyNames()))
            uniform = uniform && state != css::beans::PropertyState_AMBIGUOUS_VALUE;
    }
    if (uniform) {
        values = Reference<css::beans::XMultiPropertySet>(selected, UNO_QUERY_THROW)
                     ->getPropertyValues(rangePropertyNames());
        // The text itself is the mirror's, so the values go to the same characters.
        QString mine = doc.mid(r);
        mine.replace(QLatin1Char('\r'), QLatin1Char('\n'))
            .replace(QLatin1Char('\v'), QLatin1Char('\n'));
        uniform = toQString(selected->getString()) == mine;
    }
    if (!uniform) {
        if (readWhole())
            readSelection();
        return;
    }
    RawFormat raw;
    const CharFormat f = charFormatOf(values, raw);
    const ParagraphFormat pf = paragraphFormatOf(values[5], values[6]);
    const qsizetype firstParagraph = doc.paragraphIndexAt(r.start);
    const qsizetype lastParagraph = doc.paragraphIndexAt(r.end - 1);
    bool same = true;
    for (qsizetype i = r.start; same && i < r.end; ++i)
        same = doc.format(i) == f;
    for (qsizetype p = firstParagraph; same && p <= lastParagraph; ++p)
        same = doc.paragraphFormat(p) == pf;
    if (same)
        return;
    // Formatted by the user in Writer: a step of the mirror's undo list, as in Word.
    doc.recordUndo(QStringLiteral("Formatting"), r);
    base.resize(std::size_t(doc.size()));
    for (qsizetype i = r.start; i < r.end; ++i) {
        doc.format(i) = f;
        base[std::size_t(i)] = raw;
    }
    for (qsizetype p = firstParagraph; p <= lastParagraph; ++p)
        doc.paragraphFormat(p) = pf;
}

void WriterWordApplication::Impl::pull(bool wantWhole)
{
    // Read again after a change the office told of and the mirror did not make, such as
    // formatting that Writer keeps no undo step for. An office that cannot tell is asked at
    // every call for the text, the modified state and the undo titles, and the whole is read
    // when one of them changed.
    selectionOutside = false;
    const bool told = changes.is();
    const std::uint64_t seen = told ? changes->changes() : 0;
    const bool changed = told && seen != changesSeen;
    if (changed) {
        offsetKnown = false;
        colourBefore.clear();
    }
    // A part is placed afresh after a change it did not make, which may have been before it.
    if (wantWhole)
        placeWhole();
    else if (!known || (changed && !whole) || (whole && writerLength() > wholeAtMost))
        placeAround();
    if (!known || changed) {
        changesSeen = seen;
        readWhole();
        lastModified = modifiable.is() && modifiable->isModified();
        if (!told) {
            lastString = text->getString();
            lastUndoTitles = undo.is() ? undo->getAllUndoActionTitles() : Sequence<OUString>();
        }
        // The text may have moved under the selection's cursor.
        selectedSpan.reset();
    } else if (!told) {
        const OUString now = text->getString();
        const bool modified = modifiable.is() && modifiable->isModified();
        const auto titles = undo.is() ? undo->getAllUndoActionTitles() : Sequence<OUString>();
        if (now != lastString || modified != lastModified || titles != lastUndoTitles) {
            readWhole();
            selectedSpan.reset();
        }
        lastString = now;
        lastModified = modified;
        lastUndoTitles = titles;
    }
    // A selection the call could take off the part: the part is placed around it.
    if (!readSelection() || selectionNearEdge()) {
        placeAround();
        readWhole();
        readSelection();
    }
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
            c.spacing = writerKerning(is.spacing);
        // Written to the whole text below, not run by run.
        if (spreading == WholeStep::Size)
            c.size.reset();
        else if (spreading == WholeStep::Font)
            c.font.reset();
        else if (spreading == WholeStep::Spacing)
            c.spacing.reset();
        else if (spreading == WholeStep::Colour)
            c.colour.reset();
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
            const bool spread
                = spreading == WholeStep::LineSpacing || spreading == WholeStep::SpaceAfter;
            const bool changed = textChanged || spread || index >= qsizetype(oldParagraphs.size())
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
    if (spreading)
        visible = true;
    if (!textChanged && runs.empty() && paragraphRuns.empty() && !selectionChanged && !spreading)
        return;

    // Told of every change, the mirror knows the modified state; else it is asked.
    const bool told = changes.is();
    const bool wasModified = told ? lastModified : modifiable.is() && modifiable->isModified();
    // The changes written from here on are the mirror's own, until the undo step is left.
    struct Writing
    {
        ChangeCounter *counter;
        explicit Writing(ChangeCounter *c)
            : counter(c)
        {
            if (counter)
                counter->setWriting(true);
        }
        ~Writing()
        {
            if (counter)
                counter->setWriting(false);
        }
    } writing { changes.get() };
    // Each call lays the document out again when it ends, unless the views are held: held,
    // the document is laid out once, when they are let go.
    struct Views
    {
        Reference<css::frame::XModel> model;
        ~Views()
        {
            try {
                model->unlockControllers();
            } catch (const css::uno::Exception &) {
                // The office has gone; the call itself reports it.
            }
        }
    };
    model->lockControllers();
    const Views views { model };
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

    // The selection's cursor is where the mirror last knew the selection, unless text moved it.
    const bool nearby = !textChanged;
    const docapps::Span newSelection { mirror.selectionStart, mirror.selectionEnd };
    if (textChanged) {
        colourBefore.clear();
        auto cursor = cursorAt(prefix, oldText.size() - suffix);
        QString middle = now.mid(prefix, now.size() - suffix - prefix);
        middle.replace(QLatin1Char('\v'), QLatin1Char('\n'));
        // No handler puts a paragraph mark into the text; one would go as the CR it is.
        cursor->setString(toOUString(middle));
        selectedSpan.reset();
    }
    for (const auto &[span, c] : runs) {
        // A run that is the selection before or after the call is written through its cursor,
        // which is there already or has to go there anyway.
        Reference<css::text::XTextCursor> cursor;
        if (selectedSpan && sameSpan(*selectedSpan, span)) {
            cursor = selected;
        } else if (sameSpan(span, newSelection)) {
            moveSelected(newSelection, nearby);
            cursor = selected;
        } else {
            cursor = cursorAt(span.start, span.end);
        }
        const Reference<css::beans::XMultiPropertySet> target(cursor, UNO_QUERY_THROW);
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
        const Any values[] { Any(writerSpaceAfter(pf.spaceAfter)),
            Any(writerLineSpacing(pf.lineSpacing)) };
        target->setPropertyValues(paragraphPropertyNames(), Sequence<Any>(values, 2));
    }
    if (spreading && !spreadToWhole(*spreading)) {
        fw::systemLog(QStringLiteral(
            "Office: a change of the whole document left its part with more than one value; "
            "the document is left as it was"));
        // The mirror has the change; it is read again from the document.
        known = false;
    }
    if (selectionChanged || (textChanged && !selectionOutside)) {
        moveSelected(newSelection, nearby);
        selectionSupplier->select(Any(Reference<css::text::XTextRange>(selected.get())));
    }
    if (!visible) {
        // Reading colours are not the user's changes: the document stays as saved. Any run
        // written made it modified.
        if (modifiable.is() && !wasModified && (told ? !runs.empty() : modifiable->isModified()))
            modifiable->setModified(false);
        return;
    }
    if (told) {
        lastModified = modifiable.is() && modifiable->isModified();
        return;
    }
    lastString = text->getString();
    lastModified = modifiable.is() && modifiable->isModified();
    lastUndoTitles = undo.is() ? undo->getAllUndoActionTitles() : Sequence<OUString>();
}

bool WriterWordApplication::Impl::spreadToWhole(WholeStep step)
{
    auto &doc = mirror.document;
    const qsizetype length = writerLength();
    Any value;
    const char *name = nullptr;
    if (step == WholeStep::LineSpacing || step == WholeStep::SpaceAfter) {
        const qsizetype paragraphs = doc.text().count(QLatin1Char('\r'));
        const ParagraphFormat first = doc.paragraphFormat(0);
        for (qsizetype p = 1; p < paragraphs; ++p) {
            const ParagraphFormat &is = doc.paragraphFormat(p);
            if (step == WholeStep::LineSpacing ? is.lineSpacing != first.lineSpacing
                                               : is.spaceAfter != first.spaceAfter)
                return false;
        }
        if (step == WholeStep::LineSpacing) {
            name = "ParaLineSpacing";
            value <<= writerLineSpacing(first.lineSpacing);
        } else {
            name = "ParaBottomMargin";
            value <<= writerSpaceAfter(first.spaceAfter);
        }
    } else {
        if (length == 0)
            return true;
        const CharFormat &first = doc.format(0);
        for (qsizetype i = 1; i < length; ++i) {
            const CharFormat &is = doc.format(i);
            const bool same = step == WholeStep::Size ? is.size == first.size
                : step == WholeStep::Font             ? is.font == first.font
                : step == WholeStep::Spacing          ? is.spacing == first.spacing
                                                      : is.colour == first.colour;
            if (!same)
                return false;
        }
        switch (step) {
        case WholeStep::Size:
            name = "CharHeight";
            value <<= float(first.size);
            break;
        case WholeStep::Font:
            name = "CharFontName";
            value <<= toOUString(first.font);
            break;
        case WholeStep::Spacing:
            name = "CharKerning";
            value <<= writerKerning(first.spacing);
            break;
        default: {
            // The user's colour now: what the reading coloured before is its own no more.
            colourBefore.clear();
            name = "CharColor";
            value <<= writtenColour(first.colour);
            break;
        }
        }
    }
    const auto all = text->createTextCursor();
    all->gotoStart(false);
    all->gotoEnd(true);
    Reference<css::beans::XPropertySet>(all, UNO_QUERY_THROW)
        ->setPropertyValue(OUString::createFromAscii(name), value);
    return true;
}

namespace {
// The colours focus mode keeps in a long document: Writer's undo step of the greying, by this
// title, instead of a colour for each character.
const QString focusStep = QStringLiteral("Focus mode");
// What focus mode keeps of a document too long to grey: nothing.
const QString focusTooLong = QStringLiteral("Focus mode: too long");
}  // namespace

void WriterWordApplication::Impl::setWhole(const char *property, sal_Int32 value)
{
    const auto all = text->createTextCursor();
    all->gotoStart(false);
    all->gotoEnd(true);
    Reference<css::beans::XPropertySet>(all, UNO_QUERY_THROW)
        ->setPropertyValue(OUString::createFromAscii(property), Any(value));
}

bool WriterWordApplication::Impl::focusStepOnTop(bool redo) const
{
    if (!undo.is())
        return false;
    return redo
        ? undo->isRedoPossible() && toQString(undo->getCurrentRedoActionTitle()) == focusStep
        : undo->isUndoPossible() && toQString(undo->getCurrentUndoActionTitle()) == focusStep;
}

bool WriterWordApplication::Impl::greyWhole(QHash<QString, QVariant> &properties)
{
    const auto keep = [&](const QString &how) {
        properties.insert(QStringLiteral("keptcolours"), QVariantList { how });
        // No length of the whole is kept: the undo step tells whether the text is as it was.
        properties.insert(QStringLiteral("keptlength"), qlonglong(-1));
    };
    // Greyed already by a call whose caller stopped waiting for it: not greyed twice, or the
    // undo would give back the grey.
    if (focusStepOnTop(false)) {
        keep(focusStep);
        return true;
    }
    // Greying takes Writer about a second for each million characters, and the call waits
    // for it: a longer text is read without focus mode, as it is.
    const qsizetype length = text->getString().getLength();
    if (length > focusWholeAtMost.load()) {
        fw::systemLog(QStringLiteral("Office: focus mode leaves a document of %1 characters as it "
                                     "is (at most %2 are greyed)")
                          .arg(length)
                          .arg(focusWholeAtMost.load()));
        keep(focusTooLong);
        return false;
    }
    const bool wasModified = modifiable.is() && modifiable->isModified();
    {
        // The mirror's own change: its part is greyed by the handler next, as Writer's is.
        if (changes.is())
            changes->setWriting(true);
        const auto written = qScopeGuard([this] {
            if (changes.is())
                changes->setWriting(false);
        });
        model->lockControllers();
        const auto views = qScopeGuard([this] {
            model->unlockControllers();
        });
        if (undo.is())
            undo->enterUndoContext(toOUString(focusStep));
        const auto left = qScopeGuard([this] {
            if (undo.is())
                undo->leaveUndoContext();
        });
        setWhole("CharColor", writtenColour(docapps::colourIndex(QStringLiteral("gray25"))));
        if (focusClearsHighlight)
            setWhole("CharHighlight", automatic);
    }
    if (modifiable.is() && !wasModified)
        modifiable->setModified(false);
    keep(focusStep);
    return true;
}

void WriterWordApplication::Impl::giveWholeColoursBack(QHash<QString, QVariant> &properties)
{
    const QVariantList kept = properties.value(QStringLiteral("keptcolours")).toList();
    properties.insert(QStringLiteral("keptcolours"), QVariantList {});
    const QString how = kept.size() == 1 ? kept.front().toString() : QString();
    // Left as it is: never greyed, or the user undid the greying in Writer.
    if (how == focusTooLong || (how == focusStep && focusStepOnTop(true)))
        return;
    const bool wasModified = modifiable.is() && modifiable->isModified();
    // Not the mirror's own: its part is read again at the next call.
    model->lockControllers();
    const auto views = qScopeGuard([this] {
        model->unlockControllers();
    });
    if (how == focusStep && focusStepOnTop(false)) {
        // The reading's marks since (in the part: it reads no farther) are grey again first:
        // undoing the greying gives back only what it changed.
        outsideUndo([this] {
            Reference<css::beans::XPropertySet>(cursorAt(0, writerLength()), UNO_QUERY_THROW)
                ->setPropertyValue(OUString("CharColor"),
                    Any(writtenColour(docapps::colourIndex(QStringLiteral("gray25")))));
        });
        undo->undo();
        undo->clearRedo();
    } else {
        // Changed since it was greyed (or greyed whole): black, as in Word.
        outsideUndo([this] {
            setWhole("CharColor", writtenColour(Rgb {}));
        });
    }
    if (focusClearsHighlight) {
        outsideUndo([this] {
            setWhole("CharHighlight", automatic);
        });
    }
    if (modifiable.is() && !wasModified)
        modifiable->setModified(false);
}

WriterWordApplication::WriterWordApplication(std::shared_ptr<OfficeConnection> connection)
    : d(std::make_unique<Impl>())
{
    d->connection = std::move(connection);
    d->frontWindow = displayFrontWindow();
}

WriterWordApplication::FrontWindow WriterWordApplication::displayFrontWindow()
{
    return { [] {
                return macos::x11FrontWindowOf(QStringLiteral("Microsoft Word"));
            },
        [](unsigned long window, unsigned long top) {
            return macos::x11WindowWithin(window, top);
        } };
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

namespace {
std::mutex checkingLanguageMutex;
QString checkingLanguageNow;
}  // namespace

void WriterWordApplication::setFocusGreysAtMost(qsizetype characters)
{
    focusWholeAtMost = characters;
}

void WriterWordApplication::setCheckingLanguage(const QString &language)
{
    const std::lock_guard lock(checkingLanguageMutex);
    checkingLanguageNow = language;
}

QString WriterWordApplication::checkingLanguage()
{
    const std::lock_guard lock(checkingLanguageMutex);
    return checkingLanguageNow;
}

bool WriterWordApplication::hasWriterDocument()
{
    try {
        return d->attach();
    } catch (const css::lang::DisposedException &) {
        // The office has gone before its end reached us: the connection is over.
        d->forget();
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
// The handlers that step the selection's formats from the values they read there.
bool readsFormats(const QString &handler)
{
    return handler.startsWith(QLatin1String("increase"), Qt::CaseInsensitive)
        || handler.compare(QLatin1String("decreasefont"), Qt::CaseInsensitive) == 0
        || handler.compare(QLatin1String("setfont"), Qt::CaseInsensitive) == 0;
}

// The handlers of the reading and the word marks: they look at the selection and the sentence
// or paragraph around it, so in a long document a part of it serves them. The others (the
// whole text, the whole document's spelling, formatting the whole, positions given by the
// caller) read it whole.
bool needsOnlyPart(const QString &handler, const QStringList *lines)
{
    // A one-off script that reaches the document only through the selection needs only the
    // text around it, as the word's spelling and its change do. One that names the document
    // reads it whole, and so does an undo of steps the script did not make itself: they may be
    // on the undo list of a copy read before. The selection's start is only asked whether it is
    // the document's, which a part tells alike (it starts there, or far before the selection).
    if (lines) {
        bool changed = false;
        for (const QString &line : *lines) {
            const QString l = line.trimmed();
            if (l.startsWith(QLatin1String("set content of "))
                || l.startsWith(QLatin1String("set word")))
                changed = true;
            if (l.startsWith(QLatin1String("undo active document"))) {
                if (!changed)
                    return false;
            } else if (l.contains(QLatin1String("selection start"))
                || l.contains(QLatin1String("selection end"))) {
                if (!l.contains(QLatin1String("selection start of selection is not 0")))
                    return false;
            } else if (l.contains(QLatin1String("active document"))) {
                return false;
            }
        }
        return true;
    }
    static const QSet<QString> local { QStringLiteral("turnspelloff"), QStringLiteral("resetspell"),
        QStringLiteral("clearundo"), QStringLiteral("nextword"), QStringLiteral("nextwords"),
        QStringLiteral("movewords"), QStringLiteral("colourword"),
        QStringLiteral("colourhomophoneword"), QStringLiteral("getactiveworddocumentname"),
        QStringLiteral("nextsentence"), QStringLiteral("nextparagraph"),
        QStringLiteral("getselectiontype"), QStringLiteral("getsentencetext"),
        QStringLiteral("getprecontexttext"), QStringLiteral("getpostcontexttext"),
        QStringLiteral("clearhomophones"), QStringLiteral("colourwordandprev"),
        QStringLiteral("colourwordandnext"), QStringLiteral("blacksentenceandmovestart"),
        QStringLiteral("getword"), QStringLiteral("getwordandprevword"),
        QStringLiteral("getwordandnextword"), QStringLiteral("movetonextword"),
        QStringLiteral("movetoprevword"), QStringLiteral("getcurrentposition"),
        QStringLiteral("atendofdoc"), QStringLiteral("movetostartofsentence"),
        QStringLiteral("movetostartofparagraph"), QStringLiteral("getwordlist"),
        QStringLiteral("replace_chars"), QStringLiteral("convertlisttostring"),
        QStringLiteral("greydocument"), QStringLiteral("blackdocument") };
    const QString name = handler.toLower();
    return name.startsWith(QLatin1String("undolasthighlightset")) || local.contains(name);
}

// A call that gives the whole document one value when the selection is an insertion point:
// the font steps, Set Font, and the colour script (every other line of which stays with the
// selection).
std::optional<WriterWordApplication::Impl::WholeStep> wholeStepOf(
    const QString &handler, const QStringList *lines)
{
    using Step = WriterWordApplication::Impl::WholeStep;
    if (lines) {
        bool whole = false;
        bool coloured = false;
        for (const QString &line : *lines) {
            const QString l = line.trimmed();
            if (l == QLatin1String("set myRange to text object of active document"))
                whole = true;
            else if (l.startsWith(QLatin1String("set color of font object of myRange to ")))
                coloured = true;
            else if (l.contains(QLatin1String("active document"))
                || l.contains(QLatin1String("myRange")))
                return std::nullopt;
        }
        if (whole && coloured)
            return Step::Colour;
        return std::nullopt;
    }
    static const QHash<QString, Step> steps { { QStringLiteral("decreasefont"), Step::Size },
        { QStringLiteral("increasefont"), Step::Size }, { QStringLiteral("setfont"), Step::Font },
        { QStringLiteral("increasecharacterspacing"), Step::Spacing },
        { QStringLiteral("increaselinespacing"), Step::LineSpacing },
        { QStringLiteral("increaseparagraphspacing"), Step::SpaceAfter } };
    const auto it = steps.constFind(handler.toLower());
    if (it == steps.constEnd())
        return std::nullopt;
    return *it;
}

// A one-off script over the whole document's spelling errors that reaches the document only
// through the errors it names (their count, an error's text, its selection, its change): the
// number of the error it names, 0 when it only counts them. In a long document the errors are
// counted from the document's plain text and the part is placed around the error named.
std::optional<qlonglong> spellingErrorScript(const QStringList *lines)
{
    if (!lines)
        return std::nullopt;
    static const QRegularExpression count(
        QStringLiteral("^set \\w+ to count of spelling errors of text object of active document$"));
    static const QRegularExpression numbered(
        QStringLiteral("^set \\w+ to spelling error (\\d+) of text object of active document$"));
    static const QRegularExpression reached(
        QStringLiteral("^(set \\w+ to \\(content of \\w+ as text\\)|select \\w+|set content "
                       "of \\w+ to .*|tell application .*|end tell|try|end try|return)$"));
    std::optional<qlonglong> number;
    for (const QString &line : *lines) {
        const QString l = line.trimmed();
        if (l.isEmpty() || reached.match(l).hasMatch())
            continue;
        if (count.match(l).hasMatch()) {
            number = number.value_or(0);
            continue;
        }
        const auto m = numbered.match(l);
        if (!m.hasMatch() || (number && *number > 0))
            return std::nullopt;
        number = m.captured(1).toLongLong();
    }
    return number;
}

// The script's properties that hold positions in the document (a number, or a range of two).
const QStringList &positionProperties()
{
    static const QStringList names { QStringLiteral("myrange"), QStringLiteral("markedstart"),
        QStringLiteral("markedend"), QStringLiteral("markedlength"),
        QStringLiteral("currentposition"), QStringLiteral("startposition"),
        QStringLiteral("endposition") };
    return names;
}

// A position (or each of a range's) moved by `by`, within [0, limit] when limit is given.
QVariant shifted(const QVariant &value, qsizetype by, std::optional<qsizetype> limit = {})
{
    const auto one = [&](const QVariant &v) -> QVariant {
        switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
        case QMetaType::Double: {
            qlonglong n = v.toLongLong() + by;
            if (limit)
                n = std::clamp<qlonglong>(n, 0, *limit);
            return n;
        }
        default:
            return v;
        }
    };
    if (value.typeId() != QMetaType::QVariantList)
        return one(value);
    QVariantList list;
    for (const QVariant &v : value.toList())
        list.append(one(v));
    return list;
}

// Runs a call on the mirror between bringing it up to date and writing its changes back. The
// script's properties (none for a one-off script) give and take the document's positions.
template <class Call>
QVariant throughMirror(WriterWordApplication::Impl &d, const QString &handler,
    const QStringList *lines, QHash<QString, QVariant> *properties, Call call,
    QVariantList *givenSpan = nullptr)
{
    const std::optional<qlonglong> spellingError = spellingErrorScript(lines);
    d.mirror.errorsAround.reset();
    d.spreading.reset();
    if (const QString language = WriterWordApplication::checkingLanguage(); !language.isEmpty())
        d.mirror.documentLanguage = language;
    try {
        if (!d.attach())
            notRunning();
        const auto step = wholeStepOf(handler, lines);
        d.pull(!spellingError && !givenSpan && !step && !needsOnlyPart(handler, lines));
        // At an insertion point in a part, the call sets the part; the whole text follows.
        if (step && !d.whole
            && d.mirror.selectionKind == docapps::WordApplication::SelectionKind::Text
            && d.mirror.selectionStart == d.mirror.selectionEnd)
            d.spreading = step;
        // A span the caller gives (a mark's, to give its colour back): the part is placed
        // around it.
        if (givenSpan && !d.whole) {
            const qsizetype from = givenSpan->value(0).toLongLong();
            const qsizetype to = givenSpan->value(1).toLongLong();
            if (!d.partHolds(from) || !d.partHolds(std::max(from, to - 1)))
                d.pullAround(from);
        }
        if (spellingError && !d.whole) {
            if (!d.indexErrors()) {
                d.pull(true);
            } else {
                const auto &starts = d.errorIndex.starts;
                if (*spellingError > 0 && *spellingError <= qlonglong(starts.size())) {
                    const qsizetype at = starts[std::size_t(*spellingError - 1)];
                    if (!d.partHolds(at))
                        d.pullAround(at);
                }
                const auto before = std::lower_bound(starts.begin(), starts.end(), d.partOffset);
                if (!d.whole)
                    d.mirror.errorsAround = docapps::WordApplication::ErrorsAround {
                        qlonglong(before - starts.begin()), qlonglong(starts.size())
                    };
            }
        }
        if (!d.whole && properties) {
            const QString name = handler.toLower();
            const QVariantList kept = properties->value(QStringLiteral("keptcolours")).toList();
            if (name == QLatin1String("greydocument")) {
                const bool tooLong = kept.size() == 1 && kept.front().toString() == focusTooLong;
                if (tooLong || (kept.isEmpty() && !d.greyWhole(*properties)))
                    return QVariant();
            } else if (name == QLatin1String("blackdocument")) {
                d.giveWholeColoursBack(*properties);
                return QVariant();
            }
        }
        if (readsFormats(handler))
            d.readSelectedFormats();
    } catch (const css::uno::Exception &e) {
        fw::systemLog(
            QStringLiteral("Office: cannot read the document (%1)").arg(toQString(e.Message)));
        // Looked for again at the next call, in case it was closed.
        d.forget();
        notRunning();
    }
    // A mark made before the mirror was read afresh cannot be undone on it: it is coloured
    // back as it was instead.
    if (properties && d.readAfresh) {
        if (properties->value(QStringLiteral("markedsteps")).toInt() > 0)
            properties->insert(QStringLiteral("markedlength"), qlonglong(-1));
        d.readAfresh = false;
    }
    // The part's positions for the call, the document's again after it; what the call left
    // alone stays as it was given.
    const qsizetype offset = d.whole ? 0 : d.partOffset;
    const QVariantList givenArguments = givenSpan ? *givenSpan : QVariantList();
    if (givenSpan && offset != 0)
        for (int i = 0; i < 2 && i < givenSpan->size(); ++i)
            (*givenSpan)[i] = shifted(givenSpan->at(i), -offset, d.mirror.document.size());
    QHash<QString, QVariant> given;
    QHash<QString, QVariant> inPart;
    if (properties && offset != 0) {
        for (const QString &name : positionProperties()) {
            const auto it = properties->constFind(name);
            if (it == properties->constEnd())
                continue;
            given.insert(name, *it);
            inPart.insert(name, shifted(*it, -offset, d.mirror.document.size()));
            properties->insert(name, inPart.value(name));
        }
    }
    const auto backToDocument = [&] {
        if (!properties || offset == 0)
            return;
        for (const QString &name : positionProperties()) {
            const auto it = properties->find(name);
            if (it == properties->end())
                continue;
            if (inPart.contains(name) && *it == inPart.value(name))
                *it = given.value(name);
            else
                *it = shifted(*it, offset);
        }
    };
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
        const auto spreadDone = qScopeGuard([&] {
            d.spreading.reset();
        });
        d.mirror.errorsAround.reset();
        if (givenSpan)
            *givenSpan = givenArguments;
        backToDocument();
        try {
            d.push(text, formats, paragraphs, start, end, depth);
        } catch (const css::uno::Exception &e) {
            fw::systemLog(QStringLiteral("Office: cannot change the document (%1)")
                              .arg(toQString(e.Message)));
            d.forget();
            notRunning();
        }
        if (doc.text() != text)
            d.spliceErrors(offset, text.size());
        // A part whose text the call changed is read again: its bounds may not have followed.
        if (!d.whole && doc.text() != text)
            d.known = false;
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
    if (offset != 0
        && handler.compare(QLatin1String("getcurrentposition"), Qt::CaseInsensitive) == 0)
        result = shifted(result, offset);
    return result;
}
}  // namespace

QVariant WriterWordApplication::runHandler(macos::HandlerInvocation &call)
{
    // The colour of a mark given back at the positions the mark told.
    const bool givesSpan
        = call.name.compare(QLatin1String("resethomophoneword"), Qt::CaseInsensitive) == 0
        && call.arguments.size() >= 2;
    d->blackIsAutomatic = givesSpan;
    d->focusClearsHighlight = std::any_of(call.body.begin(), call.body.end(), [](const QString &l) {
        return l.contains(QLatin1String("no highlight"));
    });
    const auto after = qScopeGuard([this] {
        d->blackIsAutomatic = false;
        d->focusClearsHighlight = false;
    });
    return throughMirror(
        *d, call.name, nullptr, &call.properties,
        [&] {
            return d->mirror.runHandler(call);
        },
        givesSpan ? &call.arguments : nullptr);
}

QVariant WriterWordApplication::runStatements(
    const QStringList &lines, QHash<QString, QVariant> &properties)
{
    return throughMirror(*d, QString(), &lines, nullptr, [&] {
        return d->mirror.runStatements(lines, properties);
    });
}

}  // namespace office
