// Presentations in the tests' office, made and read back over UNO without the application
// under test: slides of text shapes, each character's colour as the office keeps it, the undo
// list. Shared by the PowerPoint contract and the reading passes over Impress.
#pragma once

#include "platform/apps/office/OfficeSession.h"
#include "platform/macos/ScriptHost.h"

#include <QStringList>

#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/text/XText.hpp>
#include <vector>

namespace officetest {

namespace css = com::sun::star;
using ComponentRef = css::uno::Reference<css::lang::XComponent>;

// Each slide a list of text shapes ("\r" between paragraphs).
using Slides = std::vector<std::vector<QString>>;

// A new presentation of these slides (the layout's placeholders removed), showing its first
// slide; hidden, or in a window of its own.
ComponentRef openPresentation(
    office::OfficeSession &session, const Slides &slides, bool hidden = true);
// Closes it; nothing when it is gone already.
void closePresentation(ComponentRef &document);
// The text of shape (from 1) on slide (from 0).
css::uno::Reference<css::text::XText> shapeText(const ComponentRef &document, int slide, int shape);
// Each character's colour as the office keeps it (0xRRGGBB, -1 "automatic"), one entry for the
// break between two paragraphs.
std::vector<qint64> shapeColours(const ComponentRef &document, int slide, int shape);
// The steps of the presentation's undo list, the last first.
QStringList undoSteps(const ComponentRef &document);
// What PowerPoint's "getSlideText" handler gives, called as a script calls it.
QString slideTextOf(macos::ScriptableApplication &powerPoint);

}  // namespace officetest
