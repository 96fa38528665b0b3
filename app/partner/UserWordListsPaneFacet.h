// The settings pane's user-words page: the lists of user word lists and of their words, and
// the segments that add and remove them. Main thread only.
#pragma once

class frmMain;

namespace fw {
class Graphics;
}  // namespace fw

class LaunchFacet;
class LayoutCheckControls;
class PartnerSpellerFacet;
class UserWordLearningFacet;

class UserWordListsPaneFacet
{
public:
    // The parts of the main window this facet uses, handed over when the window is made.
    struct Links
    {
        LayoutCheckControls &checkControls;
        LaunchFacet &launch;
        PartnerSpellerFacet &partnerSpeller;
        UserWordLearningFacet &userWordLearning;
    };

    void connectUserWordControls();
    void disconnectUserWordControls();
    void lstUserWords_Opening();
    void lstUserWords_SelectionChanged();
    void lstUserWords_CellAction(int row, int column);
    bool lstUserWords_PaintCellBackground(fw::Graphics &g, int row, int column);
    void lstUserWordLists_CellAction(int row, int column);
    void lstUserWordLists_SelectionChanged();
    bool lstUserWordLists_PaintCellBackground(fw::Graphics &g, int row, int column);
    void segAddRemoveUserWordLists_Opening();
    void segAddRemoveUserWordLists_Pressed(int segmentIndex);
    void segAddRemoveUserWords_Opening();
    void segAddRemoveUserWords_Pressed(int segmentIndex);
    void segAddRemoveUserWordsSchool_Pressed(int segmentIndex);

protected:
    explicit UserWordListsPaneFacet(const Links &uses)
        : links(uses)
    { }
    ~UserWordListsPaneFacet() = default;

private:
    Links links;
};

namespace facets {
// The UserWordListsPaneFacet of the one main window, or of w (for code outside the facets).
UserWordListsPaneFacet &userWordListsPane();
UserWordListsPaneFacet &userWordListsPane(frmMain &w);
const UserWordListsPaneFacet &userWordListsPane(const frmMain &w);
}  // namespace facets
