// "Microsoft Word" backed by a Writer document of the user's running office. It answers the
// Word handler library's calls and one-off scripts exactly as the Word model does, by keeping
// a model as a mirror of the front Writer document: before each call the mirror is brought up
// to date from Writer (its selection; its text and formats after a change the office tells of
// that the mirror did not make; the selection's formats for a handler that steps them), the
// model carries out the call, and only what the call changed goes back to Writer, in as few
// office calls as possible.
// Colour and highlight changes (the reading highlight, homophone colours) go back outside
// Writer's undo list and leave the document's modified state as it was; text edits and
// formatting go back as one Writer undo step each. Used on one thread, the connection's
// (OfficeApplications runs it on the office's thread); its front-window look-ups are the
// caller's to make safe there.
#pragma once

#include "platform/apps/docapps/WordApplication.h"
#include "platform/macos/ScriptHost.h"

#include <functional>
#include <memory>

namespace office {

class OfficeConnection;

class WriterWordApplication : public macos::ScriptableApplication
{
public:
    explicit WriterWordApplication(std::shared_ptr<OfficeConnection> connection);
    ~WriterWordApplication() override;

    QString applicationName() const override { return QStringLiteral("Microsoft Word"); }
    // Fails as an application that is not running (-600) when the office or its Writer
    // document has gone.
    QVariant runHandler(macos::HandlerInvocation &call) override;
    QVariant runStatements(const QStringList &lines, QHash<QString, QVariant> &properties) override;

    // Whether the office has a Writer document open (the front one is used); looks again.
    bool hasWriterDocument();

    // Where the calls find the document the user has in front: the X window of Writer in
    // front (0 when unknown), and whether one window lies inside another. The program's are
    // the shared display's; a test gives its own display's. With no window known, the
    // office's current document is used, and kept while it is open.
    struct FrontWindow
    {
        std::function<unsigned long()> front;
        std::function<bool(unsigned long window, unsigned long top)> within;
    };
    void setFrontWindow(FrontWindow lookup);
    // The program's own display's: the X window of Word in front and the window tree there.
    static FrontWindow displayFrontWindow();
    // The model the calls run on: its spell checker, thesaurus and language are the program's.
    docapps::WordApplication &mirror();
    // The language every Writer document is checked in (spelling, its errors, the thesaurus):
    // the program's profile language, as a selection copied from Writer is checked. Empty:
    // the mirror's own. Any thread; taken at each call.
    static void setCheckingLanguage(const QString &language);
    // The longest document focus mode greys (a longer one is read as it is); tests give less.
    static constexpr qsizetype focusGreysAtMost = 1000000;
    static void setFocusGreysAtMost(qsizetype characters);
    static QString checkingLanguage();

    struct Impl;

private:
    std::unique_ptr<Impl> d;
};

}  // namespace office
