// Small text tests shared by the segmentation and pronunciation rules. Lengths count
// characters (code points), as the rules do, not UTF-16 units. Pure functions, any thread.
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <initializer_list>

namespace segmentation {

// text without punctuation, as the main window's RemovePunctuation gives it: the marks below
// wherever they stand, spaces too when removeSpaces, and an apostrophe or dash only where the
// text begins with one or its first one ends the text.
inline QString withoutPunctuation(const QString &text, bool removeSpaces)
{
    static constexpr char16_t kPunctuation[] = { u'.', u',', u'?', u'!', u':', u';', u'"',
        u'\u201C', u'\u201D', u'(', u')', u'{', u'}', u'[', u']', u'~', u'/', u'\\', u'\r' };
    static constexpr char16_t kEdgeCharacters[] = { u'\'', u'-', u'\u2013', u'\u2014' };
    QString out = text;
    for (char16_t c : kPunctuation)
        out.remove(QChar(c));
    if (removeSpaces)
        out.remove(QLatin1Char(' '));
    out.remove(QLatin1Char('`'));
    for (char16_t c : kEdgeCharacters) {
        const qsizetype p = out.indexOf(QChar(c));
        if (p >= 0 && (p == 0 || p == out.size() - 1))
            out.remove(QChar(c));
    }
    return out;
}

// How the document bridges join the words of a word list.
inline const QString kListSeparator = QStringLiteral("   |*|   ");
inline const QString kAltTextWordSplit = QStringLiteral("__altTextWordSplit__");
inline const QString kAltTextFullStop = QStringLiteral("__altTextFullStop__");

// joined cut at every kListSeparator, as QString::split cuts it (empty pieces kept). The
// separator's first bar is looked for, and the separator compared only where one stands: a
// search for the whole separator at every position costs several times as much.
inline QStringList splitAtListSeparator(const QString &joined)
{
    const QStringView separator(kListSeparator);
    constexpr qsizetype bar = 3;  // the first "|" of the separator
    const QChar *text = joined.constData();
    const qsizetype size = joined.size();
    QStringList pieces;
    qsizetype start = 0;
    for (qsizetype p = bar; p < size; ++p) {
        if (text[p] != QLatin1Char('|'))
            continue;
        const qsizetype at = p - bar;
        if (at >= start && QStringView(joined).mid(at, separator.size()) == separator) {
            pieces.append(joined.mid(start, at - start));
            start = at + separator.size();
            p = start + bar - 1;
        }
    }
    pieces.append(joined.mid(start));
    return pieces;
}

inline qsizetype characterCount(QStringView text)
{
    qsizetype count = text.size();
    for (qsizetype i = 1; i < text.size(); ++i) {
        if (text.at(i).isLowSurrogate() && text.at(i - 1).isHighSurrogate())
            --count;
    }
    return count;
}

inline bool isOneCharacter(QStringView text)
{
    return !text.isEmpty() && characterCount(text) == 1;
}

// Whether text holds the character; for words, a plain loop is quicker than a call to search.
inline bool holds(QStringView text, char16_t c)
{
    for (const QChar t : text) {
        if (t.unicode() == c)
            return true;
    }
    return false;
}

inline bool endsWithSpace(const QString &text)
{
    return text.endsWith(QLatin1Char(' '));
}

// Whether text is, as a whole, one of the given texts. Used for punctuation and symbols,
// which have no letter case, so the comparison is exact.
inline bool isOneOf(QStringView text, std::initializer_list<const char16_t *> texts)
{
    for (const char16_t *t : texts) {
        if (text == QStringView(t))
            return true;
    }
    return false;
}

inline void append(QString &text, char32_t character)
{
    if (QChar::requiresSurrogates(character)) {
        text.append(QChar(QChar::highSurrogate(character)));
        text.append(QChar(QChar::lowSurrogate(character)));
    } else {
        text.append(QChar(char16_t(character)));
    }
}

// Writes into key the text under which texts that are equal without regard to letter case are
// the same: each character case-folded on its own, as the program's text comparison does. The
// key's storage is reused, so a loop of look-ups allocates once.
inline void caseFoldKey(QStringView text, QString &key)
{
    key.resize(0);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.unicode() < 128) {
            const char16_t a = c.unicode();
            key.append(QChar(a >= u'A' && a <= u'Z' ? char16_t(a + 32) : a));
        } else if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            append(key, QChar::toCaseFolded(QChar::surrogateToUcs4(c, text.at(i + 1))));
            ++i;
        } else {
            append(key, QChar::toCaseFolded(char32_t(c.unicode())));
        }
    }
}

// The case-folded character of a one-character text: its caseFoldKey, as one character.
inline char32_t caseFoldedCharacter(QStringView oneCharacter)
{
    const QChar c = oneCharacter.at(0);
    if (c.unicode() < 128) {
        const char16_t a = c.unicode();
        return a >= u'A' && a <= u'Z' ? char16_t(a + 32) : a;
    }
    if (c.isHighSurrogate() && oneCharacter.size() > 1 && oneCharacter.at(1).isLowSurrogate())
        return QChar::toCaseFolded(QChar::surrogateToUcs4(c, oneCharacter.at(1)));
    return QChar::toCaseFolded(char32_t(c.unicode()));
}

inline QString caseFoldKey(QStringView text)
{
    QString key;
    key.reserve(text.size());
    caseFoldKey(text, key);
    return key;
}

}  // namespace segmentation
