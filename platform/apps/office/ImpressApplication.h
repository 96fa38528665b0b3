// "Microsoft PowerPoint" over the user's office: the front presentation of the connected office
// answers the PowerPoint handler library's calls with the PowerPoint model's results. A model
// (docapps::PowerPointApplication) mirrors the presentation: before each call it is brought up
// to date from the office (the slide shown, the selected shape, and the text and colours of the
// shown slide's shapes, read a text portion at a time), the model runs the call, and only what
// the call changed goes back (the colours of the characters it changed, the slide shown). The
// presentation's undo list is kept out of the colouring, and a colour given back is the
// character's own as the office had it (also "automatic"). Used on one thread, the
// connection's (OfficeApplications runs it on the office's thread); each call makes round trips
// to the office and can block until it answers.
#pragma once

#include "platform/apps/docapps/PowerPointApplication.h"
#include "platform/macos/ScriptHost.h"

#include <memory>

namespace office {

class OfficeConnection;

class ImpressApplication : public macos::ScriptableApplication
{
public:
    // connection: not owned; it must outlive the application (unregister it when it drops).
    explicit ImpressApplication(OfficeConnection &connection);
    ~ImpressApplication() override;

    QString applicationName() const override { return QStringLiteral("Microsoft PowerPoint"); }
    // Raises what the model raises; an office that has gone raises "Application isn't running."
    // (-600), as a script to a quit application does.
    QVariant runHandler(macos::HandlerInvocation &call) override;

    // Whether the office has a presentation open; false when it cannot be asked.
    bool hasPresentation() const;
    // Whether a slide show of one of the office's presentations is running; false when it
    // cannot be asked. The show's window is none of the office's frames.
    bool showRunning() const;
    // The mirror as the last call left it.
    const docapps::PowerPointApplication &mirror() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

}  // namespace office
