// "Microsoft Word" as an in-process model: one active document (text ending in a paragraph
// mark "\r", a format per character and per paragraph, an undo list), the selection, the
// as-you-type settings and inline objects with their screen tips and alternative texts. It
// carries out the Word handler library's handlers by name, taking the build's constants
// (colours, highlight colour, undo steps, version variant) from each handler's source lines.
// Of one-off scripts it carries out the thesaurus look-ups (a word's meanings, one meaning's
// synonyms), answered from the thesaurus of the document's language, and the spelling scripts:
// the count of spelling errors, a spelling error's range, its text, colour and highlight, the
// selection of a range, and the word changes over ranges of the selection's text; and the
// grammar scripts: a range made from two positions, its colour, highlight or content set, the
// undo of the last steps, and the selection start against the document's character count.
#pragma once

#include "platform/apps/docapps/DocumentSpelling.h"
#include "platform/apps/docapps/StyledText.h"
#include "platform/macos/ScriptHost.h"
#include "platform/macos/Thesaurus.h"

#include <QMap>

#include <functional>
#include <optional>

namespace docapps {

// The colour of one of Word's colour index names the library gives ("gray25"); black for any
// other.
Rgb colourIndex(const QString &name);

class WordApplication : public macos::ScriptableApplication
{
public:
    enum class SelectionKind { Text, InlineShape, Other };  // Text: normal or insertion point
    struct InlineObject
    {
        QStringList screenTips;
        QStringList altTexts;
    };

    WordApplication();
    QString applicationName() const override { return QStringLiteral("Microsoft Word"); }
    QVariant runHandler(macos::HandlerInvocation &call) override;
    // The statements of the meanings and synonym scripts: the synonym-info object of a word
    // in the selection's language, its meanings, its meaning count, the synonym list of one
    // meaning, and the text item delimiters that join a list into text. A script that says
    // anything else is refused before any of it runs (-1708).
    QVariant runStatements(const QStringList &lines, QHash<QString, QVariant> &properties) override;

    // Opens a document (a final "\r" is added when missing); no undo steps, caret at 0.
    void open(const QString &name, const QString &text, const CharFormat &format = {});
    void closeDocument() { hasDocument = false; }
    void select(qsizetype start, qsizetype end);
    // The user's own changes, each one undo step.
    void typeText(qsizetype position, const QString &text);
    void setColour(Span span, Rgb colour);
    // The document's spelling errors, numbered from 1 in document order (the first is [0]);
    // none when the checker cannot tell.
    std::vector<Span> spellingErrors();

    StyledText document { QLatin1Char('\r') };
    bool hasDocument = false;
    QString documentName;
    qsizetype selectionStart = 0;
    qsizetype selectionEnd = 0;
    SelectionKind selectionKind = SelectionKind::Text;
    bool checkSpellingAsYouType = true;
    bool checkGrammarAsYouType = true;
    QMap<qsizetype, InlineObject> inlineObjects;  // by the start of the "/ " word
    int screenRefreshes = 0;
    // The document's language as a tag: what "language ID of selection" gives.
    QString documentLanguage = QStringLiteral("en-US");
    // The thesaurus of a language tag (nullptr: none, so no word has meanings).
    std::function<const macos::Thesaurus *(const QString &)> thesaurusFor
        = &macos::Thesaurus::forLanguage;
    // The spell checker and the custom dictionary of each language.
    DocumentSpelling spelling;
    // Set while the document holds only a part of a longer one: how many of the longer one's
    // spelling errors lie before the part and how many it has in all. The scripts count and
    // number the errors of the longer one; those of the part are its own.
    struct ErrorsAround
    {
        qlonglong before = 0;
        qlonglong total = 0;
    };
    std::optional<ErrorsAround> errorsAround;

private:
    QString alternativeText(const Span &word) const;
    QString textIncludingMaths(Span range, bool insertSplitter) const;
};

}  // namespace docapps
