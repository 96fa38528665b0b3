// The session's state and the shared system spell checker: making it, its language, and its
// answer for one word with the guesses re-cased for a capitalised word.
#include "checking/SpellingMod.h"

#include "checking/CheckCommandsFacet.h"
#include "checking/CheckWindowFacet.h"
#include "checking/PartnerSpellingServices.h"
#include "checking/SpellingListsFacet.h"
#include "checking/SpellingModParts.h"
#include "core/AppTexts.h"
#include "core/GlobalMod.h"
#include "core/LaunchFacet.h"
#include "core/TellAfterStartUp.h"
#include "mainwindow/WindowLink.h"
#include "platform/apps/office/WriterWordApplication.h"
#include "platform/framework/Guard.h"
#include "platform/framework/Scheduler.h"
#include "platform/framework/WindowInstance.h"
#include "platform/macos/NSSpellCheckerMBS.h"
#include "prediction/frmInput.h"

namespace SpellingMod {

// Puts the session back to its starting values. The speller is dropped as well, so SetupSpeller
// has to run again before guesses can be fetched.
void resetState()
{
    checkingAWord = false;
    checkCapitalisedWord = false;
    checkHasSpaceAfter = false;
    checkAnywhereTextArray.clear();
    checkAnywhereTextIndex = 0;
    checkAnywhereText.clear();
    mistakesCorrected = false;
    problemsFound = false;
    currentCheckMode = CheckModes::SpellingAtCaret;
    currentAppFocused = LectavoMod::CurrentApplications::Other;
    currentCheckItem.reset();
    checkAllIndex = 0;
    appleSpellCheckingErrors.clear();
    isDuplicateError = false;
    needToClose = false;
    wordAndPrevIsCompWord = false;
    wordAndNextIsCompWord = false;
    bNeedToResetSpelling = false;
    currentselectedword.clear();
    spellCheckIgnoreList.clear();
    spellChecker.reset();
    // Takes back the language that SetupSpeller handed to Writer, which would otherwise outlive
    // the speller.
    office::WriterWordApplication::setCheckingLanguage(QString());
    checkLoading = false;
    frmCheckShowing = false;
    checkAllCount = 0;
    emptyStringCount = 0;
    previousCheckedWord.clear();
    sameWordCount = 0;
    contextpreword.clear();
    contextpostword.clear();
    spellCheckChangeList.clear();
    checkAnywhereLeading.clear();
    checkAnywhereTrailing.clear();
    checkAnywhereTextGaps.clear();
    appStringFocusedWhenCheckOpened.clear();
    checkAnywhereSelectionHolds = nullptr;
    grammarCheckClipboard = false;
    // Unlike the other flags here, this one starts out true.
    frmNeridaGrammarCloseButtonPressed = true;
    sessionCalls.clear();
    frmCheck::reset();
    fw::WindowInstance<frmInput>::reset();
}

// Makes the shared checker when there is none or when force is set, and otherwise keeps it. The
// language is set on every call, so a changed appLanguage reaches an existing checker without
// force.
void SetupSpeller(bool force)
{
    fw::guard("SpellingMod.SetupSpeller", [&] {
        const QString language = GetDictionaryLanguage();
        if (!spellChecker || force) {
            spellChecker = std::make_shared<macos::NSSpellCheckerMBS>();
            // Switched off so that the language set below decides, not a guess from the text.
            spellChecker->setAutomaticallyIdentifiesLanguages(false);
            // Told once the check that needed the list is over: a box inside it would run
            // events in the middle of the check.
            spellChecker->setPersonalSetAsideHandler([](const QString &, const QString &keptAs) {
                // keptAs is captured by value: the handler's reference may be gone by the time the
                // delayed call runs.
                fw::callLater(0, [keptAs] {
                    tellAfterStartUp(facets::launch(), facets::window(), "SpellingMod.SetupSpeller",
                        AppTexts::strPersonalWordsSetAside(), keptAs);
                });
            });
            // The partner's services are part of the system spell checker.
            partnerservices::applyToSpellChecker();
            GlobalMod::DebugPrint(QStringLiteral("SPELLER LANGS: ")
                + spellChecker->availableLanguages().join(QStringLiteral(", ")));
        }
        spellChecker->setLanguage(language);
        // A Writer document is checked in the profile's language too, not in the language a
        // Word document would report.
        office::WriterWordApplication::setCheckingLanguage(language);
    });
}

void PrepareSpeller()
{
    fw::guard("SpellingMod.PrepareSpeller", [&] {
        SetupSpeller(false);
        // SetupSpeller keeps its failures to itself, so the checker can still be null after the
        // call.
        if (!spellChecker)
            return;
        const QString language = GetDictionaryLanguage();
        GlobalMod::DebugPrint(QStringLiteral("SpellingMod.PrepareSpeller: ") + language);
        spellChecker->prepareLanguage(language);
    });
}

// Turns the application's language code into the name the checker is given, ignoring case: "NB-NO"
// becomes "nb", "nn" becomes "nn_NO", "en-gb" becomes "en_GB". A code not listed here passes
// through unchanged, an empty one included.
QString GetDictionaryLanguage()
{
    const QString code = GlobalMod::state().appLanguage;
    const auto is = [&](const char *name) {
        return code.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
    };
    if (is("nb") || is("nb-no"))
        return QStringLiteral("nb");
    if (is("nn") || is("nn-no"))
        return QStringLiteral("nn_NO");
    if (is("en-gb"))
        return QStringLiteral("en_GB");
    return code;
}

// The result has four forms to tell apart: the single entry "@correct@" for a correct word, an
// empty list for a misspelt one without guesses (or when none were asked for), a list of guesses,
// and nullopt when the check failed.
std::optional<QStringList> GetMacSpellingCorrections(const QString &word, bool withGuesses)
{
    return fw::guard(
        "SpellingMod.GetMacSpellingCorrections",
        [&]() -> std::optional<QStringList> {
            switch (facets::checkCommands().WordSpellingVerdict(word)) {
            case macos::SpellingVerdict::Correct:
                return QStringList { QStringLiteral("@correct@") };
            case macos::SpellingVerdict::Unknown:
                // An undecided verdict must pass neither for correct nor for misspelt; the throw
                // makes the guard log it and return nullopt.
                throw fw::Error(parts::uncheckedNumber,
                    QStringLiteral("The spell checker cannot tell whether the word is spelt "
                                   "correctly"));
            case macos::SpellingVerdict::Misspelt:
                break;
            }
            if (!withGuesses)
                return QStringList();
            // Tested only here, because the verdict comes from another object and the shared
            // checker is needed just for the guesses.
            if (!spellChecker)
                throw fw::NilObjectError(QStringLiteral("There is no spell checker"));
            const QString language = GetDictionaryLanguage();
            // The range covers the whole word, counted in UTF-16 units as QString counts them.
            QStringList guesses = spellChecker->guessesForWord({ 0, word.size() }, word, language);
            // With the language code "de" the guesses keep the case the checker gave them, since
            // capitals are part of German spelling.
            if (checkCapitalisedWord
                && language.compare(QLatin1String("de"), Qt::CaseInsensitive) != 0) {
                // The checker gives a word in capitals guesses in capitals: those take the
                // title case too, while capitals of a guess's own stay.
                const bool wordInCapitals
                    = word.size() > 1 && word == word.toUpper() && word != word.toLower();
                for (QString &guess : guesses) {
                    // For "HUOSE" the guess "HOUSE" becomes "House". For "Huose" the guess "house"
                    // becomes "House" too, but "NATO" stays as it is, because the typed word was
                    // not in capitals.
                    guess = wordInCapitals && guess == guess.toUpper() ? TitlecaseFirstWord(guess)
                                                                       : TitlecaseSuggestion(guess);
                }
            }
            return guesses;
        },
        std::nullopt);
}

// Raises the first character and lowers everything after it, later words included: "nEW yORK"
// becomes "New york". Callers that must keep inner capitals go through TitlecaseSuggestion.
QString TitlecaseFirstWord(const QString &text)
{
    return fw::guard(
        "SpellingMod.TitlecaseFirstWord",
        [&]() -> QString {
            if (text.isEmpty())
                return text;
            // A character outside the basic plane takes two QChars; cutting between them would
            // leave half a character on each side, and its case could not be mapped.
            const qsizetype first
                = text.size() > 1 && text.at(0).isHighSurrogate() && text.at(1).isLowSurrogate()
                ? 2
                : 1;
            // QString's case mappings are Unicode's own, taken in no locale.
            return text.left(first).toUpper() + text.mid(first).toLower();
        },
        text);
}

// Raises the first letter only when no capital follows it: "house" becomes "House", while "new
// York" is returned untouched. An empty suggestion comes back empty.
QString TitlecaseSuggestion(const QString &suggestion)
{
    const qsizetype first = suggestion.size() > 1 && suggestion.at(0).isHighSurrogate()
            && suggestion.at(1).isLowSurrogate()
        ? 2
        : 1;
    const QString rest = suggestion.mid(first);
    if (rest != rest.toLower())
        return suggestion;  // "McDonald", "iPhone": lower-casing them would misspell them
    return TitlecaseFirstWord(suggestion);
}
}  // namespace SpellingMod
