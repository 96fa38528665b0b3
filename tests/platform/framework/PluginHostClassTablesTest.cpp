// The three engine classes as the main program binds them, checked both ways against what the
// host holds after a plug-in registered them from the shared table of class texts: every text
// the program uses binds with its types to the entry of its position, and the host holds
// nothing the program does not know. The rows below are written out from the engines' own
// descriptions, independently of that table.
#include "platform/framework/NotificationCentre.h"
#include "platform/framework/PluginHost.h"
#include "tests/platform/framework/PluginHostTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace {

using hosttest::testPlugin;

// Sample arguments of each call-site type.
template <typename T> T sample();
template <> QString sample<QString>()
{
    return QStringLiteral("Hej");
}
template <> std::int64_t sample<std::int64_t>()
{
    return 7;
}
template <> bool sample<bool>()
{
    return true;
}
template <> fw::PluginFolderItem sample<fw::PluginFolderItem>()
{
    return fw::PluginFolderItem(QStringLiteral("/tmp"));
}

struct MethodRow
{
    const char *text;  // as the program binds it
    std::function<QString(const fw::PluginHost &, fw::PluginObject &, const QString &)> call;
};

// Binds the text with the call-site types R(A...) and calls it once; empty when that worked.
template <typename R, typename... A> MethodRow row(const char *text)
{
    return { text, [](const fw::PluginHost &host, fw::PluginObject &object, const QString &t) {
                const auto m = host.bind<R(A...)>(t);
                if (!m.isBound())
                    return m.error();
                m(object, sample<A>()...);
                return QString();
            } };
}

using I = std::int64_t;
using S = QString;
using F = fw::PluginFolderItem;

const std::vector<MethodRow> &methodRows()
{
    static const std::vector<MethodRow> rows {
        row<I>("CerenceClass.CloseCerence as Integer"),
        row<I, S, S>("CerenceClass.Init(voice as String, quality as string) as Integer"),
        row<I, S, S, F>(
            "CerenceClass.Init(voice as String, quality as string, path as folderitem) as Integer"),
        row<bool>("CerenceClass.IsVoiceSpeaking as Boolean"),
        row<void, I>("CerenceClass.SetRate(rate as Integer)"),
        row<bool, S>("CerenceClass.Speak(text as String) as Boolean"),
        row<I, F, S>("CerenceClass.SpeakToFile(path as folderitem, text as string) as integer"),
        row<I>("CerenceClass.StopSpeaking as integer"),
        row<void, I>("CerenceClass.SetVolume(level as Integer)"),
        row<S, I, I>(
            "CerenceClass.GetVoiceName(languageIndex as Integer, index as Integer) as String"),
        row<S, I, I>(
            "CerenceClass.GetVoiceLanguage(languageIndex as Integer, index as Integer) as String"),
        row<I, I>("CerenceClass.GetVoiceCount(langIndex as Integer) as Integer"),
        row<I>("CerenceClass.GetLanguageCount as Integer"),
        row<S>("CerenceClass.GetLastDebugMessage as String"),

        row<I, S>("CereProcClass.InitWithVoice(voice as String) as Integer"),
        row<I>("CereProcClass.Init as Integer"),
        row<bool>("CereProcClass.IsVoiceSpeaking as Boolean"),
        row<bool>("CereProcClass.IsVoiceSaving as Boolean"),
        row<void, I>("CereProcClass.SetRate(wpmRate as Integer)"),
        row<bool, S>("CereProcClass.Speak(text as String) as Boolean"),
        row<bool, S>("CereProcClass.Echo(text as String) as Boolean"),
        row<I, F, S>("CereProcClass.SpeakToFile(path as FolderItem, text as String) as Integer"),
        row<I>("CereProcClass.StopSpeaking as Integer"),
        row<S, I>("CereProcClass.GetVoiceName(index as Integer) as String"),
        row<S, I>("CereProcClass.GetVoiceLanguage(index as Integer) as String"),
        row<I>("CereProcClass.GetVoiceCount as Integer"),
        row<void, S>("CereProcClass.SetVoice(voiceName as String)"),

        row<I>("AcapelaClass.CloseAcapela as Integer"),
        row<I, S>("AcapelaClass.Init(voice as String) as Integer"),
        row<I, S, F>("AcapelaClass.Init(voice as String, path as folderitem) as Integer"),
        row<I, F>("AcapelaClass.Init(path as folderitem) as Integer"),
        row<bool>("AcapelaClass.IsVoiceSpeaking as Boolean"),
        row<bool>("AcapelaClass.IsVoiceSaving as Boolean"),
        row<I, S>("AcapelaClass.SetVoiceUsingID(voiceID as String) as Integer"),
        row<I, S>("AcapelaClass.SetVoiceUsingName(voiceName as String) as Integer"),
        row<void, I>("AcapelaClass.SetRate(rate as Integer)"),
        row<bool, S>("AcapelaClass.Speak(text as String) as Boolean"),
        row<bool, S, bool>("AcapelaClass.Speak(text as String, withPauses as Boolean) as Boolean"),
        row<I, F, S>("AcapelaClass.SaveToFile(path as folderitem, text as string) as integer"),
        row<I>("AcapelaClass.StopSpeaking as integer"),
        row<S, I>("AcapelaClass.GetVoiceIDAtIndex(index as Integer) as String"),
        row<S, I>("AcapelaClass.GetVoiceNameAtIndex(index as Integer) as String"),
        row<S, I>("AcapelaClass.GetVoiceLanguageAtIndex(index as Integer) as String"),
        row<S>("AcapelaClass.GetCurrentVoiceID as String"),
        row<S>("AcapelaClass.GetCurrentVoiceName as String"),
        row<S>("AcapelaClass.GetCurrentVoiceLanguage as String"),
        row<I>("AcapelaClass.GetVoiceCount as Integer"),
    };
    return rows;
}

