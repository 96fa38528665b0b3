// Voice loading (engine, online and system voices), the voice pop-up, the voice chosen at load,
// making a voice current, the speech rate and the system synthesizer's reset.
#include "analytics/GoogleAnalyticsMod.h"
#include "core/App.h"
#include "core/GlobalMod.h"
#include "core/LaunchFacet.h"
#include "core/LectavoMenu.h"
#include "mainwindow/LanguageTable.h"
#include "mainwindow/LanguagesFacet.h"
#include "mainwindow/LayoutHighlight.h"
#include "mainwindow/LayoutSpeech.h"
#include "mainwindow/SettingsWindowFacet.h"
#include "platform/framework/Controls.h"
#include "platform/framework/Error.h"
#include "platform/framework/Guard.h"
#include "platform/framework/ListBox.h"
#include "platform/framework/Localization.h"
#include "platform/framework/Scheduler.h"
#include "platform/framework/SpecialFolder.h"
#include "reading/EngineClasses.h"
#include "reading/ReadingFacet.h"
#include "reading/SonwellMod.h"
#include "reading/SpeakingFacet.h"
#include "reading/SpeechEnginesFacet.h"
#include "reading/VoiceSelectionFacet.h"
#include "scanning/OcravoMod.h"
#include "scanning/ScreenshotReaderFacet.h"
#include "voices/VoiceManagementFacet.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

