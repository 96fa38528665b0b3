// Enumerations of the program's module LectavoMod that several subsystems share. Their numbers
// are the ones stored in settings and compared by the rules, so they never change.
#pragma once

#include <cstdint>

namespace LectavoMod {

// The kind of the front application. Any other number counts as Other.
enum class CurrentApplications : std::int64_t {
    Other = 0,  // TextEdit included
    Word = 1,
    SafariOrOpera = 2,
    Calculator = 3,
    Finder = 4,
    Pages = 5,
    PowerPoint = 6,
};

// What the text of the one-line input window is for.
enum class InputTypes : std::int64_t {
    NewPredictionDictionary = 0,
    PredictionWord = 1,
    SpellingSuggestion = 2,
    UserWordListWord = 3,
    NewUserWordList = 4,
    CloseOnly = 5,
};

// The reading highlight mode.
enum class HighlightTypes : std::int64_t {
    None = 0,
    Word = 1,
    WordTrail = 2,
    Sentence = 3,
    Paragraph = 4
};

// How a character range of a Pages document is coloured during reading.
enum class HighlightColourOptions : std::int64_t {
    Black = 0,
    OriginalWordColour = 1,  // the colour the word had before it was highlighted
    ReadingColour = 2,
};

// The letter case of a word; suggestions are re-cased to match it.
enum class CaseType : std::int64_t {
    LowerCase = 0,  // also an empty word, a word without letters and mixed case
    TitleCase = 1,  // an initial capital, or a single capital letter
    UpperCase = 2,  // two or more characters, all in capitals
};

// Why the program is speaking now; Idle while nothing is spoken.
enum class VoiceStatus : std::int64_t {
    Idle = 0,
    ReadingDocument = 1,
    SavingAudio = 2,
    TypingEchoWord = 3,  // typing echo of a word or a sentence
    ClipboardText = 4,  // clipboard or screen text
    HoverAndCaptions = 5,  // hover, interface captions, the check and prediction windows
    TypingEchoLetter = 6,
    VoiceTest = 7,  // also the calculator result
};

// The word processor's highlight colours; settings store them by their document names.
enum class HighlightColours : std::int64_t {
    None = 0,
    Black = 1,
    Blue = 2,
    BrightGreen = 3,
    DarkBlue = 4,
    DarkRed = 5,
    DarkYellow = 6,
    Gray25 = 7,
    Gray50 = 8,
    Green = 9,
    Pink = 10,
    Red = 11,
    Teal = 12,
    Turquoise = 13,
    Violet = 14,
    Yellow = 15,
    White = 16,
};

// Which colour the open colour picker sets.
enum class ColourType : std::int64_t {
    DocumentFont = 0,  // the font colour of the front Word or Pages document
    HighlightText = 1,  // the reading highlight's text
    Homophone = 2,  // the homophone marking
    PredictText = 3,  // the prediction window's text, in the current appearance
    PredictBack = 4,  // the prediction window's background, in the current appearance
};

// Which colour example box of the settings pane was clicked last.
enum class ExampleBoxType : std::int64_t {
    HighlightExample = 0,  // the reading highlight's (Highlight panel)
    PredictExample = 1,  // the prediction window's (Predict panel)
};

// What the highlight-colour palette window sets; its opener chooses before it opens it.
enum class HighlightLocations : std::int64_t {
    DocumentHighlight = 0,  // the highlight of the front Word document's selection
    ReadingHighlight = 1,  // the reading highlight's background (readingHighlightBackColour)
};

}  // namespace LectavoMod
