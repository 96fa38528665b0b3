// The clean-up, case, splitting and counting helpers of text that many subsystems call:
// styled characters made plain, punctuation and references removed, words split and counted.
// Methods of the main window, main thread only. Each answers its neutral result on a failure.
#pragma once

#include "core/LectavoMod.h"
#include "platform/framework/RegEx.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>

class frmMain;

class SegmentationFacet;

class TextHelpersFacet
{
public:
    // The parts of the main window this facet uses, handed over when the window is made.
    struct Links
    {
        SegmentationFacet &segmentation;
    };

    // Typographic quotes, ellipsis, dashes and ligatures as plain characters; "¬" removed.
    QString RemoveWordStyledText(const QString &text) const;
    // Sentence punctuation, brackets, quotes, slashes and carriage returns removed, spaces too
    // when removeSpaces; an apostrophe or dash is removed everywhere when the text begins
    // with it or its first occurrence is the text's last character.
    QString RemovePunctuation(const QString &text, bool removeSpaces) const;
    // Citations in brackets (holding a digit or "ibid") removed. The text unchanged on failure.
    QString RemoveReferences(const QString &text);
    // The letter case of word (exact comparisons); LowerCase on failure.
    LectavoMod::CaseType GetCaseTypeFromWord(const QString &word) const;
    // The first character in capitals, the rest in lower case.
    QString TitlecaseFirstWord(const QString &text) const;
    // The words of text: trimmed, line feeds as spaces, runs of spaces closed up, cut at
    // spaces, each word through the maths step. An empty list for a text of white space only;
    // no list on failure. Lets queued events run.
    std::optional<QStringList> SplitOnSpace(const QString &text);
    // The number of words: "/", "\", "-" and "–" separate words, punctuation is removed first,
    // and every piece between single spaces counts, empty ones too. 0 on failure.
    std::int64_t GetWordCountFromString(const QString &text) const;
    // text cut at any one-character separator (compared without regard to letter case); keep
    // puts each separator in the list as the text's own character and leaves out empty
    // pieces, otherwise empty pieces between separators stay. Lets queued events run.
    std::optional<QStringList> SplitOnChars(
        const QString &text, const QStringList &separators, bool keep);

protected:
    explicit TextHelpersFacet(const Links &uses)
        : links(uses)
    { }
    ~TextHelpersFacet() = default;

private:
    std::unique_ptr<fw::RegEx> referencePattern_;  // RemoveReferences, compiled on first use
    Links links;
};

namespace facets {
// The TextHelpersFacet of the one main window, or of w (for code outside the facets).
TextHelpersFacet &textHelpers();
TextHelpersFacet &textHelpers(frmMain &w);
const TextHelpersFacet &textHelpers(const frmMain &w);
}  // namespace facets
