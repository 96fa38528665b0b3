// The two Word applications the contract suite runs over: the model, and Writer behind the
// office application. Each opens a document with a known text and reads the document back
// from where it lives (the model's memory, or the Writer document over UNO), so that the
// Writer side is checked against the office itself, not against its mirror.
#pragma once

#include "platform/apps/docapps/WordApplication.h"

#include <QString>

#include <memory>
#include <utility>

namespace officetest {

class WordDriver
{
public:
    virtual ~WordDriver() = default;
    // Opens a document of text ("\r" between paragraphs), caret at the start, no undo steps;
    // false (with why) when the application cannot run here.
    virtual bool open(const QString &text, QString &why) = 0;
    // The user selects a range in the application.
    virtual void select(qsizetype start, qsizetype end) = 0;
    virtual std::shared_ptr<macos::ScriptableApplication> application() = 0;
    // The model the application answers from (its spell checker and thesaurus).
    virtual docapps::WordApplication &model() = 0;

    // Read back from the document itself.
    virtual QString text() = 0;  // paragraphs joined by "\r", with a final "\r"
    virtual docapps::CharFormat format(qsizetype at) = 0;
    // Whether the character has the document's automatic colour (Word's automatic black).
    virtual bool automaticColour(qsizetype at) = 0;
    virtual docapps::ParagraphFormat paragraphFormat(qsizetype paragraph) = 0;
    virtual std::pair<qsizetype, qsizetype> selection() = 0;
    // The steps on the document's undo list that the user sees.
    virtual qsizetype undoSteps() = 0;
    // The user types text at position in the application.
    virtual void typeText(qsizetype position, const QString &text) = 0;
    // The user colours a span in the application (a step of the user's own).
    virtual void setColour(docapps::Span span, docapps::Rgb colour) = 0;
    // The user gives a span a font size in the application (a step of the user's own).
    virtual void setFontSize(docapps::Span span, double points) = 0;
    // The user undoes the last step in the application.
    virtual void undo() = 0;
    // Whether the user's changes above are steps of the undo list (true at first). Writer
    // keeps none while its undo list is locked, as when it is full of steps of one name or
    // switched off; the document is no less changed.
    virtual void recordUserSteps(bool recorded) = 0;
};

std::unique_ptr<WordDriver> makeModelDriver();
std::unique_ptr<WordDriver> makeWriterDriver();

// A long document: paragraphs of ten numbered sentences, "\r" between them.
constexpr int longParagraphs = 300;  // about 150,000 characters
QString longSentence(int n);
QString longParagraph(int p);
// The paragraphs from number from to the last.
QString longText(int from = 0);
// Where paragraph p starts in longText().
qsizetype longParagraphStart(int p);

}  // namespace officetest
