// The PowerPoint application's contract, run over the in-process model and over the office's
// Impress: the same presentation, the same handler calls, the same answers and colours. The
// office's side reads the colours back over UNO on its own, never through the mirror.
#include "ImpressDrivers.h"
#include "OfficeFixture.h"
#include "platform/apps/docapps/PowerPointApplication.h"
#include "platform/apps/office/ImpressApplication.h"
#include "platform/apps/office/OfficeConnection.h"
#include "platform/apps/office/OfficeSession.h"
#include "platform/framework/Error.h"
#include "support/Fixture.h"

#include <gtest/gtest.h>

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
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/text/XTextCursor.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <com/sun/star/view/XSelectionSupplier.hpp>
#include <optional>

namespace {

namespace css = com::sun::star;
using css::uno::Any;
using css::uno::Reference;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;
using docapps::Rgb;
using office::toOUString;
using office::toQString;

using officetest::Slides;

// The library's colouring line, from which the handlers take the reading colour.
const QString colourLine
    = QStringLiteral("set font color of font of text range of word 1 to {0, 0, 255}");
// The same colour as the {0, 0, 255} in colourLine, so the two must change together or every check
// for a lit character fails.
const Rgb blue { 0, 0, 255 };

// A presentation behind the PowerPoint application, and an independent way to read it back.
class Backend
{
public:
    virtual ~Backend() = default;
    // false (with why) when this backend cannot run here.
    virtual bool start(QString &why) = 0;
    // A presentation of these slides, each a list of text shapes ("\r" between paragraphs),
    // showing its first slide with nothing selected.
    virtual void open(const Slides &slides) = 0;
    // Runs in TearDown too, so it is called a second time after a test that has closed the
    // presentation itself.
    virtual void close() = 0;
    // Valid after start() and open(): the model's application is made in open(), the office's in
    // start().
    virtual macos::ScriptableApplication &application() = 0;
    // The colours of a shape's characters (slide from 0, shape from 1).
    virtual std::vector<Rgb> colours(int slide, int shape) = 0;
    // The colours as the application keeps them itself (the office's "automatic" included).
    virtual std::vector<qint64> ownColours(int slide, int shape) = 0;
    // Counts as colours() does, the slide from 0 and the shape from 1, and brings that slide into
    // view.
    virtual void selectShape(int slide, int shape) = 0;
    // The slide in view, from 0, so the second slide is 1.
    virtual int shownSlide() = 0;
};

// Reads and sets the model's fields directly, without a handler call, so that a fault in a handler
// cannot hide itself in the reading back.
class ModelBackend : public Backend
{
public:
    // The model needs nothing from outside the process, so its tests are not skipped and the
    // reason stays unset.
    bool start(QString &) override { return true; }
    void open(const Slides &slides) override
    {
        // A new application for each presentation: no shown slide, selection or remembered colour
        // is carried over from an earlier one.
        model = std::make_shared<docapps::PowerPointApplication>();
        for (const auto &slide : slides) {
            // addSlide takes optional texts; each shape here gets one, even if the string is
            // empty.
            std::vector<std::optional<QString>> shapes;
            for (const QString &text : slide)
                shapes.emplace_back(text);
            model->addSlide(shapes);
        }
    }
    // The application object stays, so that a handler called after the close can still run and
    // refuse the call. It needs an open() before it, since the model is null until then.
    void close() override { model->hasPresentation = false; }
    macos::ScriptableApplication &application() override { return *model; }
    std::vector<Rgb> colours(int slide, int shape) override
    {
        std::vector<Rgb> out;
        const auto &text = model->shape(slide, shape).text;
        for (qsizetype i = 0; i < text.size(); ++i)
            out.push_back(text.format(i).colour);
        return out;
    }
    std::vector<qint64> ownColours(int slide, int shape) override
    {
        std::vector<qint64> out;
        // Packs the channels as 0xRRGGBB, the form the office gives: {0, 0, 255} becomes 255 and
        // {192, 0, 0} becomes 12582912. The model has no automatic colour, so no value is negative
        // here.
        for (const Rgb &c : colours(slide, shape))
            out.push_back((qint64(c.red) << 16) | (c.green << 8) | c.blue);
        return out;
    }
    void selectShape(int slide, int shape) override
    {
        model->viewSlide = slide;
        model->selectionType = docapps::PowerPointApplication::SelectionType::Shapes;
        model->selectedShape = shape;
    }
    int shownSlide() override { return model->viewSlide; }

