// The spelling errors of a document model: the words the system spell checker finds misspelt
// in the document's language, in document order, less the words the user has accepted. They
// are worked out afresh from the text at each call, so they always follow the latest change.
#pragma once

#include "platform/apps/docapps/StyledText.h"

#include <QHash>
#include <QSet>

#include <memory>
#include <optional>

namespace macos {
class NSSpellCheckerMBS;
}

namespace docapps {

class DocumentSpelling
{
public:
    // The checker the errors come from; made with the system's folders on first use.
    void setChecker(std::shared_ptr<macos::NSSpellCheckerMBS> checker);
    // A word file (UTF-16 or UTF-8 text, one word a line) whose words count as correct in the
    // language ("": in every language), in place of an earlier one of the language; a missing
    // or unreadable file accepts nothing.
    void setCustomDictionary(const QString &language, const QString &path);
    QString customDictionary(const QString &language) const;
    // The custom dictionaries in the order they were given: language ("" for every language)
    // and file.
    const std::vector<std::pair<QString, QString>> &customDictionaries() const
    {
        return customDictionaries_;
    }

    // The misspelt words of text in language, in order; nullopt when the checker cannot tell
    // (no dictionary for the language, logged by the checker).
    std::optional<std::vector<Span>> errors(const QString &text, const QString &language);
    // The checker's guesses for a word, best first.
    QStringList guesses(const QString &word, const QString &language);

private:
    macos::NSSpellCheckerMBS &checker();
    QSet<QString> acceptedWords(const QString &language) const;

    std::shared_ptr<macos::NSSpellCheckerMBS> checker_;
    std::vector<std::pair<QString, QString>> customDictionaries_;
};

}  // namespace docapps
