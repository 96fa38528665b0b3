// The settings pane's user-words page: the lists with their activation boxes on the left, the
// chosen list's words, edited in place, on the right, and the two segmented buttons under
// them. Choosing a list makes it the one the word commands work on; the list button makes a
// new list, fills a new list from a document, or removes the chosen list.
#include "core/AppTexts.h"
#include "core/GlobalMod.h"
#include "core/LaunchFacet.h"
#include "mainwindow/LayoutCheck.h"
#include "mainwindow/WindowLink.h"
#include "partner/NeridaMod.h"
#include "partner/NeridaModTexts.h"
#include "partner/PartnerSpellerFacet.h"
#include "partner/UserWordLearningFacet.h"
#include "partner/UserWordListsPaneFacet.h"
#include "platform/framework/Guard.h"
#include "platform/framework/Text.h"
#include "prediction/frmInput.h"

// Ties the page's controls to the methods below. Each handler captures this, so
// disconnectUserWordControls must run before the facet goes if the controls live longer.
void UserWordListsPaneFacet::connectUserWordControls()
{
    links.checkControls.lstUserWords.Opening = [this] {
        lstUserWords_Opening();
    };
    links.checkControls.lstUserWords.SelectionChanged = [this] {
        lstUserWords_SelectionChanged();
    };
    links.checkControls.lstUserWords.CellAction = [this](int row, int column) {
        lstUserWords_CellAction(row, column);
    };
    links.checkControls.lstUserWords.PaintCellBackground
        = [this](fw::Graphics &g, int row, int column) {
              return lstUserWords_PaintCellBackground(g, row, column);
          };
    links.checkControls.lstUserWordLists.CellAction = [this](int row, int column) {
        lstUserWordLists_CellAction(row, column);
    };
    links.checkControls.lstUserWordLists.SelectionChanged = [this] {
        lstUserWordLists_SelectionChanged();
    };
    links.checkControls.lstUserWordLists.PaintCellBackground
        = [this](fw::Graphics &g, int row, int column) {
              return lstUserWordLists_PaintCellBackground(g, row, column);
          };
    links.checkControls.segAddRemoveUserWordLists.Opening = [this] {
        segAddRemoveUserWordLists_Opening();
    };
    links.checkControls.segAddRemoveUserWordLists.Pressed = [this](int segment) {
        segAddRemoveUserWordLists_Pressed(segment);
    };
    links.checkControls.segAddRemoveUserWords.Opening = [this] {
        segAddRemoveUserWords_Opening();
    };
    links.checkControls.segAddRemoveUserWords.Pressed = [this](int segment) {
        segAddRemoveUserWords_Pressed(segment);
    };
    links.checkControls.segAddRemoveUserWordsSchool.Pressed = [this](int segment) {
        segAddRemoveUserWordsSchool_Pressed(segment);
    };
    // The activation boxes are the list of lists' first column.
    links.checkControls.lstUserWordLists.setColumnTypeAt(
        0, fw::DesktopListBox::CellTypes::CheckBox);
}

// Undoes connectUserWordControls by emptying the handlers, after which no control calls into this
// facet. A handler newly connected above to another control or event needs its reset here too.
void UserWordListsPaneFacet::disconnectUserWordControls()
{
    for (fw::DesktopListBox *list :
        { &links.checkControls.lstUserWords, &links.checkControls.lstUserWordLists }) {
        list->Opening = nullptr;
        list->SelectionChanged = nullptr;
        list->CellAction = nullptr;
        list->PaintCellBackground = nullptr;
    }
    for (fw::DesktopSegmentedButton *button : { &links.checkControls.segAddRemoveUserWordLists,
             &links.checkControls.segAddRemoveUserWords,
             &links.checkControls.segAddRemoveUserWordsSchool }) {
        button->Opening = nullptr;
        button->Pressed = nullptr;
    }
}

void UserWordListsPaneFacet::lstUserWords_Opening()
{
    fw::guard("frmMain.lstUserWords.Opening", [&] {
        // The text field type is what lets a word be edited in place; the finished edit arrives in
        // lstUserWords_CellAction.
        links.checkControls.lstUserWords.setColumnTypeAt(
            0, fw::DesktopListBox::CellTypes::TextField);
    });
}