    std::shared_ptr<docapps::PowerPointApplication> model;
};

// The handlers run through impress, while the test opens, selects and reads back through document
// and view_. Both ways lead to the same office, which is shared between the tests; the connection
// is this backend's own.
class ImpressBackend : public Backend
{
public:
    bool start(QString &why) override
    {
        // On failure the reason is already in why, and the fixture shows it as the text of the
        // skip.
        if (!officetest::SharedOffice::instance().ensureRunning(why))
            return false;
        connection = officetest::SharedOffice::instance().connect();
        if (!connection) {
            why = QStringLiteral("the office could not be reached");
            return false;
        }
        impress = std::make_unique<office::ImpressApplication>(*connection);
        return true;
    }
    void open(const Slides &slides) override
    {
        document = officetest::openPresentation(connection->session(), slides);
        // The controller is fetched once per presentation; selectShape() and shownSlide() work
        // through it until close().
        view_.set(Reference<css::frame::XModel>(document, UNO_QUERY_THROW)->getCurrentController(),
            UNO_QUERY);
    }
    void close() override
    {
        // After a skipped start document is still empty, and after a test's own close it has been
        // closed before; the helper has to accept both.
        officetest::closePresentation(document);
        // With the reference empty, a later drawView() throws instead of reaching the controller
        // of a closed document.
        view_.clear();
    }
    macos::ScriptableApplication &application() override { return *impress; }
    Reference<css::text::XText> textOf(int slide, int shape)
    {
        return officetest::shapeText(document, slide, shape);
    }
    // One value per character, 0xRRGGBB, or -1 where the colour is automatic.
    std::vector<qint64> ownColours(int slide, int shape) override
    {
        return officetest::shapeColours(document, slide, shape);
    }
    std::vector<Rgb> colours(int slide, int shape) override
    {
        std::vector<Rgb> out;
        // Automatic becomes Rgb {}, the colour the model gives for untouched text, so both
        // backends compare alike. Without the test for a negative value, -1 would be masked to
        // {255, 255, 255}. A set colour is split by channel: 0xC00000 gives {192, 0, 0}.
        for (const qint64 c : ownColours(slide, shape))
            out.push_back(
                c < 0 ? Rgb {} : Rgb { int(c >> 16) & 0xFF, int(c >> 8) & 0xFF, int(c) & 0xFF });
        return out;
    }
    void selectShape(int slide, int shape) override
    {
        const Reference<css::drawing::XDrawPage> page(
            Reference<css::drawing::XDrawPagesSupplier>(document, UNO_QUERY_THROW)
                ->getDrawPages()
                ->getByIndex(slide),
            UNO_QUERY_THROW);
        // The slide is shown before the selection is made, so that the selected shape lies on the
        // page in view.
        drawView()->setCurrentPage(page);
        // UNO counts the shapes of a page from 0, the tests from 1: shape 2 is index 1.
        Reference<css::view::XSelectionSupplier>(view(), UNO_QUERY_THROW)
            ->select(page->getByIndex(shape - 1));
    }
    int shownSlide() override
    {
        // The page's Number counts from 1, hence the subtraction below. If the value cannot be
        // extracted, number stays 0 and the answer is -1, which matches no slide.
        sal_Int16 number = 0;
        Reference<css::beans::XPropertySet>(drawView()->getCurrentPage(), UNO_QUERY_THROW)
            ->getPropertyValue("Number")
            >>= number;
        return number - 1;
    }
    QStringList undoSteps() { return officetest::undoSteps(document); }

    Reference<css::frame::XController> &view() { return view_; }
    Reference<css::drawing::XDrawView> drawView()
    {
        // Throws when view_ is empty, that is before open() or after close().
        return Reference<css::drawing::XDrawView>(view_, UNO_QUERY_THROW);
    }

