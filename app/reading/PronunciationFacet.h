// The user's pronunciation list: its rows live in the list box lstPronounce (the only store in
// memory); this facet applies them to text about to be spoken, handles the list's editing,
// validates it, and reads and writes the profile's "pronounce.txt". Methods of the main
// window, main thread only; each routine runs under its own guard.
#pragma once

#include <QString>

#include <cstdint>

class frmMain;

namespace fw {
class FolderItem;
class Graphics;
}  // namespace fw

class InputFacet;
class LaunchFacet;
class LayoutSpeechControls;
class ReadingFacet;
class SegmentationFacet;
class TextHelpersFacet;
class VoiceSelectionFacet;
class WordPatternsFacet;

class PronunciationFacet
{
public:
    // The parts of the main window this facet uses, handed over when the window is made.
    struct Links
    {
        InputFacet &input;
        LaunchFacet &launch;
        ReadingFacet &reading;
        SegmentationFacet &segmentation;
        LayoutSpeechControls &speechControls;
        TextHelpersFacet &textHelpers;
        VoiceSelectionFacet &voiceSelection;
        WordPatternsFacet &wordPatterns;
    };

    // True when the user has changed the list since the last validation.
    bool tablesChanged = false;

    // The text to speak: typographic characters made plain, each word (or each piece of a
    // word between punctuation) replaced by its row's new pronunciation, the words joined
    // with ": " when "Pause between words" is on (not for Acapela voices, which pause by
    // themselves). A single Calculator key becomes its spoken name. Never raises: after a
    // failure (logged) the text as it stood before any replacement. Lets queued events run.
    QString ApplyPronounce(const QString &text);
    // The same for every unit of wordsToSpeak: each unit's text is replaced in place (its
    // counts stay) and the text to speak is built from the units. After a failure (logged)
    // the text built so far.
    QString ApplyPronounceToWordArray();

    // segAddRemovePronounce's Pressed: segment 0 adds a placeholder row and opens it for
    // editing, segment 1 removes the selected row and selects its neighbour.
    void segAddRemovePronounce_Pressed(int segmentIndex);
    // lstPronounce's CellAction: an edit the user finished marks the list changed (not while
    // the settings load).
    void lstPronounce_CellAction(int row, int column);
    // lstPronounce's PaintCellBackground: alternating row colours; false, so the list draws
    // the rest itself.
    bool lstPronounce_PaintCellBackground(fw::Graphics &g, int row, int column);
    // When the list has changed: sorted by word, rows without a word, with "<" or ">" in it,
    // or repeating the word before (letter case ignored) dropped. Logs "frmMain.ValidateTables".
    void ValidateTables();

    // The profile's list: "pronounce.txt" in the folder named by GlobalMod's appLanguage in
    // supportFolder, first copied from resourcesFolder's "<appLanguage>.lproj" when missing.
    // The list is emptied, then filled in file order (neither sorted nor validated), and its
    // columns made editable. Logs the file read. Raises IOError, UnsuitableFileError (no
    // regular file, or past 8 MiB) or TextEncodingError on a failure after the emptying; the
    // list then stays empty and the next save keeps the file.
    // A null supportFolder only empties the list.
    void LoadPronounceList(
        const fw::FolderItem &supportFolder, const fw::FolderItem &resourcesFolder);
    // Writes every row, in list order, to the profile's "pronounce.txt", replacing the file in
    // one step (a failure leaves the old file whole). Raises NilObjectError for a null
    // supportFolder, IOError when writing fails, and fw::Error when the last load of the list
    // failed (the file is then left as it is, so rows that could not be read are not lost).
    void SavePronounceList(const fw::FolderItem &supportFolder);

protected:
    explicit PronunciationFacet(const Links &uses)
        : links(uses)
    { }
    ~PronunciationFacet() = default;

    // Connects the handlers of the list's controls (frmMain's constructor calls it once).
    void connectPronunciationControls();

private:
    frmMain &self();

    bool loadFailed_ = false;  // the last LoadPronounceList could not read the profile's file
    Links links;
};

namespace facets {
// The PronunciationFacet of the one main window, or of w (for code outside the facets).
PronunciationFacet &pronunciation();
PronunciationFacet &pronunciation(frmMain &w);
const PronunciationFacet &pronunciation(const frmMain &w);
}  // namespace facets
