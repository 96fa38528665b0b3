// The PowerPoint application over the office's front presentation, through a mirror model. A
// slide is read when it is the one shown (each call reads it again: the user may have changed
// it meanwhile); the others keep what was read last, or nothing yet. Paragraphs are joined by
// "\r" in the mirror, as PowerPoint joins them, where the office has one "\n" between them:
// positions are the same in both.
#include "platform/apps/office/ImpressApplication.h"

#include "platform/apps/office/OfficeConnection.h"
#include "platform/apps/office/OfficeSession.h"
#include "platform/framework/Error.h"
#include "platform/framework/SystemLog.h"

#include <algorithm>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/document/XUndoManager.hpp>
#include <com/sun/star/document/XUndoManagerSupplier.hpp>
#include <com/sun/star/drawing/XDrawPage.hpp>
#include <com/sun/star/drawing/XDrawPages.hpp>
#include <com/sun/star/drawing/XDrawPagesSupplier.hpp>
#include <com/sun/star/drawing/XDrawView.hpp>
#include <com/sun/star/drawing/XShape.hpp>
#include <com/sun/star/drawing/XShapes.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/lang/DisposedException.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>
#include <com/sun/star/presentation/XPresentation2.hpp>
#include <com/sun/star/presentation/XPresentationSupplier.hpp>
#include <com/sun/star/presentation/XSlideShowController.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/text/XTextCursor.hpp>
#include <com/sun/star/text/XTextRange.hpp>
#include <com/sun/star/view/XSelectionSupplier.hpp>
#include <limits>

namespace office {

namespace {

using css::uno::Any;
using css::uno::Reference;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;
using css::uno::XInterface;

constexpr int errNotRunning = -600;
// A character the program has not coloured: it has no colour of its own to give back.
constexpr sal_Int32 untouched = std::numeric_limits<sal_Int32>::min();

// The office's character colour: 0xRRGGBB, or -1 for "automatic" (black on a light slide).
docapps::Rgb rgbOf(sal_Int32 colour)
{
    if (colour < 0)
        return {};
    return { (colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF };
}
sal_Int32 officeColourOf(const docapps::Rgb &c)
{
    const auto part = [](int v) {
        return sal_Int32(std::clamp(v, 0, 255));
    };
    return (part(c.red) << 16) | (part(c.green) << 8) | part(c.blue);
}

void logLine(const QString &line)
{
    fw::systemLog(QStringLiteral("Impress: ") + line);
}

struct ShapeMirror
{
    Reference<css::text::XText> text;  // null: the shape has no text
    QString string;  // its text as read, paragraphs joined by "\r"
    std::vector<sal_Int32> office;  // each character's colour in the office now
    std::vector<docapps::Rgb> synced;  // each character's colour in the mirror after the sync
    std::vector<sal_Int32> own;  // its colour before the program changed it, or untouched
};

struct SlideMirror
{
    Reference<css::drawing::XDrawPage> page;
    std::vector<ShapeMirror> shapes;
    bool read = false;
};

// Keeps the colouring out of the presentation's undo list while it lives.
class UndoLock
{
public:
    explicit UndoLock(const Reference<XInterface> &document)
    {
        const Reference<css::document::XUndoManagerSupplier> supplier(document, UNO_QUERY);
        if (supplier.is())
            manager_ = supplier->getUndoManager();
        if (manager_.is())
            manager_->lock();
    }
    ~UndoLock()
    {
        try {
            if (manager_.is())
                manager_->unlock();
        } catch (const css::uno::Exception &) {
            // The office went away meanwhile; its undo list went with it.
        }
    }
    UndoLock(const UndoLock &) = delete;
    UndoLock &operator=(const UndoLock &) = delete;

private:
    Reference<css::document::XUndoManager> manager_;
};

// Moves cursor right by count characters (the office moves at most 32767 at a time).
void goRight(const Reference<css::text::XTextCursor> &cursor, qsizetype count, bool expand)
{
    while (count > 0) {
        const auto step = sal_Int16(std::min<qsizetype>(count, 0x7FFF));
        cursor->goRight(step, expand);
        count -= step;
    }
}

}  // namespace

struct ImpressApplication::Impl
{
    explicit Impl(OfficeConnection &c)
        : connection(c)
    { }

    Reference<css::lang::XComponent> frontPresentation() const;
    void sync();
    void readSlide(std::size_t index);
    void readShape(const Reference<XInterface> &shape, ShapeMirror &mirror,
        docapps::PowerPointApplication::Shape &modelShape, const ShapeMirror *before);
    void readSelection(std::size_t active);
    void push();
    void pushShape(ShapeMirror &mirror, const docapps::PowerPointApplication::Shape &modelShape);

