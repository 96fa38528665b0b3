// The Check window's side pane for one word: the lookup word and the Dictionary button's
// caption, the sentence of the problem word with the word in its place and in bold, the
// definition (frmCheckDefinition.cpp) and the translation line. Each refresh replaces what
// the one before showed; the waiting wheel is never left showing.
#include "checking/SpellingDataFacet.h"
#include "checking/SpellingListsFacet.h"
#include "checking/SpellingMod.h"
#include "checking/TranslationMod.h"
#include "checking/frmCheck.h"
#include "core/App.h"
#include "core/GlobalMod.h"
#include "core/GlobalModTexts.h"
#include "mainwindow/LanguagesFacet.h"
#include "platform/framework/Error.h"
#include "platform/framework/Text.h"

#include <exception>

namespace frmCheck {

namespace {

// The failure being handled, logged as prefix, its number, "): " and its message: the pane's
// steps are told apart by numbered prefixes rather than by the routine's name alone. Call
// only in a catch.
void logFailure(const char *prefix) noexcept
{
    int number = 0;
    QString message;
    try {
        throw;
    } catch (const fw::Error &e) {
        number = e.number();
        message = e.message();
    } catch (const std::exception &e) {
        message = QString::fromUtf8(e.what());
    } catch (...) {
        message = QStringLiteral("unknown failure");
    }
    GlobalMod::DebugPrint(
        QLatin1String(prefix) + QString::number(number) + QStringLiteral("): ") + message);
}

const QString &copiedWord(std::int64_t index)
{
    const QStringList &words = SpellingMod::checkAnywhereTextArray;
    if (index < 0 || index >= words.size())
        throw fw::Error(9, QStringLiteral("there is no word %1 in the copied text").arg(index));
    return words.at(qsizetype(index));
}

}  // namespace

QString Window::contextSentence(const QString &word, qsizetype &bold) const
{
    using LectavoMod::CurrentApplications;
    using namespace SpellingMod;
    const QString &pre = contextpreword;
    const QString &post = contextpostword;
    bold = -1;
    if (currentAppFocused == CurrentApplications::Word) {
        if (isDuplicateError)
            return pre.isEmpty() ? fw::titleCase(word) + post : pre + post;
        if (pre.isEmpty()) {
            bold = 0;
            return word + post;
        }
        bold = pre.size() + 1;
        return pre + u' ' + word + post;
    }
    if (currentAppFocused == CurrentApplications::Pages) {
        bold = pre.size();
        return pre + word + post;
    }

    // Copied text: the problem word's element with its clinging punctuation, the word as the
    // window shows it replaced there by the lookup word.
    if (!currentCheckItem)
        throw fw::Error(1, QStringLiteral("there is no current check item"));
    const CheckItem &item = *currentCheckItem;
    const std::int64_t n = checkAnywhereTextIndex;
    QString element;
    QString shown;
    if (item.isSpelling) {
        element = copiedWord(n);
        shown = txtWordSp.Text();
    } else if (item.isHomophone && facets::spellingData().useCompoundWords
        && wordAndNextIsCompWord) {
        // The lookup word stands for the pair; the second word's punctuation stays.
        element = copiedWord(n + 1);
        shown = fw::split(txtWordHp.Text(), QStringLiteral(" ")).value(1);
    } else if (item.isHomophone) {
        element = copiedWord(n);
        shown = txtWordHp.Text();
    } else {
        return {};
    }
    const qsizetype at = shown.isEmpty() ? -1 : fw::textIndexOf(element, shown);
    if (at >= 0) {
        element.replace(at, shown.size(), word);
        // Bold where the word now stands: after leading punctuation such as "(", and nowhere
        // when the shown word was not found, so no other characters are set bold.
        bold = pre.size() + at;
    }
    return pre + element + post;
}

void Window::UpdateLookup(const QString &word)
{
    try {
        txtDefinition.setText(QString());
        progWheelDefWaiting.setVisible(true);
        txtDefinition.Refresh();
        txtContext.setText(QString());
        txtContext.Refresh();

        SpellingMod::currentselectedword = fw::trim(word);
        const QString &lookup = SpellingMod::currentselectedword;
        btnDictionary.setCaption(texts::fillPlaceholder(App::strLookupX(), QStringLiteral("{0}"),
            u'"' + lookup + u'"', texts::Occurrences::All));
        btnDictionary.setEnabled(dictionaryHandler_);

        qsizetype bold = -1;
        txtContext.setText(contextSentence(lookup, bold));
        // A repeated word is shown without the word itself, so nothing is bold.
        if (!SpellingMod::isDuplicateError) {
            const qsizetype length = txtContext.Text().size();
            txtContext.SetBold(0, int(length), false);
            if (bold >= 0 && bold + lookup.size() <= length)
                txtContext.SetBold(int(bold), int(lookup.size()));
            txtContext.Refresh();
        }

        const DefinitionWords words = DefinitionWordsFor(GlobalMod::state().appLanguage);
        try {
            showDefinition(word, words);
        } catch (...) {
            progWheelDefWaiting.setVisible(false);
            logFailure("frmCheck.UpdateLookup Error 1 (");
        }

        try {
            if (!TranslationMod::state().translationsEnabled)
                return;
            txtTranslation.setText(QString());
            const QString translation = TranslationMod::GetTranslation(lookup);
            if (!translation.isEmpty())
                txtTranslation.setText(facets::languages().GetFlagEmoji(GlobalMod::strLanguage())
                    + u' ' + translation);
            // The opening sets the height itself once the window is filled.
            if (!SpellingMod::checkLoading)
                ChangeWindowHeight();
        } catch (...) {
            logFailure("frmCheck.UpdateLookup Error 1 (");
            return;
        }
    } catch (...) {
        progWheelDefWaiting.setVisible(false);
        logFailure("frmCheck.UpdateLookup Error 2 (");
    }
}

}  // namespace frmCheck
