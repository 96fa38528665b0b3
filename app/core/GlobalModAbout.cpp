// The About window's showing: its title and copyright lines, and the Edit menu, which is
// shown while the window is open so that its text can be copied.
#include "core/GlobalMod.h"
#include "core/frmAbout.h"
#include "platform/framework/DateTime.h"
#include "platform/framework/Guard.h"
#include "platform/framework/Menu.h"
#include "platform/framework/Text.h"
#include "platform/macos/SystemConfigurationMBS.h"

#include <memory>

namespace GlobalMod {

QString copyrightText()
{
    // RollCopyright looks for the hyphen and for 2024 in this text, so the closing year here and
    // the one it compares with must change together.
    return QStringLiteral("© 2009-2024 Vantra Software Ltd.");
}

// Brings the closing year up to the given one. With 2026, "2009-2024" becomes "2009-2026", while a
// text without a hyphen gets "-2026" added at its end.
QString RollCopyright(const QString &copyright, int year)
{
    if (year == 2024)
        return copyright;
    const QString now = QString::number(year);
    if (!copyright.contains(QLatin1Char('-')))
        return copyright + QLatin1Char('-') + now;
    return fw::replaceAll(copyright, QStringLiteral("2024"), now);
}

QString privacyPolicyAddress()
{
    return QStringLiteral("https://")
        + macos::effectiveHost(QStringLiteral("www.vantrasoftware.com"))
        + QStringLiteral("/privacy-policy");
}

void ShowAbout(const QString &extra, fw::DesktopWindow *parent)
{
    fw::guard("GlobalMod.ShowAbout", [&] {
        fw::DesktopMenuBar *bar = programMenuBar();
        fw::DesktopMenuItem *editMenu = bar ? bar->FindItem(QStringLiteral("EditMenu")) : nullptr;
        // Remembered so that closing the window hides the menu only if this call showed it.
        // Without a menu bar or an Edit menu this is false, hence the null tests below.
        const bool editWasVisible = editMenu && editMenu->Visible();

        auto &s = state();
        s.aboutTitle = shownTitle() + QLatin1Char(' ') + QString::number(majorVersion)
            + QLatin1Char('.') + QString::number(minorVersion) + QLatin1Char('.')
            + QString::number(bugVersion);
        // The extra text goes on a line of its own below the version.
        if (!extra.isEmpty())
            s.aboutTitle += QLatin1Char('\n') + extra;
        s.aboutCopyright = RollCopyright(copyrightText(), fw::DateTime::Now().Year());

        if (editMenu && !editWasVisible)
            editMenu->setVisible(true);
        auto window = std::make_unique<frmAbout>();
        window->setMenuBar(bar);
        window->Open();
        if (parent)
            window->ShowModalWithin(*parent);
        else
            window->ShowModal();
        // The modal showing can return with the window still open, so it is closed before it is
        // given up.
        if (!window->isClosed())
            window->Close();
        // Ownership passes on here; window is empty afterwards and must not be used.
        fw::destroyWindowLater(std::move(window));
        if (editMenu && !editWasVisible)
            editMenu->setVisible(false);
    });
}

}  // namespace GlobalMod
