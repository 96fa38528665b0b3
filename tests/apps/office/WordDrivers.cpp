// The model and Writer drivers of the contract suite. The Writer document is made once for the
// executable (hidden) and given each case's text afresh.
#include "WordDrivers.h"

#include "OfficeFixture.h"
#include "platform/apps/office/OfficeConnection.h"
#include "platform/apps/office/OfficeSession.h"
#include "platform/apps/office/WriterWordApplication.h"

#include <gtest/gtest.h>

#include <cmath>
#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/document/XUndoManagerSupplier.hpp>
#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/style/LineSpacing.hpp>
#include <com/sun/star/style/LineSpacingMode.hpp>
#include <com/sun/star/text/ControlCharacter.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/text/XTextDocument.hpp>
#include <com/sun/star/text/XTextViewCursorSupplier.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <com/sun/star/util/XModifiable.hpp>
#include <com/sun/star/view/XSelectionSupplier.hpp>

namespace officetest {

namespace {

namespace css = com::sun::star;
using css::uno::Any;
using css::uno::Reference;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;
using docapps::Rgb;
using office::toOUString;
using office::toQString;
using rtl::OUString;

// The value starts zeroed or empty because >>= leaves its target untouched when the Any is void or
// holds a type it cannot convert. A failed read therefore comes back as T {}, which a caller
// cannot tell from a real zero.
template <class T> T valueOf(const Any &any)
{
    T value {};
    any >>= value;
    return value;
}

// Runs the cases on an in-memory WordApplication. The object under test and the one the driver
// reads are the same, so a scripted change shows at once. word_ is null until open has run, so
// open must come first.
class ModelDriver : public WordDriver
{
public:
    // Each call makes a new application, so no text, format or undo step of an earlier case
    // survives. Nothing here fails, hence the unnamed reason parameter.
    bool open(const QString &text, QString &) override
    {
        word_ = std::make_shared<docapps::WordApplication>();
        word_->open(QStringLiteral("Untitled"), text);
        return true;
    }
    void select(qsizetype start, qsizetype end) override { word_->select(start, end); }
    std::shared_ptr<macos::ScriptableApplication> application() override { return word_; }
    docapps::WordApplication &model() override { return *word_; }
    QString text() override { return word_->document.text(); }
    docapps::CharFormat format(qsizetype at) override { return word_->document.format(at); }
    // In the model a default Rgb stands for the automatic colour. WriterDriver::format keeps to
    // the same convention by leaving the colour at its default when the office reports automatic.
    bool automaticColour(qsizetype at) override
    {
        return word_->document.format(at).colour == Rgb {};
    }
    docapps::ParagraphFormat paragraphFormat(qsizetype p) override
    {
        return word_->document.paragraphFormat(p);
    }
    std::pair<qsizetype, qsizetype> selection() override
    {
        return { word_->selectionStart, word_->selectionEnd };
    }
    qsizetype undoSteps() override { return word_->document.undoDepth(); }
    void undo() override { word_->document.undo(); }
    // Only setColour and setFontSize consult this flag; typeText goes straight to the application
    // whatever it says.
    void recordUserSteps(bool recorded) override { recorded_ = recorded; }
    void setColour(docapps::Span span, Rgb colour) override
    {
        // The step is recorded before the loop, while the span still has its old colour;
        // afterwards there would be nothing left to restore. The span excludes its end: { 3, 5 }
        // recolours characters 3 and 4.
        if (recorded_)
            word_->document.recordUndo(QStringLiteral("Font Color"), span);
        for (qsizetype i = span.start; i < span.end; ++i)
            word_->document.format(i).colour = colour;
    }
    void setFontSize(docapps::Span span, double points) override
    {
        if (recorded_)
            word_->document.recordUndo(QStringLiteral("Font Size"), span);
        for (qsizetype i = span.start; i < span.end; ++i)
            word_->document.format(i).size = points;
    }
    void typeText(qsizetype position, const QString &text) override
    {
        word_->typeText(position, text);
    }

private:
    std::shared_ptr<docapps::WordApplication> word_;
    bool recorded_ = true;
};

// The Writer document of the executable, made again when the office was restarted.
struct SharedWriter
{
    std::shared_ptr<office::OfficeConnection> connection;
    Reference<css::text::XTextDocument> document;