// Keeps currentUserWord equal to the selected row's text, empty when no row is selected. Other
// methods also call it directly after they change the rows or the selection, to bring that word
// and the remove segment up to date.
void UserWordListsPaneFacet::lstUserWords_SelectionChanged()
{
    fw::guard("frmMain.lstUserWords.SelectionChanged", [&] {
        const int row = links.checkControls.lstUserWords.SelectedRowIndex();
        links.partnerSpeller.currentUserWord
            = row < 0 ? QString() : links.checkControls.lstUserWords.CellTextAt(row, 0);
        links.partnerSpeller.updateRemoveSegment();
    });
}

// Turns an edit in place into a removal and an addition. The cell already holds the new text, so
// the old word comes from currentUserWord, which was set when the row was selected.
void UserWordListsPaneFacet::lstUserWords_CellAction(int row, int column)
{
    fw::guard("frmMain.lstUserWords.CellAction", [&] {
        const QString edited = links.checkControls.lstUserWords.CellTextAt(row, column);
        if (fw::textEquals(links.partnerSpeller.currentUserWord, edited))
            return;
        const QString old = links.partnerSpeller.currentUserWord;
        const QString list = links.partnerSpeller.currentUserWordListID;
        // The old word leaves the list before it is unlearnt, because unlearnOwnWord keeps a word
        // that an activated list still holds.
        links.partnerSpeller.RemoveUserWordListWord(list, old);
        links.userWordLearning.unlearnOwnWord(old);
        // Editing one word into another that the list already has merges the two: the old one is
        // gone and no second copy is added.
        if (!links.partnerSpeller.DoesUserWordListWordExist(list, edited))
            links.partnerSpeller.AddUserWordListWord(list, edited);
        // With false the document in memory is stored and the lists are filled from it, so the
        // change just made is kept.
        links.partnerSpeller.LoadUserWordsXML(false);
    });
}

bool UserWordListsPaneFacet::lstUserWords_PaintCellBackground(fw::Graphics &g, int row, int column)
{
    (void)column;
    GlobalMod::PaintListboxCellColour(links.checkControls.lstUserWords, g, row);
    return false;
}

void UserWordListsPaneFacet::lstUserWordLists_CellAction(int row, int column)
{
    fw::guard("frmMain.lstUserWordLists.CellAction", [&] {
        // While the window loads or the store fills the rows, a box may change without the user
        // having touched it, and that must not be written back as a choice. Only column 0 holds
        // the boxes.
        if (links.launch.loading || links.partnerSpeller.fillingLists_ || column != 0)
            return;
        // The row's tag carries the list's identifier, so lists are told apart by it and not by
        // their position or name.
        const QString id = links.checkControls.lstUserWordLists.RowTagAt(row).toString();
        links.partnerSpeller.SetActivatedOnUserWordList(id,
            links.checkControls.lstUserWordLists.CellCheckBoxStateAt(row, 0)
                == fw::DesktopListBox::CheckBoxStates::Checked);
    });
}

void UserWordListsPaneFacet::lstUserWordLists_SelectionChanged()
{
    fw::guard("frmMain.lstUserWordLists.SelectionChanged", [&] {
        // Refilling the rows can move the selection for a moment; acting on that would lose the
        // list the user had chosen.
        if (links.partnerSpeller.fillingLists_)
            return;
        const int row = links.checkControls.lstUserWordLists.SelectedRowIndex();
        const QString id = row < 0 ? QStringLiteral("cat_none")
                                   : links.checkControls.lstUserWordLists.RowTagAt(row).toString();
        // Choosing the current list again leaves its words and the selected word as they are.
        if (id == links.partnerSpeller.currentUserWordListID)
            return;
        links.partnerSpeller.currentUserWordListID = id;
        // The selection is dropped before the other list's words come in, so that an old row
        // number does not point at one of the new words.
        links.checkControls.lstUserWords.setSelectedRowIndex(fw::DesktopListBox::NoSelection);
        links.partnerSpeller.LoadUserWordList(id);
        // Called directly so that currentUserWord is emptied and the remove segment updated,
        // whether or not the steps above raised the event.
        lstUserWords_SelectionChanged();
    });
}

bool UserWordListsPaneFacet::lstUserWordLists_PaintCellBackground(
    fw::Graphics &g, int row, int column)
{
    (void)column;
    GlobalMod::PaintListboxCellColour(links.checkControls.lstUserWordLists, g, row);
    return false;
}

