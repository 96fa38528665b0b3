// The least of the document formatting that the settings need: the palette names of the
// highlight colours, as the settings keep them.
#include "mainwindow/frmMain.h"
#include "prediction/FormattingFacet.h"

QString FormattingFacet::ConvertHighlightColourToString(LectavoMod::HighlightColours colour)
{
    static const char16_t *const names[] = { u"no highlight", u"black", u"blue", u"bright green",
        u"dark blue", u"dark red", u"dark yellow", u"gray25", u"gray50", u"green", u"pink", u"red",
        u"teal", u"turquoise", u"violet", u"yellow", u"white" };
    const auto index = static_cast<std::int64_t>(colour);
    if (index < 0 || index >= std::int64_t(std::size(names)))
        return QString();
    return QString::fromUtf16(names[index]);
}
