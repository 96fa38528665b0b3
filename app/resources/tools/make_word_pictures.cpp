// Makes the word pictures at build time: the emoji of a colour emoji font, drawn for the words
// that Unicode CLDR annotation files name, as <word>.png in the picture folder and a
// "pictures.ini" per language mapping its words to those files.
//   make_word_pictures --font <font.ttf> --pictures <folder> --names <annotations.xml> <ini>
//           [--words <annotations.xml> <ini>]... [--reserved <names file>]
// The --names language (English) names the files: an emoji gets the file of its spoken name
// when that is one plain word, else of a one-word keyword of it that no other emoji has. Its
// map lists every file name (the own-name look-up compares the file name's case; the map does
// not) and its other one-word keywords that belong to one emoji only. Each --words language's
// map gives its words for those files the same way: spoken names first, then keywords of one
// emoji only. Words are lower case and letters only; file names are a to z only. A name of the
// reserved file (one a line: pictures of the program's own) is never written.
//
// Every picture is drawn at the font's own size, cut to what it covers and scaled down to fit
// kSide × kSide, which fits the 100 × 100 picture the program composes it on, unscaled. Only
// emoji of one code point that the font has are drawn. Exit code 0 on success, 1 with a
// message on stderr; a line on stdout sums up what was made.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QSaveFile>
#include <QSet>
#include <QXmlStreamReader>

#include <cstdio>
#include <optional>
#include <vector>
#include <zlib.h>

namespace {

constexpr int kSide = 96;  // pixels; a little air inside the 100 × 100 picture
constexpr int kDrawSize = 109;  // pixels: the font's own bitmap size, drawn without scaling
constexpr int kCanvas = 256;  // pixels: room for the glyph at kDrawSize

struct Emoji
{
    QString cp;  // the emoji's characters
    QString spoken;  // its spoken name (type="tts"), lower case
    QStringList keywords;  // lower case, in the file's order
};

struct Annotations
{
    std::vector<Emoji> emoji;  // in the file's order
    QHash<QString, int> index;  // cp -> place in emoji
};

// One plain word a user types: two or more letters, nothing else.
bool plainWord(const QString &word)
{
    if (word.size() < 2)
        return false;
    for (QChar c : word)
        if (!c.isLetter())
            return false;
    return true;
}

// A file name: a plain word of a to z only, so every file system and package keeps it.
bool plainFileName(const QString &word)
{
    if (!plainWord(word))
        return false;
    for (QChar c : word)
        if (c < u'a' || c > u'z')
            return false;
    return true;
}

std::optional<Annotations> readAnnotations(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
        return std::nullopt;
    }
    Annotations out;
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != u"annotation")
            continue;
        // CLDR writes the emoji without their variation selector already; drop any left.
        QString cp = xml.attributes().value(QLatin1String("cp")).toString();
        cp.remove(QChar(0xFE0F));
        const bool spoken = xml.attributes().value(QLatin1String("type")) == u"tts";
        const QString text = xml.readElementText().trimmed().toLower();
        if (cp.isEmpty() || text.isEmpty())
            continue;
        auto found = out.index.constFind(cp);
        if (found == out.index.constEnd()) {
            found = out.index.insert(cp, int(out.emoji.size()));
            out.emoji.push_back({ cp, {}, {} });
        }
        Emoji &e = out.emoji[std::size_t(*found)];
        if (spoken) {
            e.spoken = text;
        } else {
            for (const QString &keyword : text.split(u'|'))
                if (!keyword.trimmed().isEmpty())
                    e.keywords.append(keyword.trimmed());
        }
    }
    if (xml.hasError()) {
        std::fprintf(stderr, "%s: %s (line %lld)\n", qPrintable(path),
            qPrintable(xml.errorString()), static_cast<long long>(xml.lineNumber()));
        return std::nullopt;
    }
    return out;
}

// The one-word keywords that belong to exactly one of the drawable emoji.
QSet<QString> keywordsOfOne(const Annotations &a, const QSet<QString> &drawable)
{
    QHash<QString, int> owners;
    for (const Emoji &e : a.emoji) {
        if (!drawable.contains(e.cp))
            continue;
        QSet<QString> own(e.keywords.begin(), e.keywords.end());
        own.insert(e.spoken);
        for (const QString &word : own)
            if (plainWord(word))
                ++owners[word];
    }
    QSet<QString> out;
    for (auto it = owners.cbegin(); it != owners.cend(); ++it)
        if (it.value() == 1)
            out.insert(it.key());
    return out;
}

