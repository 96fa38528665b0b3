// The definition in the Check window's side pane: from the language's own dictionary, shown as
// stored, else from the system dictionary where it covers the profile's language (elsewhere the
// "no definition" line), whose one-line text is cut into short lines (senses, word classes,
// section headings) and styled: the first line bold, word classes in italic, headings bold. A
// line break is "\n", one character, as the text area keeps it.
#include "checking/SpellingDataFacet.h"
#include "checking/SpellingListsFacet.h"
#include "checking/SpellingMod.h"
#include "checking/frmCheck.h"
#include "core/App.h"
#include "core/GlobalMod.h"
#include "platform/framework/Guard.h"
#include "platform/framework/Text.h"

namespace frmCheck {

namespace {

const QString kBreak = QStringLiteral("\n");

bool isNorwegian(const QString &language)
{
    return fw::textEquals(language, QStringLiteral("nb"))
        || fw::textEquals(language, QStringLiteral("nn"));
}

}  // namespace

DefinitionWords DefinitionWordsFor(const QString &language)
{
    DefinitionWords words;
    words.sentenceEnds
        = QStringList { QStringLiteral("."), QStringLiteral("?"), QStringLiteral("!") };
    if (isNorwegian(language)) {
        words.wordClasses = QStringList { "n.", "adj.", "v.", "adv.", "subst.", "verb" };
        words.breakMarkers = QStringList { "SUBST.:", "KONSTR.:", "HIST.:", "verb ", "subst. ",
            "subst., ", QStringLiteral("\u2022 ") };
        words.headings = QStringList { "KONSTR.:", "HIST.:" };
    } else if (fw::textEquals(language, QStringLiteral("sv"))) {
        words.wordClasses = QStringList { "verb", "subst." };
        words.breakMarkers = QStringList { "SUBST.:", "KONSTR.:", "HIST.:", "ORDLED:", "BET.NYANS:",
            "BET.NYANSER:", "verb ", "subst. ", "subst., ", QStringLiteral("\u2022 "), "a) ", "b) ",
            "c) ", "d) ", "e) ", "f) " };
        words.headings = QStringList { "KONSTR.:", "HIST.:" };
    } else {
        // "auxilary" as the dictionary writes it.
        words.wordClasses = QStringList { "noun", "adjective", "verb", "adverb", "conjunction",
            "pronoun", "preposition", "interjection", "exclamation", "symbol", "modal verb",
            "auxilary verb", "cardinal number", "possessive determiner", "determiner",
            "infinitive marker", "contraction", "interrogative adverb" };
        words.headings = QStringList { "ORIGIN ", "PHRASES ", "DERIVATIVES ", "DERIVATIVE ",
            "PHRASAL VERBS ", "USAGE " };
        words.breakMarkers = QStringList {
            QStringLiteral("\u25b6"), QStringLiteral("\u2022 "), QStringLiteral("\u25cf")
        } + words.headings;
    }
    return words;
}

QString RewriteDefinition(const QString &definition, const QString &givenWord, const QString &word,
    const QString &language, const DefinitionWords &words)
{
    QString text = definition;
    // Every replacement below is exact: letter case counts.
    text.replace(QStringLiteral(" 1 "), kBreak + QStringLiteral("1. "));
    for (const QString &marker : words.breakMarkers)
        text.replace(marker, kBreak + marker);
    // A further word class after a sense's last sentence stands alone after an empty line.
    for (const QString &wordClass : words.wordClasses)
        for (const QString &after : { kBreak, QStringLiteral(" ["), QStringLiteral(" (") })
            text.replace(
                QStringLiteral(". ") + wordClass + after, kBreak + kBreak + wordClass + after);

    // The headword line (its pronunciation, its word class) becomes the bare word, and its
    // word class goes on a line of its own. A text without a line break has no first line.
    const qsizetype firstBreak = text.indexOf(kBreak);
    const QString firstLine = firstBreak < 0 ? QString() : text.left(firstBreak);
    if (firstBreak >= 0 && fw::textBeginsWith(firstLine, givenWord)) {
        QString headword = word;
        for (const QString &wordClass : words.wordClasses) {
            if (fw::textEndsWith(firstLine, u' ' + wordClass)) {
                headword = word + kBreak + wordClass;
                break;
            }
        }
        text = headword + text.mid(firstBreak);
    }

    for (const QString &end : words.sentenceEnds)
        for (int n = 2; n <= 20; ++n)
            text.replace(
                end + u' ' + QString::number(n) + u' ', end + kBreak + QString::number(n) + u' ');
    const bool dutch = fw::textEquals(language, QStringLiteral("nl"));
    for (int n = 1; n <= 10; ++n) {
        const QString number = QString::number(n);
        text.replace(kBreak + number + u' ', kBreak + number + QStringLiteral(". "));
        if (dutch)
            text.replace(u' ' + number + u' ', kBreak + number + QStringLiteral(". "));
    }
    return text;
}

void Window::showDefinition(const QString &givenWord, const DefinitionWords &words)
{
    const QString &word = SpellingMod::currentselectedword;
    const QString &language = GlobalMod::state().appLanguage;
    const fw::FolderItem &ownDictionary = facets::spellingData().dictionaryFile;
    QString definition;
    bool own = !ownDictionary.isNull() && ownDictionary.Exists();
    if (own)
        definition = SpellingMod::GetDefinition(word);
    // A word the own dictionary lacks is looked up in the system dictionary.
    if (definition.isEmpty()) {
        own = false;
        definition = SpellingMod::GetAppleDefinition(word);
    }

    if (definition.isEmpty()) {
        txtDefinition.setText(texts::fillPlaceholder(
            App::strNoDefinition(), QStringLiteral("{0}"), word, texts::Occurrences::First));
        const int length = int(txtDefinition.Text().size());
        txtDefinition.SetBold(0, length, false);
        txtDefinition.SetItalic(0, length, true);
    } else {
        // The own dictionary's text is shown as stored.
        if (!own)
            definition = RewriteDefinition(definition, givenWord, word, language, words);
        txtDefinition.setText(definition);
        const QString shown = txtDefinition.Text();
        txtDefinition.SetBold(0, int(shown.size()), false);
        txtDefinition.SetItalic(0, int(shown.size()), false);
        const qsizetype firstBreak = shown.indexOf(kBreak);
        if (firstBreak >= 0)
            txtDefinition.SetBold(0, int(firstBreak));
        if (!own) {
            for (const QString &wordClass : words.wordClasses)
                FormatDefinitionLine(wordClass, true);
            for (const QString &heading : words.headings)
                FormatDefinitionLine(heading, false);
        }
    }
    progWheelDefWaiting.setVisible(false);
    txtDefinition.Refresh();
}

void Window::FormatDefinitionLine(const QString &text, bool italic)
{
    fw::guard("frmCheck.FormatDefinitionLine", [&] {
        const QString shown = txtDefinition.Text();
        const QString lineStart = kBreak + text;
        qsizetype at = fw::textIndexOf(shown, lineStart);
        while (at >= 0) {
            const qsizetype start = at + 1;
            if (italic)
                txtDefinition.SetItalic(int(start), int(text.size()));
            else
                txtDefinition.SetBold(int(start), int(text.size()));
            at = fw::textIndexOf(shown, lineStart, start + 1);
        }
    });
}

}  // namespace frmCheck
