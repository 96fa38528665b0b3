// XML documents over pugixml. pugixml has no free-standing nodes, so each document keeps a
// hidden holder element as its last top-level child: new, cloned and removed nodes live there
// until they are appended, which moves them without copying (handles stay valid). Every walk,
// query and serialisation skips the holder, so it never shows.
#include "platform/framework/XMLDocument.h"

#include "platform/framework/AtomicFile.h"
#include "platform/framework/TextStream.h"

#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <string>

namespace fw {

namespace detail {
// Shared by the document and its nodes, so a node keeps its whole tree alive after the document
// has loaded another one or is gone.
struct XMLData
{
    pugi::xml_document doc;
    pugi::xml_node holder;  // free-standing nodes; always the last top-level child

    void init() { holder = doc.append_child("_detached_"); }
};
}  // namespace detail

namespace {

QString fromUtf8(const char *text)
{
    return QString::fromUtf8(text);
}

std::string toUtf8(const QString &text)
{
    return text.toStdString();
}

// pugixml delivers its output in pieces. They are joined as bytes and decoded once at the end, so
// a character split between two pieces stays whole.
struct ByteWriter : pugi::xml_writer
{
    QByteArray bytes;
    void write(const void *data, size_t size) override
    {
        bytes.append(static_cast<const char *>(data), static_cast<qsizetype>(size));
    }
};

// Raw output adds no indentation or line breaks, which would become text in the document;
// XMLDocument::ToString writes the declaration itself.
constexpr unsigned kPrintFlags = pugi::format_raw | pugi::format_no_declaration;

// Collects text in document order: <a>x<b>y</b>z</a> gives "xyz". Comments and processing
// instructions add nothing.
void appendText(pugi::xml_node n, pugi::xml_node holder, QString &out)
{
    for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling()) {
        if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata)
            out += fromUtf8(c.value());
        else if (c.type() == pugi::node_element && c != holder)
            appendText(c, holder, out);
    }
}

// The top-level free-standing node that n belongs to, or an empty node when n is in the tree.
pugi::xml_node freeRoot(pugi::xml_node holder, pugi::xml_node n)
{
    // Climbs until the parent is the holder. For b inside a free-standing a the result is a; from
    // a node in the tree the climb runs past the document and ends empty. The holder itself also
    // gives an empty node.
    for (; n; n = n.parent()) {
        if (n.parent() == holder)
            return n;
    }
    return {};
}

// Whether the elements below root nest deeper than limit levels. An iterative walk that stops
// at the first element past the limit, so a hostile document costs no more than its size. Every
// node's parents are elements, so an element's depth in the tree is its level.
bool nestsDeeperThan(pugi::xml_node root, int limit)
{
    int depth = 0;
    pugi::xml_node n = root;
    for (;;) {
        if (pugi::xml_node child = n.first_child()) {
            if (++depth > limit && child.type() == pugi::node_element)
                return true;
            n = child;
            continue;
        }
        // Climbs from a finished branch to the nearest node that has a next sibling. The depth
        // test stops the climb at root, so root's own siblings are not visited.
        while (depth > 0 && !n.next_sibling()) {
            n = n.parent();
            --depth;
        }
        if (depth == 0)
            return false;
        n = n.next_sibling();
    }
}

// Builds a new tree and throws on failure. Callers assign the result to impl_, so a failed load
// leaves the document's former tree untouched.
std::shared_ptr<detail::XMLData> parse(const char *data, size_t size, pugi::xml_encoding encoding)
{
    auto impl = std::make_shared<detail::XMLData>();
    // parse_default leaves comments, processing instructions and whitespace-only text out of the
    // tree, so a document loaded and saved again lacks them. Text without any element is an error
    // here.
    const pugi::xml_parse_result result
        = impl->doc.load_buffer(data, size, pugi::parse_default, encoding);
    if (!result) {
        // Clamped so that the view below stays inside the buffer.
        const qsizetype offset
            = std::clamp<qsizetype>(result.offset, 0, static_cast<qsizetype>(size));
        const QByteArrayView before(data, offset);
        const qsizetype line = before.count('\n') + 1;
        const qsizetype column = offset - (before.lastIndexOf('\n') + 1) + 1;
        throw XMLException(static_cast<int>(result.status),
            QStringLiteral("Malformed XML at line %1, column %2: %3")
                .arg(line)
                .arg(column)
                .arg(fromUtf8(result.description())));
    }
    // pugixml takes several top-level elements; XML allows one.
    int roots = 0;
    for (pugi::xml_node c = impl->doc.first_child(); c; c = c.next_sibling()) {
        if (c.type() == pugi::node_element && ++roots == 2) {
            throw XMLException(XMLException::SecondRootNumber,
                QStringLiteral("Malformed XML: a second root element “%1”")
                    .arg(fromUtf8(c.name())));
        }
    }
    // pugixml parses without recursion, so the depth is measured on the parsed tree, before
    // anything walks it: queries and walks over a tree this deep take time by its depth.
    if (nestsDeeperThan(impl->doc, XMLDocument::MaxDepth)) {
        throw XMLException(XMLException::TooDeepNumber,
            QStringLiteral("The XML nests its elements deeper than %1 levels")
                .arg(XMLDocument::MaxDepth));
    }
    // The holder comes last: loading clears the document, and a holder added before the checks
    // would count as a root element.
    impl->init();
    return impl;
}