const char *const kClasses[] = { "CerenceClass", "CereProcClass", "AcapelaClass" };

class PluginHostClassTablesTest : public testsupport::LectavoTest
{
protected:
    void SetUp() override
    {
        LectavoTest::SetUp();
        ASSERT_TRUE(host.loadPlugin(testPlugin("libClassTables.so")));
    }
    fw::PluginHost host;
};

TEST_F(PluginHostClassTablesTest, EveryTextTheProgramBindsReachesItsOwnEntry)
{
    // The stubs say which entry answered through a notification.
    std::optional<std::uintptr_t> answered;
    int marker = 0;
    fw::NotificationCentre::defaultCentre().addObserver(
        &marker,
        [&](const std::string &, const void *sender) {
            answered = reinterpret_cast<std::uintptr_t>(sender);
        },
        std::string("ClassTables.called"));

    int classIndex = -1;
    std::size_t position = 0;
    QString previousClass;
    for (const MethodRow &r : methodRows()) {
        const QString text = QString::fromUtf8(r.text);
        const QString className = text.section(QLatin1Char('.'), 0, 0);
        if (className != previousClass) {
            previousClass = className;
            ++classIndex;
            position = 0;
        }
        SCOPED_TRACE(r.text);
        fw::PluginObject object(host, className);
        ASSERT_TRUE(object.isValid());
        answered.reset();
        EXPECT_EQ(r.call(host, object, text), QString());
        EXPECT_EQ(answered, std::optional<std::uintptr_t>((classIndex + 1) * 256 + position));
        ++position;
    }
    fw::NotificationCentre::defaultCentre().removeObserver(&marker);
}

TEST_F(PluginHostClassTablesTest, TheHostHoldsNoMethodTheProgramDoesNotKnow)
{
    EXPECT_EQ(host.classNames(),
        (QStringList { QStringLiteral("CerenceClass"), QStringLiteral("CereProcClass"),
            QStringLiteral("AcapelaClass") }));
    QStringList expected;
    for (const MethodRow &r : methodRows())
        expected.append(QString::fromUtf8(r.text));
    QStringList registered;
    for (const char *name : kClasses)
        for (const fw::PluginClass::Method &m : host.findClass(QLatin1String(name))->methods())
            registered.append(QLatin1String(name) + QLatin1Char('.') + m.declaration);
    EXPECT_EQ(registered, expected);
    EXPECT_TRUE(log().failures().isEmpty()) << log().failures().join('\n').toStdString();
}

