// Word documents from other programs, as the user word-list import reads them
// (NeridaMod::ReadWordDocumentText): the input is the archive's bytes, saved as a ".docx" file.
// A file that is no Word document, or whose text passes the bound, is refused with an
// fw::Error; nothing else may escape. The seeds are small archives with a word/document.xml.
#include "FuzzSupport.h"
#include "partner/NeridaMod.h"
#include "platform/framework/Error.h"
#include "platform/framework/FolderItem.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzzsupport::setUp();
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const fw::FolderItem file(fuzzsupport::writeScratchFile(QStringLiteral("list.docx"), bytes));
    try {
        // A bound far below the program's, so that a small archive that unpacks to much is
        // refused quickly, as a large one is in the program.
        (void)NeridaMod::ReadWordDocumentText(file, 1 << 20);
    } catch (const fw::Error &) { }
    return 0;
}