bool sameText(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The name before a bracketed quality word: "Daniel (Enhanced)" is "Daniel".
QString shortName(const QString &name)
{
    const qsizetype bracket = name.indexOf(QLatin1Char('('));
    return bracket < 0 ? name : name.left(bracket).trimmed();
}

fw::FolderItem childPath(fw::FolderItem folder, std::initializer_list<const char *> names)
{
    for (const char *name : names) {
        if (folder.isNull())
            return {};
        folder = folder.Child(QString::fromUtf8(name));
    }
    return folder;
}

// A voice folder under the computer-wide Library; a failure to build it gives no folder.
fw::FolderItem voiceFolder(const char *engineFolder)
{
    try {
        return childPath(
            fw::SpecialFolder::Library(), { "Speech", "Vantra Software", engineFolder });
    } catch (...) {
        return {};
    }
}

bool exists(const fw::FolderItem &folder)
{
    return !folder.isNull() && folder.Exists();
}

// The engine's folder of voices the user installed where the system folder was not writable.
fw::FolderItem userVoiceFolder(const char *engineFolder)
{
    try {
        return childPath(fw::SpecialFolder::ApplicationData(),
            { "lectavo", "Speech", "Vantra Software", engineFolder });
    } catch (...) {
        return {};
    }
}

// The system's folder of that engine's voices, else the user's when only it exists: the
// engine reads both.
fw::FolderItem engineVoiceFolder(const char *engineFolder)
{
    const fw::FolderItem system = voiceFolder(engineFolder);
    if (exists(system))
        return system;
    const fw::FolderItem user = userVoiceFolder(engineFolder);
    return exists(user) ? user : system;
}

QString engineDisplayName(const QString &voiceName, const QString &languageName)
{
    return QStringLiteral("Vantra ") + voiceName + QStringLiteral(" - ") + languageName;
}

template <typename T> T &existing(const std::shared_ptr<T> &object, const char *what)
{
    if (!object)
        throw fw::Error(0, QString::fromUtf8(what) + QStringLiteral(" does not exist"));
    return *object;
}

// The first row whose text begins with name, letter case ignored; -1 when none does.
int firstRowBeginningWith(const fw::DesktopPopupMenu &menu, const QString &name)
{
    for (int i = 0; i <= menu.LastRowIndex(); ++i)
        if (menu.RowTextAt(i).startsWith(name, Qt::CaseInsensitive))
            return i;
    return -1;
}

// The row of the voice with this identifier, whatever its text says; -1 when it has none.
int rowOfVoice(const fw::DesktopPopupMenu &menu, const std::vector<std::shared_ptr<TTSVoice>> &list,
    const QString &identifier)
{
    for (int i = 0; i <= menu.LastRowIndex(); ++i) {
        bool ok = false;
        const qlonglong index = menu.RowTagAt(i).toLongLong(&ok);
        if (!ok || index < 0 || index >= static_cast<qlonglong>(list.size()))
            continue;
        const auto &voice = list[static_cast<std::size_t>(index)];
        if (voice && voice->voiceID == identifier)
            return i;
    }
    return -1;
}

// The system voice's row: its own, else (a voice left out of the list, a compact voice under
// its full-quality one) the first row that begins with its name.
int rowOfSystemVoice(const fw::DesktopPopupMenu &menu,
    const std::vector<std::shared_ptr<TTSVoice>> &list, const QString &identifier,
    const QString &name)
{
    const int own = rowOfVoice(menu, list, identifier);
    return own >= 0 ? own : firstRowBeginningWith(menu, name);
}

// A voice that the system names after its language and accent ("English (Caribbean)") is
// shown by that language's name in the interface language, once when it is the name of the
// voice's locale too ("English (Caribbean)", not "English (Caribbean) - English (Caribbean)").
// Any other voice keeps its name: "Daniel - English (United Kingdom)".
QString systemVoiceRow(const QString &voiceName, const QString &languageName)
{
    bool named = false;
    const QString language = languages::nameOf(voiceName, named);
    if (!named)
        return voiceName + QStringLiteral(" - ") + languageName;
    return sameText(language, languageName) ? languageName
                                            : language + QStringLiteral(" - ") + languageName;
}

// Whether the text begins with head followed by " - " (blanks around the dash not counted).
bool beginsWithPart(const QString &text, const QString &head)
{
    return text.startsWith(head, Qt::CaseInsensitive)
        && QStringView(text).mid(head.size()).trimmed().startsWith(u'-');
}

// Whether a stored row text names this system voice as an earlier build or another interface
// language showed it: its name followed by " - " and a language ("English (Great Britain) -
// en029" of a build that showed the system's names), or its row in one of the interface
// languages ("Engelska (Karibien)"). A whole row, not its beginning: "Vietnamese (Central)" is
// not the "Vietnamese" voice.
bool namesSystemVoice(const QString &stored, const TTSVoice &voice)
{
    if (beginsWithPart(stored, voice.voiceName))
        return true;
    bool named = false;
    for (const QString &language : fw::interfaceLanguages()) {
        const QString shown = languages::nameOf(voice.voiceName, named, language);
        if (named && (sameText(stored, shown) || beginsWithPart(stored, shown)))
            return true;
    }
    return false;
}

// The default voice of a profile language: the engines' voice (with the maker's word in front)
// and the system's, by the name a system gives it, and the language of that system voice, so
// that a system whose voices have other names still gives the language's own voice ("en-GB" a
// British one). A code not listed gets "Daniel" and no language.
struct DefaultVoice
{
    const char *code;  // lower case
    const char *name;  // UTF-8
    const char *language;  // of the system voice of that name
};
constexpr DefaultVoice defaultVoices[] = { { "en", "Tom", "en-US" }, { "en-us", "Tom", "en-US" },
    { "en-gb", "Daniel", "en-GB" }, { "sv", "Alva", "sv-SE" }, { "nl", "Claire", "nl-NL" },
    { "it", "Luca", "it-IT" }, { "no", "Henrik", "nb-NO" }, { "nn", "Henrik", "nb-NO" },
    { "nb", "Henrik", "nb-NO" }, { "da", "Sara", "da-DK" }, { "fr", "Thomas", "fr-FR" },
    { "de", "Anna", "de-DE" }, { "es", "Mónica", "es-ES" }, { "cy", "Gwyneth", "cy-GB" } };

const DefaultVoice *defaultVoiceOf(const QString &code)
{
    const QString lower = code.toLower();
    for (const DefaultVoice &d : defaultVoices)
        if (lower == QLatin1String(d.code))
            return &d;
    return nullptr;
}

// The row of the system's voice of the interface language, the voice a user who chose none
// gets: the system's voice of the language's default name; where the system names its voices
// otherwise, the last voice of that language, else of the language's prefix; else the system's
// default voice. -1 when none has a row.
int systemVoiceRowOfLanguage(const fw::DesktopPopupMenu &menu,
    const std::vector<std::shared_ptr<TTSVoice>> &list, VoicePlatform &p)
{
    const QString language = GlobalMod::state().appLanguage;
    const QString name = VoiceSelectionFacet::GetDefaultSystemVoiceFromLanguage(language);
    if (!name.isEmpty()) {
        if (const int row = firstRowBeginningWith(menu, name); row >= 0)
            return row;
    }
    QString prefix = language;
    if (sameText(prefix, QStringLiteral("es")))
        prefix = QStringLiteral("es-es");
    else if (sameText(prefix, QStringLiteral("fr")))
        prefix = QStringLiteral("fr-fr");
    // The last system voice whose language passes the test and that has a row, so that the
    // voices before it do not each become current on the way.
    const auto lastSystemVoice = [&](const std::function<bool(const QString &)> &of) {
        int lastMatch = -1;
        const std::int64_t count = p.availableVoicesCount();
        for (std::int64_t i = 0; i < count; ++i) {
            const QString identifier = p.availableVoice(i);
            const std::optional<SystemVoiceAttributes> a = p.attributesForVoice(identifier);
            if (!a)
                throw fw::Error(0, QStringLiteral("No attributes for a system voice"));
            const QString voiceName = shortName(a->Name);
            if (!of(a->Language.toLower()))
                continue;
            if (sameText(prefix, QStringLiteral("es-es"))
                && voiceName.contains(QStringLiteral("Diego"), Qt::CaseInsensitive))
                continue;
            const int row = rowOfSystemVoice(menu, list, identifier, voiceName);
            if (row >= 0)
                lastMatch = row;
        }
        return lastMatch;
    };
    if (const DefaultVoice *d = defaultVoiceOf(language)) {
        const QString defaultLanguage = QString::fromLatin1(d->language);
        const int row = lastSystemVoice([&](const QString &l) {
            return sameText(l, defaultLanguage);
        });
        if (row >= 0)
            return row;
    }
    const int row = lastSystemVoice([&](const QString &l) {
        return sameText(l.left(prefix.size()), prefix);
    });
    if (row >= 0)
        return row;
    const QString identifier = p.defaultVoice();
    const std::optional<SystemVoiceAttributes> a = p.attributesForVoice(identifier);
    return a ? rowOfSystemVoice(menu, list, identifier, a->Name) : -1;
}

// The list's voice that the pop-up's selected row stands for.
std::shared_ptr<TTSVoice> selectedVoice(
    const fw::DesktopPopupMenu &menu, const std::vector<std::shared_ptr<TTSVoice>> &list)
{
    const int row = menu.SelectedRowIndex();
    if (row < 0)
        throw fw::Error(0, QStringLiteral("No voice row is selected"));
    bool ok = false;
    const qlonglong index = menu.RowTagAt(row).toLongLong(&ok);
    if (!ok || index < 0 || index >= static_cast<qlonglong>(list.size()))
        throw fw::Error(0, QStringLiteral("Out of bounds"));
    return list[static_cast<std::size_t>(index)];
}

const QStringList &proQualityVoices()
{
    static const QStringList names { QStringLiteral("Aasing-Ml"), QStringLiteral("Dongmei-Ml"),
        QStringLiteral("Feifei-Ml"), QStringLiteral("Haohao-Ml"), QStringLiteral("Isabela") };
    return names;
}

const QStringList &premiumQualityVoices()
{
    static const QStringList names { QStringLiteral("Sinji-Ml"), QStringLiteral("Fangfang-Ml"),
        QStringLiteral("Lili-Ml"), QStringLiteral("Lilian-Ml"), QStringLiteral("Karen"),
        QStringLiteral("Lee"), QStringLiteral("Matilda"), QStringLiteral("Isha-Ml"),
        QStringLiteral("Malcolm"), QStringLiteral("Serena"), QStringLiteral("Amelie-Ml"),
        QStringLiteral("Audrey-Ml"), QStringLiteral("Petra-Ml"), QStringLiteral("Kiyara-Ml"),
        QStringLiteral("Mariska"), QStringLiteral("Emma"), QStringLiteral("Federica-Ml"),
        QStringLiteral("Nozomi"), QStringLiteral("Jina"), QStringLiteral("Ewa"),
        QStringLiteral("Luciana"), QStringLiteral("Marisol-Ml"), QStringLiteral("Alva"),
        QStringLiteral("Meijia-Ml"), QStringLiteral("Kanya") };
    return names;
}

// Languages whose Cerence voices give no word positions.
bool withoutWordHighlighting(const QString &languageName)
{
    const QString texts[] = { App::strVoiceLanguage_ja(), App::strVoiceLanguage_zhcn(),
        App::strVoiceLanguage_zhdo(), App::strVoiceLanguage_zhhk(), App::strVoiceLanguage_zhsh(),
        App::strVoiceLanguage_zhsi(), App::strVoiceLanguage_zhsn(), App::strVoiceLanguage_zhtw() };
    return std::any_of(std::begin(texts), std::end(texts), [&](const QString &t) {
        return sameText(t, languageName);
    });
}

bool wordHighlight(LectavoMod::HighlightTypes type)
{
    return type == LectavoMod::HighlightTypes::Word
        || type == LectavoMod::HighlightTypes::WordTrail;
}

}  // namespace

