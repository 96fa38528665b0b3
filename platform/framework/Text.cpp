// Text helpers: thin, exact wrappers over QString so that every caller of the program compares
// and splits texts the same way.
#include "platform/framework/Text.h"

namespace fw {

bool textEquals(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

int textCompare(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive);
}

bool textBeginsWith(const QString &text, const QString &prefix)
{
    return text.startsWith(prefix, Qt::CaseInsensitive);
}

bool textEndsWith(const QString &text, const QString &suffix)
{
    return text.endsWith(suffix, Qt::CaseInsensitive);
}

bool textContains(const QString &text, const QString &part)
{
    return text.contains(part, Qt::CaseInsensitive);
}

qsizetype textIndexOf(
    const QString &text, const QString &part, qsizetype from, Qt::CaseSensitivity cs)
{
    // A from equal to the size passes, so an empty part is found at the very end. A negative one
    // stops here because QString would count it back from the end.
    if (from < 0 || from > text.size())
        return -1;
    return text.indexOf(part, from, cs);
}

QStringList split(const QString &text, const QString &delimiter)
{
    // QString::split with an empty separator would cut the text into single characters, with an
    // empty piece at both ends.
    if (delimiter.isEmpty())
        return { text };
    return text.split(delimiter, Qt::KeepEmptyParts, Qt::CaseSensitive);
}

QString replaceFirst(
    const QString &text, const QString &find, const QString &replacement, Qt::CaseSensitivity cs)
{
    // An empty find would match at position 0 and put replacement in front of the text.
    if (find.isEmpty())
        return text;
    const qsizetype at = text.indexOf(find, 0, cs);
    if (at < 0)
        return text;
    QString result = text;
    // Only the units of the match at at are swapped: "aXbx" with find "x" and replacement "--"
    // gives "a--bx" when case is ignored.
    result.replace(at, find.size(), replacement);
    return result;
}

QString replaceAll(
    const QString &text, const QString &find, const QString &replacement, Qt::CaseSensitivity cs)
{
    if (find.isEmpty())
        return text;
    QString result = text;
    result.replace(find, replacement, cs);
    return result;
}

QString trim(const QString &text)
{
    return text.trimmed();
}

QString trimLeft(const QString &text)
{
    qsizetype i = 0;
    // A text of nothing but white space runs i up to the size, and mid() then gives an empty text.
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    return text.mid(i);
}

QString trimRight(const QString &text)
{
    qsizetype n = text.size();
    while (n > 0 && text.at(n - 1).isSpace())
        --n;
    return text.left(n);
}

QString titleCase(const QString &text)
{
    QString result;
    result.reserve(text.size());
    bool wordStart = true;
    for (qsizetype i = 0; i < text.size();) {
        char32_t cp = text.at(i).unicode();
        qsizetype len = 1;
        // A surrogate pair is joined into one code point so that letters beyond U+FFFF get their
        // case too. A lone surrogate counts as neither space nor letter and is copied unchanged.
        if (text.at(i).isHighSurrogate() && i + 1 < text.size()
            && text.at(i + 1).isLowSurrogate()) {
            cp = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            len = 2;
        }
        if (QChar::isSpace(cp)) {
            wordStart = true;
            result += text.mid(i, len);
        } else if (QChar::isLetter(cp)) {
            const char32_t mapped = wordStart ? QChar::toTitleCase(cp) : QChar::toLower(cp);
            result += QString::fromUcs4(&mapped, 1);
            wordStart = false;
        } else {
            result += text.mid(i, len);
            // A digit or sign uses up the start of the word, so "(ABC" gives "(abc".
            wordStart = false;
        }
        i += len;
    }
    return result;
}

}  // namespace fw
