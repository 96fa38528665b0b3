// Reading "Prediction.zip" with libzip: only plain names directly in its "Prediction" folder
// are taken, so no entry can name a place outside the folder it is unpacked into.
#include "prediction/PredictionArchive.h"

#include "core/OpenedLibraries.h"
#include "platform/framework/Error.h"
#include "platform/framework/Text.h"

#include <QFile>

#include <cerrno>
#include <memory>

namespace predictionarchive {

namespace {

// Ends the archive with discard, which writes nothing back and so fits one opened with ZIP_RDONLY.
// The libzip table is asked for again at that moment, so it has to stay available for as long as
// an archive is open.
struct ArchiveCloser
{
    void operator()(zip_t *z) const { openedlibraries::zip()->discard(z); }
};
// Closes one entry. In extractDictionaries the entry is declared inside the loop and the archive
// before it, so the entry goes first, at the end of a pass as well as when an exception leaves the
// loop.
struct EntryCloser
{
    void operator()(zip_file_t *f) const { openedlibraries::zip()->fclose(f); }
};

// The file name of an entry "Prediction/<name>.db", or nothing.
QString dictionaryName(const QString &entry)
{
    const QString prefix = QStringLiteral("Prediction/");
    if (!entry.startsWith(prefix, Qt::CaseInsensitive))
        return {};
    // "Prediction/English.db" leaves "English.db"; the folder's own entry "Prediction/" leaves an
    // empty name, which is refused below.
    const QString name = entry.mid(prefix.size());
    // A slash or backslash would lead into another folder, and the leading dot rules out hidden
    // files and a bare ".db".
    if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\') || name.startsWith(u'.')
        || !name.endsWith(QStringLiteral(".db"), Qt::CaseInsensitive))
        return {};
    return name;
}

}  // namespace

QStringList extractDictionaries(const QString &archive, const QString &folder)
{
    const openedlibraries::Zip *const zip = openedlibraries::zip();
    if (!zip)
        throw fw::IOError(EIO,
            QStringLiteral("The archive ") + archive
                + QStringLiteral(" cannot be read: libzip cannot be opened"));
    int error = 0;
    std::unique_ptr<zip_t, ArchiveCloser> z(
        zip->open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &error));
    if (!z) {
        zip_error_t e;
        zip->errorInitWithCode(&e, error);
        // The text belongs to e, so it is copied into a QString before errorFini releases it.
        const QString why = QString::fromUtf8(zip->errorStrerror(&e));
        zip->errorFini(&e);
        throw fw::IOError(EIO,
            QStringLiteral("The archive ") + archive + QStringLiteral(" cannot be read: ") + why);
    }
    QStringList written;
    const zip_int64_t count = zip->getNumEntries(z.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        // When libzip has no name to give it returns null, which fromUtf8 turns into empty text,
        // and the entry is passed over.
        const QString name = dictionaryName(QString::fromUtf8(zip->getName(z.get(), i, 0)));
        if (name.isEmpty())
            continue;
        std::unique_ptr<zip_file_t, EntryCloser> entry(zip->fopenIndex(z.get(), i, 0));
        if (!entry)
            throw fw::IOError(EIO,
                QStringLiteral("The entry ") + name
                    + QStringLiteral(" of the archive cannot be read: ")
                    + QString::fromUtf8(zip->strerror(z.get())));
        // A file of that name already in the folder is emptied and written anew.
        QFile out(folder + u'/' + name);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw fw::IOError(EIO,
                QStringLiteral("Cannot write ") + out.fileName() + QStringLiteral(": ")
                    + out.errorString());
        char buffer[1 << 16];
        for (;;) {
            // The result is the number of bytes read, 0 at the end and negative on an error. An
            // entry of 150000 bytes can come as 65536, 65536 and 18928, then 0.
            const zip_int64_t got = zip->fread(entry.get(), buffer, sizeof buffer);
            if (got < 0)
                throw fw::IOError(EIO,
                    QStringLiteral("The entry ") + name
                        + QStringLiteral(" of the archive is damaged: ")
                        + QString::fromUtf8(zip->fileStrerror(entry.get())));
            if (got == 0)
                break;
            if (out.write(buffer, got) != got)
                throw fw::IOError(EIO,
                    QStringLiteral("Cannot write ") + out.fileName() + QStringLiteral(": ")
                        + out.errorString());
        }
        written.append(name);
    }
    return written;
}

}  // namespace predictionarchive