QString VoiceSelectionFacet::GetDefaultVoiceFromLanguage(const QString &code)
{
    const QString system = GetDefaultSystemVoiceFromLanguage(code);
    if (system == QStringLiteral("Gwyneth") || system.isEmpty())
        return system;
    if (system == QStringLiteral("Mónica"))
        return QStringLiteral("Vantra Monica");
    return QStringLiteral("Vantra ") + system;
}

QString VoiceSelectionFacet::GetDefaultSystemVoiceFromLanguage(const QString &code)
{
    const DefaultVoice *d = defaultVoiceOf(code);
    return d ? QString::fromUtf8(d->name) : QStringLiteral("Daniel");
}

void VoiceSelectionFacet::ReloadVoices()
{
    keptVoiceID_ = currentVoice ? currentVoice->voiceID : QString();
    // A failure of the loading's frame reaches the caller; the voice is kept for this loading
    // only.
    const std::unique_ptr<QString, void (*)(QString *)> forget(&keptVoiceID_, [](QString *id) {
        id->clear();
    });
    LoadVoices(QString());
}

void VoiceSelectionFacet::LoadVoices(const QString &voiceName)
{
    VoicePlatform &p = *voicePlatform;
    QStringList excluded;
    bool showCompact = false;

    if (!links.languages.switchingLanguageProfiles) {
        ttsVoiceList.clear();
        links.speechControls.cboVoiceName.RemoveAllRows();

        fw::guard("frmMain.LoadVoices (Cer)", [&] {
            // The plug-in's shared controller follows the newest object's events: the old
            // object must be gone before the new one exists.
            cerence.reset();
            cerence = p.newCerence();
            cerenceFolder = engineVoiceFolder("Cerence Voices");
            if (!exists(cerenceFolder))
                return;
            MyCerenceClass &engine = existing(cerence, "The Cerence engine");
            p.cerenceInit(engine, QString(), QStringLiteral("embedded-high"), cerenceFolder);
            const std::int64_t languages = p.cerenceLanguageCount(engine);
            for (std::int64_t l = 0; l < languages; ++l) {
                const std::int64_t count = p.cerenceVoiceCount(engine, l);
                for (std::int64_t i = 0; i < count; ++i) {
                    auto v = std::make_shared<TTSVoice>();
                    v->languageName
                        = GetLocalisedLanguageName(p.cerenceVoiceLanguage(engine, l, i));
                    v->voiceID = p.cerenceVoiceName(engine, l, i);
                    v->voiceName
                        = QString(v->voiceID).remove(QStringLiteral("-Ml"), Qt::CaseInsensitive);
                    v->voiceType = VoiceTypes::Cerence;
                    v->displayName = engineDisplayName(v->voiceName, v->languageName);
                    GlobalMod::DebugPrint(QStringLiteral("Cerence: ") + v->voiceName);
                    ttsVoiceList.push_back(std::move(v));
                }
            }
        });

        fw::guard("frmMain.LoadVoices (Aca)", [&] {
            fw::FolderItem engineFolder;
            try {
                // The engine library lies in the program tree's engine folder, where a Mac
                // bundle has "Contents/Helpers/Acapela" (docs/linux.md).
                const GlobalMod::ModuleState &g = GlobalMod::state();
                engineFolder = childPath(
                    g.appFolder.isNull() ? fw::FolderItem() : g.appFolder.Child(g.appName),
                    { "lib", "lectavo", "engines" });
                acapelaVoiceFolder = engineVoiceFolder("Acapela Voices");
            } catch (...) {
                engineFolder = {};
                acapelaVoiceFolder = {};
            }
            // Without its folders the engine has no voices to offer: an object of an earlier
            // loading would list voices that are gone.
            acapela.reset();
            if (exists(engineFolder) && exists(acapelaVoiceFolder)) {
                acapela = p.newAcapela();
                if (p.acapelaInit(existing(acapela, "The Acapela engine"), engineFolder) != 0)
                    acapela.reset();
            }
            if (!acapela)
                return;
            const std::int64_t count = p.acapelaVoiceCount(*acapela);
            for (std::int64_t i = 0; i < count; ++i) {
                GlobalMod::DebugPrint(QStringLiteral("Acapela: ") + p.acapelaVoiceID(*acapela, i));
                auto v = std::make_shared<TTSVoice>();
                v->languageName = GetLocalisedLanguageName(p.acapelaVoiceLanguage(*acapela, i));
                v->voiceID = p.acapelaVoiceID(*acapela, i);
                v->voiceName = p.acapelaVoiceName(*acapela, i);
                v->voiceType = VoiceTypes::Acapela;
                v->displayName = engineDisplayName(v->voiceName, v->languageName);
                ttsVoiceList.push_back(std::move(v));
            }
        });

        fw::guard("frmMain.LoadVoices (Voc)", [&] {
            cereproc.reset();
            cereproc = p.newCereProc();
            cereprocFolder = engineVoiceFolder("CereProc Voices");
            if (!exists(cereprocFolder))
                return;
            MyCereProcClass &engine = existing(cereproc, "The CereProc engine");
            p.cereprocInit(engine);
            const std::int64_t count = p.cereprocVoiceCount(engine);
            for (std::int64_t i = 0; i < count; ++i) {
                GlobalMod::DebugPrint(
                    QStringLiteral("CereProc: ") + p.cereprocVoiceName(engine, i));
                auto v = std::make_shared<TTSVoice>();
                v->languageName = GetLocalisedLanguageName(p.cereprocVoiceLanguage(engine, i));
                v->voiceID = p.cereprocVoiceName(engine, i);
                v->voiceName = v->voiceID;
                v->voiceType = VoiceTypes::CereProc;
                v->displayName = engineDisplayName(v->voiceName, v->languageName);
                ttsVoiceList.push_back(std::move(v));
            }
        });

        fw::guard("frmMain.LoadVoices (Sonwell)", [&] {
            links.speechEngines.sonwell = p.newSonwell();
            auto &online = existing(links.speechEngines.sonwell, "The online voice");
            // Nothing stored yet (a first run) means no online voice chosen.
            const QStringList chosen = p.selectedOnlineVoices().value_or(QStringList());
            if (chosen.isEmpty())
                return;
            for (const auto &v : online.GetVoiceList())
                if (v && std::any_of(chosen.begin(), chosen.end(), [&](const QString &id) {
                        return sameText(id, v->voiceID);
                    }))
                    ttsVoiceList.push_back(v);
        });

        fw::guard("frmMain.LoadVoices (Sys Ex)", [&] {
            const std::optional<QStringList> names = p.excludedVoices();
            if (!names)
                throw fw::Error(0, QStringLiteral("No list of excluded voices"));
            excluded = *names;
            p.setExcludedVoices(*names);
            showCompact = p.showCompactVoices();
            p.setShowCompactVoices(showCompact);
        });

        fw::guard("frmMain.LoadVoices (Sys)", [&] {
            if (!nssp)
                nssp = p.newSynthesizer();
            const bool ventura = p.isVentura();
            const std::int64_t count = p.availableVoicesCount();
            for (std::int64_t i = 0; i < count; ++i) {
                const QString identifier = p.availableVoice(i);
                const std::optional<SystemVoiceAttributes> a = p.attributesForVoice(identifier);
                if (!a)
                    throw fw::Error(0, QStringLiteral("No attributes for the voice ") + identifier);
                const QString name = shortName(a->Name);
                if (std::any_of(excluded.begin(), excluded.end(), [&](const QString &x) {
                        return sameText(x, name);
                    }))
                    continue;
                auto v = std::make_shared<TTSVoice>();
                v->languageName = GetLocalisedLanguageName(
                    a->LocaleIdentifier.toLower().remove(QLatin1Char('_')));
                v->voiceID = a->Identifier;
                v->voiceName = name;
                v->voiceType = VoiceTypes::Apple;
                if (!identifier.startsWith(QStringLiteral("com.apple"), Qt::CaseInsensitive)) {
                    v->voiceType = VoiceTypes::Other;
                } else if (ventura) {
                    if (identifier.startsWith(
                            QStringLiteral("com.apple.voice"), Qt::CaseInsensitive)
                        || identifier.startsWith(
                            QStringLiteral("com.apple.ttsbundle"), Qt::CaseInsensitive)) {
                        const QStringList parts = identifier.split(QLatin1Char('.'));
                        const bool compact
                            = parts.size() >= 4 && sameText(parts[3], QStringLiteral("compact"));
                        if (compact && !showCompact)
                            continue;
                        if (!compact)
                            v->voiceName = a->Name;
                    } else {
                        v->voiceType = VoiceTypes::Other;
                    }
                } else {
                    const QString last = identifier.section(QLatin1Char('.'), -1);
                    if (sameText(last, QStringLiteral("premium")))
                        v->voiceType = VoiceTypes::Other;
                    else if (last == last.toLower() && !showCompact)
                        continue;
                }
                v->displayName = systemVoiceRow(v->voiceName, v->languageName);
                ttsVoiceList.push_back(std::move(v));
            }
        });

        fw::guard("frmMain.LoadVoices (Voice List)", [&] {
            if (!currentVoice)
                currentVoice = std::make_shared<TTSVoice>();
            if (std::any_of(ttsVoiceList.begin(), ttsVoiceList.end(), [](const auto &v) {
                    return !v;
                }))
                throw fw::Error(0, QStringLiteral("A voice of the list does not exist"));
            // The languages of the user's profiles come first, in the profile menu's order (the
            // list is not rebuilt by a profile switch, so it cannot follow the active one); the
            // rest by language, then name. An edition without a profile list has its language.
            std::vector<QString> codes = links.languages.languageProfileList;
            const QString active = GlobalMod::state().appLanguage;
            if (!active.isEmpty()
                && std::none_of(codes.begin(), codes.end(), [&](const QString &c) {
                       return sameText(c, active);
                   }))
                codes.insert(codes.begin(), active);
            QStringList profileLanguages;
            for (const QString &code : codes) {
                bool known = false;
                const QString name = languages::nameOf(code, known);
                profileLanguages << (known ? name : code);
            }
            const auto rank = [&](const TTSVoice &v) {
                for (qsizetype i = 0; i < profileLanguages.size(); ++i)
                    if (sameText(profileLanguages[i], v.languageName))
                        return i;
                return profileLanguages.size();
            };
            std::stable_sort(ttsVoiceList.begin(), ttsVoiceList.end(),
                [&](const std::shared_ptr<TTSVoice> &a, const std::shared_ptr<TTSVoice> &b) {
                    const qsizetype ra = rank(*a);
                    const qsizetype rb = rank(*b);
                    if (ra != rb)
                        return ra < rb;
                    return TTSVoice::SortByLanguage(a.get(), b.get()) < 0;
                });
            fw::DesktopPopupMenu &menu = links.speechControls.cboVoiceName;
            menu.RemoveAllRows();
            for (std::size_t i = 0; i < ttsVoiceList.size(); ++i) {
                if (i > 0
                    && !sameText(ttsVoiceList[i]->languageName, ttsVoiceList[i - 1]->languageName))
                    menu.AddSeparator();
                menu.AddRow(ttsVoiceList[i]->displayName);
                menu.setRowTagAt(
                    menu.LastRowIndex(), QVariant::fromValue(static_cast<qlonglong>(i)));
            }
            menu.AddSeparator();
            if (links.speechEngines.sonwell)
                menu.AddRow(App::strGetOnlineVoices());
            // No row for more system voices: the desktop has no place to get or manage
            // espeak-ng's voices (see ManageAppleVoices).
        });
    }

    fw::guard("frmMain.LoadVoices (Load voice)", [&] {
        fw::DesktopPopupMenu &menu = links.speechControls.cboVoiceName;
        bool found = false;
        const auto select = [&](int row) {
            if (row >= 0) {
                menu.setSelectedRowIndex(row);
                found = true;
            }
        };
        const auto selectFirst = [&](const QString &name) {
            select(firstRowBeginningWith(menu, name));
        };
        if (!keptVoiceID_.isEmpty())
            select(rowOfVoice(menu, ttsVoiceList, keptVoiceID_));
        if (!found && !voiceName.isEmpty())
            selectFirst(voiceName);
        // A system voice stored under the row text of an earlier build, or of another interface
        // language, is still the voice the user chose.
        for (std::size_t i = 0; !found && !voiceName.isEmpty() && i < ttsVoiceList.size(); ++i) {
            const TTSVoice *v = ttsVoiceList[i].get();
            if (v && (v->voiceType == VoiceTypes::Apple || v->voiceType == VoiceTypes::Other)
                && namesSystemVoice(voiceName, *v))
                select(rowOfVoice(menu, ttsVoiceList, v->voiceID));
        }
        if (!found)
            select(systemVoiceRowOfLanguage(menu, ttsVoiceList, p));
        if (!found)
            menu.setSelectedRowIndex(0);
    });
}