// The encoding name of an XML declaration at the start of bytes, or "".
QByteArray declaredEncoding(const QByteArray &bytes)
{
    if (!bytes.startsWith("<?xml"))
        return {};
    const qsizetype end = bytes.indexOf("?>");
    // A declaration without its closing "?>" is treated as empty and so names no encoding.
    const QByteArray decl = bytes.left(end < 0 ? 0 : end);
    const qsizetype at = decl.indexOf("encoding");
    if (at < 0)
        return {};
    // 8 is the length of "encoding". Spaces and equals signs after it are skipped, and the value
    // must end with the same quote that opened it: encoding='ISO-8859-1' gives ISO-8859-1.
    qsizetype q = at + 8;
    while (q < decl.size() && (decl[q] == ' ' || decl[q] == '='))
        ++q;
    if (q >= decl.size() || (decl[q] != '"' && decl[q] != '\''))
        return {};
    const qsizetype close = decl.indexOf(decl[q], q + 1);
    return close < 0 ? QByteArray() : decl.mid(q + 1, close - q - 1);
}

}  // namespace

XMLNode::XMLNode(std::shared_ptr<detail::XMLData> doc, pugi::xml_node node)
    : doc_(std::move(doc))
    , node_(node)
{ }

void XMLNode::require() const
{
    if (isNull())
        throw NilObjectError(QStringLiteral("The XML node is nothing"));
}

// Navigation results pass through here, so that both an empty pugixml node and the holder come out
// as a null XMLNode.
XMLNode XMLNode::wrap(pugi::xml_node n) const
{
    if (!n || n == doc_->holder)
        return {};
    return XMLNode(doc_, n);
}

bool XMLNode::detached(pugi::xml_node n) const
{
    return static_cast<bool>(freeRoot(doc_->holder, n));
}

XMLNode::Types XMLNode::Type() const
{
    require();
    switch (node_.type()) {
    case pugi::node_element:
        return Types::Element;
    case pugi::node_pcdata:
        return Types::Text;
    case pugi::node_cdata:
        return Types::CData;
    case pugi::node_comment:
        return Types::Comment;
    case pugi::node_pi:
        return Types::ProcessingInstruction;
    case pugi::node_document:
        return Types::Document;
    // Covers the remaining pugixml kinds, such as a declaration or a doctype.
    default:
        return Types::Other;
    }
}

QString XMLNode::Name() const
{
    require();
    return fromUtf8(node_.name());
}

QString XMLNode::Value() const
{
    require();
    return fromUtf8(node_.value());
}

void XMLNode::setValue(const QString &value)
{
    require();
    // pugixml refuses a value for elements and the document; their text lives in child nodes.
    if (!node_.set_value(toUtf8(value).c_str()))
        throw Error(EINVAL, QStringLiteral("An XML node of this kind holds no value"));
}

QString XMLNode::Text() const
{
    require();
    // Text nodes have no children to collect from, so they answer with their own value. A comment
    // falls through and gives an empty string.
    if (node_.type() == pugi::node_pcdata || node_.type() == pugi::node_cdata)
        return Value();
    QString out;
    appendText(node_, doc_->holder, out);
    return out;
}

XMLNode XMLNode::FirstChild() const
{
    require();
    return wrap(node_.first_child());
}

XMLNode XMLNode::LastChild() const
{
    require();
    pugi::xml_node last = node_.last_child();
    // In the document node the holder is last, so the real last child stands before it. An empty
    // document has none there, and the result is null.
    if (last == doc_->holder)
        last = last.previous_sibling();
    return wrap(last);
}

