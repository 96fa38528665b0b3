// The system spell checker, over Hunspell and the dictionaries the system has installed
// (/usr/share/hunspell), each loaded from the program's compact copy of it where the program
// has one made from that very dictionary. One object keeps its own ignored words for the
// program run; learned words are the user's and persist in a personal word file per dictionary
// in the user's data folder (Spelling/<dictionary>), rewritten whole at each change. Guesses
// come from an index of the language's frequent words, ranked by spelling, sound and frequency,
// where the language has a frequency list (Resources/Spelling/<two-letter code>.txt), else from
// Hunspell.
// A language without a dictionary is logged once and every answer about it is "unknown", never
// "correctly spelt"; so is a failure of the checker. Main thread only.
#pragma once

#include "platform/framework/Dictionary.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <future>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace macos {

// A span of a text in UTF-16 units.
struct TextRange
{
    qsizetype location = 0;
    qsizetype length = 0;
};
inline constexpr qsizetype NSNotFound = std::numeric_limits<qsizetype>::max();

// One finding of checkString: always a spelling error (type 2) here.
struct NSTextCheckingResult
{
    int resultType = 2;
    TextRange range;
};

enum class SpellingVerdict { Correct, Misspelt, Unknown };

class NSSpellCheckerMBS
{
public:
    struct Folders
    {
        QStringList dictionaries;  // searched in order for <name>.aff and <name>.dic
        // Holds <two-letter code>.txt, and in Hunspell/ the compact copies of dictionaries,
        // each taken in place of the dictionary it was made from.
        QString frequencies;
        QString personal;  // the personal word files
    };
    // $LECTAVO_HUNSPELL_DIR or /usr/share/hunspell; the program's Resources/Spelling; the
    // user's ApplicationData/Spelling.
    static Folders defaultFolders();

    NSSpellCheckerMBS();
    explicit NSSpellCheckerMBS(Folders folders);
    ~NSSpellCheckerMBS();
    NSSpellCheckerMBS(const NSSpellCheckerMBS &) = delete;
    NSSpellCheckerMBS &operator=(const NSSpellCheckerMBS &) = delete;

    // Kept for callers; the checker never guesses the language from the text.
    bool automaticallyIdentifiesLanguages() const { return identifiesLanguages_; }
    void setAutomaticallyIdentifiesLanguages(bool on) { identifiesLanguages_ = on; }

    // The dictionaries installed, by name ("da_DK", "en_GB", "nb_NO", "sv_SE"), sorted.
    QStringList availableLanguages() const;
    // The language later calls use when they are given none. Any name is taken; one without
    // a dictionary makes every answer unknown.
    QString Language() const { return language_; }
    void setLanguage(const QString &language) { language_ = language; }

    // The dictionary a language name is checked with: "en_GB" and "en-GB" give en_GB, "nb" gives
    // nb_NO, "sv" sv_SE, "en" en_US, a bare code its first regional form; "" when none fits.
    static QString dictionaryFor(const QString &language, const QStringList &available);

    // Loads the language's dictionary ("" language: Language()) and its index of guesses on a
    // thread of its own, so that the first check and the first guesses in it do not wait for
    // them. Returns at once. A use of the dictionary before it is ready waits for what is left;
    // nothing is loaded twice, and a failure there leaves the loading to that use. A language
    // without a dictionary, or one already loaded or under way, is left alone. The checker's
    // destruction waits for a loading under way.
    void prepareLanguage(const QString &language = {});
    // Whether the language's dictionary ("" language: Language()) is loaded or being loaded;
    // false for a language without one.
    bool holdsDictionary(const QString &language = {});

    // One word ("" language: Language()). Ignored and learned words are correct.
    SpellingVerdict checkWord(const QString &word, const QString &language = {});
    // Whether word is one the dictionary ("" language: Language()) knows with its dots: a
    // dot inside ("t.ex.", "e.g.") or one at its end that the word needs ("osv.", where "osv"
    // alone is no word). A word right without its last dot ("end.") is not; false when the
    // checker cannot tell.
    bool isKnownWithDots(const QString &word, const QString &language = {});
    // The checks of text below split words at other characters than letters, marks, digits
    // and an apostrophe inside, but a run of words joined by dots that the dictionary knows
    // with its dots (isKnownWithDots, with its last dot where the run has one) counts as one
    // correct word; a run it does not know is split as any other text.
    // The first misspelt word at or after start ({NSNotFound, 0} when there is none; with wrap,
    // the search goes on from the start of the text). nullopt when the checker cannot tell.
    std::optional<TextRange> checkSpellingOfString(
        const QString &text, qsizetype start, const QString &language, bool wrap);
    // Every misspelt word inside range, in the checker's language, in order; nullopt when the
    // checker cannot tell.
    std::optional<std::vector<NSTextCheckingResult>> checkString(
        const QString &text, TextRange range);
    // Guesses for the word's range of word ("" language: Language()), best first, without
    // repeats and without the word itself, in the word's letter case (all capitals, or a first
    // capital) unless a guess has capitals of its own. Empty when there is none or the checker
    // cannot tell.
    QStringList guessesForWord(TextRange range, const QString &word, const QString &language);

