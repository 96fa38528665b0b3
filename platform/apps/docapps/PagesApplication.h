// "Pages" as an in-process model: the front document's body text (paragraphs split by "\n",
// 16-bit colours), its selection and caret, the clipboard it borrows, and the menu state that
// tells whether text is selected. It carries out the Pages handler library's handlers by
// name. Pages' words are runs of letters, digits, apostrophes and commas; they count from 1.
// Of one-off scripts it carries out the setting of a word of the body text to a new text, the
// colouring of the body text or of characters a thru b of it, their deletion, the setting of
// one character to a text, number variables and the setting of strtext.
#pragma once

#include "platform/apps/docapps/DocumentSpelling.h"
#include "platform/apps/docapps/StyledText.h"
#include "platform/macos/ScriptHost.h"

namespace docapps {

class PagesApplication : public macos::ScriptableApplication
{
public:
    QString applicationName() const override { return QStringLiteral("Pages"); }
    QVariant runHandler(macos::HandlerInvocation &call) override;
    // The one-off scripts' lines in tell blocks (and try blocks); a script that says anything
    // else is refused before any of it runs (-1708). Characters count from 1, both ends
    // included; reversed ends are swapped, as AppleScript does.
    QVariant runStatements(const QStringList &lines, QHash<QString, QVariant> &properties) override;

    void open(const QString &text);
    void select(qsizetype start, qsizetype end);
    // The word spans of the body text, numbered from 1 by their place.
    std::vector<Span> words() const;
    // The body text's spelling errors, numbered from 1 in order (the first is [0]); none
    // when the checker cannot tell.
    std::vector<Span> spellingErrors();

    bool hasDocument = false;
    StyledText body;
    qsizetype selectionStart = 0;
    qsizetype selectionEnd = 0;
    QString clipboard = QStringLiteral("the user's clipboard");
    int activations = 0;
    QString documentLanguage = QStringLiteral("en-US");
    DocumentSpelling spelling;
};

// The library's text cleaning, done natively: see trimOutPunct in the Pages library.
QString pagesTrimOutPunct(const QString &text, bool includingSentenceBreaks, bool trimEnds);
QString pagesTrim(QString text);

}  // namespace docapps
