// The language's compound-word errors and its own definitions, read from the program's
// resources (or the Swedish-market application's language folder) at every settings load.
// Resources are read only, never renamed: a file that cannot be read is logged and gives
// nothing.
#include "checking/SpellingDataFacet.h"
#include "checking/SpellingListsFacet.h"
#include "core/App.h"
#include "core/GlobalMod.h"
#include "mainwindow/SettingsLoadingFacet.h"
#include "mainwindow/SettingsLoadingFiles.h"
#include "mainwindow/SettingsTabsFacet.h"
#include "platform/framework/FreedMemory.h"
#include "platform/framework/Guard.h"
#include "platform/framework/SpecialFolder.h"
#include "platform/framework/TextStream.h"
#include "platform/framework/XMLDocument.h"

#include <chrono>
#include <exception>
#include <future>
#include <optional>
#include <utility>

namespace {

fw::FolderItem languageResources()
{
    return fw::SpecialFolder::Resources().Child(
        GlobalMod::state().appLanguage + QStringLiteral(".lproj"));
}

// The value of the node's first child (its text), or "" when it has none.
QString firstChildValue(const fw::XMLNode &node)
{
    const fw::XMLNode child = node.FirstChild();
    return child.isNull() ? QString() : child.Value();
}

}  // namespace

bool SpellingDataFacet::LoadCompWordXML()
{
    return fw::guard(
        "frmMain.LoadCompWordXML",
        [&] {
            if (!links.settingsTabs.tabCheckShowing
                || !links.settingsTabs.tabCheckHomophonesShowing)
                return false;
            const QString name = QStringLiteral("CompoundWords.xml");
            fw::FolderItem file;
            if (App::shared().currentTarget == LectavoType::Pomerel
                && languageResources().Child(name).Exists())
                file = languageResources().Child(name);
            else if (links.settingsLoading.usePomerel
                && !links.settingsLoading.pomerelFolder.isNull())
                file = links.settingsLoading.pomerelFolder.Child(name);
            if (file.isNull() || !file.Exists())
                return false;
            GlobalMod::DebugPrint(
                QStringLiteral("Reading compound words file: ") + file.NativePath());
            compWordXML.clear();
            compWordXML = settingsload::readText(file, fw::defaultMaxFileBytes);
            compWordXMLdoc = std::make_shared<fw::XMLDocument>();
            if (!compWordXML.isEmpty())
                compWordXMLdoc->LoadXml(compWordXML);
            return true;
        },
        false);
}

namespace {

// The entries of a definitions file as far as they could be read, and what ended the reading
// early; whether the file had any text. Touches nothing shared: it runs on a thread too.
struct DefinitionsRead
{
    std::vector<TooltipDictionaryItem> entries;
    std::exception_ptr failure;
    bool empty = false;
};

DefinitionsRead readDefinitions(const fw::FolderItem &file)
{
    DefinitionsRead read;
    try {
        const QString text = settingsload::readText(file, fw::defaultMaxFileBytes);
        if (text.isEmpty()) {
            read.empty = true;
            return read;
        }
        // Only the entries are looked up: the parsed document (some 1.5 MB for the English
        // one) is let go once they are read, however the reading ends, and its pages go back
        // to the system.
        struct Release
        {
            std::optional<fw::XMLDocument> document;
            ~Release()
            {
                document.reset();
                fw::giveBackFreedMemory();
            }
        } release;
        release.document.emplace();
        release.document->LoadXml(text);
        const fw::XMLNode root = release.document->DocumentElement();
        for (const fw::XMLNode &entry : root.ChildElements(QStringLiteral("entry"))) {
            const std::vector<fw::XMLNode> keys = entry.ChildElements(QStringLiteral("key"));
            const std::vector<fw::XMLNode> definitions
                = entry.ChildElements(QStringLiteral("definition"));
            TooltipDictionaryItem item;
            item.word = keys.empty() ? QString() : firstChildValue(keys.front());
            // An entry without its word or its definition ends the reading: the entries
            // before it are kept.
            if (item.word.isEmpty() || definitions.empty()) {
                throw fw::NilObjectError(
                    QStringLiteral("Entry %1 of the dictionary has no %2")
                        .arg(read.entries.size() + 1)
                        .arg(item.word.isEmpty() ? QStringLiteral("key")
                                                 : QStringLiteral("definition")));
            }
            item.description = firstChildValue(definitions.front());
            read.entries.push_back(item);
        }
    } catch (...) {
        read.failure = std::current_exception();
    }
    return read;
}

}  // namespace

struct SpellingDataFacet::DictionaryReading
{
    fw::FolderItem file;
    std::future<DefinitionsRead> read;
};

fw::FolderItem SpellingDataFacet::definitionsFile() const
{
    const QString name = QStringLiteral("TooltipDictionary.xml");
    return links.settingsLoading.usePomerel && !links.settingsLoading.pomerelFolder.isNull()
            && links.settingsLoading.pomerelFolder.Child(name).Exists()
        ? links.settingsLoading.pomerelFolder.Child(name)
        : languageResources().Child(name);
}

void SpellingDataFacet::ReadDictionaryXMLAhead()
{
    fw::guard("frmMain.LoadDictionaryXML", [&] {
        auto reading = std::make_shared<DictionaryReading>();
        reading->file = definitionsFile();
        if (!reading->file.Exists())
            return;
        reading->read = std::async(std::launch::async, readDefinitions, reading->file);
        dictionaryReadAhead_ = std::move(reading);
    });
}

bool SpellingDataFacet::DictionaryXMLReadAheadDone() const
{
    return dictionaryReadAhead_
        && dictionaryReadAhead_->read.wait_for(std::chrono::seconds(0))
        == std::future_status::ready;
}

void SpellingDataFacet::LoadDictionaryXML()
{
    fw::guard("frmMain.LoadDictionaryXML", [&] {
        tooltipDictionaryList.clear();
        dictionaryXMLdoc.reset();
        const std::shared_ptr<DictionaryReading> ahead = std::exchange(dictionaryReadAhead_, {});
        dictionaryFile = definitionsFile();
        if (!dictionaryFile.Exists())
            return;
        GlobalMod::DebugPrint(
            QStringLiteral("Reading tooltip dictionary file: ") + dictionaryFile.NativePath());
        DefinitionsRead read = ahead && ahead->file.path() == dictionaryFile.path()
            ? ahead->read.get()
            : readDefinitions(dictionaryFile);
        if (read.empty)
            dictionaryXMLdoc = std::make_shared<fw::XMLDocument>();
        tooltipDictionaryList = std::move(read.entries);
        if (read.failure)
            std::rethrow_exception(read.failure);
    });
}