    // Tries twice. A true from make ends the search, and a false with a reason is final. A false
    // without a reason, or a UNO exception, means the office went away, so the loop starts over.
    // This reading needs why to be empty when make is entered.
    bool ensure(QString &why)
    {
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (!SharedOffice::instance().ensureRunning(why))
                return false;
            try {
                if (make(why))
                    return true;
                if (!why.isEmpty())
                    return false;
            } catch (const css::uno::Exception &) {
                // The connection ended with an office a test stopped: connect again (to the
                // office running now, or one started anew).
            }
            // Both are dropped together, since the document is a proxy reached over that
            // connection. Keeping either would let the second attempt reuse something from the
            // office that ended.
            connection.reset();
            document.clear();
        }
        why = QStringLiteral("the test office does not answer");
        return false;
    }
    // The document, made when there is none; false with why empty when the office is gone.
    bool make(QString &why)
    {
        // Asking for the controller is also a probe: it is a call into the office, so it throws if
        // the office has died, and ensure catches that. The null checks come first because
        // UNO_QUERY_THROW throws on an empty reference. A document with no controller is made
        // anew, as select and selection work through one.
        if (connection && connection->isConnected() && document.is()
            && Reference<css::frame::XModel>(document, UNO_QUERY_THROW)
                   ->getCurrentController()
                   .is())
            return true;
        // A live connection is kept, so losing only the document costs no reconnect. When
        // connecting fails, no reason is set here, which lets ensure try again.
        if (!connection || !connection->isConnected()) {
            connection = SharedOffice::instance().connect();
            if (!connection)
                return false;
        }
        // Hidden keeps the window off the screen; the document is still loaded into a frame of its
        // own.
        css::beans::PropertyValue hidden;
        hidden.Name = "Hidden";
        hidden.Value <<= true;
        const Reference<css::frame::XComponentLoader> loader(
            connection->session().desktop, UNO_QUERY_THROW);
        document.set(loader->loadComponentFromURL("private:factory/swriter", "_blank", 0,
                         css::uno::Sequence<css::beans::PropertyValue>(&hidden, 1)),
            UNO_QUERY);
        if (!document.is()) {
            why = QStringLiteral("the office made no Writer document");
            return false;
        }
        return true;
    }
    static SharedWriter &instance()
    {
        // Kept to the end of the process: UNO references must not be let go in exit handlers,
        // after the bridge has gone.
        static auto *writer = new SharedWriter;
        return *writer;
    }
};

// Does the same operations on a real Writer document through UNO. Positions count characters from
// the start of the body, with each paragraph break as one. The document is shared, so opening a
// second driver replaces the text that an earlier one was looking at.
class WriterDriver : public WordDriver
{
public:
    bool open(const QString &text, QString &why) override
    {
        auto &shared = SharedWriter::instance();
        if (!shared.ensure(why))
            return false;
        doc_ = shared.document;
        auto body = doc_->getText();
        body->setString(OUString());
        const Reference<css::text::XTextCursor> textCursor = body->createTextCursor();
        const Reference<css::text::XTextRange> cursor(textCursor, UNO_QUERY_THROW);
        // A closing '\r' ends the last paragraph and does not begin another: "a\rb\r" and "a\rb"
        // both give the paragraphs a and b. text() always puts the closing '\r' back. An empty
        // text gives one empty paragraph.
        const QStringList paragraphs = text.endsWith(QLatin1Char('\r'))
            ? text.chopped(1).split(QLatin1Char('\r'))
            : text.split(QLatin1Char('\r'));
        // The emptied body still has one paragraph, so a break goes before every paragraph but the
        // first: three paragraphs need two breaks.
        for (qsizetype i = 0; i < paragraphs.size(); ++i) {
            if (i > 0)
                body->insertControlCharacter(
                    cursor, css::text::ControlCharacter::PARAGRAPH_BREAK, false);
            body->insertString(cursor, toOUString(paragraphs.at(i)), false);
        }
        // The model's starting formats, so that both begin alike.
        textCursor->gotoStart(false);
        // Extending to the end selects the whole text, so each property below is set on all of it
        // at once, including what an earlier case left behind.
        textCursor->gotoEnd(true);
        const Reference<css::beans::XPropertySet> props(textCursor, UNO_QUERY_THROW);
        // -1 is the office's value for the automatic colour, and in the next line for no
        // highlight; format and automaticColour test for it.
        props->setPropertyValue("CharColor", Any(sal_Int32(-1)));
        props->setPropertyValue("CharHighlight", Any(sal_Int32(-1)));
        props->setPropertyValue("CharHeight", Any(float(12)));
        props->setPropertyValue("CharFontName", Any(OUString("Helvetica")));
        props->setPropertyValue("CharKerning", Any(sal_Int16(0)));
        css::style::LineSpacing single;
        // In PROP mode Height is a percentage, so 100 is single spacing, which paragraphFormat
        // reports as 12 points.
        single.Mode = css::style::LineSpacingMode::PROP;
        single.Height = 100;
        props->setPropertyValue("ParaLineSpacing", Any(single));
        props->setPropertyValue("ParaBottomMargin", Any(sal_Int32(0)));
        // A case that failed with the user's steps unrecorded leaves none such to the next.
        while (undoManager()->isLocked())
            undoManager()->unlock();
        // Cleared only after the text and formats are in place, because setting them up records
        // steps too. From here undoSteps counts what the case itself does.
        undoManager()->clear();
        Reference<css::util::XModifiable>(doc_, UNO_QUERY_THROW)->setModified(false);
        // The application is new for each case, while the connection is the shared one.
        app_ = std::make_shared<office::WriterWordApplication>(shared.connection);
        select(0, 0);
        return true;
    }
    // Sets the selection of the document's view, as a user would, and selection reads it back from
    // there. Equal positions give a bare caret.
    void select(qsizetype start, qsizetype end) override
    {
        const Reference<css::view::XSelectionSupplier> selection(
            Reference<css::frame::XModel>(doc_, UNO_QUERY_THROW)->getCurrentController(),
            UNO_QUERY_THROW);
        selection->select(Any(Reference<css::text::XTextRange>(cursorAt(start, end), UNO_QUERY)));
    }
    std::shared_ptr<macos::ScriptableApplication> application() override { return app_; }
    // This is the application's own mirror, whereas text, format and selection ask the office
    // directly.
    docapps::WordApplication &model() override { return app_->mirror(); }
    QString text() override
    {
        QString out;
        bool first = true;
        // A '\r' is added on entering each paragraph except the first, and one more at the end.
        // Paragraphs a and b give "a\rb\r"; an empty paragraph adds only its break.
        forEachPortion([&](const Reference<css::text::XTextRange> &portion, bool newParagraph) {
            if (newParagraph && !first)
                out += QLatin1Char('\r');
            if (newParagraph)
                first = false;
            if (portion.is())
                out += toQString(portion->getString());
        });
        return out + QLatin1Char('\r');
    }
    docapps::CharFormat format(qsizetype at) override
    {
        const Reference<css::beans::XPropertySet> props(cursorAt(at, at + 1), UNO_QUERY_THROW);
        docapps::CharFormat f;
        // The office keeps 8 bits a channel and Rgb 16. Multiplying by 257 repeats the byte, so
        // 0xFF becomes 0xFFFF and 0x80 becomes 0x8080; a shift by 8 would stop short of full
        // white.
        const auto colour = valueOf<sal_Int32>(props->getPropertyValue("CharColor"));
        if (colour != -1)
            f.colour = { ((colour >> 16) & 0xFF) * 257, ((colour >> 8) & 0xFF) * 257,
                (colour & 0xFF) * 257 };
        const auto highlight = valueOf<sal_Int32>(props->getPropertyValue("CharHighlight"));
        // Other colours are written as six hex digits padded with zeros, so 255 gives "#0000ff".
        f.highlight = highlight == -1 ? QStringLiteral("no highlight")
            : highlight == 0xFFFF00   ? QStringLiteral("yellow")
                                    : QStringLiteral("#%1").arg(highlight, 6, 16, QLatin1Char('0'));
        f.size = double(valueOf<float>(props->getPropertyValue("CharHeight")));
        f.font = toQString(valueOf<OUString>(props->getPropertyValue("CharFontName")));
        // Kerning comes in hundredths of a millimetre, 2540 to the inch against 72 points.
        // Rounding to a tenth hides the whole-unit loss: 35 is 0.992 points and reads as 1.0.
        f.spacing = std::round(valueOf<sal_Int16>(props->getPropertyValue("CharKerning")) * 72.0
                        / 2540.0 * 10)
            / 10;
        return f;
    }
    bool automaticColour(qsizetype at) override
    {
        const Reference<css::beans::XPropertySet> props(cursorAt(at, at + 1), UNO_QUERY_THROW);
        return valueOf<sal_Int32>(props->getPropertyValue("CharColor")) == -1;
    }
    docapps::ParagraphFormat paragraphFormat(qsizetype paragraph) override
    {
        // The paragraph's first character's cursor carries the paragraph's properties.
        const QString all = text();
        // Each pass steps just beyond the next break. In "ab\rcd\ref\r" paragraph 2 is reached by
        // 0, 3, 6. The index must name an existing paragraph.
        qsizetype start = 0;
        for (qsizetype p = 0; p < paragraph; ++p)
            start = all.indexOf(QLatin1Char('\r'), start) + 1;
        const Reference<css::beans::XPropertySet> props(cursorAt(start, start), UNO_QUERY_THROW);
        docapps::ParagraphFormat f;
        const auto spacing
            = valueOf<css::style::LineSpacing>(props->getPropertyValue("ParaLineSpacing"));
        // The percentage is turned into points at 12 for a single line, so 150 gives 18.
        f.lineSpacing = spacing.Height / 100.0 * 12;
        // Hundredths of a millimetre to points, rounded to a tenth as for the kerning: 212 is
        // 6.009 and reads as 6.0.
        f.spaceAfter = std::round(valueOf<sal_Int32>(props->getPropertyValue("ParaBottomMargin"))
                           * 72.0 / 2540.0 * 10)
            / 10;
        return f;
    }
    std::pair<qsizetype, qsizetype> selection() override
    {
        const Reference<css::text::XTextViewCursorSupplier> views(
            Reference<css::frame::XModel>(doc_, UNO_QUERY_THROW)->getCurrentController(),
            UNO_QUERY_THROW);
        const auto view = views->getViewCursor();
        // Offsets are found by measuring the string from the document's start to each end of the
        // view cursor. Both gotoRange calls expand, so the anchor stays at the start and the
        // second length is also an absolute position.
        auto cursor = doc_->getText()->createTextCursor();
        cursor->gotoStart(false);
        cursor->gotoRange(view->getStart(), true);
        const qsizetype start = cursor->getString().getLength();
        cursor->gotoRange(view->getEnd(), true);
        return { start, cursor->getString().getLength() };
    }
    qsizetype undoSteps() override { return undoManager()->getAllUndoActionTitles().getLength(); }
    void undo() override { undoManager()->undo(); }
    // The office counts its locks, so every false needs a matching true, and a true with no lock
    // outstanding throws. Locks that a failed case left are released in open.
    void recordUserSteps(bool recorded) override
    {
        if (recorded)
            undoManager()->unlock();
        else
            undoManager()->lock();
    }
    // Inserts through the document and not through app_, so the application under test sees it as
    // a change made by someone else.
    void typeText(qsizetype position, const QString &text) override
    {
        const Reference<css::text::XTextRange> at(cursorAt(position, position), UNO_QUERY_THROW);
        doc_->getText()->insertString(at, toOUString(text), false);
    }
    void setColour(docapps::Span span, Rgb colour) override
    {
        const Reference<css::beans::XPropertySet> props(
            cursorAt(span.start, span.end), UNO_QUERY_THROW);
        // Keeps the high byte of each 16-bit channel and packs them as 0xRRGGBB: red 0xFFFF, green
        // 0x8080 and blue 0 give 0xFF8000. The low bytes are lost, so only values such as 0x8080
        // read back exactly.
        props->setPropertyValue("CharColor",
            Any(sal_Int32(
                ((colour.red >> 8) << 16) | ((colour.green >> 8) << 8) | (colour.blue >> 8))));
    }
    void setFontSize(docapps::Span span, double points) override
    {
        const Reference<css::beans::XPropertySet> props(
            cursorAt(span.start, span.end), UNO_QUERY_THROW);
        props->setPropertyValue("CharHeight", Any(float(points)));
    }

private:
    Reference<css::document::XUndoManager> undoManager()
    {
        return Reference<css::document::XUndoManagerSupplier>(doc_, UNO_QUERY_THROW)
            ->getUndoManager();
    }
    // Gives a cursor over the characters from start up to, not including, end. The first move
    // carries the collapsed cursor to start, the second expands it. With end at or before start it
    // stays collapsed.
    Reference<css::text::XTextCursor> cursorAt(qsizetype start, qsizetype end)
    {
        auto cursor = doc_->getText()->createTextCursor();
        cursor->gotoStart(false);
        // The office counts moves in 16 bits.
        const auto right = [&](qsizetype count, bool expand) {
            // Long moves are cut into steps of at most 32767: 70000 becomes 32767, 32767 and 4466.
            // Casting the whole count to sal_Int16 would wrap it.
            for (qsizetype left = count; left > 0;) {
                const sal_Int16 step = sal_Int16(std::min<qsizetype>(left, 0x7FFF));
                cursor->goRight(step, expand);
                left -= step;
            }
        };
        right(start, false);
        right(end - start, true);
        return cursor;
    }
    // Calls visit once per paragraph with an empty reference and true, then once per portion with
    // false. The separate first call is what makes a paragraph without any text still count.
    template <class F> void forEachPortion(F visit)
    {
        const auto paragraphs
            = Reference<css::container::XEnumerationAccess>(doc_->getText(), UNO_QUERY_THROW)
                  ->createEnumeration();
        while (paragraphs->hasMoreElements()) {
            const Reference<css::container::XEnumerationAccess> paragraph(
                paragraphs->nextElement(), UNO_QUERY);
            // Body elements that cannot be enumerated, such as text tables, are passed over and
            // get no paragraph call either.
            if (!paragraph.is())
                continue;
            visit(Reference<css::text::XTextRange>(), true);
            const auto portions = paragraph->createEnumeration();
            while (portions->hasMoreElements())
                visit(Reference<css::text::XTextRange>(portions->nextElement(), UNO_QUERY), false);
        }
    }