XMLNode XMLNode::NextSibling() const
{
    require();
    // Free-standing nodes are neighbours under the holder merely by storage. Without this test a
    // walk would wander from one into unrelated ones.
    if (node_.parent() == doc_->holder)
        return {};
    return wrap(node_.next_sibling());
}

XMLNode XMLNode::PreviousSibling() const
{
    require();
    if (node_.parent() == doc_->holder)
        return {};
    return wrap(node_.previous_sibling());
}

XMLNode XMLNode::Parent() const
{
    require();
    // A free-standing node's parent is the holder, which wrap turns into null.
    return wrap(node_.parent());
}

int XMLNode::ChildCount() const
{
    require();
    int n = 0;
    for (pugi::xml_node c = node_.first_child(); c; c = c.next_sibling())
        n += c != doc_->holder;
    return n;
}

// Counts from the first child on each call, so a loop over Child(i) takes quadratic time;
// NextSibling avoids that. A negative index matches no child and throws like one that is too
// large.
XMLNode XMLNode::Child(int index) const
{
    require();
    int i = 0;
    for (pugi::xml_node c = node_.first_child(); c; c = c.next_sibling()) {
        if (c == doc_->holder)
            continue;
        if (i++ == index)
            return wrap(c);
    }
    throw OutOfBoundsError(QStringLiteral("Child %1 of “%2” does not exist (it has %3)")
                               .arg(index)
                               .arg(Name())
                               .arg(ChildCount()));
}

// Looks at direct children only; an empty name takes every element.
std::vector<XMLNode> XMLNode::ChildElements(const QString &name) const
{
    require();
    const std::string wanted = toUtf8(name);
    std::vector<XMLNode> out;
    for (pugi::xml_node c = node_.first_child(); c; c = c.next_sibling()) {
        if (c.type() == pugi::node_element && c != doc_->holder
            && (wanted.empty() || wanted == c.name()))
            out.push_back(wrap(c));
    }
    return out;
}

void XMLNode::requireChild(const XMLNode &child) const
{
    require();
    child.require();
    // Nodes are moved, not copied, and a move works only within one pugixml document. Nodes
    // obtained before a reload belong to the former tree and are refused as well.
    if (child.doc_ != doc_)
        throw Error(EINVAL, QStringLiteral("The XML node belongs to another document"));
}

XMLNode XMLNode::AppendChild(const XMLNode &child)
{
    requireChild(child);
    // Appending the present root again is allowed and just moves it to the end; the check concerns
    // an element that comes from elsewhere.
    if (node_.type() == pugi::node_document && child.node_.type() == pugi::node_element
        && child.node_.parent() != node_) {
        for (pugi::xml_node c = node_.first_child(); c; c = c.next_sibling()) {
            if (c.type() == pugi::node_element && c != doc_->holder)
                throw Error(EINVAL, QStringLiteral("The XML document has a root element already"));
        }
    }
    // On the document the node goes in before the holder, which must stay last for LastChild to
    // work. The move fails, for example, when a node would land inside its own subtree.
    const bool ok = node_.type() == pugi::node_document
        ? static_cast<bool>(node_.insert_move_before(child.node_, doc_->holder))
        : static_cast<bool>(node_.append_move(child.node_));
    if (!ok)
        throw Error(EINVAL, QStringLiteral("The XML node cannot be added here"));
    return child;
}

XMLNode XMLNode::InsertBefore(const XMLNode &child, const XMLNode &ref)
{
    requireChild(child);
    requireChild(ref);
    // ref must be a direct child of this node; a deeper descendant is refused.
    if (ref.node_.parent() != node_ || !node_.insert_move_before(child.node_, ref.node_))
        throw Error(EINVAL, QStringLiteral("The XML node cannot be added here"));
    return child;
}

void XMLNode::RemoveChild(const XMLNode &child)
{
    requireChild(child);
    if (child.node_.parent() != node_ || node_ == doc_->holder)
        throw Error(EINVAL, QStringLiteral("The XML node is not a child of “%1”").arg(Name()));
    // Parked under the holder rather than destroyed, so handles to it stay valid and it can be
    // appended again. Its memory is released with the whole tree.
    doc_->holder.append_move(child.node_);
}

QString XMLNode::GetAttribute(const QString &name) const
{
    require();
    // A missing attribute reads as an empty string, the same as an empty one; HasAttribute tells
    // them apart.
    return fromUtf8(node_.attribute(toUtf8(name).c_str()).value());
}

