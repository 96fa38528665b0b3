// The kit's script classes over the installed host. A failure of the host becomes an error
// dictionary for the caller, never an exception, as the kit reports script failures.
#include "platform/macos/AppleScript.h"

#include "platform/framework/Error.h"

#include <cerrno>

namespace macos {

namespace {
// Stands in until a host is installed: nothing compiles.
class NoScriptHost : public ScriptHost
{
public:
    std::unique_ptr<CompiledScript> compile(const QString &, fw::Dictionary &errorInfo) override
    {
        errorInfo.setValue(QLatin1String(NSAppleScriptErrorMessage),
            QStringLiteral("No script host is available to compile scripts"));
        errorInfo.setValue(QLatin1String(NSAppleScriptErrorNumber), -1);
        return nullptr;
    }
    // The base class answers 0, which means scripts may send events. Without this override a
    // missing host would pass for granted permission.
    int permissionToAutomate(const QString &, bool) override { return -1; }
};

std::unique_ptr<ScriptHost> &hostSlot()
{
    // Built at the first call, so installing a host does not depend on the order in which static
    // objects are set up.
    static std::unique_ptr<ScriptHost> host;
    return host;
}

// Turns a caught error into the two dictionary entries callers look for. With no dictionary the
// failure is dropped here, which lets execute pass its optional pointer straight on.
void describe(fw::Dictionary *errorInfo, const fw::Error &e)
{
    if (!errorInfo)
        return;
    errorInfo->setValue(QLatin1String(NSAppleScriptErrorMessage), e.message());
    errorInfo->setValue(QLatin1String(NSAppleScriptErrorNumber), e.number());
}
}  // namespace

// Looks into the slot at each call, so a newly installed host serves the next compile. Don't keep
// the reference across setScriptHost, whose caller then owns the old host and may destroy it.
ScriptHost &scriptHost()
{
    static NoScriptHost none;
    auto &host = hostSlot();
    return host ? *host : static_cast<ScriptHost &>(none);
}

std::unique_ptr<ScriptHost> setScriptHost(std::unique_ptr<ScriptHost> host)
{
    // After the swap the parameter holds the former host, so ownership passes to the caller;
    // dropping the result destroys that host.
    std::swap(hostSlot(), host);
    return host;
}

QString scriptTextLiteral(const QString &text)
{
    QString out;
    // Room for the two quotes; each escape adds one more character. For example a"b, three
    // characters, comes out as six: the outer quotes, a, a backslash with its quote, and b.
    out.reserve(text.size() + 2);
    out += u'"';
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'\\':
        case u'"':
            out += u'\\';
            out += c;
            break;
        case u'\n':
            out += QStringLiteral("\\n");
            break;
        case u'\r':
            out += QStringLiteral("\\r");
            break;
        case u'\t':
            out += QStringLiteral("\\t");
            break;
        default:
            out += c;
        }
    }
    out += u'"';
    return out;
}

NSAppleEventDescriptorMBS::NSAppleEventDescriptorMBS(QVariant value)
    : value_(std::move(value))
{ }

NSAppleEventDescriptorMBS NSAppleEventDescriptorMBS::descriptorWithString(const QString &text)
{
    return NSAppleEventDescriptorMBS(QVariant(text));
}

NSAppleEventDescriptorMBS NSAppleEventDescriptorMBS::descriptorWithInt32(std::int32_t value)
{
    // Kept as an integer, so a handler gets a number and not its digits as text.
    return NSAppleEventDescriptorMBS(QVariant(value));
}

NSAppleEventDescriptorMBS NSAppleEventDescriptorMBS::descriptorWithBundleIdentifier(
    const QString &bundleID)
{
    return NSAppleEventDescriptorMBS(QVariant(bundleID));
}

QString NSAppleEventDescriptorMBS::stringValue() const
{
    // Tested first because an invalid QVariant would convert to an empty text, which a caller
    // could not tell from a script that answered "".
    if (isNull())
        throw fw::NilObjectError(QStringLiteral("The script answered no value"));
    if (value_.typeId() == QMetaType::Bool)
        return value_.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return value_.toString();
}

NSAppleScriptMBS::NSAppleScriptMBS(const QStringList &lines)
    : source_(lines.join(QLatin1Char('\n')))
{ }

NSAppleScriptMBS::~NSAppleScriptMBS() = default;

bool NSAppleScriptMBS::compile(fw::Dictionary &errorInfo)
{
    errorInfo.RemoveAll();
    // Dropped before the host is asked, so a failed compile leaves no earlier script to run by
    // mistake. A host may fail by returning nullptr or by raising fw::Error; both end here as
    // false.
    compiled_.reset();
    try {
        compiled_ = scriptHost().compile(source_, errorInfo);
    } catch (const fw::Error &e) {
        describe(&errorInfo, e);
    }
    return bool(compiled_);
}

NSAppleEventDescriptorMBS NSAppleScriptMBS::execute(fw::Dictionary *errorInfo)
{
    if (!compiled_) {
        // Compile needs a dictionary to write to, while the caller may have given none, so the
        // errors are gathered locally and copied out only when wanted.
        fw::Dictionary compileErrors;
        if (!compile(compileErrors)) {
            if (errorInfo)
                *errorInfo = compileErrors;
            return {};
        }
    }
    try {
        return NSAppleEventDescriptorMBS(compiled_->run());
    } catch (const fw::Error &e) {
        describe(errorInfo, e);
    }
    return {};
}

NSAppleEventDescriptorMBS NSAppleScriptMBS::executeSubroutine(const QString &name,
    const std::vector<NSAppleEventDescriptorMBS> &parameters, fw::Dictionary &errorInfo)
{
    errorInfo.RemoveAll();
    // Unlike execute, this does not compile on demand: the caller must have compiled the script,
    // or gets EINVAL in errorInfo.
    if (!compiled_) {
        describe(&errorInfo, fw::Error(EINVAL, QStringLiteral("The script is not compiled")));
        return {};
    }
    // Arguments go to the handler by position, so the order of parameters is kept.
    QVariantList arguments;
    for (const auto &p : parameters)
        arguments.append(p.value());
    try {
        return NSAppleEventDescriptorMBS(compiled_->callHandler(name, arguments));
    } catch (const fw::Error &e) {
        describe(&errorInfo, e);
    }
    return {};
}

NSAppleEventDescriptorMBS NSAppleScriptMBS::valueDescriptorForProperty(const QString &name) const
{
    if (!compiled_)
        return {};
    return NSAppleEventDescriptorMBS(compiled_->property(name));
}

int NSAppleScriptMBS::DeterminePermissionToAutomateTarget(const NSAppleEventDescriptorMBS &target,
    const QString &eventClass, const QString &eventID, bool askUserIfNeeded)
{
    (void)eventClass;
    (void)eventID;
    // Only the target's text and the asking flag reach the host; the event class and ID do not
    // affect the answer.
    return scriptHost().permissionToAutomate(target.value().toString(), askUserIfNeeded);
}

}  // namespace macos
