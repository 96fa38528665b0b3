// The learning of the user word lists' words by the system spell checker. Words the program
// taught the spell checker are recorded in the lists' document, so that only those are ever
// unlearnt: a word the user taught it in another way stays. Main thread only.
#pragma once

#include <QString>
#include <QStringList>

class frmMain;

class PartnerSpellerFacet;

class UserWordLearningFacet
{
public:
    // The parts of the main window this facet uses, handed over when the window is made.
    struct Links
    {
        PartnerSpellerFacet &partnerSpeller;
    };

    // Teaches the words of every activated list and unlearns the program's own words that no
    // activated list holds any more.
    void LearnUnlearnWords();
    QStringList GetAllCheckedUserWords();
    // Whether the program itself taught the word (compared without regard to case).
    bool DidLearnUserWord(const QString &word);
    // Unlearns the word when the program taught it and no activated list holds it.
    void unlearnOwnWord(const QString &word);
    // Learns one word for the program, recording it unless the user had taught it already.
    void learnOwnWord(const QString &word);

protected:
    explicit UserWordLearningFacet(const Links &uses)
        : links(uses)
    { }
    ~UserWordLearningFacet() = default;

private:
    void recordLearned(const QString &word, bool learned);
    QStringList learnedWords();
    Links links;
};

namespace facets {
// The UserWordLearningFacet of the one main window, or of w (for code outside the facets).
UserWordLearningFacet &userWordLearning();
UserWordLearningFacet &userWordLearning(frmMain &w);
const UserWordLearningFacet &userWordLearning(const frmMain &w);
}  // namespace facets