void VoiceSelectionFacet::SetNewVoice()
{
    fw::guard("frmMain.SetNewVoice", [&] {
        VoicePlatform &p = *voicePlatform;
        fw::DesktopPopupMenu &menu = links.speechControls.cboVoiceName;
        currentVoice = std::make_shared<TTSVoice>();
        currentVoice = selectedVoice(menu, ttsVoiceList);
        const TTSVoice &voice = *currentVoice;
        GlobalMod::DebugPrint(QStringLiteral("Current voice code = ") + voice.voiceID);
        const auto option = [&](int i) -> fw::DesktopRadioButton & {
            return links.highlightControls.optHighlight(i);
        };
        option(0).setEnabled(true);
        option(1).setEnabled(true);
        const auto toSentence = [&] {
            option(0).setValue(false);
            option(1).setValue(false);
            option(2).setValue(true);
        };

        switch (voice.voiceType) {
        case VoiceTypes::Cerence: {
            MyCerenceClass &engine = existing(cerence, "The Cerence engine");
            p.cerenceClose(engine);
            QString quality = QStringLiteral("embedded-high");
            if (proQualityVoices().contains(voice.voiceID, Qt::CaseInsensitive))
                quality = QStringLiteral("embedded-pro");
            else if (premiumQualityVoices().contains(voice.voiceID, Qt::CaseInsensitive))
                quality = QStringLiteral("embedded-premium");
            p.cerenceInit(engine, voice.voiceID, quality, cerenceFolder);
            GlobalMod::DebugPrint(QStringLiteral("Current voice is type: vantracerence"));
            if (withoutWordHighlighting(voice.languageName)) {
                if (wordHighlight(links.reading.highlightType))
                    toSentence();
                option(0).setEnabled(false);
                option(1).setEnabled(false);
            } else {
                option(0).setEnabled(true);
                option(1).setEnabled(true);
            }
            break;
        }
        case VoiceTypes::Acapela:
            p.acapelaSetVoiceUsingID(existing(acapela, "The Acapela engine"), voice.voiceID);
            GlobalMod::DebugPrint(QStringLiteral("Current voice is type: vantraacapela"));
            break;
        case VoiceTypes::CereProc:
            p.cereprocSetVoice(existing(cereproc, "The CereProc engine"), voice.voiceID);
            GlobalMod::DebugPrint(QStringLiteral("Current voice is type: vantracereproc"));
            break;
        case VoiceTypes::Sonwell:
            GlobalMod::DebugPrint(QStringLiteral("Current voice is type: sonwell"));
            break;
        default:
            if (!nssp)
                nssp = p.newSynthesizer();
            p.synthesizerSetVoice(existing(nssp, "The system synthesizer"), voice.voiceID);
            GlobalMod::DebugPrint(
                QStringLiteral("Current voice is type: systemvocalizer or other"));
            if (voice.voiceType == VoiceTypes::Other && wordHighlight(links.reading.highlightType))
                toSentence();
            break;
        }

        fw::DesktopSlider &speed = links.speechControls.sldSpeed;
        const bool wide = voice.voiceType != VoiceTypes::Apple
            && voice.voiceType != VoiceTypes::Acapela && voice.voiceType != VoiceTypes::Cerence
            && voice.voiceType != VoiceTypes::CereProc && voice.voiceType != VoiceTypes::Sonwell;
        speed.setMinimumValue(wide ? 55 : 90);
        speed.setMaximumValue(wide ? 305 : 270);
        SetVoiceRate(speed.Value());
        currentVoiceNameIndex = menu.SelectedRowIndex();
        if (OcravoMod::state().screenshotReaderWindowShowing)
            links.screenshotReader.CloseScreenshotReader();
    });
}