    // The first grammar problem of the text at or after start ("" language: Language()), or
    // {NSNotFound, 0} when there is none (with wrap, the text before start is checked too).
    // details, when given, is emptied and receives one dictionary per problem of the sentence
    // found: "NSGrammarRange" (a TextRange into text) and "NSGrammarUserDescription". A language
    // without a grammar checker has no problems; nullopt when the checker failed.
    std::optional<TextRange> checkGrammarOfString(const QString &text, qsizetype start,
        const QString &language, bool wrap, std::vector<fw::Dictionary> *details = nullptr);

    // The word counts as correct in every language for this object's life.
    void ignoreWord(const QString &word);
    // Words a spelling service adds (a dialect's forms), correct in every language until
    // they are replaced; letter case is ignored. Empty by default.
    void setSupplementaryWords(const QSet<QString> &words);
    const QSet<QString> &supplementaryWords() const { return supplementary_; }
    // Accepts the word in Language() from now on, here and in checkers made later, and stores it
    // in the personal word file; false when the file could not be written (the word is then
    // accepted for the run all the same).
    bool learnWord(const QString &word);
    // Forgets a learned word; false when the file could not be written.
    bool unlearnWord(const QString &word);
    bool hasLearnedWord(const QString &word);

    // Told of each personal word list set aside because it cannot be used (not text, too large,
    // no regular file), its words no longer counting: the list's path and the path it is kept
    // under now. Called on the main thread, inside the call that first needed the list; it may
    // not use this object. None by default.
    using SetAsideHandler = std::function<void(const QString &list, const QString &keptAs)>;
    void setPersonalSetAsideHandler(SetAsideHandler handler)
    {
        setAsideHandler_ = std::move(handler);
    }

    // For tests: asked before each use of a dictionary; returning true makes that use fail.
    // nullptr removes it.
    using FaultHook = std::function<bool(const QString &dictionary)>;
    static void setFaultHook(FaultHook hook);
    // For tests: told the name of each dictionary whose loading has ended, on the thread that
    // loaded it. nullptr removes it.
    using LoadHook = std::function<void(const QString &dictionary)>;
    static void setLoadHook(LoadHook hook);

private:
    struct Dictionary;
    // The dictionary the language is checked with ("" when none; logged once).
    QString dictionaryName(const QString &language);
    QString affFile(const QString &name) const;
    // The named dictionary from its .aff file, with its index when withIndex; it touches no
    // checker, so any thread may load one.
    static std::unique_ptr<Dictionary> loadDictionary(
        const QString &name, const QString &aff, const QString &frequencies, bool withIndex);
    static void loadIndex(Dictionary &dictionary);
    Dictionary *dictionary(const QString &language);
    QString resolvedLanguage(const QString &language) const;
    bool isAccepted(Dictionary &dictionary, const QString &word);
    bool knownWithDots(Dictionary &dictionary, const QString &word);
    void loadPersonal(Dictionary &dictionary);
    bool savePersonal(Dictionary &dictionary);
    void tellSetAside(const QString &list, const QString &keptAs);

    Folders folders_;
    QString language_;
    bool identifiesLanguages_ = true;
    QSet<QString> ignored_;  // case-folded
    QSet<QString> supplementary_;  // case-folded
    SetAsideHandler setAsideHandler_;
    std::map<QString, std::unique_ptr<Dictionary>> dictionaries_;  // by dictionary name
    // Dictionaries being loaded ahead, by name; each is taken into dictionaries_ at its first use.
    std::map<QString, std::future<std::unique_ptr<Dictionary>>> preparing_;
    std::map<QString, QString> names_;  // language name: its dictionary's name, or ""
    QSet<QString> reportedMissing_;  // languages already logged as having no dictionary
};

}  // namespace macos

Q_DECLARE_METATYPE(macos::TextRange)
