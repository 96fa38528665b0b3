// PowerPoint slide items and the TextEdit text fetch.
#include "bridges/SlideItems.h"

#include "bridges/HandlerLibraries.h"
#include "core/GlobalMod.h"
#include "platform/framework/Guard.h"

namespace bridges {

namespace {
const QString separator = QStringLiteral("   |*|   ");

QStringList pieces(const QString &answer)
{
    return answer.isEmpty() ? QStringList() : answer.split(separator);
}
}  // namespace

void SetupPowerPointSlideInfo(macos::NSAppleScriptMBS *library, PowerPointSlideItems &items)
{
    fw::guard("frmMain.SetupPowerPointSlideInfo", [&] {
        callHandler(library, QStringLiteral("getslidetext"), {});
        const auto shapeCount = pieces(libraryProperty(library, QStringLiteral("strtext"))).size();
        items.pptItemArray.clear();
        for (qsizetype s = 1; s <= shapeCount; ++s) {
            callHandler(library, QStringLiteral("getshapesentences"), { intArgument(s) });
            QString answer = libraryProperty(library, QStringLiteral("strtext"));
            answer.replace(QLatin1Char('\r'), QLatin1Char('\n'));
            std::int64_t t = 0;
            for (const QString &piece : pieces(answer))
                items.pptItemArray.push_back({ s, ++t, piece.trimmed() });
        }
        callHandler(library, QStringLiteral("getshapeindex"), {});
        const std::int64_t selected = libraryProperty(library, QStringLiteral("strtext"))
                                          .section(QLatin1Char('*'), 0, 0)
                                          .toLongLong();
        items.pptCurrentWordNumber = 1;
        items.pptCurrentItemIndex = 0;
        for (std::size_t i = 0; i < items.pptItemArray.size(); ++i) {
            if (items.pptItemArray[i].shapeNumber == selected) {
                items.pptCurrentItemIndex = std::int64_t(i);
                break;
            }
        }
        if (!items.pptItemArray.empty()) {
            const PPTItem &item = items.pptItemArray.at(std::size_t(items.pptCurrentItemIndex));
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
