// The settings pane's user-words page: the lists with their activation boxes on the left, the
// chosen list's words, edited in place, on the right, and the two segmented buttons under
// them. Choosing a list makes it the one the word commands work on; the list button makes a
// new list, fills a new list from a document, or removes the chosen list.
#include "core/AppTexts.h"
#include "core/GlobalMod.h"
#include "mainwindow/frmMain.h"
#include "partner/NeridaMod.h"
#include "partner/NeridaModTexts.h"
#include "platform/framework/Guard.h"
#include "platform/framework/Text.h"
#include "prediction/frmInput.h"

void PartnerSpellerFacet::connectUserWordControls()
{
    frmMain &m = self();
    m.lstUserWords.Opening = [this] {
        lstUserWords_Opening();
    };
    m.lstUserWords.SelectionChanged = [this] {
        lstUserWords_SelectionChanged();
    };
    m.lstUserWords.CellAction = [this](int row, int column) {
        lstUserWords_CellAction(row, column);
    };
    m.lstUserWords.PaintCellBackground = [this](fw::Graphics &g, int row, int column) {
        return lstUserWords_PaintCellBackground(g, row, column);
    };
    m.lstUserWordLists.CellAction = [this](int row, int column) {
        lstUserWordLists_CellAction(row, column);
    };
    m.lstUserWordLists.SelectionChanged = [this] {
        lstUserWordLists_SelectionChanged();
    };
    m.lstUserWordLists.PaintCellBackground = [this](fw::Graphics &g, int row, int column) {
        return lstUserWordLists_PaintCellBackground(g, row, column);
    };
    m.segAddRemoveUserWordLists.Opening = [this] {
        segAddRemoveUserWordLists_Opening();
    };
    m.segAddRemoveUserWordLists.Pressed = [this](int segment) {
        segAddRemoveUserWordLists_Pressed(segment);
    };
    m.segAddRemoveUserWords.Opening = [this] {
        segAddRemoveUserWords_Opening();
    };
    m.segAddRemoveUserWords.Pressed = [this](int segment) {
        segAddRemoveUserWords_Pressed(segment);
    };
    m.segAddRemoveUserWordsSchool.Pressed = [this](int segment) {
        segAddRemoveUserWordsSchool_Pressed(segment);
    };
    // The activation boxes are the list of lists' first column.
    m.lstUserWordLists.setColumnTypeAt(0, fw::DesktopListBox::CellTypes::CheckBox);
}

void PartnerSpellerFacet::disconnectUserWordControls()
{
    frmMain &m = self();
    for (fw::DesktopListBox *list : { &m.lstUserWords, &m.lstUserWordLists }) {
        list->Opening = nullptr;
        list->SelectionChanged = nullptr;
        list->CellAction = nullptr;
        list->PaintCellBackground = nullptr;
    }
    for (fw::DesktopSegmentedButton *button : { &m.segAddRemoveUserWordLists,
             &m.segAddRemoveUserWords, &m.segAddRemoveUserWordsSchool }) {
        button->Opening = nullptr;
        button->Pressed = nullptr;
    }
}

void PartnerSpellerFacet::lstUserWords_Opening()
{
    fw::guard("frmMain.lstUserWords.Opening", [&] {
        self().lstUserWords.setColumnTypeAt(0, fw::DesktopListBox::CellTypes::TextField);
    });
}

void PartnerSpellerFacet::lstUserWords_SelectionChanged()
{
    fw::guard("frmMain.lstUserWords.SelectionChanged", [&] {
        frmMain &m = self();
        const int row = m.lstUserWords.SelectedRowIndex();
        currentUserWord = row < 0 ? QString() : m.lstUserWords.CellTextAt(row, 0);
        updateRemoveSegment();
    });
}

void PartnerSpellerFacet::lstUserWords_CellAction(int row, int column)
{
    fw::guard("frmMain.lstUserWords.CellAction", [&] {
        frmMain &m = self();
        const QString edited = m.lstUserWords.CellTextAt(row, column);
        if (fw::textEquals(currentUserWord, edited))
            return;
        const QString old = currentUserWord;
        const QString list = currentUserWordListID;
        RemoveUserWordListWord(list, old);
        unlearnOwnWord(old);
        if (!DoesUserWordListWordExist(list, edited))
            AddUserWordListWord(list, edited);
        LoadUserWordsXML(false);
    });
}