TEST_F(PluginHostClassTablesTest, AnOverloadBoundWithTheTypesOfAnotherIsRefused)
{
    const auto wrong = host.bind<std::int64_t(QString)>(
        QStringLiteral("AcapelaClass.Init(path as folderitem) as Integer"));
    EXPECT_FALSE(wrong.isBound());
    EXPECT_EQ(wrong.error(),
        QStringLiteral("\"AcapelaClass.Init(path as folderitem) as Integer\" takes (FolderItem) "
                       "giving Integer, bound as (String) giving Integer"));
    const auto acapelaInit = host.bind<std::int64_t(fw::PluginFolderItem)>(
        QStringLiteral("AcapelaClass.Init(path as folderitem) as Integer"));
    const auto acapelaInitVoice = host.bind<std::int64_t(QString)>(
        QStringLiteral("AcapelaClass.Init(voice as String) as Integer"));
    const auto acapelaInitBoth = host.bind<std::int64_t(QString, fw::PluginFolderItem)>(
        QStringLiteral("AcapelaClass.Init(voice as String, path as folderitem) as Integer"));
    EXPECT_NE(acapelaInit.function(), acapelaInitVoice.function());
    EXPECT_NE(acapelaInit.function(), acapelaInitBoth.function());
    EXPECT_NE(acapelaInitVoice.function(), acapelaInitBoth.function());
}

struct PropertyRow
{
    const char *className;
    const char *name;
    plugin::ValueType type;
    bool standard;  // read from its slot by the host, not by a plug-in getter
};

TEST_F(PluginHostClassTablesTest, EveryPropertyReadsByNameWithItsType)
{
    using plugin::ValueType;
    const PropertyRow rows[] = {
        { "CerenceClass", "Name", ValueType::String, true },
        { "CerenceClass", "Quality", ValueType::String, true },
        { "CerenceClass", "Handle", ValueType::Integer, true },
        { "CerenceClass", "DelegateHandle", ValueType::Integer, true },
        { "CerenceClass", "CerenceHandle", ValueType::Integer, false },
        { "CerenceClass", "PlayBackHandle", ValueType::Integer, false },
        { "CereProcClass", "Name", ValueType::String, true },
        { "CereProcClass", "Handle", ValueType::Integer, true },
        { "CereProcClass", "DelegateHandle", ValueType::Integer, true },
        { "CereProcClass", "CereProcHandle", ValueType::Integer, false },
        { "AcapelaClass", "Name", ValueType::String, true },
        { "AcapelaClass", "Handle", ValueType::Integer, true },
        { "AcapelaClass", "DelegateHandle", ValueType::Integer, true },
    };
    std::map<QString, QStringList> byClass;
    for (const PropertyRow &r : rows) {
        SCOPED_TRACE(std::string(r.className) + "." + r.name);
        const QString name = QLatin1String(r.name);
        byClass[QLatin1String(r.className)].append(name);
        fw::PluginObject object(host, QLatin1String(r.className));
        const fw::PluginClass::Property *p = object.pluginClass()->findProperty(name);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->type, r.type);
        EXPECT_EQ(p->getter == nullptr, r.standard);
        if (r.type == ValueType::String)
            EXPECT_EQ(object.stringProperty(name), QString());  // never written: empty
        else if (r.standard)
            EXPECT_EQ(object.integerProperty(name), 0);
        else
            EXPECT_GE(object.integerProperty(name), 1000);  // the stub getter answered
    }
    for (const auto &[className, names] : byClass) {
        QStringList registered;
        for (const auto &p : host.findClass(className)->properties())
            registered.append(p.name);
        EXPECT_EQ(registered, names) << className.toStdString();
    }
}

