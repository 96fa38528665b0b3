// Prediction dictionary words and word-list text. A word list is decided to be text before
// anything is made of it: random bytes read as Windows Latin-1 once gave words of control
// characters, and a list with CR-only line ends one word of ten thousand characters.
#include "prediction/DictionaryWords.h"

#include "platform/framework/TextStream.h"

namespace dictionarywords {

namespace {

// At most one character in this many may be no text in a word list.
constexpr qsizetype kNonTextShare = 20;

bool isNonCharacter(char32_t c)
{
    return c == 0xFFFD || (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE;
}

// A character a text file may hold between its words: tab, the line ends and the page break.
bool isTextControl(char32_t c)
{
    return c == u'\t' || c == u'\n' || c == u'\r' || c == 0x0B || c == 0x0C;
}

bool isControl(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

// Calls fn for each character of text; a lone surrogate comes as 0xFFFD.
template <typename Fn> void forEachCharacter(const QString &text, Fn fn)
{
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate()) {
            fn(QChar::surrogateToUcs4(c, text.at(i + 1)));
            ++i;
        } else if (c.isSurrogate()) {
            fn(char32_t(0xFFFD));
        } else {
            fn(char32_t(c.unicode()));
        }
    }
}

// UTF-16 without a byte-order mark shows as zero bytes in every other place (the high bytes
// of Latin letters, digits and line ends), and almost none in the others.
std::optional<QString> utf16WithoutMark(const QByteArray &bytes)
{
    if (bytes.size() < 2 || bytes.size() % 2 != 0)
        return std::nullopt;
    const qsizetype pairs = bytes.size() / 2;
    qsizetype zeroFirst = 0, zeroSecond = 0;
    for (qsizetype i = 0; i < pairs; ++i) {
        zeroFirst += bytes.at(2 * i) == 0;
        zeroSecond += bytes.at(2 * i + 1) == 0;
    }
    if (zeroSecond * 10 >= pairs * 3 && zeroFirst * 20 <= pairs)
        return QStringLiteral("UTF-16LE");
    if (zeroFirst * 10 >= pairs * 3 && zeroSecond * 20 <= pairs)
        return QStringLiteral("UTF-16BE");
    return std::nullopt;
}

QString encodingOf(const QByteArray &bytes, const std::optional<QString> &detected)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QStringLiteral("UTF-8");
    if (bytes.startsWith(QByteArray("\xFF\xFE\x00\x00", 4)))
        return QStringLiteral("UTF-32LE");
    if (bytes.startsWith(QByteArray("\x00\x00\xFE\xFF", 4)))
        return QStringLiteral("UTF-32BE");
    if (bytes.startsWith("\xFF\xFE"))
        return QStringLiteral("UTF-16LE");
    if (bytes.startsWith("\xFE\xFF"))
        return QStringLiteral("UTF-16BE");
    // Before the detection, which takes such bytes for single-byte text.
    if (const std::optional<QString> wide = utf16WithoutMark(bytes))
        return *wide;
    if (detected)
        return *detected;
    try {
        fw::decodeText(bytes, QStringLiteral("UTF-8"));
        return QStringLiteral("UTF-8");
    } catch (const fw::TextEncodingError &) {
        return QStringLiteral("windows-1252");
    }
}

}  // namespace

qsizetype characterCount(const QString &text)
{
    qsizetype n = 0;
    forEachCharacter(text, [&](char32_t) {
        ++n;
    });
    return n;
}

bool isDictionaryWord(const QString &word)
{
    qsizetype n = 0;
    bool text = true;
    forEachCharacter(word, [&](char32_t c) {
        ++n;
        if (isControl(c) || isNonCharacter(c))
            text = false;
    });
    return text && n > 0 && n <= kLongestWord;
}

QString decodeWordList(
    const QByteArray &bytes, const std::optional<QString> &detected, const QString &sourceName)
{
    const QString what = sourceName.isEmpty() ? QStringLiteral("The word list")
                                              : QStringLiteral("“%1”").arg(sourceName);
    const QString encoding = encodingOf(bytes, detected);
    const bool wide = encoding.startsWith(QStringLiteral("UTF-16"), Qt::CaseInsensitive)
        || encoding.startsWith(QStringLiteral("UTF-32"), Qt::CaseInsensitive);
    if (!wide && bytes.contains('\0'))
        throw fw::TextEncodingError(what + QStringLiteral(" holds NUL bytes: it is no text file"));
    QString text = fw::decodeText(bytes, encoding, sourceName);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    if (text.contains(QChar(0)))
        throw fw::TextEncodingError(what + QStringLiteral(" holds NUL characters: it is no text"));
    qsizetype total = 0, nonText = 0;
    forEachCharacter(text, [&](char32_t c) {
        ++total;
        if ((isControl(c) && !isTextControl(c)) || isNonCharacter(c))
            ++nonText;
    });
    if (nonText * kNonTextShare > total) {
        throw fw::TextEncodingError(what
            + QStringLiteral(" is no text in %1: %2 of its %3 characters are control or other "
                             "non-text characters")
                  .arg(encoding)
                  .arg(nonText)
                  .arg(total));
    }
    return text;
}

std::optional<QString> wordOfLine(const QString &line, LineCounts &counts)
{
    QString word = line.trimmed();
    if (word.isEmpty())
        return std::nullopt;
    if (!isDictionaryWord(word)) {
        if (characterCount(word) > kLongestWord)
            ++counts.tooLong;
        else
            ++counts.notText;
        return std::nullopt;
    }
    ++counts.words;
    return word;
}

}  // namespace dictionarywords