bool PartnerSpellerFacet::lstUserWords_PaintCellBackground(fw::Graphics &g, int row, int column)
{
    (void)column;
    GlobalMod::PaintListboxCellColour(self().lstUserWords, g, row);
    return false;
}

void PartnerSpellerFacet::lstUserWordLists_CellAction(int row, int column)
{
    fw::guard("frmMain.lstUserWordLists.CellAction", [&] {
        frmMain &m = self();
        if (m.loading || fillingLists_ || column != 0)
            return;
        const QString id = m.lstUserWordLists.RowTagAt(row).toString();
        SetActivatedOnUserWordList(id,
            m.lstUserWordLists.CellCheckBoxStateAt(row, 0)
                == fw::DesktopListBox::CheckBoxStates::Checked);
    });
}

void PartnerSpellerFacet::lstUserWordLists_SelectionChanged()
{
    fw::guard("frmMain.lstUserWordLists.SelectionChanged", [&] {
        frmMain &m = self();
        if (fillingLists_)
            return;
        const int row = m.lstUserWordLists.SelectedRowIndex();
        const QString id
            = row < 0 ? QStringLiteral("cat_none") : m.lstUserWordLists.RowTagAt(row).toString();
        if (id == currentUserWordListID)
            return;
        currentUserWordListID = id;
        m.lstUserWords.setSelectedRowIndex(fw::DesktopListBox::NoSelection);
        LoadUserWordList(id);
        lstUserWords_SelectionChanged();
    });
}

bool PartnerSpellerFacet::lstUserWordLists_PaintCellBackground(fw::Graphics &g, int row, int column)
{
    (void)column;
    GlobalMod::PaintListboxCellColour(self().lstUserWordLists, g, row);
    return false;
}

void PartnerSpellerFacet::segAddRemoveUserWordLists_Opening()
{
    self().segAddRemoveUserWordLists.setSegmentTooltipAt(1, NeridaMod::strNRImportWordList());
}

void PartnerSpellerFacet::segAddRemoveUserWordLists_Pressed(int segmentIndex)
{
    fw::guard("frmMain.segAddRemoveUserWordLists.Pressed", [&] {
        if (segmentIndex == 0) {
            frmInput::OpenForNewUserWordList();
        } else if (segmentIndex == 1) {
            NeridaMod::ImportWordList(QString());
        } else if (segmentIndex == 2) {
            const QString id = currentUserWordListID;
            if (id == QStringLiteral("cat_none"))
                return;
            RemoveUserWordList(id);
        }
    });
}

void PartnerSpellerFacet::segAddRemoveUserWords_Opening()
{
    fw::guard("frmMain.segAddRemoveUserWords.Opening", [&] {
        self().segAddRemoveUserWords.setSegmentTooltipAt(1, NeridaMod::strNRImportWords());
    });
}

void PartnerSpellerFacet::segAddRemoveUserWords_Pressed(int segmentIndex)
{
    fw::guard("frmMain.segAddRemoveUserWords.Pressed", [&] {
        if (segmentIndex == 0)
            NeridaMod::UserWordListWordAdd();
        else if (segmentIndex == 1)
            NeridaMod::ImportWordList(currentUserWordListID == QStringLiteral("cat_none")
                    ? QString()
                    : currentUserWordListID);
        else if (segmentIndex == 2)
            NeridaMod::UserWordListWordRemove();
    });
}

void PartnerSpellerFacet::segAddRemoveUserWordsSchool_Pressed(int segmentIndex)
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

void UserWordListWordRemove()
{
    fw::guard("NeridaMod.UserWordListWordRemove", [&] {
        frmMain &m = frmMain::shared();
        fw::DesktopListBox &words = m.lstUserWords;
        const int row = words.SelectedRowIndex();
        if (row < 0)
            return;
        const QString word = words.CellTextAt(row, 0);
        m.RemoveUserWordListWord(m.currentUserWordListID, word);
        m.unlearnOwnWord(word);
        m.LoadUserWordsXML(false);
        if (words.RowCount() == 0) {
            words.setSelectedRowIndex(fw::DesktopListBox::NoSelection);
        } else {
            words.setSelectedRowIndex(row < words.RowCount() ? row : words.LastRowIndex());
        }
        m.lstUserWords_SelectionChanged();
    });
}

}  // namespace NeridaMod
