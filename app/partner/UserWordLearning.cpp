// Teaching the user word lists' words to the system spell checker. The words the program
// taught are recorded in the profile's document (learnedWords/word), and only those are ever
// unlearnt: a word the user had taught the spell checker before, in the check window for
// instance, stays accepted when a list holding it is deactivated or removed. A word is
// accepted while any activated list holds it, whatever the order of the lists.
#include "checking/SpellingMod.h"
#include "partner/PartnerSpellerFacet.h"
#include "partner/UserWordLearningFacet.h"
#include "platform/framework/Error.h"
#include "platform/framework/Guard.h"
#include "platform/framework/Text.h"
#include "platform/framework/XMLDocument.h"
#include "platform/macos/NSSpellCheckerMBS.h"

namespace {

macos::NSSpellCheckerMBS &readySpeller()
{
    SpellingMod::SetupSpeller(false);
    if (!SpellingMod::spellChecker)
        throw fw::NilObjectError(QStringLiteral("There is no spell checker"));
    return *SpellingMod::spellChecker;
}

bool containsWord(const QStringList &words, const QString &word)
{
    for (const QString &w : words) {
        if (fw::textEquals(w, word))
            return true;
    }
    return false;
}

}  // namespace

QStringList UserWordLearningFacet::learnedWords()
{
    QStringList words;
    fw::XMLDocument *doc = links.partnerSpeller.document();
    if (!doc)
        return words;
    for (const fw::XMLNode &entry :
        links.partnerSpeller.group(*doc).XPath(QStringLiteral("learnedWords/word")))
        words << entry.Text();
    return words;
}

void UserWordLearningFacet::recordLearned(const QString &word, bool learned)
{
    fw::XMLDocument *doc = links.partnerSpeller.document();
    if (!doc)
        throw fw::NilObjectError(QStringLiteral("The user word lists could not be read"));
    fw::XMLNode g = links.partnerSpeller.group(*doc);
    std::vector<fw::XMLNode> records = g.ChildElements(QStringLiteral("learnedWords"));
    fw::XMLNode record = records.empty()
        ? g.AppendChild(doc->CreateElement(QStringLiteral("learnedWords")))
        : records.front();
    for (fw::XMLNode entry : record.ChildElements(QStringLiteral("word"))) {
        if (fw::textEquals(entry.Text(), word)) {
            if (!learned)
                record.RemoveChild(entry);
            return;
        }
    }
    if (!learned)
        return;
    fw::XMLNode entry = record.AppendChild(doc->CreateElement(QStringLiteral("word")));
    entry.AppendChild(doc->CreateTextNode(word));
}

bool UserWordLearningFacet::DidLearnUserWord(const QString &word)
{
    return fw::guard("frmMain.DidLearnUserWord", [&] {
        return containsWord(learnedWords(), word);
    });
}

void UserWordLearningFacet::learnOwnWord(const QString &word)
{
    macos::NSSpellCheckerMBS &speller = readySpeller();
    const bool ours = containsWord(learnedWords(), word);
    // Taught already: by the program (nothing to do) or by the user (it is theirs, and stays
    // when the list goes).
    if (speller.hasLearnedWord(word))
        return;
    if (!speller.learnWord(word))
        throw fw::IOError(EIO,
            QStringLiteral("The personal word list could not be written: “%1” is accepted for "
                           "this run only")
                .arg(word));
    if (!ours) {
        recordLearned(word, true);
        links.partnerSpeller.saveDocument();
    }
}

void UserWordLearningFacet::unlearnOwnWord(const QString &word)
{
    fw::guard("frmMain.unlearnOwnWord", [&] {
        if (!containsWord(learnedWords(), word))
            return;
        if (containsWord(GetAllCheckedUserWords(), word))
            return;  // another activated list still wants it
        readySpeller().unlearnWord(word);
        recordLearned(word, false);
        links.partnerSpeller.saveDocument();
    });
}

QStringList UserWordLearningFacet::GetAllCheckedUserWords()
{
    QStringList words;
    fw::guard("frmMain.GetAllCheckedUserWords", [&] {
        for (const QString &id : links.partnerSpeller.userWordListIDs()) {
            if (links.partnerSpeller.IsUserWordListActivated(id))
                words << links.partnerSpeller.GetUserWordListWords(id);
        }
    });
    return words;
}

void UserWordLearningFacet::LearnUnlearnWords()
{
    fw::guard("frmMain.LearnUnlearnWords", [&] {
        const QStringList wanted = GetAllCheckedUserWords();
        macos::NSSpellCheckerMBS &speller = readySpeller();
        bool changed = false;
        for (const QString &word : learnedWords()) {
            if (containsWord(wanted, word))
                continue;
            speller.unlearnWord(word);
            recordLearned(word, false);
            changed = true;
        }
        if (changed)
            links.partnerSpeller.saveDocument();
        for (const QString &word : wanted)
            learnOwnWord(word);
    });
}
