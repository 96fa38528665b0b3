// The Check window's lists: a chosen homophone, suggestion, meaning or synonym shows what
// belongs to it and becomes the lookup word that the Change buttons write.
#include "checking/SpellingMod.h"
#include "checking/frmCheck.h"
#include "platform/framework/Error.h"
#include "platform/framework/Guard.h"
#include "prediction/PredictionFacet.h"

namespace frmCheck {

void Window::fillSynonyms(fw::DesktopListBox &list, const QString &text, std::int64_t meaning)
{
    list.RemoveAllRows();
    const std::optional<QStringList> synonyms = SpellingMod::GetSynonyms(text, meaning);
    // A failed request ends the handler: no lookup for synonyms that could not be had.
    if (!synonyms)
        throw fw::Error(1, QStringLiteral("no synonyms for ") + text);
    for (const QString &synonym : *synonyms)
        list.AddRow(QStringList { synonym });
}

void Window::setMeaningsChangeState()
{
    btnChangeDi.setEnabled(SpellingMod::currentselectedword != txtWordDi.Text());
}

void Window::lstAlternativesHp_SelectionChanged()
{
    fw::guard("frmCheck.lstAlternativesHp.SelectionChanged", [&] {
        const int row = lstAlternativesHp.SelectedRowIndex();
        if (row > -1 && !SpellingMod::checkLoading) {
            const QString text = lstAlternativesHp.SelectedRowText();
            txtDescriptionHp.setText(SpellingMod::GetHomophoneDescription(text));
            facets::prediction().ShowPicture(text, imgWord, true);
            UpdateLookup(text);
        }
        // Row 0 of a homophone group is the word itself, nothing to change it to; the one row
        // of a compound-word error is its right form.
        const bool compound
            = SpellingMod::currentCheckItem && SpellingMod::currentCheckItem->isCompoundError;
        btnChangeHp.setEnabled(row > 0 || (row == 0 && compound));
    });
}

void Window::lstAlternativesSp_SelectionChanged()
{
    fw::guard("frmCheck.lstAlternativesSp.SelectionChanged", [&] {
        const QString text = lstAlternativesSp.SelectedRowText();
        if (text.isEmpty() || SpellingMod::checkLoading)
            return;
        fillSynonyms(lstSynonymsSp, text, 1);
        facets::prediction().ShowPicture(text, imgWordSp, true);
        UpdateLookup(text);
    });
}

void Window::lstMeaningsDi_SelectionChanged()
{
    fw::guard("frmCheck.lstMeaningsDi.SelectionChanged", [&] {
        const QString text = lstMeaningsDi.SelectedRowText();
        if (!text.isEmpty() && !SpellingMod::checkLoading) {
            fillSynonyms(lstSynonymsDi, text, lstMeaningsDi.SelectedRowIndex() + 1);
            facets::prediction().ShowPicture(text, imgWordDi, true);
            UpdateLookup(text);
        }
        setMeaningsChangeState();
    });
}

void Window::lstSynonymsSp_SelectionChanged()
{
    fw::guard("frmCheck.lstSynonymsSp.SelectionChanged", [&] {
        if (!SpellingMod::checkLoading)
            UpdateLookup(lstSynonymsSp.SelectedRowText());
    });
}

void Window::lstSynonymsDi_SelectionChanged()
{
    fw::guard("frmCheck.lstSynonymsDi.SelectionChanged", [&] {
        if (!SpellingMod::checkLoading)
            UpdateLookup(lstSynonymsDi.SelectedRowText());
        setMeaningsChangeState();
    });
}

bool Window::txtWordDi_MouseDown(int x, int y)
{
    (void)x;
    (void)y;
    // False: the field's own handling of the click (focus, caret) follows.
    fw::guard("frmCheck.txtWordDi.MouseDown", [&] {
        const QString word = txtWordDi.Text();
        if (word.isEmpty() || !btnChangeDi.Visible())
            return;
        facets::prediction().ShowPicture(word, imgWordDi, true);
        fillSynonyms(lstSynonymsDi, word, 1);
        UpdateLookup(word);
        setMeaningsChangeState();
    });
    return false;
}

}  // namespace frmCheck