void VoiceSelectionFacet::SetVoiceRate(std::int64_t rate)
{
    fw::guard("frmMain.SetVoiceRate", [&] {
        VoicePlatform &p = *voicePlatform;
        const TTSVoice &voice = existing(currentVoice, "The current voice");
        const double r = static_cast<double>(rate);
        switch (voice.voiceType) {
        case VoiceTypes::Cerence:
            p.cerenceSetRate(existing(cerence, "The Cerence engine"),
                static_cast<std::int64_t>(std::trunc(r * 1.7)));
            break;
        case VoiceTypes::Acapela:
            p.acapelaSetRate(existing(acapela, "The Acapela engine"),
                static_cast<std::int64_t>(std::trunc(r / 1.8)));
            break;
        case VoiceTypes::CereProc:
            p.cereprocSetRate(existing(cereproc, "The CereProc engine"), rate);
            break;
        case VoiceTypes::Sonwell:
            p.sonwellSetRate(existing(links.speechEngines.sonwell, "The online voice"),
                static_cast<std::int64_t>(std::trunc((r - 90.0) * 0.55)));
            break;
        default:
            p.synthesizerSetRate(existing(nssp, "The system synthesizer"), r);
            break;
        }
    });
}

void VoiceSelectionFacet::ResetVoice()
{
    fw::guard("frmMain.ResetVoice", [&] {
        VoicePlatform &p = *voicePlatform;
        if (existing(currentVoice, "The current voice").voiceType != VoiceTypes::Apple)
            return;
        if (links.speaking.currentVoiceStatus == LectavoMod::VoiceStatus::TypingEchoLetter
            && voiceResetCount < 5) {
            ++voiceResetCount;
            return;
        }
        MyNSSpeechSynthesizerMBS &old = existing(nssp, "The system synthesizer");
        if (p.synthesizerIsSpeaking(old))
            p.synthesizerStop(old);
        const QString voiceID
            = selectedVoice(links.speechControls.cboVoiceName, ttsVoiceList)->voiceID;
        p.synthesizerSetVoice(old,
            p.isVentura() ? QStringLiteral("com.apple.ttsbundle.siri_Aaron_en-US_compact")
                          : QStringLiteral("com.apple.speech.synthesis.voice.Alex"));
        nssp = p.newSynthesizer();
        p.synthesizerSetVoice(existing(nssp, "The system synthesizer"), voiceID);
        SetVoiceRate(links.speechControls.sldSpeed.Value());
        voiceResetCount = 0;
    });
}

