// Word documents from other programs, as the user word-list import reads them
// (NeridaMod::ReadWordDocumentText). An input whose first byte is even is the archive's bytes
// as they are (a zip file starts with "P"), saved as a ".docx" file; with an odd first byte
// the rest is the text of word/document.xml, packed into an archive here, so that the
// document's XML and its text walk are tried beyond what mutations of zip bytes reach. A file
// that is no Word document, or whose text passes the bound, is refused with an fw::Error;
// nothing else may escape.
#include "FuzzSupport.h"
#include "partner/NeridaMod.h"
#include "platform/framework/Error.h"
#include "platform/framework/FolderItem.h"

#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <zip.h>

namespace {

// A ".docx" archive of one entry, word/document.xml holding xml.
void packDocument(const QString &path, const QByteArray &xml)
{
    int error = 0;
    zip_t *archive
        = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    zip_source_t *source = archive
        ? zip_source_buffer(archive, xml.constData(), zip_uint64_t(xml.size()), 0)
        : nullptr;
    if (!source || zip_file_add(archive, "word/document.xml", source, ZIP_FL_OVERWRITE) < 0
        || zip_close(archive) != 0) {
        std::fprintf(stderr, "fuzz: cannot pack %s\n", QFile::encodeName(path).constData());
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzzsupport::setUp();
    const QString name = QStringLiteral("list.docx");
    QString path;
    if (size > 0 && (data[0] & 1)) {
        const QByteArray xml(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));
        path = fuzzsupport::scratchFolder() + u'/' + name;
        packDocument(path, xml);
    } else {
        path = fuzzsupport::writeScratchFile(
            name, QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    }
    try {
        // A bound far below the program's, so that a small archive that unpacks to much is
        // refused quickly, as a large one is in the program.
        (void)NeridaMod::ReadWordDocumentText(fw::FolderItem(path), 1 << 20);
    } catch (const fw::Error &) { }
    return 0;
}
