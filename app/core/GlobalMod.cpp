#include "core/GlobalMod.h"

#include "core/App.h"
#include "platform/framework/Graphics.h"
#include "platform/framework/Guard.h"
#include "platform/framework/ListBox.h"
#include "platform/framework/SystemLog.h"

namespace GlobalMod {

State &state()
{
    static State current;
    return current;
}

void resetState()
{
    state() = State {};
}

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

void PaintListboxCellColour(const fw::DesktopListBox &list, fw::Graphics &g, int row)
{
    fw::guard("GlobalMod.PaintListboxCellColour", [&] {
        if (row == list.SelectedRowIndex())
            return;
        g.setDrawingColor(row % 2 == 0 ? state().rowColourEven : state().rowColourOdd);
        g.FillRectangle(0, 0, g.Width(), g.Height());
    });
}

}  // namespace GlobalMod
