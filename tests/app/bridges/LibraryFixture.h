// A script host with the document applications running, and a compiled handler library.
#pragma once

#include "app/support/AppFixture.h"
#include "bridges/HandlerLibraries.h"
#include "platform/macos/ScriptHost.h"

#include <memory>

namespace bridgetest {

// A test first runs the applications its scripts talk to, then builds a library, then calls
// handlers and reads properties; call and prop work on whichever library was built last.
class LibraryTest : public apptest::AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // Installed before any build, since compiling needs a host.
        macos::setScriptHost(std::make_unique<macos::DocumentScriptHost>());
    }
    void TearDown() override
    {
        library.reset();
        AppTest::TearDown();
    }
    // Returns the very object that was registered, so a test can set it up and look at what the
    // handlers did to it.
    template <class Application> std::shared_ptr<Application> run()
    {
        auto application = std::make_shared<Application>();
        macos::registerScriptableApplication(application);
        return application;
    }
    // The assertion leaves only this function: after a failed compile the test itself goes on,
    // with library set but not compiled.
    void build(const QStringList &source)
    {
        library = std::make_unique<macos::NSAppleScriptMBS>(source);
        fw::Dictionary errors;
        ASSERT_TRUE(library->compile(errors))
            << errors.Value(QLatin1String(macos::NSAppleScriptErrorMessage))
                   .toString()
                   .toStdString();
    }
    void call(const QString &name, const std::vector<macos::NSAppleEventDescriptorMBS> &args = {})
    {
        bridges::callHandler(library.get(), name, args);
    }
    void callWithInts(const QString &name, std::initializer_list<std::int64_t> args)
    {
        std::vector<macos::NSAppleEventDescriptorMBS> list;
        for (auto a : args)
            list.push_back(bridges::intArgument(a));
        call(name, list);
    }
    QString prop(const QString &name) { return bridges::libraryProperty(library.get(), name); }
    // The handlers of the compiled source with their parameters, "name(a, b)".
    static QStringList handlersOf(const QStringList &source)
    {
        // Works from the parsed source alone, without the library member or a running application.
        // A handler without parameters comes out as "name()".
        QStringList out;
        const macos::CompiledScriptSource compiled(source.join(QLatin1Char('\n')));
        for (const auto &h : compiled.handlers())
            out.append(h.name + QLatin1Char('(') + h.parameters.join(QStringLiteral(", "))
                + QLatin1Char(')'));
        return out;
    }

    // Null until build is called, and replaced by each further build.
    std::unique_ptr<macos::NSAppleScriptMBS> library;
};

}  // namespace bridgetest
