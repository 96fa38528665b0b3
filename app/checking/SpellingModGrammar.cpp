// The grammar check after the spell check: the text is taken once more, split into sentences,
// each sentence is checked by the system spell checker's grammar check, and the problems go to
// the partner grammar window. Copied text is pasted back with its spelling corrections even
// when the grammar check fails.
#include "bridges/HandlerLibraries.h"
#include "bridges/PagesPowerPointBridgeFacet.h"
#include "bridges/WordBridgeFacet.h"
#include "checking/SpellingMod.h"
#include "core/App.h"
#include "core/FrontApplication.h"
#include "core/GlobalMod.h"
#include "input/InputFacet.h"
#include "mainwindow/WindowLink.h"
#include "partner/NeridaMod.h"
#include "partner/NeridaModTexts.h"
#include "partner/frmNeridaGrammar.h"
#include "partner/frmNeridaSpellPrediction.h"
#include "platform/framework/Error.h"
#include "platform/framework/Guard.h"
#include "platform/macos/NSSpellCheckerMBS.h"
#include "platform/macos/SummaryMBS.h"
#include "reading/ReadingClipboardFacet.h"
#include "reading/ReadingFacet.h"

namespace SpellingMod {

namespace {

using LectavoMod::CurrentApplications;

// A grammar check that could not be carried out (no system number of its own).
constexpr int grammarFailedNumber = 1012;

const QString kNoSelection = QStringLiteral("@noselection@");

QString ask(const std::shared_ptr<macos::NSAppleScriptMBS> &library, const QString &handler)
{
    bridges::callHandler(library.get(), handler, {});
    return bridges::libraryProperty(library.get(), QStringLiteral("strtext"));
}

// The selection of the Word or Pages document, else its whole body without the white space
// around it.
QString takeFromDocument(
    const std::shared_ptr<macos::NSAppleScriptMBS> &library, const QString &bodyHandler)
{
    const QString selection = ask(library, QStringLiteral("getselectiontype"));
    if (selection.compare(kNoSelection, Qt::CaseInsensitive) != 0) {
        checkAnywhereText = selection;
        grammarCheckClipboard = true;
        return selection;
    }
    grammarCheckClipboard = false;
    return ask(library, bodyHandler).trimmed();
}

}  // namespace

void GrammarCheckWholeDocument()
{
    // Copied text goes back once, whatever happens, or its spelling corrections would be lost.
    bool pastedBack = false;
    const auto pasteBack = [&] {
        if (pastedBack || currentAppFocused != CurrentApplications::Other)
            return;
        pastedBack = true;
        CompleteCheckAnywhere();
    };
    try {
        GlobalMod::DebugPrint(QStringLiteral("SpellingMod.GrammarCheckWholeDocument"));
        SetupSpeller(false);
        frmNeridaSpellPrediction::HideFromUser();
        frmMain &m = facets::mainWindow();
        QString allText;
        switch (currentAppFocused) {
        case CurrentApplications::Word:
            allText = takeFromDocument(
                facets::wordBridge(m).lectavoWordScript, QStringLiteral("getalltext"));
            break;
        case CurrentApplications::Pages:
            allText = takeFromDocument(facets::pagesPowerPointBridge(m).lectavoPagesScript,
                QStringLiteral("getalltextasis"));
            break;
        default:
            if (checkAnywhereText.isEmpty()) {
                if (facets::input(m).lectavoHasFocus)
                    facets::readingClipboard(m).PressCommandTab();
                appStringFocusedWhenCheckOpened = GlobalMod::UsersApplicationName();
                checkAnywhereText = facets::readingClipboard(m).PressCopy();
            }
            allText = checkAnywhereText;
            grammarCheckClipboard = true;
            break;
        }
        GlobalMod::DebugPrint(
            QStringLiteral("SpellingMod.GrammarCheckWholeDocument: allText = ") + allText);
        if (allText.isEmpty()) {
            const bool document = currentAppFocused == CurrentApplications::Word
                || currentAppFocused == CurrentApplications::Pages;
            PopupMessage(document ? App::strErrorNoTextFound() : App::strErrorNoTextSelected(), {},
                false, false);
            return;
        }

        auto &results = NeridaMod::state().neridaGrammarCheckDictionaries;
        results = GetGrammarCheckResults(GrammarCheckText(allText));
        if (!results)
            throw fw::Error(grammarFailedNumber,
                QStringLiteral("The grammar of the text could not be checked"));
        GlobalMod::DebugPrint(QStringLiteral("neridaGrammarCheckDictionaries.LastIndex = ")
            + QString::number(qsizetype(results->size()) - 1));
        if (!results->empty())
            frmNeridaGrammar::ShowModal();
        else
            frmNeridaGrammarCloseButtonPressed = false;
        if (!frmNeridaGrammarCloseButtonPressed)
            PopupMessage(NeridaMod::strNRGrammarCheckComplete(), {}, false, false);
        pasteBack();
    } catch (...) {
        fw::detail::reportCurrentException("SpellingMod.GrammarCheckWholeDocument");
        // A failure is never shown as a finished check.
        fw::guard("SpellingMod.GrammarCheckWholeDocument", [&] {
            PopupMessage(NeridaMod::strNRGrammarCheckFailed(), {}, false, false);
        });
        fw::guard("SpellingMod.GrammarCheckWholeDocument", pasteBack);
    }
}

std::optional<std::vector<fw::Dictionary>> GetGrammarCheckResults(const QString &text)
{
    return fw::guard(
        "SpellingMod.GetGrammarCheckResults",
        [&]() -> std::optional<std::vector<fw::Dictionary>> {
            if (!spellChecker)
                throw fw::NilObjectError(QStringLiteral("There is no spell checker"));
            std::vector<fw::Dictionary> results;
            std::vector<fw::Dictionary> details;
            for (const GrammarSentence &sentence : GrammarSentences(text)) {
                details.clear();
                const QString forChecker = sentence.text.isEmpty() || sentence.text.endsWith(u' ')
                    ? sentence.text
                    : sentence.text + u' ';
                const macos::TextRange range { sentence.location, sentence.length };
                const std::optional<macos::TextRange> problem = spellChecker->checkGrammarOfString(
                    forChecker, 0, spellChecker->Language(), false, &details);
                if (!problem)
                    throw fw::Error(grammarFailedNumber,
                        QStringLiteral("The grammar of a sentence could not be checked"));
                if (problem->location >= forChecker.size())
                    continue;
                for (fw::Dictionary &detail : details) {
                    detail.setValue(QStringLiteral("SentenceRange"), QVariant::fromValue(range));
                    detail.setValue(QStringLiteral("SentenceText"), sentence.text);
                    results.push_back(std::move(detail));
                }
            }
            return results;
        },
        std::nullopt);
}

std::vector<GrammarSentence> GrammarSentences(const QString &text)
{
    std::vector<GrammarSentence> sentences;
    const macos::SummaryMBS summary(text);
    qsizetype offset = 0;
    for (std::int64_t i = 0; i <= summary.SentenceCount() - 1; ++i) {
        const QString taken = summary.SentenceAtIndex(i);
        GlobalMod::DebugPrint(taken);
        // The splitter keeps the blanks after a sentence: the range covers the sentence alone,
        // so that a change to it keeps the text's spacing.
        const QString sentence = taken.trimmed();
        const qsizetype found = text.mid(offset).indexOf(sentence, 0, Qt::CaseInsensitive);
        // A sentence the splitter changed is not found: it is placed where the rest of the text
        // starts, and the search goes on past it.
        GrammarSentence entry { offset + (found < 0 ? 0 : found), sentence.size(), sentence };
        offset = std::min(text.size(), entry.location + entry.length);
        sentences.push_back(std::move(entry));
    }
    return sentences;
}

QString GrammarCheckText(const QString &text)
{
    if (text.isEmpty())
        return text;
    const QChar last = text.back();
    if (last == u'.' || last == u'!' || last == u'?')
        return text + u' ';
    if (last == u' ')
        return text;
    return text + QStringLiteral(". ");
}

}  // namespace SpellingMod