void UserWordListsPaneFacet::segAddRemoveUserWordLists_Opening()
{
    links.checkControls.segAddRemoveUserWordLists.setSegmentTooltipAt(
        1, NeridaMod::strNRImportWordList());
}

// Segment 0 asks for a new list's name, 1 imports a document and 2 removes the chosen list.
// Removal does nothing while the identifier is cat_none.
void UserWordListsPaneFacet::segAddRemoveUserWordLists_Pressed(int segmentIndex)
{
    fw::guard("frmMain.segAddRemoveUserWordLists.Pressed", [&] {
        if (segmentIndex == 0) {
            frmInput::OpenForNewUserWordList();
        } else if (segmentIndex == 1) {
            // The empty identifier names no existing list to import into; the words button passes
            // the chosen list's instead.
            NeridaMod::ImportWordList(QString());
        } else if (segmentIndex == 2) {
            const QString id = links.partnerSpeller.currentUserWordListID;
            if (id == QStringLiteral("cat_none"))
                return;
            links.partnerSpeller.RemoveUserWordList(id);
        }
    });
}

void UserWordListsPaneFacet::segAddRemoveUserWords_Opening()
{
    fw::guard("frmMain.segAddRemoveUserWords.Opening", [&] {
        links.checkControls.segAddRemoveUserWords.setSegmentTooltipAt(
            1, NeridaMod::strNRImportWords());
    });
}

// Segment 0 adds a word, 1 imports words into the chosen list and 2 removes the selected word. For
// the import, cat_none is turned into an empty identifier, so the marker is not passed on as if it
// were a list.
void UserWordListsPaneFacet::segAddRemoveUserWords_Pressed(int segmentIndex)
{
    fw::guard("frmMain.segAddRemoveUserWords.Pressed", [&] {
        if (segmentIndex == 0)
            NeridaMod::UserWordListWordAdd();
        else if (segmentIndex == 1)
            NeridaMod::ImportWordList(
                links.partnerSpeller.currentUserWordListID == QStringLiteral("cat_none")
                    ? QString()
                    : links.partnerSpeller.currentUserWordListID);
        else if (segmentIndex == 2)
            NeridaMod::UserWordListWordRemove();
    });
}

// This button has no import segment, so removing is segment 1 here but segment 2 in
// segAddRemoveUserWords_Pressed.
void UserWordListsPaneFacet::segAddRemoveUserWordsSchool_Pressed(int segmentIndex)
{
    fw::guard("frmMain.segAddRemoveUserWordsSchool.Pressed", [&] {
        if (segmentIndex == 0)
            NeridaMod::UserWordListWordAdd();
        else if (segmentIndex == 1)
            NeridaMod::UserWordListWordRemove();
    });
}

namespace NeridaMod {

void UserWordListWordAdd()
{
    fw::guard("NeridaMod.UserWordListWordAdd", [&] {
        frmInput::OpenForUserWordListWord();
    });
}

// Removes the selected word from the current list, unlearns it where no activated list needs it,
// refills the page and selects a neighbouring row. Without a selected row it does nothing.
void UserWordListWordRemove()
{
    fw::guard("NeridaMod.UserWordListWordRemove", [&] {
        frmMain &m = facets::mainWindow();
        fw::DesktopListBox &words = facets::checkControls(m).lstUserWords;
        const int row = words.SelectedRowIndex();
        if (row < 0)
            return;
        // The row and its text are read before anything changes, as the refill below replaces the
        // rows.
        const QString word = words.CellTextAt(row, 0);
        facets::partnerSpeller(m).RemoveUserWordListWord(
            facets::partnerSpeller(m).currentUserWordListID, word);
        // Must follow the removal: while the word is still in an activated list, unlearnOwnWord
        // leaves it learnt.
        facets::userWordLearning(m).unlearnOwnWord(word);
        facets::partnerSpeller(m).LoadUserWordsXML(false);
        if (words.RowCount() == 0) {
            words.setSelectedRowIndex(fw::DesktopListBox::NoSelection);
        } else {
            // The same position stays selected, so repeated removals work down the list. With five
            // words, removing row 1 selects row 1 again, while removing row 4 leaves four rows and
            // selects the last, row 3.
            words.setSelectedRowIndex(row < words.RowCount() ? row : words.LastRowIndex());
        }
        // The selected index may be the same as before though another word now stands there, so
        // currentUserWord is read anew.
        facets::userWordListsPane(m).lstUserWords_SelectionChanged();
    });
}

}  // namespace NeridaMod
