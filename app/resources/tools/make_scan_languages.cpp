// Makes the scan-language names file at build time:
//   make_scan_languages <output.xml> <iso-codes json folder> <locale folder>
//       <name language>=<gettext locales>... [<name language>/<ISO 639-2 code>=<name>]...
// One entry per language number of the OCR application, from 0 to the highest it knows, in
// that order and without gaps, so that a pop-up row is the number sent with a request. Each
// entry is a "key" ("OCR Language <n>") followed by one "content" element per name language
// (its "language" attribute) holding the language's name in that language. The names are
// iso-codes' ISO 639-2 names, translated by its gettext catalogues (the first locale of the
// list that has a translation, else English); a regional form adds its country's name in
// brackets. The last arguments name what the catalogues leave untranslated. A number the application has no language for gets the name "-" in every language:
// the pop-up keeps its row, hidden, so the later numbers stay in place.
// The file has no white space between elements, as the pop-up's reader walks it node by node.
// Exits non-zero with a message on stderr when an input is missing or unreadable.
#include "Recognition.h"

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QString>
#include <QStringList>
#include <QXmlStreamWriter>
#include <QtEndian>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

[[noreturn]] void fail(const QString &message)
{
    throw std::runtime_error(message.toStdString());
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("cannot open ") + path);
    return file.readAll();
}

// A gettext catalogue: original text to translation. A missing catalogue is an empty one (the
// names then stay English); a damaged one is an error.
QHash<QByteArray, QString> readCatalogue(const QString &path)
{
    QHash<QByteArray, QString> out;
    if (!QFile::exists(path))
        return out;
    const QByteArray data = readFile(path);
    if (data.size() < 28)
        fail(path + QStringLiteral(": not a catalogue"));
    const auto *bytes = reinterpret_cast<const uchar *>(data.constData());
    const quint32 magic = qFromLittleEndian<quint32>(bytes);
    const bool little = magic == 0x950412deu;
    if (!little && qFromBigEndian<quint32>(bytes) != 0x950412deu)
        fail(path + QStringLiteral(": not a catalogue"));
    const auto word = [&](qsizetype at) -> quint32 {
        if (at < 0 || at + 4 > data.size())
            fail(path + QStringLiteral(": cut short"));
        return little ? qFromLittleEndian<quint32>(bytes + at)
                      : qFromBigEndian<quint32>(bytes + at);
    };
    const auto text = [&](quint32 length, quint32 offset) {
        if (qsizetype(offset) + qsizetype(length) > data.size())
            fail(path + QStringLiteral(": cut short"));
        return data.mid(offset, length);
    };
    const quint32 count = word(8);
    const quint32 originals = word(12);
    const quint32 translations = word(16);
    for (quint32 i = 0; i < count; ++i) {
        const QByteArray original = text(word(originals + 8 * i), word(originals + 8 * i + 4));
        const QByteArray translation
            = text(word(translations + 8 * i), word(translations + 8 * i + 4));
        if (!original.isEmpty() && !translation.isEmpty())
            out.insert(original, QString::fromUtf8(translation));
    }
    return out;
}

// code → English name from one of iso-codes' lists.
QHash<QString, QString> readList(const QString &path, const QString &list, const QString &field)
{
    const QJsonDocument doc = QJsonDocument::fromJson(readFile(path));
    if (!doc.isObject() || !doc.object().value(list).isArray())
        fail(path + QStringLiteral(": no list ") + list);
    QHash<QString, QString> out;
    for (const QJsonValue &v : doc.object().value(list).toArray()) {
        const QJsonObject o = v.toObject();
        out.insert(o.value(field).toString(), o.value(QStringLiteral("name")).toString());
    }
    return out;
}

// The name as a menu shows it: the first of its variants ("Dutch; Flemish"), with a capital.
QString menuName(const QString &name)
{
    QString out = name.section(QLatin1Char(';'), 0, 0)
                      .section(QLatin1Char(','), 0, 0)
                      .section(QStringLiteral(" ("), 0, 0)
                      .trimmed();
    if (!out.isEmpty())
        out[0] = out[0].toUpper();
    return out;
}

struct NameLanguage
{
    QString code;  // as the "language" attribute holds it
    std::vector<QHash<QByteArray, QString>> languages, countries;  // by preference
    QHash<QString, QString> own;  // ISO 639-2 code → name, where the catalogues have none
};

