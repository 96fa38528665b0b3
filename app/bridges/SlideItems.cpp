// PowerPoint slide items and the TextEdit text fetch.
#include "bridges/SlideItems.h"

#include "bridges/HandlerLibraries.h"
#include "core/GlobalMod.h"
#include "platform/framework/Guard.h"

namespace bridges {

namespace {
const QString separator = QStringLiteral("   |*|   ");

// Splits an answer that holds several texts in one string. The empty answer needs its own case:
// split would return one empty piece for it, and an empty slide would then count as one shape.
QStringList pieces(const QString &answer)
{
    return answer.isEmpty() ? QStringList() : answer.split(separator);
}
}  // namespace

void SetupPowerPointSlideInfo(macos::NSAppleScriptMBS *library, std::vector<PPTItem> &items,
    std::int64_t &currentItemIndex, std::int64_t &currentWordNumber)
{
    fw::guard("frmMain.SetupPowerPointSlideInfo", [&] {
        callHandler(library, QStringLiteral("getslidetext"), {});
        // Only the number of pieces matters here, as each shape's sentences are fetched separately
        // below. An answer of three texts makes the loop ask for shapes 1, 2 and 3.
        const auto shapeCount = pieces(libraryProperty(library, QStringLiteral("strtext"))).size();
        items.clear();
        for (qsizetype s = 1; s <= shapeCount; ++s) {
            callHandler(library, QStringLiteral("getshapesentences"), { intArgument(s) });
            QString answer = libraryProperty(library, QStringLiteral("strtext"));
            answer.replace(QLatin1Char('\r'), QLatin1Char('\n'));
            // Sentence numbers start again at 1 in each shape.
            std::int64_t t = 0;
            for (const QString &piece : pieces(answer))
                items.push_back({ ++t, piece.trimmed(), s });
        }
        callHandler(library, QStringLiteral("getshapeindex"), {});
        // Takes the number before the first asterisk. Text that is no number gives 0, which
        // matches no shape because shapes count from 1, so the reading then starts at item 0.
        const std::int64_t selected = libraryProperty(library, QStringLiteral("strtext"))
                                          .section(QLatin1Char('*'), 0, 0)
                                          .toLongLong();
        currentWordNumber = 1;
        currentItemIndex = 0;
        // Items are stored in shape order, so the first match is the first sentence of the
        // selected shape.
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (items[i].shapeNumber == selected) {
                currentItemIndex = std::int64_t(i);
                break;
            }
        }
        // An empty slide has no item 0, and at() would throw.
        if (!items.empty()) {
            const ::PPTItem &item = items.at(std::size_t(currentItemIndex));
            GlobalMod::DebugPrint(
                QStringLiteral("pptCurrentShapeNumber = %1 pptCurrentSentenceNumber = %2")
                    .arg(item.shapeNumber)
                    .arg(item.sentenceNumber));
        }
    });
}

QString GetAllTextEditText()
{
    return fw::guard(
        "frmMain.GetAllTextEditText",
        [] {
            QStringList lines { QStringLiteral("try"),
                QStringLiteral("   tell application \"TextEdit\""),
                QStringLiteral("     set strtext to text of front document"),
                QStringLiteral("     return strtext"), QStringLiteral("   end tell"),
                QStringLiteral("end try") };
            return GlobalMod::RunApplescript(lines);
        },
        QString());
}

}  // namespace bridges
