// A script host for tests: it records every source it compiles, every run and every handler
// call, and answers as the test tells it. Without further instructions it understands just
// enough to stand in for short scripts: "property NAME : VALUE" declares a property and
// "set NAME to VALUE" sets one when the script runs, where VALUE is a text in double quotes
// (\" and \\ inside) or a whole number; other lines are kept and do nothing. A source with a
// text that is never closed does not compile. Compiled scripts share the host's record, so
// they stay usable after the host is replaced. Main thread only.
#pragma once

#include "platform/macos/AppleScript.h"

#include <QHash>

#include <functional>
#include <memory>
#include <optional>

namespace macos {

class RecordingScriptHost : public ScriptHost
{
public:
    struct HandlerCall
    {
        QString name;
        QVariantList arguments;
    };
    struct Record
    {
        QStringList compiled;  // every source given to compile, in order
        int runs = 0;  // top-level runs
        std::vector<HandlerCall> calls;
        // Decides whether a source compiles: the error message, or nullopt when it does; an
        // empty message fails without describing the failure. When unset, the built-in rule
        // (a text left open) decides.
        std::function<std::optional<QString>(const QString &source)> compileError;
        // Answers a handler call; it may change the script's properties. When unset, a call
        // fails with "no such handler".
        std::function<QVariant(const HandlerCall &call, QHash<QString, QVariant> &properties)>
            handler;
        // Answers permission requests by bundle identifier (0: allowed).
        std::function<int(const QString &bundleIdentifier)> permission;
    };

    RecordingScriptHost();

    std::unique_ptr<CompiledScript> compile(
        const QString &source, fw::Dictionary &errorInfo) override;
    int permissionToAutomate(const QString &bundleIdentifier, bool askUser) override;

    Record &record() { return *record_; }
    std::shared_ptr<Record> sharedRecord() const { return record_; }

private:
    std::shared_ptr<Record> record_;
};

// The built-in reading of a value: a quoted text or a whole number; nullopt otherwise.
std::optional<QVariant> parseScriptValue(const QString &text);

}  // namespace macos