QString translated(
    const std::vector<QHash<QByteArray, QString>> &catalogues, const QString &english)
{
    for (const auto &c : catalogues) {
        const auto found = c.constFind(english.toUtf8());
        if (found != c.constEnd())
            return *found;
    }
    return english;
}

void run(int argc, char **argv)
{
    if (argc < 5)
        fail(QStringLiteral("usage: make_scan_languages <output.xml> <iso-codes json folder> "
                            "<locale folder> <name language>=<locales>..."));
    const QString output = QString::fromLocal8Bit(argv[1]);
    const QString json = QString::fromLocal8Bit(argv[2]);
    const QString locales = QString::fromLocal8Bit(argv[3]);
    const QHash<QString, QString> languageNames = readList(json + QStringLiteral("/iso_639-2.json"),
        QStringLiteral("639-2"), QStringLiteral("alpha_3"));
    const QHash<QString, QString> countryNames = readList(json + QStringLiteral("/iso_3166-1.json"),
        QStringLiteral("3166-1"), QStringLiteral("alpha_2"));

    std::vector<NameLanguage> nameLanguages;
    for (int i = 4; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        const QString head = arg.section(QLatin1Char('='), 0, 0);
        if (head.contains(QLatin1Char('/'))) {
            bool found = false;
            for (NameLanguage &n : nameLanguages) {
                if (n.code == head.section(QLatin1Char('/'), 0, 0)) {
                    n.own.insert(
                        head.section(QLatin1Char('/'), 1), arg.section(QLatin1Char('='), 1));
                    found = true;
                }
            }
            if (!found)
                fail(QStringLiteral("a name for a language not given before: ") + arg);
            continue;
        }
        NameLanguage n;
        n.code = arg.section(QLatin1Char('='), 0, 0);
        if (n.code.isEmpty() || !arg.contains(QLatin1Char('=')))
            fail(QStringLiteral("not <name language>=<locales>: ") + arg);
        for (const QString &locale :
            arg.section(QLatin1Char('='), 1).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const QString folder
                = locales + QLatin1Char('/') + locale + QStringLiteral("/LC_MESSAGES/");
            n.languages.push_back(readCatalogue(folder + QStringLiteral("iso_639-2.mo")));
            n.countries.push_back(readCatalogue(folder + QStringLiteral("iso_3166-1.mo")));
        }
        nameLanguages.push_back(std::move(n));
    }

    std::int64_t highest = 0;
    for (const ocr::Language &l : ocr::languages())
        highest = std::max(highest, l.number);
    QSaveFile file(output);
    if (!file.open(QIODevice::WriteOnly))
        fail(QStringLiteral("cannot write ") + output);
    QXmlStreamWriter xml(&file);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("OCRLanguageTranslations"));
    for (std::int64_t number = 0; number <= highest; ++number) {
        const ocr::Language *language = nullptr;
        for (const ocr::Language &l : ocr::languages()) {
            if (l.number == number)
                language = &l;
        }
        xml.writeStartElement(QStringLiteral("entry"));
        xml.writeTextElement(QStringLiteral("key"), QStringLiteral("OCR Language %1").arg(number));
        QString english, country;
        if (language) {
            english = languageNames.value(QString::fromLatin1(language->tesseract));
            if (english.isEmpty())
                fail(QStringLiteral("no name for ") + QLatin1String(language->tesseract));
            if (language->country) {
                country = countryNames.value(QString::fromLatin1(language->country));
                if (country.isEmpty())
                    fail(QStringLiteral("no country ") + QLatin1String(language->country));
            }
        }
        for (const NameLanguage &n : nameLanguages) {
            QString name = QStringLiteral("-");
            if (language) {
                const QString own = n.own.value(QString::fromLatin1(language->tesseract));
                name = own.isEmpty() ? menuName(translated(n.languages, english)) : own;
                if (!country.isEmpty())
                    name += QStringLiteral(" (") + translated(n.countries, country) + u')';
            }
            xml.writeStartElement(QStringLiteral("content"));
            xml.writeAttribute(QStringLiteral("language"), n.code);
            xml.writeCharacters(name);
            xml.writeEndElement();
        }
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    if (xml.hasError() || !file.commit())
        fail(QStringLiteral("cannot write ") + output);
}

}  // namespace

int main(int argc, char **argv)
{
    try {
        run(argc, argv);
        return 0;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "make_scan_languages: %s\n", e.what());
        return 1;
    }
}