TEST_F(PluginHostClassTablesTest, EveryEventIsRegisteredInItsPosition)
{
    EXPECT_EQ(host.findClass(QStringLiteral("CerenceClass"))->events(),
        (QStringList { QStringLiteral("didFinishSpeaking"), QStringLiteral("willSpeakWord") }));
    EXPECT_EQ(host.findClass(QStringLiteral("CereProcClass"))->events(),
        (QStringList { QStringLiteral("cereProcEngineDidFinishSpeaking"),
            QStringLiteral("cereProcEngineWillSpeakWord"),
            QStringLiteral("cereProcEngineDidFinishSavingAudio") }));
    EXPECT_EQ(host.findClass(QStringLiteral("AcapelaClass"))->events(),
        (QStringList { QStringLiteral("didFinishSpeaking"), QStringLiteral("willSpeakWord") }));
}

struct ConstantRow
{
    const char *name;
    std::int64_t value;
};

void expectConstants(
    const fw::PluginClass *c, const std::vector<ConstantRow> &rows, std::size_t skip)
{
    ASSERT_EQ(c->constants().size(), rows.size() + skip);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const fw::PluginConstant &k = c->constants()[i + skip];
        EXPECT_EQ(k.name, QLatin1String(rows[i].name));
        EXPECT_EQ(k.type, plugin::ValueType::Integer) << rows[i].name;
        EXPECT_EQ(k.integer, rows[i].value) << rows[i].name;
    }
}

