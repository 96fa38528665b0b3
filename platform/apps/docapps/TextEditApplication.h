// "TextEdit" as an in-process model: its open documents, front one first. It answers the
// one-off script that reads the front document's text.
#pragma once

#include "platform/macos/ScriptHost.h"

namespace docapps {

class TextEditApplication : public macos::ScriptableApplication
{
public:
    QString applicationName() const override { return QStringLiteral("TextEdit"); }
    QVariant runHandler(macos::HandlerInvocation &call) override;
    QVariant runStatements(const QStringList &lines, QHash<QString, QVariant> &properties) override;

    QStringList documents;  // texts, the front document first
};

}  // namespace docapps
