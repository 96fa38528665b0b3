// Small text tests shared by the segmentation and pronunciation rules. Lengths count
// characters (code points), as the rules do, not UTF-16 units. Pure functions, any thread.
#pragma once

#include <QString>
#include <QStringView>

#include <initializer_list>

namespace segmentation {

// How the document bridges join the words of a word list.
inline const QString kListSeparator = QStringLiteral("   |*|   ");
inline const QString kAltTextWordSplit = QStringLiteral("__altTextWordSplit__");
inline const QString kAltTextFullStop = QStringLiteral("__altTextFullStop__");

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

inline bool endsWithSpace(const QString &text)
{
    return text.endsWith(QLatin1Char(' '));
}

// Whether text is, as a whole, one of the given texts. Used for punctuation and symbols,
// which have no letter case, so the comparison is exact.
inline bool isOneOf(const QString &text, std::initializer_list<const char16_t *> texts)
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

inline QString caseFoldKey(QStringView text)
{
    QString key;
    key.reserve(text.size());
    caseFoldKey(text, key);
    return key;
}

}  // namespace segmentation
