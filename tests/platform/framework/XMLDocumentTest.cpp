// XML documents: path queries over a small fixture, building and serialising a document,
// moving and removing nodes, and malformed or wrongly encoded input as numbered errors.
#include "platform/framework/XMLDocument.h"

#include "platform/framework/AtomicFile.h"
#include "platform/framework/TextStream.h"
#include "support/Fixture.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <gtest/gtest.h>

#include <cerrno>

namespace {

// Loads XML from literal text, raw bytes and files, then reads the tree back through node handles,
// path queries and the serialised form. Tests of a refused load first fill the document with a
// small known tree, so that the same object can be read after the throw to show that its content
// survived. Source fixtures come through fixture(), while files made by a test go to path().
// texts() turns query results into a list that one comparison can check. Each test builds its own
// documents, so their order does not matter.
class XMLDocumentTest : public testsupport::LectavoTest
{
protected:
    // The source folder macro is joined to the literal at compile time, so it must itself be a
    // string literal. The resulting path does not depend on the directory the tests are run from.
    static fw::FolderItem fixture(const char *name)
    {
        return fw::FolderItem(QStringLiteral(LECTAVO_SOURCE_DIR "/tests/data/xml/") + name);
    }
    // Keeps the order and any duplicates, so comparing with an expected list checks the number,
    // order and content of the nodes at once. No nodes give an empty list.
    static QStringList texts(const std::vector<fw::XMLNode> &nodes)
    {
        QStringList out;
        for (const fw::XMLNode &n : nodes)
            out << n.Text();
        return out;
    }
};

TEST_F(XMLDocumentTest, PathQueriesFindTheExpectedNodes)
{
    fw::XMLDocument doc;
    doc.LoadXml(fixture("wordgroups.xml"));
    ASSERT_EQ(doc.DocumentElement().Name(), "wordGroups");
    struct Case
    {
        QString query;
        QStringList found;  // the text of each node found, in document order
    };
    // The first step names the root element, so a query without a leading slash starts at the
    // document, not at the root. The activated='1' case drops "Rock & Roll", which shows a
    // predicate testing a child element, and the text() case selects text nodes instead of
    // elements.
    const Case cases[] = {
        { "wordGroups/group[@language='en']/words/word/text", { "colour", "Rock & Roll" } },
        { "wordGroups/group[@language='sv']/words/word/text", { QString::fromUtf8("älg") } },
        { "wordGroups/group[@language='EN']/words/word", {} },  // predicates compare exactly
        { "wordGroups/group[@language='en']/categories/category/name", { "School" } },
        { "wordGroups/group[@language='de']", {} },
        { "//word[activated='1']/text", { "colour", QString::fromUtf8("älg") } },
        { "//text/text()", { "colour", "Rock & Roll", QString::fromUtf8("älg") } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.query.toStdString());
        EXPECT_EQ(texts(doc.XPath(c.query)), c.found);
    }

    // Relative to a node: direct children by name.
    const std::vector<fw::XMLNode> words = doc.XPath("wordGroups/group[@language='en']/words/word");
    // Must stop the test on failure, because words[0] and words[1] are indexed below.
    ASSERT_EQ(words.size(), 2u);
    EXPECT_EQ(texts(words[0].XPath("text")), QStringList { "colour" });
    EXPECT_EQ(texts(words[0].XPath("categoryIDs")), QStringList { "2" });
    // The second word has no such child: an absent name gives an empty result, not an exception.
    EXPECT_TRUE(words[1].XPath("categoryIDs").empty());
    // An element's characters sit in a child text node, so Value() is read from that child, not
    // from the element.
    EXPECT_EQ(words[0].XPath("text")[0].FirstChild().Value(), "colour");
    // Two steps up: from word to words, then to the group that carries the attribute.
    EXPECT_EQ(words[0].Parent().Parent().GetAttribute("language"), "en");
    // A missing attribute reads as an empty string, so this call cannot tell it from an attribute
    // set to nothing.
    EXPECT_EQ(words[0].Parent().Parent().GetAttribute("absent"), "");
    // The two handles come from separate calls, so equality has to mean the same node in the tree.
    EXPECT_EQ(words[0].NextSibling(), words[1]);
    EXPECT_TRUE(words[1].NextSibling().isNull());

    EXPECT_THROW(doc.XPath("wordGroups/group[@language="), fw::XMLException);
    // The expression is well formed but yields no nodes, and it is reported under the same number
    // as a syntax error. FAIL() returns from the test instead of throwing, so the handler below
    // cannot hide it.
    try {
        doc.XPath("count(//word)");  // a number, not nodes
        FAIL() << "no error";
    } catch (const fw::XMLException &e) {
        EXPECT_EQ(e.number(), fw::XMLException::XPathSyntaxNumber);
    }
}

TEST_F(XMLDocumentTest, AMissingFirstChildRaisesNilObjectError)
{
    const fw::XMLDocument doc("<r><word><text></text></word></r>");
    // Goes from r to word to text, the last of which has no child node at all.
    const fw::XMLNode text = doc.DocumentElement().FirstChild().FirstChild();
    EXPECT_EQ(text.Name(), "text");
    // Asking for the missing child is allowed and gives a null handle; the error comes with the
    // first read through that handle, as the next line shows.
    EXPECT_TRUE(text.FirstChild().isNull());
    EXPECT_THROW(text.FirstChild().Value(), fw::NilObjectError);
    EXPECT_TRUE(fw::XMLDocument().DocumentElement().isNull());
}

TEST_F(XMLDocumentTest, MalformedXmlGivesANumberedErrorAndKeepsTheDocument)
{
    // One document serves all the cases, so damage done by any failed load would show in the check
    // that follows it.
    fw::XMLDocument doc("<kept>yes</kept>");
    struct Case
    {
        const char *what;
        QString text;
        // When empty, only the error number is checked.
        QString message;
    };
    const Case cases[] = {
        { "mismatched end tag", "<a>\n  <b></a>",
            "Malformed XML at line 2, column 8: Start-end tags mismatch" },
        { "empty text", "", "Malformed XML at line 1, column 1: No document element found" },
        { "unclosed", "<a>", "Malformed XML at line 1, column 3: Start-end tags mismatch" },
        { "text only", "just words",
            "Malformed XML at line 1, column 11: No document element found" },
        { "two roots", "<a/><b/>", "Malformed XML: a second root element “b”" },
        { "bad attribute", "<a x=1/>", "" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        try {
            doc.LoadXml(c.text);
            // Records the failure without leaving the test, so the remaining cases still run.
            ADD_FAILURE() << "no error";
        } catch (const fw::XMLException &e) {
            EXPECT_GT(e.number(), 0);
            if (!c.message.isEmpty()) {
                EXPECT_EQ(e.message(), c.message);
            }
        }
        EXPECT_EQ(doc.DocumentElement().Text(), "yes");
    }
    EXPECT_THROW(doc.LoadXml(fixture("mismatched.xml")), fw::XMLException);
    // Bytes that do not decode raise a different type from malformed markup, so callers can tell
    // the two apart.
    EXPECT_THROW(doc.LoadXml(fixture("invalid-utf8.xml")), fw::TextEncodingError);
    try {
        doc.LoadXml(fixture("missing.xml"));
        FAIL() << "no error";
    } catch (const fw::IOError &e) {
        // The number is the system's errno value, which is why the error is caught here and not
        // just expected by type.
        EXPECT_EQ(e.number(), ENOENT);
    }
    EXPECT_EQ(doc.DocumentElement().Text(), "yes");

    doc.LoadXml(fixture("latin1.xml"));  // its declaration names its encoding
    // A load that succeeds does replace the kept tree.
    EXPECT_EQ(doc.DocumentElement().Text(), QString::fromUtf8("café"));
}

// The bytes of an XML text in an encoding: its declaration names it, a byte-order mark leads
// when bom is set.
QByteArray encoded(
    const char *declared, QStringConverter::Encoding encoding, bool bom, const QString &body)
{
    // The declared name and the real encoding are separate arguments, so a case can make them
    // contradict each other. The name is filled in before the body is appended, so a percent sign
    // in the body could not be taken for a placeholder.
    const QString text
        = QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>").arg(QLatin1String(declared))
        + body;
    QStringEncoder encoder(
        encoding, bom ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
    // encode() returns a lazy object; converting it to the QByteArray return type does the work
    // here, while text and encoder still exist.
    return encoder.encode(text);
}

TEST_F(XMLDocumentTest, TheBytesByteOrderMarkOrDeclarationDecidesTheirEncoding)
{
    // The accented letters expose a wrong choice: é is the single byte E9 in Latin-1 but C3 A9 in
    // UTF-8, which would read as two characters if taken for Latin-1.
    const QString body = QString::fromUtf8("<w>café Märchen</w>");
    struct Case
    {
        const char *what;
        QByteArray bytes;
        QString text;  // the root's text
    };
    // Bytes 80, 93 and 94 are the euro sign and curly quotes in windows-1252 but control codes in
    // Latin-1, so that case fails if one is taken for the other. A hex escape in a literal runs on
    // while hex digits follow, so each one here is followed by some other character.
    const Case cases[] = {
        { "UTF-8, declared", encoded("UTF-8", QStringConverter::Utf8, false, body),
            QString::fromUtf8("café Märchen") },
        { "UTF-8 with its mark", encoded("UTF-8", QStringConverter::Utf8, true, body),
            QString::fromUtf8("café Märchen") },
        { "UTF-8, nothing said", body.toUtf8(), QString::fromUtf8("café Märchen") },
        { "Latin-1", encoded("ISO-8859-1", QStringConverter::Latin1, false, body),
            QString::fromUtf8("café Märchen") },
        { "Latin-1 by another name", encoded("latin1", QStringConverter::Latin1, false, body),
            QString::fromUtf8("café Märchen") },
        { "UTF-16 LE with its mark", encoded("UTF-16", QStringConverter::Utf16LE, true, body),
            QString::fromUtf8("café Märchen") },
        { "UTF-16 BE with its mark", encoded("UTF-16", QStringConverter::Utf16BE, true, body),
            QString::fromUtf8("café Märchen") },
        // Encodings the parser does not know itself: read as such, never taken for UTF-8.
        { "windows-1252",
            QByteArray(
                "<?xml version=\"1.0\" encoding=\"windows-1252\"?><w>\x80 caf\xe9 \x93q\x94</w>"),
            QString::fromUtf8("€ café “q”") },
        { "Mac OS Roman", QByteArray("<?xml version='1.0' encoding='macintosh'?><w>caf\x8e</w>"),
            QString::fromUtf8("café") },
        // A declaration of UTF-16 on bytes that cannot be UTF-16 is no reason to misread them.
        { "UTF-16 declared, UTF-8 written", encoded("UTF-16", QStringConverter::Utf8, false, body),
            QString::fromUtf8("café Märchen") },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        fw::XMLDocument doc;
        try {
            doc.LoadXmlBytes(c.bytes, QStringLiteral("words.xml"));
        } catch (const fw::Error &e) {
            ADD_FAILURE() << e.message().toStdString();
            // Skips the text check, which would say nothing about a document that failed to load.
            continue;
        }
        EXPECT_EQ(doc.DocumentElement().Text(), c.text);
    }
}

TEST_F(XMLDocumentTest, BytesTheirEncodingDoesNotHaveAreRefusedAndTheDocumentKept)
{
    struct Case
    {
        const char *what;
        QByteArray bytes;
        bool badByte;  // else an unknown encoding
    };
    // In UTF-8, E9 opens a three-byte sequence and the < after it cannot continue one, so the
    // first three inputs are invalid whether UTF-8 is assumed, declared or marked. The last fails
    // on its encoding name instead.
    const Case cases[] = {
        { "Latin-1 with nothing said", QByteArray("<w>caf\xe9</w>"), true },
        { "Latin-1 declared UTF-8",
            QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><w>caf\xe9</w>"), true },
        { "Latin-1 after a UTF-8 mark", QByteArray("\xEF\xBB\xBF<w>caf\xe9</w>"), true },
        { "an encoding nobody knows",
            QByteArray("<?xml version=\"1.0\" encoding=\"x-no-such\"?><w>caf\xe9</w>"), false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        fw::XMLDocument doc(QStringLiteral("<kept>yes</kept>"));
        try {
            doc.LoadXmlBytes(c.bytes, QStringLiteral("words.xml"));
            ADD_FAILURE() << "read as " << doc.DocumentElement().Text().toStdString();
        } catch (const fw::TextEncodingError &e) {
            // This handler is right only for the bad-byte cases. The message must carry the name
            // passed to LoadXmlBytes, which is how a user learns which file is at fault.
            EXPECT_TRUE(c.badByte) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QStringLiteral("words.xml")))
                << e.message().toStdString();
        } catch (const fw::Error &e) {
            EXPECT_FALSE(c.badByte) << e.message().toStdString();
            EXPECT_EQ(e.number(), EINVAL);
        }
        // Stands after both handlers, so it is checked whichever error came.
        EXPECT_EQ(doc.DocumentElement().Text(), "yes") << "the document keeps what it held";
    }
}

// Elements nested levels deep, each holding the next; the innermost holds a word.
QString nested(int levels)
{
    QString text;
    // Each level takes 7 characters, 3 to open and 4 to close, and the 8 covers the word with room
    // to spare. Two levels need 18 characters and reserve 22.
    text.reserve(levels * 7 + 8);
    for (int i = 0; i < levels; ++i)
        text += QStringLiteral("<g>");
    text += QStringLiteral("word");
    for (int i = 0; i < levels; ++i)
        text += QStringLiteral("</g>");
    return text;
}

TEST_F(XMLDocumentTest, TextNestedPastTheLimitIsRefusedBeforeAnyoneWalksIt)
{
    fw::XMLDocument doc;
    struct Case
    {
        int levels;  // of elements
        bool refused;
    };
    // A hundred thousand levels once took a path query over a minute.
    const Case cases[] = { { fw::XMLDocument::MaxDepth, false },
        { fw::XMLDocument::MaxDepth + 1, true }, { 100000, true } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.levels);
        // Puts a known tree back before each case, since the accepted case replaces the document's
        // content.
        doc.LoadXml(QStringLiteral("<kept>yes</kept>"));
        try {
            doc.LoadXml(nested(c.levels));
            EXPECT_FALSE(c.refused);
            // Each level is one g element, so the count shows that none was lost at the permitted
            // depth.
            EXPECT_EQ(doc.XPath(QStringLiteral("//g")).size(), std::size_t(c.levels));
            EXPECT_EQ(doc.DocumentElement().Text(), "word");
        } catch (const fw::XMLException &e) {
            EXPECT_TRUE(c.refused);
            EXPECT_EQ(e.number(), fw::XMLException::TooDeepNumber);
            EXPECT_EQ(doc.DocumentElement().Name(), "kept") << "the document keeps what it held";
        }
    }
    // The same from a file; siblings do not add depth.
    QFile deep(path("deep.xml"));
    ASSERT_TRUE(deep.open(QIODevice::WriteOnly));
    deep.write(nested(100000).toUtf8());
    // Closing flushes the text to disk before the document opens the same file by its path.
    deep.close();
    EXPECT_THROW(doc.LoadXml(fw::FolderItem(path("deep.xml"))), fw::XMLException);
    // Ten thousand elements, all at the second level, so a limit that counted elements instead of
    // depth could be caught here.
    QString wide = QStringLiteral("<list>");
    for (int i = 0; i < 10000; ++i)
        wide += QStringLiteral("<w>x</w>");
    doc.LoadXml(wide + QStringLiteral("</list>"));
    EXPECT_EQ(doc.XPath(QStringLiteral("/list/w")).size(), 10000u);
}

TEST_F(XMLDocumentTest, AFileIsReadOnlyUpToItsBound)
{
    QFile f(path("list.xml"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The text is 18 bytes: 6 for the start tag, 5 for the word and 7 for the end tag. A bound of
    // 10 is therefore too small, and the later bound of 18 shows that a file of exactly the
    // permitted size is read.
    f.write("<list>words</list>");
    f.close();
    fw::XMLDocument doc;
    EXPECT_THROW(doc.LoadXml(fw::FolderItem(path("list.xml")), 10), fw::UnsuitableFileError);
    EXPECT_TRUE(doc.DocumentElement().isNull());
    doc.LoadXml(fw::FolderItem(path("list.xml")), 18);
    EXPECT_EQ(doc.DocumentElement().Text(), "words");
}

TEST_F(XMLDocumentTest, BuildingADocumentEscapesAndKeepsEmptyAttributes)
{
    fw::XMLDocument doc;
    // A created element is free until it is appended, so its attributes can be set before it
    // enters the tree.
    fw::XMLNode speak = doc.CreateElement("speak");
    speak.SetAttribute("version", "1.1");
    speak.SetAttribute("xmlns:xml", "");
    speak.SetAttribute("xml:lang", "en-GB");
    doc.AppendChild(speak);
    speak.AppendChild(doc.CreateTextNode("Fish & chips <hot> \"now\""));
    fw::XMLNode pause = doc.CreateElement("break");
    pause.SetAttribute("time", "500ms");
    speak.AppendChild(pause);
    // The clone is a node of its own and carries the attribute along, so the output has two equal
    // breaks.
    speak.AppendChild(pause.Clone());
    speak.AppendChild(doc.CreateTextNode(QString::fromUtf8("é")));
    // Attributes come out in the order they were set, and an element without children closes
    // itself. In text, the ampersand and angle brackets are escaped while quotes stay as they are.
    // No white space is added between nodes, as a speech text would be changed by it.
    EXPECT_EQ(doc.ToString(),
        QString::fromUtf8("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<speak version=\"1.1\" xmlns:xml=\"\" xml:lang=\"en-GB\">"
                          "Fish &amp; chips &lt;hot&gt; \"now\"<break time=\"500ms\"/>"
                          "<break time=\"500ms\"/>é</speak>"));
    // A document has one root, so a second is refused here too, not just while parsing.
    EXPECT_THROW(doc.AppendChild(doc.CreateElement("second")), fw::Error);

    // What is written reads back as the same tree.
    const fw::XMLDocument again(doc.ToString());
    EXPECT_EQ(again.ToString(), doc.ToString());
    EXPECT_EQ(again.DocumentElement().ChildElements("break").size(), 2u);
    // Three, so the attribute with no value survived being written and read.
    EXPECT_EQ(again.DocumentElement().AttributeCount(), 3);
}

TEST_F(XMLDocumentTest, NodesMoveAndRemovedNodesStayUsable)
{
    fw::XMLDocument doc("<list><a/><b/><c/></list>");
    fw::XMLNode list = doc.DocumentElement();
    // Children count from zero, so this is the middle one.
    fw::XMLNode b = list.Child(1);
    list.RemoveChild(b);
    EXPECT_EQ(list.ToString(), "<list><a/><c/></list>");
    // Removal cuts the links to parent and siblings, but the handle still holds the node, which is
    // changed and put back below.
    EXPECT_TRUE(b.Parent().isNull());
    EXPECT_TRUE(b.NextSibling().isNull());
    EXPECT_TRUE(doc.XPath("//b").empty());  // free nodes are in no query of the tree
    b.SetAttribute("back", "1");
    list.InsertBefore(b, list.FirstChild());
    EXPECT_EQ(list.ToString(), "<list><b back=\"1\"/><a/><c/></list>");
    EXPECT_EQ(list.ChildCount(), 3);
    // With three children the valid indexes are 0 to 2.
    EXPECT_THROW(list.Child(3), fw::OutOfBoundsError);
    // b is a child of list, so this would make a cycle.
    EXPECT_THROW(b.AppendChild(list), fw::Error);  // into its own subtree
    EXPECT_THROW(list.RemoveChild(list), fw::Error);

    fw::XMLDocument other("<other/>");
    // b was made by the first document, and a node cannot be moved into another document's tree.
    EXPECT_THROW(other.DocumentElement().AppendChild(b), fw::Error);

    // A handle outlives a new load of its document.
    doc.LoadXml("<fresh/>");
    // The old handle still reads the old tree, while the document already answers with the new
    // one.
    EXPECT_EQ(list.Name(), "list");
    EXPECT_EQ(doc.DocumentElement().Name(), "fresh");
}

TEST_F(XMLDocumentTest, SavingReplacesTheFileWhole)
{
    const fw::FolderItem file(path("report.xml"));
    fw::XMLDocument doc("<report><correction><from>teh</from><to>the</to></correction></report>");
    doc.SaveXml(file);
    fw::XMLDocument read;
    read.LoadXml(file);
    EXPECT_EQ(read.ToString(), doc.ToString());

    const QByteArray before = fw::readFileBytes(file);
    // The hook returns an error number to make a step fail, or 0 to let it go on. Failing at the
    // rename means the new content never takes the place of the old file.
    fw::setWriteFaultHook([](fw::WriteStep step, const QString &) {
        return step == fw::WriteStep::Rename ? EIO : 0;
    });
    EXPECT_THROW(fw::XMLDocument("<changed/>").SaveXml(file), fw::IOError);
    // The hook is set through a free function, not on the document, so it must be cleared again.
    // The check above does not stop the test on failure, so this line is reached either way.
    fw::setWriteFaultHook(nullptr);
    EXPECT_EQ(fw::readFileBytes(file), before);
}

}  // namespace
