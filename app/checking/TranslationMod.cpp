// The translations: the decision for the pair of languages, the loading of the pair's table
// and of the writing language's rule files, and the lookup. The table is a plain list scanned
// from the front, so the first entry of a key always wins, whatever the letter case.
#include "checking/TranslationMod.h"

#include "core/App.h"
#include "core/GlobalMod.h"
#include "core/GlobalModTexts.h"
#include "mainwindow/SettingsLoadingFacet.h"
#include "platform/framework/FolderItem.h"
#include "platform/framework/FreedMemory.h"
#include "platform/framework/Guard.h"
#include "platform/framework/SpecialFolder.h"
#include "platform/framework/Text.h"
#include "platform/framework/TextStream.h"
#include "platform/framework/XMLDocument.h"

#include <initializer_list>
#include <optional>
#include <utility>

namespace TranslationMod {

namespace {

State &rawState()
{
    static State s;
    return s;
}

// The languages of a load that LoadXMLWhenNeeded put off, while it is put off; a load runs
// with them in place of the current ones.
struct DeferredLoad
{
    QString writing;
    QString interface;
};
std::optional<DeferredLoad> &deferred()
{
    static std::optional<DeferredLoad> d;
    return d;
}
const DeferredLoad *loading = nullptr;

QString writingLanguage()
{
    return loading ? loading->writing : GlobalMod::state().appLanguage;
}

QString interfaceLanguage()
{
    return loading ? loading->interface : GlobalMod::strLanguage();
}

// Resource files are named by the first two characters of a language's code, as they stand.
QString shortCode(const QString &code)
{
    return code.left(2);
}

// Whether translation is offered from writing into interface. Swedish is translated only by
// the Swedish-market edition or with its resources installed.
bool translationOffered(const QString &writing, const QString &interface)
{
    if (fw::textEquals(writing, interface))
        return false;
    if (App::shared().currentTarget == LectavoType::Pomerel)
        return true;
    const QString swedish = QStringLiteral("sv");
    if (!fw::textEquals(writing, swedish) && !fw::textEquals(interface, swedish))
        return true;
    return facets::settingsLoading().usePomerel;
}

// A file below "Translations" among the program's resources. Child refuses a name that is no
// plain name (a code holding "/"), so no file outside these folders is ever read.
fw::FolderItem translationsFile(std::initializer_list<const char *> folders, const QString &name)
{
    fw::FolderItem item = fw::SpecialFolder::Resources().Child(QStringLiteral("Translations"));
    for (const char *folder : folders)
        item = item.Child(QLatin1String(folder));
    return item.Child(name);
}

QString readUtf8(const fw::FolderItem &file)
{
    return fw::decodeText(fw::readFileBytes(file), QStringLiteral("UTF-8"), file.Name());
}

// The first child element of element named name; nothing when it has none.
fw::XMLNode firstChildNamed(const fw::XMLNode &element, const QString &name)
{
    for (fw::XMLNode child = element.FirstChild(); !child.isNull(); child = child.NextSibling()) {
        if (child.Type() == fw::XMLNode::Types::Element && child.Name() == name)
            return child;
    }
    return {};
}

// Appends to records one record for each child of the file's document element named
// recordName; each field takes the value of the first child node of its first element, and
// stays empty without one. A missing or empty file gives no records. Raises what reading and
// parsing raise.
template <typename Record>
void readRuleFile(const fw::FolderItem &file, const QString &recordName,
    std::initializer_list<std::pair<const char *, QString Record::*>> fields,
    std::vector<Record> &records)
{
    if (!file.Exists())
        return;
    const QString text = readUtf8(file);
    if (text.isEmpty())
        return;
    const fw::XMLDocument document(text);
    const fw::XMLNode root = document.DocumentElement();
    for (fw::XMLNode element = root.FirstChild(); !element.isNull();
         element = element.NextSibling()) {
        if (element.Type() != fw::XMLNode::Types::Element || element.Name() != recordName)
            continue;
        Record record;
        for (const auto &[name, member] : fields) {
            const fw::XMLNode field = firstChildNamed(element, QLatin1String(name));
            if (!field.isNull() && !field.FirstChild().isNull())
                record.*member = field.FirstChild().Value();
        }
        records.push_back(std::move(record));
    }
}

// The table's first entry whose key is word, letter case ignored; nullptr when none is.
const TranslationItem *findEntry(const QString &word)
{
    for (const TranslationItem &item : rawState().translationDictionary) {
        if (fw::textEquals(item.key, word))
            return &item;
    }
    return nullptr;
}

}  // namespace

State &state()
{
    if (deferred()) {
        const DeferredLoad languages = *deferred();
        deferred().reset();
        loading = &languages;
        // The table first: the rules are read only while its file was found.
        LoadTranslationXML();
        LoadRulesXML();
        loading = nullptr;
        // The parsed documents are gone, but in the middle of the heap, under what the
        // program made since the start-up: their pages go back to the system.
        fw::giveBackFreedMemory();
    }
    return rawState();
}

void resetState()
{
    deferred().reset();
    rawState() = State {};
}

void LoadXML()
{
    fw::guard("TranslationMod.LoadXML", [] {
        deferred().reset();
        State &s = rawState();
        s.translationsEnabled = translationOffered(writingLanguage(), interfaceLanguage());
        if (!s.translationsEnabled)
            return;
        // The table first: the rules are read only while its file was found.
        LoadTranslationXML();
        LoadRulesXML();
    });
}

void LoadXMLWhenNeeded()
{
    fw::guard("TranslationMod.LoadXML", [] {
        const bool offered = translationOffered(writingLanguage(), interfaceLanguage());
        if (!offered) {
            // As LoadXML: the lists keep what the last load read, one put off included.
            state().translationsEnabled = false;
            return;
        }
        rawState().translationsEnabled = true;
        deferred() = DeferredLoad { writingLanguage(), interfaceLanguage() };
    });
}

void LoadTranslationXML()
{
    State &s = rawState();
    const bool read = fw::guard(
        "TranslationMod.LoadTranslationXML",
        [&s] {
            s.translationDictionary.clear();
            if (!s.translationsEnabled)
                return true;
            const fw::FolderItem file = translationsFile({ "words" },
                QStringLiteral("Translations_") + shortCode(writingLanguage()) + u'_'
                    + shortCode(interfaceLanguage()) + QStringLiteral(".xml"));
            if (!file.Exists()) {
                s.translationsEnabled = false;
                return true;
            }
            const QString text = readUtf8(file);
            if (text.isEmpty())
                return true;
            const fw::XMLDocument document(text);
            const fw::XMLNode root = document.DocumentElement();
            const QString entryName = QStringLiteral("entry");
            const QString keyName = QStringLiteral("key");
            const QString definitionName = QStringLiteral("definition");
            for (fw::XMLNode entry = root.FirstChild(); !entry.isNull();
                 entry = entry.NextSibling()) {
                if (entry.Type() != fw::XMLNode::Types::Element || entry.Name() != entryName)
                    continue;
                TranslationItem item;
                // An entry without a key, or with an empty one, raises NilObjectError here and
                // ends the load; so does one without a definition element.
                item.key = firstChildNamed(entry, keyName).FirstChild().Value();
                const fw::XMLNode definition = firstChildNamed(entry, definitionName);
                const fw::XMLNode value = definition.FirstChild();
                item.definition = value.isNull() ? QString() : value.Value();
                s.translationDictionary.push_back(std::move(item));
            }
            return true;
        },
        false);
    // A table that could not be read at all offers nothing to translate with: the pair is off,
    // as it is without a file. Entries read before a fault still serve.
    if (!read && s.translationDictionary.empty())
        s.translationsEnabled = false;
}

void LoadRulesXML()
{
    State &s = rawState();
    const bool emptied = fw::guard(
        "TranslationMod.LoadRulesXML",
        [&s] {
            s.wordRules.clear();
            s.irregularWords.clear();
            return true;
        },
        false);
    if (!emptied || !s.translationsEnabled)
        return;
    const QString file = shortCode(writingLanguage()) + QStringLiteral(".xml");
    fw::guard("TranslationMod.LoadRulesXML 1", [&] {
        readRuleFile<WordRule>(translationsFile({ "rules", "roots" }, file),
            QStringLiteral("roots"),
            { { "remove", &WordRule::remove }, { "add", &WordRule::add },
                { "example", &WordRule::example } },
            s.wordRules);
    });
    fw::guard("TranslationMod.LoadRulesXML 2", [&] {
        readRuleFile<IrregularWord>(translationsFile({ "rules", "irregular" }, file),
            QStringLiteral("irregular"),
            { { "word", &IrregularWord::word }, { "root", &IrregularWord::root } },
            s.irregularWords);
    });
}

QString GetTranslation(const QString &word)
{
    return fw::guard(
        "TranslationMod.GetTranslation",
        [&word]() -> QString {
            const State &s = state();
            if (!s.translationsEnabled)
                return {};
            if (const TranslationItem *item = findEntry(word))
                return item->definition;
            // Only the first irregular form that matches is tried.
            for (const IrregularWord &irregular : s.irregularWords) {
                if (!fw::textEquals(irregular.word, word))
                    continue;
                if (const TranslationItem *item = findEntry(irregular.root))
                    return item->definition;
                break;
            }
            // Only the first rule whose ending matches is tried. A rule without an ending (a
            // "roots" element without its "remove") is no ending of anything: counted, it
            // would match every word and shut out every rule after it.
            for (const WordRule &rule : s.wordRules) {
                if (rule.remove.isEmpty() || !fw::textEndsWith(word, rule.remove))
                    continue;
                const QString candidate = word.left(word.size() - rule.remove.size()) + rule.add;
                const TranslationItem *item = findEntry(candidate);
                return item ? item->definition : QString();
            }
            return {};
        },
        QString());
}

}  // namespace TranslationMod
