/*
 * Wraps a QGroupBox, which itself keeps the caption as its title, and offers that same widget as
 * the parent for controls inside.
 */
#include "platform/framework/GroupBox.h"

#include <QGroupBox>

namespace fw {

DesktopGroupBox::DesktopGroupBox()
    : DesktopUIControl(new QGroupBox)
{ }

QString DesktopGroupBox::Caption() const
{
    return static_cast<QGroupBox *>(widget())->title();
}

void DesktopGroupBox::setCaption(const QString &caption)
{
    static_cast<QGroupBox *>(widget())->setTitle(caption);
}

QWidget *DesktopGroupBox::containerWidget(int panelIndex) const
{
    // There is one panel, so an index above 0 has no container.
    return panelIndex <= 0 ? widget() : nullptr;
}

}  // namespace fw
