// "Microsoft PowerPoint" as an in-process model: the active presentation's slides with their
// shapes (a text frame or none, 8-bit font colours), the active window's view and selection,
// a running slide show, and the presentation's undo list. It carries out the PowerPoint
// handler library's handlers by name; the reading colour comes from each handler's source.
#pragma once

#include "platform/apps/docapps/StyledText.h"
#include "platform/macos/ScriptHost.h"

#include <optional>

namespace docapps {

class PowerPointApplication : public macos::ScriptableApplication
{
public:
    struct Shape
    {
        bool hasTextFrame = true;
        StyledText text { QLatin1Char('\r') };
    };
    using Slide = std::vector<Shape>;
    enum class SelectionType { None, Slides, Shapes, Text };

    QString applicationName() const override { return QStringLiteral("Microsoft PowerPoint"); }
    QVariant runHandler(macos::HandlerInvocation &call) override;

    // Adds a slide; an empty optional text is a shape without a text frame.
    void addSlide(const std::vector<std::optional<QString>> &shapes);
    Shape &shape(int slide, int number)
    {
        return slides.at(std::size_t(slide)).at(std::size_t(number - 1));
    }

    bool hasPresentation = true;
    std::vector<Slide> slides;
    int viewSlide = 0;  // the slide of the active window's view, from 0
    int showSlide = -1;  // the slide a running show displays; -1: no show
    SelectionType selectionType = SelectionType::None;
    int selectedShape = 1;  // its z order position
    qsizetype selectionOffset = 1;  // of a text selection, from 1
    qsizetype selectionLength = 0;
    int undos = 0;

private:
    std::vector<std::vector<Slide>> undo_;
};

}  // namespace docapps