void VoiceSelectionFacet::sldSpeed_ValueChanged()
{
    fw::guard("frmMain.sldSpeed.ValueChanged", [&] {
        const int value = links.speechControls.sldSpeed.Value();
        links.speechControls.lblSpeedValue.setText(
            QString::number(value) + QLatin1Char(' ') + App::strWordsPerMinuteAbbreviation());
        if (links.launch.loading)
            return;
        SetVoiceRate(value);
        if (!links.languages.switchingLanguageProfiles)
            links.settingsWindow.speedRateChanged = true;
    });
}

void VoiceSelectionFacet::connectVoiceControls()
{
    links.speechControls.cboVoiceName.SelectionChanged = [this](int) {
        cboVoiceName_SelectionChanged();
    };
    links.speechControls.sldSpeed.ValueChanged = [this] {
        sldSpeed_ValueChanged();
    };
}

void VoiceSelectionFacet::cboVoiceName_SelectionChanged()
{
    fw::guard("frmMain.cboVoiceName.SelectionChanged", [&] {
        if (links.launch.loading || links.languages.switchingLanguageProfiles)
            return;
        fw::DesktopPopupMenu &menu = links.speechControls.cboVoiceName;
        LectavoMenu &bar = App::shared().menu();
        const struct
        {
            const char *item;
            QString text;
            void (VoiceSelectionFacet::*command)();
        } managementRows[] = {
            { "mnuManageAppleVoices", App::strDownloadMoreAppleVoices(),
                &VoiceSelectionFacet::ManageAppleVoices },
            { "mnuManageOnlineVoices", App::strGetOnlineVoices(),
                &VoiceSelectionFacet::ManageOnlineVoices },
        };
        for (const auto &row : managementRows) {
            if (!bar.isVisible(QString::fromLatin1(row.item))
                || !sameText(menu.SelectedRowText(), row.text))
                continue;
            // Back on the voice in use: the pop-up never stays on a management row. The
            // selection event this raises makes that voice current again.
            menu.setSelectedRowIndex(static_cast<int>(currentVoiceNameIndex));
            (this->*row.command)();
            return;
        }
        SetNewVoice();
        fw::scheduler().sleep(200);
        const TTSVoice &voice = existing(currentVoice, "The current voice");
        fw::Dictionary parameters;
        parameters.setValue(QStringLiteral("speech_voice"), voice.voiceName);
        parameters.setValue(QStringLiteral("speech_voice_type"), voice.GetVoiceTypeString());
        if (links.speechControls.sldSpeed.Visible())
            parameters.setValue(
                QStringLiteral("speech_rate"), links.speechControls.sldSpeed.Value());
        GoogleAnalyticsMod::SendGoogleAnalytics4Event(QStringLiteral("SelectedVoiceChanged"),
            QStringLiteral("Settings"), QStringLiteral("NA"), parameters);
    });
}

