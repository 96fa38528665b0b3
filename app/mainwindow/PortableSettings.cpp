/*
 * Turns settings into single lines of text and back, and lists into one text and back. Writing
 * escapes the key and value and hands the finished line to a text stream; reading decodes line by
 * line into a dictionary. Lists have a second, separate layer of escapes: a joined list passes
 * through the line escapes as an ordinary value, so it may be split only after its line has been
 * decoded.
 */
#include "mainwindow/PortableSettings.h"

#include "platform/framework/FolderItem.h"
#include "platform/framework/TextStream.h"

namespace portable {

namespace {

// Goes through the text once, so a backslash added here is not escaped a second time, as it could
// be with replacements over the whole text one after another.
QString escapeText(const QString &text, bool isKey)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == u'\\')
            out += QStringLiteral("\\\\");
        else if (c == u'\n')
            out += QStringLiteral("\\n");
        else if (c == u'\r')
            out += QStringLiteral("\\r");
        else if (c == u'=' && isKey)
            out += QStringLiteral("\\=");
        else
            out += c;
    }
    return out;
}

}  // namespace

QString encodeLine(const QString &key, const QString &value)
{
    return escapeText(key, true) + u'=' + escapeText(value, false);
}

std::optional<std::pair<QString, QString>> decodeLine(const QString &line)
{
    QString parts[2];
    int part = 0;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        // A backslash at the very end has no partner and is kept as an ordinary character.
        if (c == u'\\' && i + 1 < line.size()) {
            const QChar n = line.at(i + 1);
            const QChar plain = n == u'n' ? QChar(u'\n')
                : n == u'r'               ? QChar(u'\r')
                : n == u'\\' || n == u'=' ? n
                                          : QChar();
            // A null plain marks a pair that is no escape: the backslash alone is kept, and the
            // next character gets its own turn, so "\t" stays two characters.
            if (!plain.isNull()) {
                parts[part] += plain;
                ++i;
                continue;
            }
        }
        // Only the first bare "=" changes parts: "a\=b=c=d" gives the key "a=b" and the value
        // "c=d".
        if (c == u'=' && part == 0) {
            part = 1;
            continue;
        }
        parts[part] += c;
    }
    if (part == 0)
        return std::nullopt;
    return std::make_pair(parts[0], parts[1]);
}

QString joinList(const QStringList &elements)
{
    QString out;
    for (qsizetype e = 0; e < elements.size(); ++e) {
        if (e > 0)
            out += QStringView(kListSeparator);
        const QString &element = elements.at(e);
        for (qsizetype i = 0; i < element.size(); ++i) {
            const QChar c = element.at(i);
            // A "-" after a ":" is escaped, so no ":-:" can form inside an element or across
            // its edge with a separator.
            if (c == u'\\' || (c == u'-' && i > 0 && element.at(i - 1) == u':'))
                out += u'\\';
            out += c;
        }
    }
    return out;
}

QStringList splitList(const QString &text)
{
    QStringList elements;
    if (text.isEmpty())
        return elements;
    QString element;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\\' && i + 1 < text.size()
            && (text.at(i + 1) == u'\\' || text.at(i + 1) == u'-')) {
            // Takes the second character along, so it cannot take part in a separator: ":\-:"
            // becomes ":-:" within one element.
            element += text.at(++i);
        } else if (c == u':' && i + 2 < text.size() && text.at(i + 1) == u'-'
            && text.at(i + 2) == u':') {
            elements.append(element);
            element.clear();
            i += 2;
        } else {
            element += c;
        }
    }
    // What follows the last separator is an element even when empty: "a:-:" gives "a" and an empty
    // text.
    elements.append(element);
    return elements;
}

fw::Dictionary readFile(const fw::FolderItem &file)
{
    // Some thousand settings lines; far more is no settings file.
    std::unique_ptr<fw::TextInputStream> in
        = fw::TextInputStream::Open(file, QStringLiteral("UTF-8"), qint64(8) << 20);
    fw::Dictionary entries;
    while (!in->EndOfFile()) {
        if (const auto entry = decodeLine(in->ReadLine()))
            entries.setValue(entry->first, entry->second);
    }
    return entries;
}

void writeFile(const fw::FolderItem &file, const Lines &lines)
{
    std::unique_ptr<fw::TextOutputStream> out = fw::TextOutputStream::Create(file);
    for (const auto &[key, value] : lines)
        out->WriteLine(encodeLine(key, value));
    out->Close();
}

}  // namespace portable
