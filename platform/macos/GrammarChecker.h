// The grammar checker behind the system spell checker. English is parsed with link-grammar
// (the dictionary of /usr/share/link-grammar/en): a sentence that has no complete parse has a
// problem at each run of words the parser had to leave out to link the rest. Every other
// language has no grammar checker here, so nothing in it is ever a problem. Main thread only.
#pragma once

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace macos {

struct GrammarProblem
{
    qsizetype location = 0;  // UTF-16 units into the text checked
    qsizetype length = 0;
    QString description;  // for the user, in English
};

class GrammarChecker
{
public:
    // Whether the language ("en", "en_GB", "en-US"; letter case ignored) has a grammar checker.
    static bool hasChecker(const QString &language);
    // The problems of one sentence, in order; empty when there are none or the language has no
    // checker. nullopt when the checker failed (its dictionary is missing or the parse broke).
    static std::optional<std::vector<GrammarProblem>> check(
        const QString &sentence, const QString &language);

    // For tests: asked before each check with the sentence; returning true makes it fail.
    // nullptr removes it.
    using FaultHook = std::function<bool(const QString &sentence)>;
    static void setFaultHook(FaultHook hook);
};

}  // namespace macos
