/*
 * Shows one picture window during the start-up and keeps its progress text current. The window
 * lives in a single static pointer: shared() fills it when it is empty or holds a closed window,
 * existing() only looks, and reset() closes and frees it. The constructor sets what all editions
 * have in common, and Opening then picks backdrop, text colours and partner logo by edition. The
 * two text methods run pending events after changing the label, because the start-up occupies the
 * main thread and the new text would otherwise not be drawn. Code called from those events can
 * therefore run in the middle of a text change's caller.
 */
#include "core/frmSplash.h"

#include "core/App.h"
#include "core/GlobalMod.h"
#include "core/GlobalModTexts.h"
#include "core/LectavoMenu.h"
#include "platform/framework/Appearance.h"
#include "platform/framework/Graphics.h"
#include "platform/framework/Guard.h"
#include "platform/framework/Scheduler.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include <memory>

namespace {

std::unique_ptr<frmSplash> &instance()
{
    // Made at the first call and handed out by reference, so that shared() and reset() can replace
    // what it holds.
    static std::unique_ptr<frmSplash> splash;
    return splash;
}

// The edition's splash picture; where the resource is not installed, one drawn here in the
// edition's colours with the program's name, so the window never opens blank.
fw::Picture splashPicture(const QString &resource, const QString &name, QColor top, QColor bottom)
{
    fw::Picture picture = LectavoMenu::picture(resource);
    if (!picture.isNull())
        return picture;
    // The drawn picture has the window's own size, 540 by 269, as set in the constructor.
    QImage image(540, 269, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    QLinearGradient gradient(0, 0, 0, 269);
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    p.fillRect(image.rect(), gradient);
    p.setPen(Qt::white);
    QFont font = p.font();
    font.setPointSize(40);
    font.setBold(true);
    p.setFont(font);
    p.drawText(QRect(0, 70, 540, 90), Qt::AlignCenter, name);
    // Painting must have ended before the image is handed on, as the painter still refers to it
    // until then.
    p.end();
    return fw::Picture(image);
}

}  // namespace

frmSplash::frmSplash()
    : fw::DesktopWindow(Kinds::FramelessBox)
    , lblVersion(PlaceControl<fw::DesktopLabel>(QStringLiteral("lblVersion"), 4, 247, 79, 20))
    , lblLoading(PlaceControl<fw::DesktopLabel>(QStringLiteral("lblLoading"), 4, 6, 414, 37))
    , lblPomerel(PlaceControl<fw::DesktopLabel>(QStringLiteral("lblPomerel"), 106, 164, 187, 20))
    , cnvPartnerLogo(
          PlaceControl<fw::DesktopCanvas>(QStringLiteral("cnvPartnerLogo"), 435, 20, 85, 27))
{
    setWidth(540);
    setHeight(269);
    setDefaultLocation(Locations::MainScreen);
    // White suits the dark backdrops; Opening changes the version and loading labels to grey for
    // the one pale backdrop.
    for (fw::DesktopLabel *label : { &lblVersion, &lblLoading, &lblPomerel })
        label->setTextColor(fw::Color::RGB(255, 255, 255));
    lblLoading.setMultiline(true);
    lblPomerel.setVisible(false);
    lblPomerel.setText(App::strWithPomerel());
    cnvPartnerLogo.setTransparent(true);
    cnvPartnerLogo.setVisible(false);
    cnvPartnerLogo.setBackdrop(LectavoMenu::picture(QStringLiteral("partner_logo")));
}

frmSplash::~frmSplash() = default;

frmSplash &frmSplash::shared()
{
    std::unique_ptr<frmSplash> &splash = instance();
    // A closed window is not opened again but replaced: the assignment destroys the old one, so
    // references obtained from an earlier call end with it.
    if (!splash || splash->isClosed()) {
        splash = std::make_unique<frmSplash>();
        splash->Open();
        splash->Show();
    }
    return *splash;
}

frmSplash *frmSplash::existing()
{
    std::unique_ptr<frmSplash> &splash = instance();
    return splash && !splash->isClosed() ? splash.get() : nullptr;
}

void frmSplash::reset()
{
    std::unique_ptr<frmSplash> &splash = instance();
    // Only an open window is closed, but the pointer is emptied in either case. References and
    // pointers from shared() or existing() must not be used after this.
    if (splash && splash->isOpen())
        splash->Close();
    splash.reset();
}

void frmSplash::Opening()
{
    fw::guard("frmSplash.Opening", [&] {
        lblVersion.setText(QStringLiteral("%1.%2.%3")
                               .arg(GlobalMod::majorVersion)
                               .arg(GlobalMod::minorVersion)
                               .arg(GlobalMod::bugVersion));
        // Without an App the edition counts as 0, which has no case of its own and takes the
        // default picture.
        const int edition = App::existing() ? int(App::shared().currentTarget) : 0;
        switch (edition) {
        case 1:
            setBackdrop(splashPicture(QStringLiteral("splash_se"), QStringLiteral("Lectavo SE"),
                QColor(0x1f, 0x5f, 0x8f), QColor(0x0b, 0x2a, 0x45)));
            break;
        case 2:
            // Only this edition has a second picture for dark mode. Its light one is nearly white,
            // so the labels that are white by default must turn grey there; the dark one keeps
            // them white.
            if (fw::isDarkMode()) {
                setBackdrop(splashPicture(QStringLiteral("splash_nerida_dm"),
                    QStringLiteral("Nerida"), QColor(0x30, 0x30, 0x38), QColor(0x10, 0x10, 0x14)));
            } else {
                setBackdrop(splashPicture(QStringLiteral("splash_nerida"), QStringLiteral("Nerida"),
                    QColor(0xf4, 0xf4, 0xf4), QColor(0xd8, 0xd8, 0xdc)));
                lblVersion.setTextColor(fw::Color::RGB(0x55, 0x55, 0x55));
                lblLoading.setTextColor(fw::Color::RGB(0x55, 0x55, 0x55));
            }
            break;
        case 3:
            setBackdrop(splashPicture(QStringLiteral("splash_pomerel"), QStringLiteral("Pomerel"),
                QColor(0x00, 0x6a, 0xa7), QColor(0x00, 0x3a, 0x5c)));
            break;
        default:
            setBackdrop(splashPicture(QStringLiteral("splash_lectavo"), QStringLiteral("Lectavo"),
                QColor(0x2b, 0x7a, 0x4b), QColor(0x12, 0x3d, 0x25)));
            break;
        }
        // Edition 2 never shows the logo and edition 3 shows it in every language. The others show
        // it only in Swedish: edition 1 has it with "sv" but not with "en".
        cnvPartnerLogo.setVisible(
            edition != 2 && (edition == 3 || GlobalMod::strLanguage() == QLatin1String("sv")));
    });
}

void frmSplash::SetLoadingText(const QString &text)
{
    fw::guard("frmSplash.SetLoadingText", [&] {
        lblLoading.setText(text + QStringLiteral("..."));
        // The redraw and whatever else is pending, then on with the start-up at once.
        fw::doEventsUpTo(10);
    });
}

void frmSplash::UpdateLoadingText(const QString &text)
{
    fw::guard("frmSplash.UpdateLoadingText", [&] {
        // The text goes into the placeholder of the translated phrase, so its position follows the
        // language: "Loading {0}" with "fonts" gives "Loading fonts...".
        lblLoading.setText(texts::fillPlaceholder(App::strLoading(), QStringLiteral("{0}"), text,
                               texts::Occurrences::First)
            + QStringLiteral("..."));
        fw::doEvents();
    });
}
