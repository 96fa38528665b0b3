// XML documents over pugixml: parse a text or a file, walk and change the tree, query it with
// XPath 1.0 and write it out (files by write-then-rename). Malformed XML raises XMLException
// with the parser's status number and the place of the fault; the document then keeps what it
// held. Nodes are handles that share their document: a node stays valid as long as any handle
// to it lives, also after it was removed from the tree or the document was loaded anew. A node
// that is nothing (a missing first child, the root of an empty document) raises
// NilObjectError when asked anything but isNull(). Main thread only.
#pragma once

#include "platform/framework/Error.h"
#include "platform/framework/FolderItem.h"
#include "platform/framework/TextStream.h"

#include <QByteArray>
#include <QString>

#include <pugixml.hpp>

#include <memory>
#include <vector>

namespace fw {

// XML that cannot be parsed, or an XPath query that cannot be compiled.
class XMLException : public Error
{
public:
    // Parse failures use the parser's status as number; these are ours.
    static constexpr int XPathSyntaxNumber = 1006;
    static constexpr int SecondRootNumber = 1008;
    static constexpr int TooDeepNumber = 1010;
    using Error::Error;
};

namespace detail {
struct XMLData;
}  // namespace detail

class XMLNode
{
public:
    enum class Types { Element, Text, CData, Comment, ProcessingInstruction, Document, Other };

    XMLNode() = default;  // nothing
    bool isNull() const { return !node_; }
    bool operator==(const XMLNode &other) const { return node_ == other.node_; }

    Types Type() const;
    QString Name() const;
    // The text of a text, CDATA, comment or processing-instruction node; "" for an element.
    QString Value() const;
    void setValue(const QString &value);
    // All text inside the node, in document order (an element's text content).
    QString Text() const;

    XMLNode FirstChild() const;
    XMLNode LastChild() const;
    XMLNode NextSibling() const;
    XMLNode PreviousSibling() const;
    XMLNode Parent() const;
    int ChildCount() const;
    // Raises OutOfBoundsError outside 0..ChildCount()-1.
    XMLNode Child(int index) const;
    // The child elements, in order; with a name, only those of that name (exact).
    std::vector<XMLNode> ChildElements(const QString &name = {}) const;

    // Moves child (a new node of the same document, or one from elsewhere in its tree) to
    // the end of this node's children, or before ref. Returns child. Raises Error (EINVAL)
    // for a node of another document or a move into the node's own subtree.
    XMLNode AppendChild(const XMLNode &child);
    XMLNode InsertBefore(const XMLNode &child, const XMLNode &ref);
    // Takes child out of the tree; the handle stays valid and can be appended again.
    void RemoveChild(const XMLNode &child);

    // An absent attribute reads as "".
    QString GetAttribute(const QString &name) const;
    bool HasAttribute(const QString &name) const;
    void SetAttribute(const QString &name, const QString &value);
    void RemoveAttribute(const QString &name);
    int AttributeCount() const;

    // A copy that is in no tree yet: with deep, its whole subtree; otherwise the node with its
    // attributes only.
    XMLNode Clone(bool deep = true) const;

    // The element and text nodes an XPath 1.0 query selects, relative to this node, in
    // document order (attribute results are left out: read them with GetAttribute). Raises
    // XMLException for a query that does not compile.
    std::vector<XMLNode> XPath(const QString &query) const;

    // The node and its subtree as XML text.
    QString ToString() const;

private:
    friend class XMLDocument;
    XMLNode(std::shared_ptr<detail::XMLData> doc, pugi::xml_node node);
    void require() const;
    void requireChild(const XMLNode &child) const;
    bool detached(pugi::xml_node n) const;
    XMLNode wrap(pugi::xml_node n) const;

    std::shared_ptr<detail::XMLData> doc_;
    pugi::xml_node node_;
};

class XMLDocument
{
public:
    // The deepest nesting of elements a parsed text may have (the root element is level 1, an
    // element inside it level 2): far more than any file of the program, far less than would
    // make queries slow or walks deep. A deeper text raises XMLException (TooDeepNumber).
    static constexpr int MaxDepth = 256;

    XMLDocument();  // empty
    // Parses text. Raises XMLException.
    explicit XMLDocument(const QString &xmlText);
    XMLDocument(XMLDocument &&) noexcept;
    XMLDocument &operator=(XMLDocument &&) noexcept;
    ~XMLDocument();

    // Replaces the contents with the document in text. Raises XMLException; the document
    // then keeps what it held.
    void LoadXml(const QString &text);
    // The same for a file of at most maxBytes (see LoadXmlBytes). Raises IOError,
    // UnsuitableFileError, TextEncodingError, Error or XMLException.
    void LoadXml(const FolderItem &file, qint64 maxBytes = defaultMaxFileBytes);
    // The same for the bytes of a file, in the encoding their byte-order mark gives, else
    // their declaration (any the system converts: "ISO-8859-1", "UTF-16", "windows-1252"…),
    // else UTF-8. Raises TextEncodingError for a byte the encoding does not have, Error
    // (EINVAL) for an encoding the system does not know, or XMLException; sourceName names
    // the bytes in those messages.
    void LoadXmlBytes(const QByteArray &bytes, const QString &sourceName = {});
    // Writes the document as UTF-8 with a declaration, replacing file whole. Raises IOError.
    void SaveXml(const FolderItem &file) const;
    // The document as text, with its declaration.
    QString ToString() const;

    // The root element; nothing for an empty document.
    XMLNode DocumentElement() const;
    // New nodes of this document that are in no tree yet (see XMLNode::AppendChild).
    XMLNode CreateElement(const QString &name);
    XMLNode CreateTextNode(const QString &text);
    XMLNode CreateComment(const QString &text);
    // Adds a node at the top level (the root element, or a comment). Returns node.
    XMLNode AppendChild(const XMLNode &node);
    // An XPath query from the document itself ("wordGroups/group" starts at the root
    // element). Raises XMLException for a query that does not compile.
    std::vector<XMLNode> XPath(const QString &query) const;

private:
    XMLNode documentNode() const;
    std::shared_ptr<detail::XMLData> impl_;
};

}  // namespace fw
