// Makes the compact copy of a Hunspell dictionary at build time:
//   make_compact_dictionary <hunspell base> <folder> <name>
// reads <hunspell base>.aff and .dic and writes <folder>/<name>.aff and .dic with each flag set
// written as a number of one table (platform/macos/CompactDictionary.h), and <name>.source, the
// record of the files it was made from, by which the spell checker takes the copy only in place
// of that very dictionary. A dictionary the rewriting cannot be sure of is copied as it is, with
// a line on stdout saying why. Each file is written beside its place and renamed into it, the
// record last. Exit code 0 on success, 1 with a message on stderr.
#include "platform/macos/CompactDictionary.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QString>

#include <cstdio>
#include <string>

namespace {

bool readAll(const QString &path, std::string &out)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    out.assign(bytes.constData(), std::size_t(bytes.size()));
    return file.error() == QFile::NoError;
}

bool write(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

QByteArray bytesOf(const std::string &text)
{
    return QByteArray(text.data(), qsizetype(text.size()));
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: make_compact_dictionary <hunspell base> <folder> <name>\n");
        return 1;
    }
    const QString source = QString::fromLocal8Bit(argv[1]);
    const QString folder = QString::fromLocal8Bit(argv[2]);
    const QString name = QString::fromLocal8Bit(argv[3]);
    const QString affFile = source + QStringLiteral(".aff");
    const QString dicFile = source + QStringLiteral(".dic");
    std::string aff;
    std::string dic;
    if (!readAll(affFile, aff) || !readAll(dicFile, dic)) {
        std::fprintf(stderr, "make_compact_dictionary: cannot read %s.aff and .dic\n", argv[1]);
        return 1;
    }
    const QByteArray record = macos::dictionarySourceRecord(affFile, dicFile);
    const macos::CompactDictionary made = macos::compactDictionary(aff, dic);
    const QString base = QDir(folder).filePath(name);
    // An earlier copy's record goes first: until the new one is written, the files beside it may
    // be half the old copy and half the new.
    QFile::remove(base + QStringLiteral(".source"));
    if (!QDir().mkpath(folder) || !write(base + QStringLiteral(".aff"), bytesOf(made.aff))
        || !write(base + QStringLiteral(".dic"), bytesOf(made.dic)) || record.isEmpty()
        || !write(base + QStringLiteral(".source"), record)) {
        std::fprintf(stderr, "make_compact_dictionary: cannot write %s\n",
            qPrintable(base + QStringLiteral(".aff, .dic and .source")));
        return 1;
    }
    if (made.converted)
        std::printf("%s: %zu flag sets\n", qPrintable(name), made.flagSets);
    else
        std::printf("%s: copied as it is (%s)\n", qPrintable(name), made.note.c_str());
    return 0;
}