    // Members are destroyed in reverse order of declaration, so the references and the application
    // go before the connection they work over. Keep the connection first.
    std::unique_ptr<office::OfficeConnection> connection;
    std::unique_ptr<office::ImpressApplication> impress;
    Reference<css::lang::XComponent> document;
    Reference<css::frame::XController> view_;
};

// Each typed test runs once per backend and reaches the fixture's members through this->, because
// the base class depends on the template parameter.
template <class B> class PowerPointContract : public testsupport::LectavoTest
{
protected:
    void SetUp() override
    {
        LectavoTest::SetUp();
        QString why;
        // A skip in SetUp leaves out the test's body, but TearDown still runs, and with it
        // backend.close().
        if (!backend.start(why))
            GTEST_SKIP() << why.toStdString();
    }
    void TearDown() override
    {
        backend.close();
        LectavoTest::TearDown();
    }
    // Calls a handler as the compiled library calls it; the colouring handlers carry the
    // library's colour line.
    QVariant call(const QString &name, const QVariantList &arguments = {})
    {
        const QString lower = name.toLower();
        QStringList body;
        // The prefix picks colourWord, colourSentence and colourShape. undoColour begins with
        // "undo" and gets an empty body, as it needs no reading colour.
        if (lower.startsWith(QLatin1String("colour")))
            body << colourLine;
        macos::HandlerInvocation invocation { name, {}, arguments, body, properties, script };
        return backend.application().runHandler(invocation);
    }
    // The error number a handler call raises, or 0.
    int failure(const QString &name, const QVariantList &arguments = {})
    {
        // Catches fw::Error alone; any other exception passes through and fails the test. An
        // answer of 0 means that the call went through.
        try {
            call(name, arguments);
        } catch (const fw::Error &e) {
            return e.number();
        }
        return 0;
    }

    B backend;
    QHash<QString, QVariant> properties;
    const macos::CompiledScriptSource script { QString() };
};

using Backends = ::testing::Types<ModelBackend, ImpressBackend>;
// GoogleTest puts these names in place of the type's index, so one backend can be picked with a
// filter such as PowerPointContract/Model.*.
class BackendNames
{
public:
    template <class T> static std::string GetName(int)
    {
        // Any type but the model is called Impress; a third backend needs a branch of its own.
        return std::is_same_v<T, ModelBackend> ? "Model" : "Impress";
    }
};
TYPED_TEST_SUITE(PowerPointContract, Backends, BackendNames);

// The tests count on these exact texts. In the first shape "two" is characters 4 to 6, "Three" 9
// to 13 and the last full stop 14. The second slide is the last, so a second move must report the
// end.
const Slides twoSlides { { QStringLiteral("One two. Three."), QStringLiteral("Four five six.") },
    { QStringLiteral("Seven eight.\rNine.") } };

TYPED_TEST(PowerPointContract, TheShownSlidesShapesSentencesAndWords)
{
    this->backend.open(twoSlides);
    EXPECT_EQ(this->call(QStringLiteral("getSlideText")).toString(),
        QStringLiteral("One two. Three.   |*|   Four five six."));
    // A sentence keeps the space after it, so four spaces stand before the first separator: one of
    // the text and three of the separator.
    EXPECT_EQ(this->call(QStringLiteral("getShapeSentences"), { 1 }).toString(),
        QStringLiteral("One two.    |*|   Three."));
    // Shape 2, sentence 1. Words keep their following space as sentences do, and the full stop
    // counts as a word of its own.
    EXPECT_EQ(this->call(QStringLiteral("getShapeWords"), { 2, 1 }).toString(),
        QStringLiteral("Four    |*|   five    |*|   six   |*|   ."));
    // Past the last shape, sentence or word the call is refused, as PowerPoint refuses it.
    EXPECT_EQ(this->failure(QStringLiteral("getShapeSentences"), { 3 }), -1728);
    // Shape 1 has two sentences, so sentence 9 does not exist; the answer is an empty string,
    // whereas the missing shape above raises an error.
    EXPECT_EQ(this->call(QStringLiteral("getShapeWords"), { 1, 9 }).toString(), QString());

    // The next slide, its paragraphs, and the end of the presentation.
    EXPECT_EQ(this->call(QStringLiteral("moveToNextSlide")).toString(), QString());
    EXPECT_EQ(this->backend.shownSlide(), 1);
    // The paragraph break stays with the sentence it ends.
    EXPECT_EQ(this->call(QStringLiteral("getShapeSentences"), { 1 }).toString(),
        QStringLiteral("Seven eight.\r   |*|   Nine."));
    EXPECT_EQ(
        this->call(QStringLiteral("moveToNextSlide")).toString(), QStringLiteral("***END***"));
    // At the end the last slide stays in view.
    EXPECT_EQ(this->backend.shownSlide(), 1);
}

TYPED_TEST(PowerPointContract, AWordIsColouredAndItsOwnColourGivenBack)
{
    this->backend.open(twoSlides);
    // Both readings are needed: before is compared with the lit text as Rgb, while own also tells
    // an automatic colour from the same colour set outright, which Rgb cannot.
    const auto own = this->backend.ownColours(0, 1);
    const auto before = this->backend.colours(0, 1);
    // "two", the second word of the first sentence, then "Three", the first of the second; the
    // pass gives the colours back after each sentence.
    const struct
    {
        int sentence, word;
        qsizetype start, length;
    } steps[] = { { 1, 2, 4, 3 }, { 2, 1, 9, 5 } };
    for (const auto &s : steps) {
        this->call(QStringLiteral("colourWord"), { 1, s.sentence, s.word });
        const auto now = this->backend.colours(0, 1);
        // Stops here on a different length, since before is indexed by the same i below.
        ASSERT_EQ(now.size(), before.size());
        for (qsizetype i = 0; i < qsizetype(now.size()); ++i) {
            // For "two", start 4 and length 3 light characters 4, 5 and 6; the space before and
            // the full stop after must keep their colours.
            const bool lit = i >= s.start && i < s.start + s.length;
            EXPECT_EQ(now[std::size_t(i)], lit ? blue : before[std::size_t(i)])
                << "character " << i << " after word " << s.word;
        }
        this->call(QStringLiteral("undoColour"));
        EXPECT_EQ(this->backend.ownColours(0, 1), own);
    }
    // Two words of one sentence are given back together.
    this->call(QStringLiteral("colourWord"), { 1, 1, 1 });
    // No undoColour between the two calls, so the single one below must restore both words and not
    // just the latest.
    this->call(QStringLiteral("colourWord"), { 1, 1, 2 });
    EXPECT_EQ(this->backend.colours(0, 1)[0], blue);
    EXPECT_EQ(this->backend.colours(0, 1)[4], blue);
    this->call(QStringLiteral("undoColour"));
    EXPECT_EQ(this->backend.ownColours(0, 1), own);
    // The other shape was never touched.
    for (const Rgb &c : this->backend.colours(0, 2))
        EXPECT_EQ(c, Rgb {});
}

TYPED_TEST(PowerPointContract, ASentenceAndAShapeAreColouredAndGivenBack)
{
    this->backend.open(twoSlides);
    const auto own = this->backend.ownColours(0, 1);
    this->call(QStringLiteral("colourSentence"), { 1, 2 });
    auto now = this->backend.colours(0, 1);
    // The second sentence starts at character 9 and takes in its full stop, character 14, which
    // colouring the word "Three" leaves out.
    for (std::size_t i = 0; i < now.size(); ++i)
        EXPECT_EQ(now[i], i >= 9 ? blue : Rgb {}) << i;
    this->call(QStringLiteral("undoColour"));
    EXPECT_EQ(this->backend.ownColours(0, 1), own);

    this->call(QStringLiteral("colourShape"), { 2 });
    for (const Rgb &c : this->backend.colours(0, 2))
        EXPECT_EQ(c, blue);
    this->call(QStringLiteral("undoColour"));
    for (const Rgb &c : this->backend.colours(0, 2))
        EXPECT_EQ(c, Rgb {});
}

TYPED_TEST(PowerPointContract, TheSelectedShapeIsWhereReadingStarts)
{
    this->backend.open(twoSlides);
    // With nothing selected the answer is the first shape; the first number follows the selection,
    // as the check for shape 2 shows.
    EXPECT_EQ(this->call(QStringLiteral("getShapeIndex")).toString(), QStringLiteral("1*1"));
    EXPECT_EQ(
        this->call(QStringLiteral("getSelectionType")).toString(), QStringLiteral("@noselection@"));
    this->backend.selectShape(0, 2);
    EXPECT_EQ(this->call(QStringLiteral("getShapeIndex")).toString(), QStringLiteral("2*1"));
}

TYPED_TEST(PowerPointContract, WithoutAPresentationTheCallsAreRefused)
{
    this->backend.open(twoSlides);
    this->backend.close();
    // The same error number as for a shape that does not exist.
    EXPECT_EQ(this->failure(QStringLiteral("getSlideText")), -1728);
    EXPECT_EQ(this->failure(QStringLiteral("moveToNextSlide")), -1728);
    EXPECT_EQ(this->failure(QStringLiteral("getShapeIndex")), -1728);
    // The helpers that need no presentation still answer.
    EXPECT_EQ(this->call(QStringLiteral("replace_chars"), { "a-b", "-", "+" }).toString(),
        QStringLiteral("a+b"));
}

// The office's own side: the colouring is no step of the user's undo list, and a colour given
// back is the character's own setting, "automatic" too.
using ImpressOnly = PowerPointContract<ImpressBackend>;

TEST_F(ImpressOnly, ColouringLeavesTheUndoListAlone)
{
    // Making the slides left steps in the list: the user's own history, which must stay.
    backend.open(twoSlides);
    const QStringList history = backend.undoSteps();
    // With an empty list the comparisons below would hold even if nothing were kept.
    ASSERT_FALSE(history.isEmpty());
    call(QStringLiteral("colourWord"), { 1, 1, 1 });
    EXPECT_EQ(backend.undoSteps(), history);
    // The first shape's word is still coloured here, so the list is also checked with two
    // colourings outstanding.
    call(QStringLiteral("colourSentence"), { 2, 1 });
    EXPECT_EQ(backend.undoSteps(), history);
    call(QStringLiteral("undoColour"));
    EXPECT_EQ(backend.undoSteps(), history);
    for (const qint64 c : backend.ownColours(0, 2))
        EXPECT_EQ(c, -1) << "the automatic colour came back";
}

TEST_F(ImpressOnly, AColourTheUserSetIsGivenBackAsSet)
{
    backend.open(twoSlides);
    // The user's red on "two".
    const auto text = backend.textOf(0, 1);
    const auto cursor = text->createTextCursor();
    cursor->gotoStart(false);
    // Four steps without extending pass "One ", then three with extending select "two", characters
    // 4 to 6.
    cursor->goRight(4, false);
    cursor->goRight(3, true);
    Reference<css::beans::XPropertySet>(cursor, UNO_QUERY_THROW)
        ->setPropertyValue("CharColor", Any(sal_Int32(0xC00000)));
    // Taken after the red is set, so it holds 0xC00000 on three characters and the other
    // characters' own values around them; undoColour must bring back this mixture.
    const auto own = backend.ownColours(0, 1);
    call(QStringLiteral("colourWord"), { 1, 1, 2 });
    EXPECT_EQ(backend.colours(0, 1)[4], blue);
    call(QStringLiteral("undoColour"));
    EXPECT_EQ(backend.ownColours(0, 1), own);
}

TEST_F(ImpressOnly, AnOfficeThatHasGoneAnswersAsAnApplicationThatIsNotRunning)
{
    backend.open(twoSlides);
    // A second connection, because this test ends it; the backend's own must last until TearDown
    // has closed the presentation.
    auto connection = officetest::SharedOffice::instance().connect();
    ASSERT_TRUE(connection);
    office::ImpressApplication impress(*connection);
    macos::HandlerInvocation invocation { QStringLiteral("getSlideText"), {}, {}, {}, properties,
        script };
    // Shows that the call works over this connection first, so the refusal below can come only
    // from its end.
    EXPECT_EQ(impress.runHandler(invocation).toString(),
        QStringLiteral("One two. Three.   |*|   Four five six."));
    connection->close();
    try {
        impress.runHandler(invocation);
        ADD_FAILURE() << "a call over an ended connection was answered";
    } catch (const fw::Error &e) {
        // Not -1728, which stands for a missing presentation or shape: the caller can tell an
        // application that is gone from one with nothing open.
        EXPECT_EQ(e.number(), -600);
    }
    // Asked directly, the application answers false and does not throw.
    EXPECT_FALSE(impress.hasPresentation());
}

}  // namespace