bool XMLNode::HasAttribute(const QString &name) const
{
    require();
    return static_cast<bool>(node_.attribute(toUtf8(name).c_str()));
}

void XMLNode::SetAttribute(const QString &name, const QString &value)
{
    require();
    if (node_.type() != pugi::node_element || name.isEmpty())
        throw Error(EINVAL, QStringLiteral("Only an element has attributes"));
    const std::string key = toUtf8(name);
    // An existing attribute keeps its place and gets the new value; a new one goes to the end.
    pugi::xml_attribute attr = node_.attribute(key.c_str());
    if (!attr)
        attr = node_.append_attribute(key.c_str());
    attr.set_value(toUtf8(value).c_str());
}

void XMLNode::RemoveAttribute(const QString &name)
{
    require();
    // Removing an attribute that is not there has no effect.
    node_.remove_attribute(toUtf8(name).c_str());
}

int XMLNode::AttributeCount() const
{
    require();
    int n = 0;
    for (pugi::xml_attribute a = node_.first_attribute(); a; a = a.next_attribute())
        ++n;
    return n;
}

// The copy starts out free-standing under the holder and shows in the tree once it is appended. A
// shallow copy takes name, value and attributes but no children, so a shallow copy of an element
// loses its text.
XMLNode XMLNode::Clone(bool deep) const
{
    require();
    if (node_.type() == pugi::node_document)
        throw Error(EINVAL, QStringLiteral("A document cannot be cloned as a node"));
    if (deep)
        return wrap(doc_->holder.append_copy(node_));
    pugi::xml_node copy = doc_->holder.append_child(node_.type());
    // Kinds that hold no name or no value ignore the respective call, so one path serves them all.
    copy.set_name(node_.name());
    copy.set_value(node_.value());
    for (pugi::xml_attribute a = node_.first_attribute(); a; a = a.next_attribute())
        copy.append_copy(a);
    return wrap(copy);
}

std::vector<XMLNode> XMLNode::XPath(const QString &query) const
{
    require();
    pugi::xpath_node_set found;
    try {
        const pugi::xpath_query compiled(toUtf8(query).c_str());
        // Inside the try as well, because a query such as count(//a), which yields a number and
        // not nodes, throws here rather than when compiled.
        found = compiled.evaluate_node_set(node_);
    } catch (const pugi::xpath_exception &e) {
        throw XMLException(XMLException::XPathSyntaxNumber,
            QStringLiteral("The XPath query “%1” is not valid: %2").arg(query, fromUtf8(e.what())));
    }
    // Puts the results in document order, which pugixml does not promise for an unsorted set.
    found.sort();
    // Results stay within the tree the query started in: free-standing nodes show only to a
    // query that starts inside them.
    const pugi::xml_node from = freeRoot(doc_->holder, node_);
    std::vector<XMLNode> out;
    for (const pugi::xpath_node &x : found) {
        const pugi::xml_node n = x.node();
        // Attribute matches have an empty node() and are left out. The holder needs its own test,
        // since its free root is empty like that of nodes in the tree.
        if (n && n != doc_->holder && freeRoot(doc_->holder, n) == from)
            out.push_back(wrap(n));
    }
    return out;
}

QString XMLNode::ToString() const
{
    require();
    ByteWriter writer;
    // Printing the document node itself would write the holder too, so its children are printed
    // one by one.
    if (node_.type() == pugi::node_document) {
        for (pugi::xml_node c = node_.first_child(); c; c = c.next_sibling()) {
            if (c != doc_->holder)
                c.print(writer, "", kPrintFlags);
        }
    } else {
        node_.print(writer, "", kPrintFlags);
    }
    return QString::fromUtf8(writer.bytes);
}

XMLDocument::XMLDocument()
    : impl_(std::make_shared<detail::XMLData>())
{
    impl_->init();
}

XMLDocument::XMLDocument(const QString &xmlText)
    : XMLDocument()
{
    LoadXml(xmlText);
}

XMLDocument::XMLDocument(XMLDocument &&) noexcept = default;
XMLDocument &XMLDocument::operator=(XMLDocument &&) noexcept = default;
XMLDocument::~XMLDocument() = default;

XMLNode XMLDocument::documentNode() const
{
    // impl_ is null after the document has been moved from.
    if (!impl_)
        throw NilObjectError(QStringLiteral("The XML document is nothing"));
    return XMLNode(impl_, impl_->doc);
}

void XMLDocument::LoadXml(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    // Nodes handed out earlier share the old tree and remain usable, though they can no longer be
    // added to this document.
    impl_ = parse(bytes.constData(), static_cast<size_t>(bytes.size()), pugi::encoding_utf8);
}

