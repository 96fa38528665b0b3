// "Pages" as an in-process model: the front document's body text (paragraphs split by "\n",
// 16-bit colours), its selection and caret, the clipboard it borrows, and the menu state that
// tells whether text is selected. It carries out the Pages handler library's handlers by
// name. Pages' words are runs of letters, digits, apostrophes and commas; they count from 1.
#pragma once

#include "platform/apps/docapps/StyledText.h"
#include "platform/macos/ScriptHost.h"

namespace docapps {

class PagesApplication : public macos::ScriptableApplication
{
public:
    QString applicationName() const override { return QStringLiteral("Pages"); }
    QVariant runHandler(macos::HandlerInvocation &call) override;

    void open(const QString &text);
    void select(qsizetype start, qsizetype end);
    // The word spans of the body text, numbered from 1 by their place.
    std::vector<Span> words() const;

    bool hasDocument = false;
    StyledText body;
    qsizetype selectionStart = 0;
    qsizetype selectionEnd = 0;
    QString clipboard = QStringLiteral("the user's clipboard");
    int activations = 0;
};

// The library's text cleaning, done natively: see trimOutPunct in the Pages library.
QString pagesTrimOutPunct(const QString &text, bool includingSentenceBreaks, bool trimEnds);
QString pagesTrim(QString text);

}  // namespace docapps
