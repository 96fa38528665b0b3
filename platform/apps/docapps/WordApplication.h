// "Microsoft Word" as an in-process model: one active document (text ending in a paragraph
// mark "\r", a format per character and per paragraph, an undo list), the selection, the
// as-you-type settings and inline objects with their screen tips and alternative texts. It
// carries out the Word handler library's handlers by name, taking the build's constants
// (colours, highlight colour, undo steps, version variant) from each handler's source lines.
#pragma once

#include "platform/apps/docapps/StyledText.h"
#include "platform/macos/ScriptHost.h"

#include <QMap>

namespace docapps {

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

    // Opens a document (a final "\r" is added when missing); no undo steps, caret at 0.
    void open(const QString &name, const QString &text, const CharFormat &format = {});
    void closeDocument() { hasDocument = false; }
    void select(qsizetype start, qsizetype end);
    // The user's own changes, each one undo step.
    void typeText(qsizetype position, const QString &text);
    void setColour(Span span, Rgb colour);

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

private:
    QString alternativeText(const Span &word) const;
    QString textIncludingMaths(Span range, bool insertSplitter) const;
};

}  // namespace docapps