// The emoji drawn from the font, cut to what it covers and scaled down to fit kSide × kSide;
// a null image when nothing is drawn.
QImage draw(const QFont &font, const QString &cp)
{
    QImage canvas(kCanvas, kCanvas, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    {
        QPainter painter(&canvas);
        painter.setFont(font);
        painter.drawText(QPointF(kCanvas / 8.0, kCanvas * 3 / 4.0), cp);
    }
    int left = kCanvas, top = kCanvas, right = -1, bottom = -1;
    for (int y = 0; y < kCanvas; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(canvas.constScanLine(y));
        for (int x = 0; x < kCanvas; ++x) {
            if (qAlpha(line[x]) == 0)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right < 0)
        return {};
    QImage cut = canvas.copy(left, top, right - left + 1, bottom - top + 1);
    if (cut.width() > kSide || cut.height() > kSide)
        cut = cut.scaled(kSide, kSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return cut.convertToFormat(QImage::Format_ARGB32);
}

// PNG's numbers are 32 bits, most significant byte first.
void appendBigEndian(QByteArray &bytes, quint32 value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.append(char((value >> shift) & 0xff));
}

// A PNG chunk: length, type, data and the CRC of type and data.
void appendChunk(QByteArray &png, const char (&type)[5], const QByteArray &data)
{
    appendBigEndian(png, quint32(data.size()));
    const qsizetype typeAt = png.size();
    png.append(type, 4);
    png.append(data);
    appendBigEndian(png,
        quint32(crc32(0, reinterpret_cast<const Bytef *>(png.constData() + typeAt),
            uInt(png.size() - typeAt))));
}

// The picture as an 8-bit RGBA PNG whose rows carry no filter, stored without compression. The
// program reads a picture the first time a keystroke shows its word: undoing the filters and
// the compression took four fifths of that time (a keystroke may show several new pictures),
// for a folder of 32 MB where it was 9 MB.
bool writePicture(const QImage &image, const QString &path)
{
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    QByteArray rows;
    rows.reserve(qsizetype(rgba.height()) * (1 + rgba.width() * 4));
    for (int y = 0; y < rgba.height(); ++y) {
        rows.append(char(0));  // filter type None
        rows.append(reinterpret_cast<const char *>(rgba.constScanLine(y)), rgba.width() * 4);
    }
    uLongf packedSize = compressBound(uLong(rows.size()));
    QByteArray packed(qsizetype(packedSize), Qt::Uninitialized);
    if (compress2(reinterpret_cast<Bytef *>(packed.data()), &packedSize,
            reinterpret_cast<const Bytef *>(rows.constData()), uLong(rows.size()), Z_NO_COMPRESSION)
        != Z_OK) {
        std::fprintf(stderr, "cannot compress %s\n", qPrintable(path));
        return false;
    }
    packed.truncate(qsizetype(packedSize));

    QByteArray header;
    appendBigEndian(header, quint32(rgba.width()));
    appendBigEndian(header, quint32(rgba.height()));
    header.append(
        "\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA, deflate, filter method 0, no interlace
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    appendChunk(png, "IHDR", header);
    appendChunk(png, "IDAT", packed);
    appendChunk(png, "IEND", {});

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(png) != png.size() || !file.commit()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

bool writeMap(const QString &path, const std::vector<std::pair<QString, QString>> &entries)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    for (const auto &[word, name] : entries)
        file.write((word + u'=' + name + u'\n').toUtf8());
    if (!file.commit()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

// A language's words for the named files: spoken names first, then keywords of one emoji
// only, each word once, in the file's order.
std::vector<std::pair<QString, QString>> wordsFor(const Annotations &a,
    const QHash<QString, QString> &fileOf, const QSet<QString> &drawable,
    std::vector<std::pair<QString, QString>> entries = {})
{
    QSet<QString> taken;
    for (const auto &entry : entries)
        taken.insert(entry.first);
    auto add = [&](const QString &word, const QString &name) {
        if (!plainWord(word) || taken.contains(word))
            return;
        taken.insert(word);
        entries.emplace_back(word, name);
    };
    for (const Emoji &e : a.emoji)
        if (fileOf.contains(e.cp))
            add(e.spoken, fileOf.value(e.cp));
    const QSet<QString> ofOne = keywordsOfOne(a, drawable);
    for (const Emoji &e : a.emoji)
        if (fileOf.contains(e.cp))
            for (const QString &keyword : e.keywords)
                if (ofOne.contains(keyword))
                    add(keyword, fileOf.value(e.cp));
    return entries;
}

struct Arguments
{
    QString font, pictures, names, namesMap, reserved;
    std::vector<std::pair<QString, QString>> words;  // annotations, map
};

std::optional<Arguments> parse(const QStringList &args)
{
    Arguments out;
    for (int i = 0; i < args.size(); ++i) {
        const QString &option = args[i];
        const int values = option == u"--names" || option == u"--words" ? 2 : 1;
        if (i + values >= args.size())
            return std::nullopt;
        if (option == u"--font")
            out.font = args[++i];
        else if (option == u"--pictures")
            out.pictures = args[++i];
        else if (option == u"--reserved")
            out.reserved = args[++i];
        else if (option == u"--names") {
            out.names = args[i + 1];
            out.namesMap = args[i + 2];
            i += 2;
        } else if (option == u"--words") {
            out.words.emplace_back(args[i + 1], args[i + 2]);
            i += 2;
        } else {
            return std::nullopt;
        }
    }
    if (out.font.isEmpty() || out.pictures.isEmpty() || out.names.isEmpty())
        return std::nullopt;
    return out;
}

int run(const Arguments &args)
{
    const int id = QFontDatabase::addApplicationFont(args.font);
    const QRawFont raw(args.font, kDrawSize);
    if (id < 0 || !raw.isValid() || QFontDatabase::applicationFontFamilies(id).isEmpty()) {
        std::fprintf(stderr, "cannot load the font %s\n", qPrintable(args.font));
        return 1;
    }
    QFont font(QFontDatabase::applicationFontFamilies(id).first());
    font.setPixelSize(kDrawSize);
    // A character the font lacks must not come from another font.
    font.setStyleStrategy(QFont::NoFontMerging);

    QSet<QString> reserved;
    if (!args.reserved.isEmpty()) {
        QFile file(args.reserved);
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(args.reserved));
            return 1;
        }
        for (const QByteArray &line : file.readAll().split('\n'))
            if (!line.trimmed().isEmpty())
                reserved.insert(QString::fromUtf8(line.trimmed()).toLower());
    }

    const std::optional<Annotations> names = readAnnotations(args.names);
    if (!names)
        return 1;
    std::vector<Annotations> others;
    for (const auto &[xml, map] : args.words) {
        std::optional<Annotations> a = readAnnotations(xml);
        if (!a)
            return 1;
        others.push_back(std::move(*a));
    }

    // The emoji the font has, each of one code point.
    QSet<QString> drawable;
    for (const Emoji &e : names->emoji) {
        const QList<uint> points = e.cp.toUcs4();
        if (points.size() != 1)
            continue;
        const QList<quint32> glyphs = raw.glyphIndexesForString(e.cp);
        if (glyphs.size() == 1 && glyphs[0] != 0)
            drawable.insert(e.cp);
    }

    // File names: spoken names first, so that "dog" is the dog and not the first emoji with
    // the keyword; then unique keywords for the emoji still without a name.
    QHash<QString, QString> fileOf;  // cp -> file name
    QSet<QString> files;
    auto name = [&](const Emoji &e, const QString &word) {
        if (fileOf.contains(e.cp) || !plainFileName(word) || files.contains(word)
            || reserved.contains(word))
            return;
        fileOf.insert(e.cp, word);
        files.insert(word);
    };
    for (const Emoji &e : names->emoji)
        if (drawable.contains(e.cp))
            name(e, e.spoken);
    const QSet<QString> ofOne = keywordsOfOne(*names, drawable);
    for (const Emoji &e : names->emoji)
        if (drawable.contains(e.cp))
            for (const QString &keyword : e.keywords)
                if (ofOne.contains(keyword))
                    name(e, keyword);

    const QDir folder(args.pictures);
    if (!QDir().mkpath(folder.path())) {
        std::fprintf(stderr, "cannot make %s\n", qPrintable(args.pictures));
        return 1;
    }
    int drawn = 0;
    for (const Emoji &e : names->emoji) {
        if (!fileOf.contains(e.cp))
            continue;
        const QString file = folder.filePath(fileOf.value(e.cp) + QStringLiteral(".png"));
        const QImage image = draw(font, e.cp);
        if (image.isNull()) {
            // The font claims the character but draws nothing: no file, no map entry.
            std::fprintf(stderr, "nothing drawn for %s\n", qPrintable(fileOf.value(e.cp)));
            files.remove(fileOf.value(e.cp));
            fileOf.remove(e.cp);
            continue;
        }
        if (!writePicture(image, file))
            return 1;
        ++drawn;
    }

    std::vector<std::pair<QString, QString>> own;
    for (const Emoji &e : names->emoji)
        if (fileOf.contains(e.cp))
            own.emplace_back(fileOf.value(e.cp), fileOf.value(e.cp));
    const auto namesEntries = wordsFor(*names, fileOf, drawable, own);
    if (!writeMap(args.namesMap, namesEntries))
        return 1;
    std::printf("%d pictures; %zu words", drawn, namesEntries.size());
    for (std::size_t i = 0; i < others.size(); ++i) {
        const auto entries = wordsFor(others[i], fileOf, drawable);
        if (!writeMap(args.words[i].second, entries))
            return 1;
        std::printf(", %zu words", entries.size());
    }
    std::printf("\n");
    return 0;
}

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const std::optional<Arguments> args = parse(app.arguments().mid(1));
    if (!args) {
        std::fprintf(stderr,
            "usage: make_word_pictures --font <font.ttf> --pictures <folder>\n"
            "           --names <annotations.xml> <pictures.ini>\n"
            "           [--words <annotations.xml> <pictures.ini>]... [--reserved <file>]\n");
        return 2;
    }
    return run(*args);
}
