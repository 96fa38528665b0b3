// Runs lines as the program runs a one-off script: with the property strtext in front, giving
// the property's text afterwards and the error number of a failure (0 when it ran through).
#pragma once

#include "platform/framework/Dictionary.h"
#include "platform/macos/AppleScript.h"

namespace testapps {

struct ScriptAnswer
{
    QString strtext;
    int error = 0;
};

inline ScriptAnswer runOneOff(QStringList lines)
{
    lines.insert(0, QStringLiteral("property strtext : \"\""));
    macos::NSAppleScriptMBS script(lines);
    fw::Dictionary errors;
    if (!script.compile(errors))
        return { QStringLiteral("<does not compile>"), -2741 };
    fw::Dictionary failure;
    script.execute(&failure);
    return { script.valueDescriptorForProperty(QStringLiteral("strtext")).stringValue(),
        int(failure.LookupInteger(QLatin1String(macos::NSAppleScriptErrorNumber), 0)) };
}

// A text literal: every backslash and double quote escaped.
inline QString scriptLiteral(const QString &text)
{
    QString escaped = text;
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    escaped.replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

}  // namespace testapps
