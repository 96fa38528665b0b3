// TextEdit's answers: the text of its front document.
#include "platform/apps/docapps/TextEditApplication.h"

#include "platform/framework/Error.h"

namespace docapps {

QVariant TextEditApplication::runHandler(macos::HandlerInvocation &call)
{
    // There are no handlers to call, so each name ends in this error.
    throw fw::Error(
        -1708, QStringLiteral("TextEdit doesn’t understand the “%1” message.").arg(call.name));
}

QVariant TextEditApplication::runStatements(
    const QStringList &lines, QHash<QString, QVariant> &properties)
{
    for (const QString &line : lines) {
        // Lines are compared whole; one that matches neither form is passed over without effect.
        if (line == QLatin1String("set strtext to text of front document")) {
            if (documents.isEmpty())
                throw fw::Error(
                    -1719, QStringLiteral("TextEdit got an error: Can’t get document 1."));
            // The text goes through the caller's properties, where the return line picks it up;
            // without this line first, that return gives an invalid value.
            properties.insert(QStringLiteral("strtext"), documents.first());
        } else if (line == QLatin1String("return strtext")) {
            return properties.value(QStringLiteral("strtext"));
        }
    }
    return {};
}

}  // namespace docapps
