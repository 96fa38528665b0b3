// The partner edition's module: its interface texts and what the Help and writing-templates
// commands read of it. Module state in one struct (resetState() for tests). Main thread only.
#pragma once

#include "platform/framework/Dictionary.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace NeridaMod {

struct State
{
    bool isSchoolVersion = false;  // the school variant of the partner edition
    // The partner component the writing-templates command calls first; nothing provides one.
    std::function<void()> LPKClass;
    // The partner's account site, whose templates page the command opens.
    QString accountSiteHost;
    // The results of the last grammar check for the partner grammar window, one per problem;
    // none (nullopt) when that check failed.
    std::optional<std::vector<fw::Dictionary>> neridaGrammarCheckDictionaries
        = std::vector<fw::Dictionary> {};
};

State &state();
void resetState();

QString strNRDictionary(const QString &language = {});
QString strNRStartupWizard(const QString &language = {});
QString strNRWritingTemplates(const QString &language = {});

}  // namespace NeridaMod