    OfficeConnection &connection;
    std::unique_ptr<docapps::PowerPointApplication> model
        = std::make_unique<docapps::PowerPointApplication>();
    Reference<css::lang::XComponent> document;
    Reference<css::drawing::XDrawPages> pages;
    Reference<css::drawing::XDrawView> view;
    Reference<css::presentation::XPresentation2> show;
    std::vector<SlideMirror> slides;
    int syncedView = 0;
    int syncedShow = -1;
};

Reference<css::lang::XComponent> ImpressApplication::Impl::frontPresentation() const
{
    const auto &desktop = connection.session().desktop;
    if (!desktop.is())
        return {};
    const auto isPresentation = [](const Reference<XInterface> &component) {
        const Reference<css::lang::XServiceInfo> info(component, UNO_QUERY);
        return info.is()
            && info->supportsService(OUString("com.sun.star.presentation.PresentationDocument"));
    };
    const Reference<css::lang::XComponent> current = desktop->getCurrentComponent();
    if (isPresentation(current))
        return current;
    // The front document is no presentation: the first open one stands in, as PowerPoint's
    // active presentation stays active behind another application's window.
    const Reference<css::container::XEnumerationAccess> components = desktop->getComponents();
    if (!components.is())
        return {};
    const Reference<css::container::XEnumeration> all = components->createEnumeration();
    while (all.is() && all->hasMoreElements()) {
        const Reference<css::lang::XComponent> component(all->nextElement(), UNO_QUERY);
        if (isPresentation(component))
            return component;
    }
    return {};
}

void ImpressApplication::Impl::sync()
{
    if (!connection.isConnected())
        throw fw::Error(errNotRunning, QStringLiteral("Application isn’t running."));
    const Reference<css::lang::XComponent> front = frontPresentation();
    if (front != document) {
        // Another presentation: nothing of the last one's mirror holds for it.
        document = front;
        model = std::make_unique<docapps::PowerPointApplication>();
        slides.clear();
        pages.clear();
    }
    if (!document.is()) {
        model->hasPresentation = false;
        model->slides.clear();
        return;
    }
    model->hasPresentation = true;
    pages = Reference<css::drawing::XDrawPagesSupplier>(document, UNO_QUERY_THROW)->getDrawPages();
    const auto count = std::size_t(std::max<sal_Int32>(pages->getCount(), 0));
    if (count != slides.size() || model->slides.size() != count) {
        // Slides were added or removed (or an older state of the mirror was restored over
        // them): positions no longer say which slide is which.
        slides.assign(count, SlideMirror {});
        model->slides.assign(count, {});
    }

    const Reference<css::frame::XModel> frameModel(document, UNO_QUERY_THROW);
    view.set(frameModel->getCurrentController(), UNO_QUERY);
    int current = 0;
    if (view.is()) {
        const Reference<css::beans::XPropertySet> page(view->getCurrentPage(), UNO_QUERY);
        sal_Int16 number = 1;
        if (page.is())
            page->getPropertyValue(OUString("Number")) >>= number;
        current = std::clamp(int(number) - 1, 0, std::max(int(count) - 1, 0));
    }
    const Reference<css::presentation::XPresentationSupplier> presentation(document, UNO_QUERY);
    show.set(presentation.is() ? presentation->getPresentation() : nullptr, UNO_QUERY);
    int shown = -1;
    if (count > 0 && show.is() && show->isRunning()) {
        const auto controller = show->getController();
        if (controller.is())
            shown = std::clamp(int(controller->getCurrentSlideIndex()), 0, int(count) - 1);
    }
    model->viewSlide = current;
    model->showSlide = shown;
    syncedView = current;
    syncedShow = shown;

    const std::size_t active = std::size_t(shown >= 0 ? shown : current);
    if (active < count) {
        readSlide(active);
        readSelection(active);
    } else {
        model->selectionType = docapps::PowerPointApplication::SelectionType::None;
    }
}

void ImpressApplication::Impl::readSlide(std::size_t index)
{
    SlideMirror &mirror = slides.at(index);
    mirror.page.set(pages->getByIndex(sal_Int32(index)), UNO_QUERY_THROW);
    const sal_Int32 count = mirror.page->getCount();
    std::vector<ShapeMirror> shapes(std::size_t(std::max<sal_Int32>(count, 0)));
    docapps::PowerPointApplication::Slide modelSlide(shapes.size());
    for (std::size_t k = 0; k < shapes.size(); ++k) {
        const Reference<XInterface> shape(mirror.page->getByIndex(sal_Int32(k)), UNO_QUERY);
        readShape(shape, shapes[k], modelSlide[k],
            mirror.read && k < mirror.shapes.size() ? &mirror.shapes[k] : nullptr);
    }
    mirror.shapes = std::move(shapes);
    mirror.read = true;
    model->slides.at(index) = std::move(modelSlide);
}

void ImpressApplication::Impl::readShape(const Reference<XInterface> &shape, ShapeMirror &mirror,
    docapps::PowerPointApplication::Shape &modelShape, const ShapeMirror *before)
{
    mirror.text.set(shape, UNO_QUERY);
    modelShape.hasTextFrame = mirror.text.is();
    if (!mirror.text.is())
        return;
    // One text portion at a time: a run of characters of one format.
    QString string;
    std::vector<sal_Int32> colours;
    const Reference<css::container::XEnumerationAccess> paragraphs(mirror.text, UNO_QUERY_THROW);
    const auto paragraph = paragraphs->createEnumeration();
    bool first = true;
    while (paragraph->hasMoreElements()) {
        const Reference<css::container::XEnumerationAccess> portions(
            paragraph->nextElement(), UNO_QUERY_THROW);
        if (!first) {
            string += QLatin1Char('\r');
            colours.push_back(colours.empty() ? -1 : colours.back());
        }
        first = false;
        const auto portion = portions->createEnumeration();
        while (portion->hasMoreElements()) {
            const Reference<css::text::XTextRange> range(portion->nextElement(), UNO_QUERY_THROW);
            const QString part = toQString(range->getString());
            sal_Int32 colour = -1;
            const Reference<css::beans::XPropertySet> format(range, UNO_QUERY);
            if (format.is())
                format->getPropertyValue(OUString("CharColor")) >>= colour;
            string += part;
            colours.insert(colours.end(), std::size_t(part.size()), colour);
        }
    }
    mirror.string = string;
    mirror.office = colours;
    modelShape.text.setText(string);
    mirror.synced.resize(colours.size());
    for (std::size_t i = 0; i < colours.size(); ++i) {
        mirror.synced[i] = rgbOf(colours[i]);
        modelShape.text.format(qsizetype(i)).colour = mirror.synced[i];
    }
    // The colours to give back hold while the text is the one they were taken from.
    if (before && before->text == mirror.text && before->string == string)
        mirror.own = before->own;
    else
        mirror.own.assign(colours.size(), untouched);
}

void ImpressApplication::Impl::readSelection(std::size_t active)
{
    using Type = docapps::PowerPointApplication::SelectionType;
    model->selectionType = Type::None;
    model->selectedShape = 1;
    model->selectionOffset = 1;
    model->selectionLength = 0;
    const Reference<css::view::XSelectionSupplier> supplier(view, UNO_QUERY);
    if (!supplier.is())
        return;
    const Any selection = supplier->getSelection();
    Reference<XInterface> selected;
    const Reference<css::drawing::XShapes> several(selection, UNO_QUERY);
    if (several.is()) {
        if (several->getCount() > 0)
            selected.set(several->getByIndex(0), UNO_QUERY);
    } else {
        selected.set(selection, UNO_QUERY);
    }
    if (!selected.is())
        return;
    const SlideMirror &slide = slides.at(active);
    // Text selected in a text box being edited comes as a range of that box's text, not as
    // the box: it is the selected text, read alone.
    const Reference<css::text::XTextRange> range(selection, UNO_QUERY);
    if (!several.is() && range.is()
        && !Reference<css::drawing::XShape>(selection, UNO_QUERY).is()) {
        const Reference<XInterface> text(range->getText(), UNO_QUERY);
        for (std::size_t k = 0; text.is() && k < slide.shapes.size(); ++k) {
            if (Reference<XInterface>(slide.shapes[k].text, UNO_QUERY) != text)
                continue;
            // A selection made backwards (Shift-Home) has its start after its end.
            const auto offsetOf = [&](const Reference<css::text::XTextRange> &at) {
                const Reference<css::text::XTextCursor> before
                    = slide.shapes[k].text->createTextCursorByRange(at);
                before->gotoStart(true);
                return toQString(before->getString()).size();
            };
            model->selectionType = Type::Text;
            model->selectedShape = int(k) + 1;
            model->selectionOffset
                = std::min(offsetOf(range->getStart()), offsetOf(range->getEnd())) + 1;
            model->selectionLength = toQString(range->getString()).size();
            return;
        }
        return;
    }
    for (sal_Int32 k = 0; k < slide.page->getCount(); ++k) {
        if (Reference<XInterface>(slide.page->getByIndex(k), UNO_QUERY) == selected) {
            model->selectionType = Type::Shapes;
            model->selectedShape = int(k) + 1;
            return;
        }
    }
}

void ImpressApplication::Impl::push()
{
    if (!document.is())
        return;
    {
        const UndoLock lock(document);
        for (std::size_t i = 0; i < slides.size() && i < model->slides.size(); ++i) {
            SlideMirror &slide = slides[i];
            const auto &modelSlide = model->slides[i];
            if (!slide.read || modelSlide.size() != slide.shapes.size())
                continue;
            for (std::size_t k = 0; k < slide.shapes.size(); ++k)
                pushShape(slide.shapes[k], modelSlide[k]);
        }
    }
    if (model->showSlide >= 0 && model->showSlide != syncedShow && show.is() && show->isRunning()) {
        const auto controller = show->getController();
        if (controller.is())
            controller->gotoSlideIndex(model->showSlide);
    } else if (model->viewSlide != syncedView && view.is() && model->viewSlide >= 0
        && model->viewSlide < pages->getCount()) {
        view->setCurrentPage(
            Reference<css::drawing::XDrawPage>(pages->getByIndex(model->viewSlide), UNO_QUERY));
    }
    syncedView = model->viewSlide;
    syncedShow = model->showSlide;
}

void ImpressApplication::Impl::pushShape(
    ShapeMirror &mirror, const docapps::PowerPointApplication::Shape &modelShape)
{
    // A text the call did not read as the office has it (a restored older state over a text the
    // user has edited since) is left alone.
    if (!mirror.text.is() || modelShape.text.text() != mirror.string)
        return;
    const auto size = std::size_t(mirror.string.size());
    std::vector<sal_Int32> wanted(mirror.office);
    bool changed = false;
    for (std::size_t i = 0; i < size; ++i) {
        const docapps::Rgb now = modelShape.text.format(qsizetype(i)).colour;
        if (now == mirror.synced[i])
            continue;
        changed = true;
        if (mirror.own[i] != untouched && rgbOf(mirror.own[i]) == now) {
            // Back to the character's own colour: the office's value, "automatic" too.
            wanted[i] = mirror.own[i];
            mirror.own[i] = untouched;
        } else {
            if (mirror.own[i] == untouched)
                mirror.own[i] = mirror.office[i];
            wanted[i] = officeColourOf(now);
        }
        mirror.synced[i] = now;
    }
    if (!changed)
        return;
    // One colouring per run of characters that change to the same colour.
    const Reference<css::text::XTextCursor> cursor = mirror.text->createTextCursor();
    for (std::size_t i = 0; i < size;) {
        if (wanted[i] == mirror.office[i]) {
            ++i;
            continue;
        }
        std::size_t end = i + 1;
        while (end < size && wanted[end] == wanted[i] && wanted[end] != mirror.office[end])
            ++end;
        cursor->gotoStart(false);
        goRight(cursor, qsizetype(i), false);
        goRight(cursor, qsizetype(end - i), true);
        Reference<css::beans::XPropertySet>(cursor, UNO_QUERY_THROW)
            ->setPropertyValue(OUString("CharColor"), Any(wanted[i]));
        for (std::size_t j = i; j < end; ++j)
            mirror.office[j] = wanted[j];
        i = end;
    }
}

ImpressApplication::ImpressApplication(OfficeConnection &connection)
    : d_(std::make_unique<Impl>(connection))
{ }

ImpressApplication::~ImpressApplication() = default;

QVariant ImpressApplication::runHandler(macos::HandlerInvocation &call)
{
    try {
        d_->sync();
        QVariant result;
        try {
            result = d_->model->runHandler(call);
        } catch (const fw::Error &) {
            // What the call changed before it failed is in the presentation, as in PowerPoint.
            d_->push();
            throw;
        }
        d_->push();
        return result;
    } catch (const css::lang::DisposedException &) {
        logLine(QStringLiteral("the office has gone"));
        throw fw::Error(errNotRunning, QStringLiteral("Application isn’t running."));
    } catch (const css::uno::Exception &e) {
        logLine(QStringLiteral("%1 failed (%2)").arg(call.name, toQString(e.Message)));
        throw fw::Error(
            -2700, QStringLiteral("Microsoft PowerPoint got an error: ") + toQString(e.Message));
    }
}

bool ImpressApplication::showRunning() const
{
    try {
        const auto &desktop = d_->connection.session().desktop;
        const Reference<css::container::XEnumerationAccess> components
            = desktop.is() ? desktop->getComponents() : nullptr;
        if (!components.is())
            return false;
        const Reference<css::container::XEnumeration> all = components->createEnumeration();
        while (all.is() && all->hasMoreElements()) {
            const Reference<css::presentation::XPresentationSupplier> supplier(
                all->nextElement(), UNO_QUERY);
            const Reference<css::presentation::XPresentation2> show(
                supplier.is() ? supplier->getPresentation() : nullptr, UNO_QUERY);
            if (show.is() && show->isRunning())
                return true;
        }
    } catch (const css::uno::Exception &) { }
    return false;
}

bool ImpressApplication::hasPresentation() const
{
    try {
        return d_->frontPresentation().is();
    } catch (const css::uno::Exception &) {
        return false;
    }
}

const docapps::PowerPointApplication &ImpressApplication::mirror() const
{
    return *d_->model;
}

}  // namespace office
