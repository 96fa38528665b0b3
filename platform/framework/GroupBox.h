// A framed box that groups other controls, with an optional caption on its frame. Radio
// buttons inside it form a group of their own, apart from those of the window. Controls placed
// in it keep their window coordinates. Main thread only.
#pragma once

#include "platform/framework/DesktopUIControl.h"

#include <QString>

namespace fw {

class DesktopGroupBox : public DesktopUIControl
{
public:
    DesktopGroupBox();
    QString Caption() const;
    void setCaption(const QString &caption);

    QWidget *containerWidget(int panelIndex) const override;
};

}  // namespace fw