    Reference<css::text::XTextDocument> doc_;
    std::shared_ptr<office::WriterWordApplication> app_;
};

}  // namespace

std::unique_ptr<WordDriver> makeModelDriver()
{
    return std::make_unique<ModelDriver>();
}

std::unique_ptr<WordDriver> makeWriterDriver()
{
    return std::make_unique<WriterDriver>();
}

QString longSentence(int n)
{
    return QStringLiteral("Line %1 says the quick brown fox jumps over it.").arg(n);
}

QString longParagraph(int p)
{
    QStringList sentences;
    for (int n = p * 10; n < p * 10 + 10; ++n)
        sentences.append(longSentence(n));
    return sentences.join(QLatin1Char(' '));
}

QString longText(int from)
{
    QStringList paragraphs;
    for (int p = from; p < longParagraphs; ++p)
        paragraphs.append(longParagraph(p));
    return paragraphs.join(QLatin1Char('\r'));
}

// Position of paragraph p within longText(0). The lengths are summed because they grow with the
// digits of the line numbers: paragraph 0 has 469 characters and paragraph 1 has 479, so with one
// '\r' after each the starts are 0, 470 and 950.
qsizetype longParagraphStart(int p)
{
    qsizetype at = 0;
    for (int i = 0; i < p; ++i)
        at += longParagraph(i).size() + 1;
    return at;
}

}  // namespace officetest