TEST_F(PluginHostClassTablesTest, EveryConstantReadsWithItsValue)
{
    const fw::PluginClass *cerence = host.findClass(QStringLiteral("CerenceClass"));
    const struct
    {
        const char *name;
        const char *text;
    } qualities[] = {
        { "kQualityPro", "embedded-pro" },
        { "kQualityHigh", "embedded-high" },
        { "kQualityPremium", "embedded-premium" },
    };
    for (std::size_t i = 0; i < std::size(qualities); ++i) {
        EXPECT_EQ(cerence->constants()[i].name, QLatin1String(qualities[i].name));
        EXPECT_EQ(cerence->constants()[i].type, plugin::ValueType::String);
        EXPECT_EQ(cerence->constants()[i].text, QLatin1String(qualities[i].text));
    }
    expectConstants(cerence,
        {
            { "NUAN_E_NOK", 2147483648 },
            { "NUAN_E_NOTIMPLEMENTED", 2147483649 },
            { "NUAN_E_NOTINITIALIZED", 2147483650 },
            { "NUAN_E_COULDNOTOPENFILE", 2147483651 },
            { "NUAN_E_FILEREADERROR", 2147483652 },
            { "NUAN_E_FILEWRITEERROR", 2147483653 },
            { "NUAN_E_NULLPOINTER", 2147483654 },
            { "NUAN_E_INVALIDARG", 2147483655 },
            { "NUAN_E_INVALIDHANDLE", 2147483656 },
            { "NUAN_E_BUFFERTOOSMALL", 2147483657 },
            { "NUAN_E_OUTOFMEMORY", 2147483658 },
            { "NUAN_E_ENGINENOTFOUND", 2147483659 },
            { "NUAN_E_LANGUAGENOTFOUND", 2147483660 },
            { "NUAN_E_MODULENOTFOUND", 2147483661 },
            { "NUAN_E_CONVERSIONFAILED", 2147483662 },
            { "NUAN_E_OUTOFRANGE", 2147483663 },
            { "NUAN_E_INVALIDPOINTER", 2147483664 },
            { "NUAN_E_WRONG_STATE", 2147483665 },
            { "NUAN_E_INVALIDPARAM", 2147483666 },
            { "NUAN_E_ALREADYINITIALIZED", 2147483667 },
            { "NUAN_E_NOTFOUND", 2147483668 },
            { "NUAN_E_FEATEXTRACT", 2147483669 },
            { "NUAN_E_MAXCHANNELS", 2147483670 },
            { "NUAN_E_ENDOFINPUT", 2147483671 },
            { "NUAN_E_ALREADYDEFINED", 2147483672 },
            { "NUAN_E_NOTCOMPATIBLE", 2147483673 },
            { "NUAN_E_FILENOTLOADED", 2147483674 },
            { "NUAN_E_FOLDERREADERROR", 2147483675 },
            { "NUAN_E_NON_DOCUMENTED_ERROR", 2147483904 },
            { "NUAN_E_BUSY", 2147483905 },
            { "NUAN_E_READONLY", 2147483906 },
            { "NUAN_E_FILECLOSE", 2147483907 },
            { "NUAN_E_FILESEEK", 2147483908 },
            { "NUAN_E_INVALIDCHAR", 2147483909 },
            { "NUAN_E_WRONG_BUFFER_SIZE", 2147483910 },
            { "NUAN_E_EMPTY_LHSTRING", 2147483911 },
            { "NUAN_E_MALLOC", 2147483912 },
            { "NUAN_E_DATA_IN_USE", 2147483913 },
            { "NUAN_E_INVALID_DATA", 2147483914 },
            { "NUAN_E_INVALID_DATATYPE", 2147483915 },
            { "NUAN_E_NULL_HANDLE", 2147483916 },
            { "NUAN_E_NULL_POINTER", 2147483917 },
            { "NUAN_E_SYSTEM_ERROR", 2147483918 },
            { "NUAN_E_MAPPING", 2147483919 },
            { "NUAN_E_HANDLEWASOPEN", 2147483920 },
            { "NUAN_E_INVALID_FLAG_COMBINATION", 2147483921 },
            { "NUAN_E_UNRELEASEDMODULES", 2147483922 },
            { "NUAN_E_INTFNOTFOUND", 2147483923 },
            { "NUAN_E_OUTOFRESOURCE", 2147484160 },
            { "NUAN_E_VERSION", 2147484416 },
        },
        3);
    EXPECT_TRUE(host.findClass(QStringLiteral("CereProcClass"))->constants().empty());
    expectConstants(host.findClass(QStringLiteral("AcapelaClass")),
        {
            { "E_BABTTS_SELECTOR_BADVERSION", -27 },
            { "E_BABTTS_DICT_BADVERSION", -26 },
            { "E_BABTTS_LIBNOTINITIALIZED", -25 },
            { "E_BABTTS_NODICT", -23 },
            { "E_BABTTS_NODBA", -22 },
            { "E_BABTTS_NOTIMPLEMENTED", -21 },
            { "E_BABTTS_DICT_NOENTRY", -20 },
            { "E_BABTTS_DICT_READ", -19 },
            { "E_BABTTS_DICT_WRITE", -18 },
            { "E_BABTTS_DICT_OPEN", -17 },
            { "E_BABTTS_BADPHO", -16 },
            { "E_BABTTS_FILEOPEN", -15 },
            { "E_BABTTS_FILEWRITE", -14 },
            { "E_BABTTS_INVALIDTAG", -13 },
            { "E_BABTTS_NONLP", -12 },
            { "E_BABTTS_THREADERROR", -11 },
            { "E_BABTTS_NOTVALIDPARAMETER", -10 },
            { "E_BABTTS_NOREGISTRY", -9 },
            { "E_BABTTS_REGISTRYERROR", -8 },
            { "E_BABTTS_PROCESSERROR", -7 },
            { "E_BABTTS_WAVEOUTNOTFREE", -6 },
            { "E_BABTTS_WAVEOUTWRITE", -5 },
            { "E_BABTTS_SPEAKERROR", -4 },
            { "E_BABTTS_ISPLAYING", -3 },
            { "E_BABTTS_MEMFREE", -2 },
            { "E_BABTTS_NOMEM", -1 },
            { "E_BABTTS_NOERROR", 0 },
            { "W_BABTTS_NOTPROCESSED", 1 },
            { "W_BABTTS_NOTFULLYPROCESSED", 2 },
            { "W_BABTTS_NOMOREDATA", 3 },
        },
        0);
    EXPECT_TRUE(log().failures().isEmpty()) << log().failures().join('\n').toStdString();
}

}  // namespace
