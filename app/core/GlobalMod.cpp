#include "core/GlobalMod.h"

#include "core/App.h"
#include "platform/framework/SystemLog.h"

namespace GlobalMod {

void DebugPrint(const QString &message)
{
    try {
        const App *app = App::existing();
        const int stage = app ? app->StageCode : LECTAVO_STAGE;
        if (stage == App::StageFinal
            && !message.contains(QStringLiteral(" Error ("), Qt::CaseInsensitive))
            return;  // a note: a final build drops it
        fw::systemLog(message);
    } catch (const std::exception &e) {
        fw::systemLog(
            QStringLiteral("GlobalMod.DebugPrint Error (0): ") + QString::fromUtf8(e.what()));
    } catch (...) {
        fw::systemLog(QStringLiteral("GlobalMod.DebugPrint Error (0): unknown failure"));
    }
}

}  // namespace GlobalMod
