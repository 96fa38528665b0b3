// XML from other programs through the framework's document (fw::XMLDocument::LoadXmlBytes):
// the encoding from the byte-order mark or the declaration, the nesting bound, then a walk
// over the tree and a path query, as the program's readers do. Bad bytes are refused with an
// fw::Error; nothing else may escape.
#include "FuzzSupport.h"
#include "platform/framework/Error.h"
#include "platform/framework/XMLDocument.h"

namespace {

// Every node's name, text and attributes, as a reader of the document would take them.
void walk(const fw::XMLNode &node, int depth)
{
    if (depth > fw::XMLDocument::MaxDepth + 1)
        __builtin_trap();  // the parser lets no deeper document through
    for (fw::XMLNode child = node.FirstChild(); !child.isNull(); child = child.NextSibling()) {
        (void)child.Name();
        (void)child.Value();
        (void)child.AttributeCount();
        (void)child.GetAttribute(QStringLiteral("id"));
        walk(child, depth + 1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzzsupport::setUp();
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        fw::XMLDocument doc;
        doc.LoadXmlBytes(bytes, QStringLiteral("input.xml"));
        const fw::XMLNode root = doc.DocumentElement();
        if (!root.isNull()) {
            walk(root, 1);
            (void)doc.XPath(QStringLiteral("//*[@id]"));
            (void)doc.ToString();
        }
    } catch (const fw::Error &) { }
    return 0;
}
