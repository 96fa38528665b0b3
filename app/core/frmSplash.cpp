// The splash window's layout and its loading text.
#include "core/frmSplash.h"

#include "core/AppTexts.h"
#include "platform/framework/Guard.h"
#include "platform/framework/Scheduler.h"
#include "platform/framework/WindowInstance.h"

namespace {
template <typename T>
T &place(fw::DesktopWindow &w, const char *name, std::int64_t left, std::int64_t top,
    std::int64_t width, std::int64_t height)
{
    T &c = w.AddControl<T>(QLatin1String(name));
    c.setBounds(left, top, width, height);
    return c;
}
}  // namespace

frmSplash::frmSplash()
    : fw::DesktopWindow(Kinds::Floating)
    , lblTitle(place<fw::DesktopLabel>(*this, "lblTitle", 20, 100, 360, 40))
    , lblLoading(place<fw::DesktopLabel>(*this, "lblLoading", 20, 200, 360, 20))
    , lblPomerel(place<fw::DesktopLabel>(*this, "lblPomerel", 106, 164, 187, 20))
{
    setTitle(QStringLiteral("Lectavo"));
    setWidth(400);
    setHeight(240);
    setResizeable(false);
    setHasCloseButton(false);
    setHasMinimizeButton(false);
    setHasMaximizeButton(false);
    setDefaultLocation(Locations::MainScreen);
    setVisibleOnOpen(false);

    lblTitle.setText(QStringLiteral("Lectavo"));
    lblTitle.setFontSize(28);
    lblTitle.setBold(true);
    lblTitle.setTextAlignment(fw::TextAlignments::Center);
    lblLoading.setTextAlignment(fw::TextAlignments::Center);
    lblPomerel.setText(AppTexts::strWithPomerel());
    lblPomerel.setTextColor(fw::Color::White());
    lblPomerel.setTextAlignment(fw::TextAlignments::Center);
    lblPomerel.setVisible(false);
}

frmSplash &frmSplash::shared()
{
    return fw::WindowInstance<frmSplash>::get();
}

void frmSplash::SetLoadingText(const QString &text)
{
    fw::guard("frmSplash.SetLoadingText", [&] {
        lblLoading.setText(text + QStringLiteral("..."));
        fw::scheduler().pumpFor(10);
    });
}
