// Removing MathML from copied text, which the reading of other applications needs before the
// maths speech is built.
#include "scanning/MathsMod.h"

namespace MathsMod {

QString RemoveMathMLFromString(const QString &text)
{
    static const QString open = QStringLiteral("<math");
    static const QString close = QStringLiteral("</math>");
    QString out = text;
    qsizetype from = 0;
    while ((from = out.indexOf(open, from, Qt::CaseInsensitive)) >= 0) {
        const qsizetype end = out.indexOf(close, from, Qt::CaseInsensitive);
        if (end < 0)
            break;  // an unclosed block is left as it is
        out.remove(from, end + close.size() - from);
    }
    return out;
}

}  // namespace MathsMod
