// The module of the translations offered beside a spell check: a word of the profile's
// language (the writing language) translated into the interface language through the pair's
// translation table, the writing language's irregular forms and its root rules. Its state is
// one struct that tests reset; every list keeps its file's order and is emptied and refilled
// whole. Main thread only.
#pragma once

#include <QString>

#include <vector>

namespace TranslationMod {

// An ending that the lookup takes off a word and the text it puts in its place.
struct WordRule
{
    QString remove;  // the ending
    QString add;  // put on in its place
    QString example;  // a sample word, as the file has it; the lookup does not read it
};

// An irregular form and the form to look up in its place.
struct IrregularWord
{
    QString word;  // as found in documents
    QString root;
};

// One entry of a translation table.
struct TranslationItem
{
    QString key;  // a word of the writing language, as the table has it
    QString definition;  // its translation into the interface language; may be empty
};

struct State
{
    // Translation is offered for the current pair of languages and its table was found.
    bool translationsEnabled = false;
    std::vector<TranslationItem> translationDictionary;  // in file order, duplicates kept
    std::vector<WordRule> wordRules;  // the writing language's root rules
    std::vector<IrregularWord> irregularWords;  // the writing language's irregular forms
};

// The module's state; a load deferred by LoadXMLWhenNeeded is finished first.
State &state();
void resetState();

// Called by every settings load. Decides whether translation is offered for the writing
// language and the interface language and, when it is, loads the pair's table and then the
// writing language's rule files. With translation off the lists keep what an earlier load
// left. Never raises: a failure is logged as "TranslationMod.LoadXML Error (".
void LoadXML();

// LoadXML as the settings load calls it: the decision is taken now, the table and the rule
// files are read at the first use of the module's state (a lookup, or state()), with the
// languages of this call. Reading them costs the start-up some milliseconds that a user who
// never opens a Check window would wait for in vain. Never raises.
void LoadXMLWhenNeeded();

// Refills the table from "Translations/words/Translations_<ww>_<ii>.xml" among the program's
// resources (ww, ii: the first two characters of the writing and the interface language's
// codes). A missing file switches translation off, silently. A file that cannot be read or
// parsed is logged as "TranslationMod.LoadTranslationXML Error ("; a fault in an entry ends the
// load there, keeping the entries before it. A load that failed before any entry switches
// translation off. Called by LoadXML only; never raises.
void LoadTranslationXML();

// Refills the root rules and the irregular forms from "Translations/rules/roots/<ww>.xml" and
// "Translations/rules/irregular/<ww>.xml"; both stay empty while translation is off. A
// missing or empty file leaves its list empty, silently; a file that cannot be read or parsed
// is logged under "TranslationMod.LoadRulesXML 1" (roots) or "… 2" (irregular forms) and the
// other file is still read. Called by LoadXML only, after the table; never raises.
void LoadRulesXML();

// The translation of word, letter case ignored and nothing trimmed: the table's first entry
// for the word itself; else, for the first irregular form equal to it, the entry of its root;
// else, for the first rule whose (non-empty) ending ends the word, the entry of the word with
// that ending replaced. Empty when none is found or translation is off. Never raises: a
// failure is logged as "TranslationMod.GetTranslation Error (" and gives "".
QString GetTranslation(const QString &word);

}  // namespace TranslationMod
