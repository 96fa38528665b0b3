// Making and reading presentations in the tests' office.
#include "ImpressDrivers.h"

#include <com/sun/star/beans/PropertyValue.hpp>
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
#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/util/XCloseable.hpp>

namespace officetest {

using css::uno::Reference;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;

namespace {
// Slides count from 0 here. A document without draw pages or an index out of range ends in a UNO
// exception, so callers never get an empty reference to check.
Reference<css::drawing::XDrawPage> pageOf(const ComponentRef &document, int slide)
{
    return Reference<css::drawing::XDrawPage>(
        Reference<css::drawing::XDrawPagesSupplier>(document, UNO_QUERY_THROW)
            ->getDrawPages()
            ->getByIndex(slide),
        UNO_QUERY_THROW);
}
}  // namespace

ComponentRef openPresentation(office::OfficeSession &session, const Slides &slides, bool hidden)
{
    css::uno::Sequence<css::beans::PropertyValue> arguments(1);
    arguments.getArray()[0].Name = "Hidden";
    arguments.getArray()[0].Value <<= hidden;
    const Reference<css::frame::XComponentLoader> loader(session.desktop, UNO_QUERY_THROW);
    ComponentRef document
        = loader->loadComponentFromURL("private:factory/simpress", "_blank", 0, arguments);
    const Reference<css::drawing::XDrawPages> pages
        = Reference<css::drawing::XDrawPagesSupplier>(document, UNO_QUERY_THROW)->getDrawPages();
    // A new Impress document already has a page, so only the missing ones are added: for three
    // slides the loop runs twice. With no slides given, the page it came with stays as it is,
    // placeholders included.
    while (pages->getCount() < sal_Int32(slides.size()))
        pages->insertNewByIndex(pages->getCount() - 1);
    const Reference<css::lang::XMultiServiceFactory> factory(document, UNO_QUERY_THROW);
    for (std::size_t i = 0; i < slides.size(); ++i) {
        const Reference<css::drawing::XDrawPage> page = pageOf(document, int(i));
        // Removing a shape moves the later ones down, so index 0 is taken until none is left;
        // counting upwards would skip every other shape.
        while (page->getCount() > 0)
            page->remove(Reference<css::drawing::XShape>(page->getByIndex(0), UNO_QUERY));
        // Positions and sizes are in hundredths of a millimetre. The boxes are 2000 high and start
        // at 1000, 4000, 7000 and so on, which leaves 1000 between neighbours.
        int y = 1000;
        for (const QString &text : slides[i]) {
            const Reference<css::drawing::XShape> shape(
                factory->createInstance("com.sun.star.drawing.TextShape"), UNO_QUERY_THROW);
            shape->setPosition(css::awt::Point(1000, y));
            shape->setSize(css::awt::Size(20000, 2000));
            y += 3000;
            // The shape joins the page before it gets its text, as a drawing shape needs its place
            // in the document to hold text. Shapes are added in list order, so the first text is
            // shape 1 for shapeText.
            page->add(shape);
            QString officeText = text;
            // The office takes a line feed in setString as a paragraph break, so "One.\rTwo."
            // becomes two paragraphs. The caller's string is const, hence the copy.
            officeText.replace(QLatin1Char('\r'), QLatin1Char('\n'));
            Reference<css::text::XText>(shape, UNO_QUERY_THROW)
                ->setString(office::toOUString(officeText));
        }
    }
    const Reference<css::drawing::XDrawView> view(
        Reference<css::frame::XModel>(document, UNO_QUERY_THROW)->getCurrentController(),
        UNO_QUERY_THROW);
    view->setCurrentPage(pageOf(document, 0));
    return document;
}

void closePresentation(ComponentRef &document)
{
    // An empty reference is passed over, so a test may call this in its clean-up even when opening
    // failed. The true given to close hands ownership to whoever objects to the closing, who must
    // then close the document later.
    try {
        if (document.is())
            Reference<css::util::XCloseable>(document, UNO_QUERY_THROW)->close(true);
    } catch (const css::uno::Exception &) {
        // Gone with its office.
    }
    // Cleared after a failure too, so a second call does nothing.
    document.clear();
}

Reference<css::text::XText> shapeText(const ComponentRef &document, int slide, int shape)
{
    // The page counts its shapes from 0, so shape 1 is index 0; a shape of 0 asks for index -1 and
    // throws.
    return Reference<css::text::XText>(
        pageOf(document, slide)->getByIndex(shape - 1), UNO_QUERY_THROW);
}

std::vector<qint64> shapeColours(const ComponentRef &document, int slide, int shape)
{
    std::vector<qint64> out;
    const Reference<css::container::XEnumerationAccess> paragraphs(
        shapeText(document, slide, shape), UNO_QUERY_THROW);
    const auto paragraph = paragraphs->createEnumeration();
    bool first = true;
    while (paragraph->hasMoreElements()) {
        // A break takes the colour of the character before it, or -1 when nothing precedes it. Red
        // "ab" followed by a blue paragraph "c" gives red, red, red, blue.
        if (!first)
            out.push_back(out.empty() ? -1 : out.back());
        first = false;
        const Reference<css::container::XEnumerationAccess> portions(
            paragraph->nextElement(), UNO_QUERY_THROW);
        const auto portion = portions->createEnumeration();
        while (portion->hasMoreElements()) {
            const Reference<css::text::XTextRange> range(portion->nextElement(), UNO_QUERY_THROW);
            // Stays -1 if the property holds no number that can be extracted.
            sal_Int32 colour = -1;
            Reference<css::beans::XPropertySet>(range, UNO_QUERY_THROW)
                ->getPropertyValue("CharColor")
                >>= colour;
            // One entry for each UTF-16 unit of the portion, so indexes match those of a QString;
            // a character outside the basic plane takes two, and an empty portion adds none.
            out.insert(out.end(), std::size_t(range->getString().getLength()), colour);
        }
    }
    return out;
}

QStringList undoSteps(const ComponentRef &document)
{
    QStringList out;
    for (const rtl::OUString &title :
        Reference<css::document::XUndoManagerSupplier>(document, UNO_QUERY_THROW)
            ->getUndoManager()
            ->getAllUndoActionTitles())
        out << office::toQString(title);
    return out;
}

QString slideTextOf(macos::ScriptableApplication &powerPoint)
{
    // Each call starts with an empty property table, so no properties are carried over from an
    // earlier call.
    QHash<QString, QVariant> properties;
    const macos::CompiledScriptSource script { QString() };
    macos::HandlerInvocation call { QStringLiteral("getSlideText"), {}, {}, {}, properties,
        script };
    return powerPoint.runHandler(call).toString();
}

}  // namespace officetest