void VoiceSelectionFacet::UseSystemVoice()
{
    fw::guard("frmMain.UseSystemVoice", [&] {
        fw::DesktopPopupMenu &menu = links.speechControls.cboVoiceName;
        const auto isSystemVoice = [&](int row) {
            bool ok = false;
            const qlonglong index = menu.RowTagAt(row).toLongLong(&ok);
            if (!ok || index < 0 || index >= static_cast<qlonglong>(ttsVoiceList.size()))
                return false;
            const auto &voice = ttsVoiceList[static_cast<std::size_t>(index)];
            return voice
                && (voice->voiceType == VoiceTypes::Apple || voice->voiceType == VoiceTypes::Other);
        };
        // The name of the language's system voice may begin an online voice's row too.
        int row = systemVoiceRowOfLanguage(menu, ttsVoiceList, *voicePlatform);
        if (row < 0 || !isSystemVoice(row)) {
            row = -1;
            for (int i = 0; row < 0 && i <= menu.LastRowIndex(); ++i) {
                if (isSystemVoice(i))
                    row = i;
            }
        }
        if (row < 0)
            throw fw::Error(0, QStringLiteral("No system voice is listed"));
        // As a choice in the voice pop-up: its selection event makes the voice current, unless
        // the row was selected already (the loading put it there) or the loading runs.
        menu.setSelectedRowIndex(row);
        if (currentVoice != selectedVoice(menu, ttsVoiceList))
            SetNewVoice();
    });
}

void VoiceSelectionFacet::ManageVoices(bool addVoices)
{
    fw::guard("frmMain.ManageVoices", [&] {
        links.settingsWindow.ShowHideSettings(false);
        links.voiceManagement.ShowVoicesWindow();
        if (addVoices && GlobalMod::AmIOnline())
            links.voiceManagement.ShowAddVoicesWindow();
    });
}

void VoiceSelectionFacet::ManageOnlineVoices()
{
    fw::guard("frmMain.ManageOnlineVoices", [&] {
        links.settingsWindow.ShowHideSettings(false);
        links.voiceManagement.ShowOnlineVoicesWindow();
    });
}

void VoiceSelectionFacet::ManageAppleVoices()
{
    // The system voices are espeak-ng's, which come whole with it: no desktop of this system
    // has settings that get or manage them (its accessibility settings switch a screen reader
    // on, and the speech service's voice settings are not the voices this program speaks
    // with), so the command is not offered and does nothing when reached.
    GlobalMod::DebugPrint(QStringLiteral(
        "frmMain.ManageAppleVoices: the desktop has no settings for the system voices"));
}