void XMLDocument::LoadXml(const FolderItem &file, qint64 maxBytes)
{
    LoadXmlBytes(readFileBytes(file, maxBytes), file.Name());
}

void XMLDocument::LoadXmlBytes(const QByteArray &bytes, const QString &sourceName)
{
    // UTF-16 and UTF-32 show by their byte-order mark or by the zero bytes around the first
    // "<"; the parser converts them itself.
    const bool wide = bytes.startsWith("\xFE\xFF") || bytes.startsWith("\xFF\xFE")
        || (bytes.size() > 1 && (bytes[0] == 0 || bytes[1] == 0));
    // A "<" is 3C 00 or 00 3C in UTF-16, so a zero in the first two bytes shows a wide encoding
    // even without a mark.
    if (wide) {
        impl_ = parse(bytes.constData(), static_cast<size_t>(bytes.size()), pugi::encoding_auto);
        return;
    }
    // Otherwise a UTF-8 byte-order mark, else the declaration, names the encoding, UTF-8 when
    // it names none (or a wide one, which these bytes cannot be). Every byte is decoded by it,
    // so that a byte the encoding lacks is refused rather than read as some other letter; the
    // parser knows few encodings itself and would take the rest for UTF-8.
    QByteArray declared = declaredEncoding(bytes);
    const QByteArray lower = declared.toLower();
    if (bytes.startsWith("\xEF\xBB\xBF") || lower.startsWith("utf-16") || lower.startsWith("utf-32")
        || lower.startsWith("ucs-") || lower.startsWith("iso-10646"))
        declared.clear();
    if (declared.isEmpty() || lower == "utf-8" || lower == "utf8") {
        // The decoded text is dropped: the call serves as a check of the bytes, which are then
        // parsed as they are.
        decodeText(bytes, QStringLiteral("UTF-8"), sourceName);
        impl_ = parse(bytes.constData(), static_cast<size_t>(bytes.size()), pugi::encoding_utf8);
        return;
    }
    // Byte E9 under ISO-8859-1 becomes C3 A9 here. The declaration in the text still names the old
    // encoding, but the parser is told UTF-8 outright and does not consult it.
    const QByteArray text = decodeText(bytes, QString::fromLatin1(declared), sourceName).toUtf8();
    impl_ = parse(text.constData(), static_cast<size_t>(text.size()), pugi::encoding_utf8);
}

QString XMLDocument::ToString() const
{
    const QString body = documentNode().ToString();
    // An empty document gives an empty string, not a lone declaration.
    if (body.isEmpty())
        return body;
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") + body;
}

void XMLDocument::SaveXml(const FolderItem &file) const
{
    writeFileAtomically(file, ToString().toUtf8());
}

XMLNode XMLDocument::DocumentElement() const
{
    // Returns on the first pass: the first element is the root, and comments before it are not
    // among ChildElements.
    for (const XMLNode &n : documentNode().ChildElements())
        return n;
    return {};
}

XMLNode XMLDocument::CreateElement(const QString &name)
{
    if (name.isEmpty())
        throw Error(EINVAL, QStringLiteral("An XML element needs a name"));
    // Called for its check: it throws on a moved-from document before impl_ is used. The other
    // Create methods do the same.
    documentNode();
    pugi::xml_node n = impl_->holder.append_child(toUtf8(name).c_str());
    // The new element lives under the holder, without a parent to callers, until AppendChild or
    // InsertBefore moves it into place.
    return XMLNode(impl_, n);
}

XMLNode XMLDocument::CreateTextNode(const QString &text)
{
    documentNode();
    pugi::xml_node n = impl_->holder.append_child(pugi::node_pcdata);
    n.set_value(toUtf8(text).c_str());
    return XMLNode(impl_, n);
}

XMLNode XMLDocument::CreateComment(const QString &text)
{
    documentNode();
    pugi::xml_node n = impl_->holder.append_child(pugi::node_comment);
    n.set_value(toUtf8(text).c_str());
    return XMLNode(impl_, n);
}

XMLNode XMLDocument::AppendChild(const XMLNode &node)
{
    // Goes through the document node, so the check for a second root applies.
    return documentNode().AppendChild(node);
}

std::vector<XMLNode> XMLDocument::XPath(const QString &query) const
{
    // Starts at the document node, which keeps free-standing nodes out of the result.
    return documentNode().XPath(query);
}

}  // namespace fw
