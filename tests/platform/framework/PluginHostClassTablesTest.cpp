// The three engine classes as the main program binds them, checked both ways against what the
// host holds after a plug-in registered them from the shared table of class texts: every text
// the program uses binds with its types to the entry of its position, and the host holds
// nothing the program does not know. The rows below are written out from the engines' own
// descriptions, independently of that table; the constants are the codes of the kits' headers.
#include "platform/framework/NotificationCentre.h"
#include "platform/framework/PluginHost.h"
#include "platform/kits/acatts/acatts.h"
#include "platform/kits/vekit/vekit.h"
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
// The general template is declared without a body, so a row with a parameter type that has no
// specialization here fails at link time and cannot pass some default value unnoticed.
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
    // The stubs only report which entry was called, so any valid item will do as an argument.
    return fw::PluginFolderItem(QStringLiteral("/tmp"));
}

// A text of the program together with a call through it. The signature is hidden in the
// std::function, so that rows of many signatures fit into one vector.
struct MethodRow
{
    const char *text;  // as the program binds it
    // Gets the text as an argument, since the lambda behind it captures nothing; it returns the
    // binding's error, or the empty text after a call.
    std::function<QString(const fw::PluginHost &, fw::PluginObject &, const QString &)> call;
};

// Binds the text with the call-site types R(A...) and calls it once; empty when that worked.
template <typename R, typename... A> MethodRow row(const char *text)
{
    // R and A are part of the lambda's type through the template, so nothing has to be captured.
    // For example, row<I, F, S> binds std::int64_t(fw::PluginFolderItem, QString) and calls it
    // with the item "/tmp" and the text "Hej".
    return { text, [](const fw::PluginHost &host, fw::PluginObject &object, const QString &t) {
                const auto m = host.bind<R(A...)>(t);
                // An unbound method would throw when called; its reason is returned instead, so
                // that the test shows it as the value that differs from the empty text.
                if (!m.isBound())
                    return m.error();
                // The result is dropped. Whether the right entry was reached is seen from the
                // notification, not from what the stub returns.
                m(object, sample<A>()...);
                return QString();
            } };
}

using I = std::int64_t;
using S = QString;
using F = fw::PluginFolderItem;

// The order of the rows matters. Rows of one class must stand together, the classes must follow in
// the order of registration, and each row must have the position of its entry in the class,
// because the tests below compute the expected entry from the place of the row. A new method goes
// in at its registered position, not simply at the end.
const std::vector<MethodRow> &methodRows()
{
    // Built at the first call and shared by the tests, so the reference returned stays valid to
    // the end of the program.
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

// The same classes in the same order as the groups of methodRows(), since the lists built from
// both are compared entry by entry.
const char *const kClasses[] = { "CerenceClass", "CereProcClass", "AcapelaClass" };

// Loads the stub plug-in into a new host for every test, as the test framework makes a new fixture
// object each time. A change one test makes to its host does not reach the next.
class PluginHostClassTablesTest : public testsupport::LectavoTest
{
protected:
    void SetUp() override
    {
        LectavoTest::SetUp();
        // A failed ASSERT in SetUp keeps the test body from running, so the bodies can count on
        // the classes being registered.
        ASSERT_TRUE(host.loadPlugin(testPlugin("libClassTables.so")));
    }
    fw::PluginHost host;
};

TEST_F(PluginHostClassTablesTest, EveryTextTheProgramBindsReachesItsOwnEntry)
{
    // The stubs say which entry answered through a notification.
    std::optional<std::uintptr_t> answered;
    // Only its address is used: it is the identity under which the observer is added and later
    // removed.
    int marker = 0;
    fw::NotificationCentre::defaultCentre().addObserver(
        &marker,
        [&](const std::string &, const void *sender) {
            // The sender is not an object to look into. The stub puts a number in the pointer that
            // tells which entry answered, and it is turned back into that number here.
            answered = reinterpret_cast<std::uintptr_t>(sender);
        },
        std::string("ClassTables.called"));

    // Starts at -1 because the first row already counts as a change of class: previousClass is
    // still null and so differs from every class name, which brings the index to 0.
    int classIndex = -1;
    std::size_t position = 0;
    QString previousClass;
    for (const MethodRow &r : methodRows()) {
        const QString text = QString::fromUtf8(r.text);
        // The part before the first dot: "CerenceClass.CloseCerence as Integer" gives
        // "CerenceClass".
        const QString className = text.section(QLatin1Char('.'), 0, 0);
        if (className != previousClass) {
            previousClass = className;
            ++classIndex;
            // Positions are counted within a class, so they begin again at 0 with each new one.
            position = 0;
        }
        SCOPED_TRACE(r.text);
        fw::PluginObject object(host, className);
        ASSERT_TRUE(object.isValid());
        // Cleared before every call, so that an entry that sends no notification leaves it empty
        // and cannot pass with the number of the row before.
        answered.reset();
        EXPECT_EQ(r.call(host, object, text), QString());
        // The number holds the class, counted from 1, times 256, plus the position in the class.
        // CerenceClass.CloseCerence gives 1 * 256 + 0 = 256, and AcapelaClass.Init(voice as
        // String), second in the third class, gives 3 * 256 + 1 = 769. Two entries that were
        // swapped with the same types would bind and run, but would differ here.
        EXPECT_EQ(answered, std::optional<std::uintptr_t>((classIndex + 1) * 256 + position));
        ++position;
    }
    // The centre is shared beyond this test, and the callback refers to a local variable of it, so
    // the observer is taken out under the address it was added with.
    fw::NotificationCentre::defaultCentre().removeObserver(&marker);
}

// The other direction of the test above: that one would not see a method registered in addition,
// while here the whole lists have to be equal, in order as well.
TEST_F(PluginHostClassTablesTest, TheHostHoldsNoMethodTheProgramDoesNotKnow)
{
    EXPECT_EQ(host.classNames(),
        (QStringList { QStringLiteral("CerenceClass"), QStringLiteral("CereProcClass"),
            QStringLiteral("AcapelaClass") }));
    QStringList expected;
    for (const MethodRow &r : methodRows())
        expected.append(QString::fromUtf8(r.text));
    QStringList registered;
    // A method's declaration has no class name in it, so the name and the dot are put in front to
    // give the form in which the program binds it.
    for (const char *name : kClasses)
        for (const fw::PluginClass::Method &m : host.findClass(QLatin1String(name))->methods())
            registered.append(QLatin1String(name) + QLatin1Char('.') + m.declaration);
    EXPECT_EQ(registered, expected);
    // Loading and registering must not have written a failure line either, which the lists alone
    // would not show.
    EXPECT_TRUE(log().failures().isEmpty()) << log().failures().join('\n').toStdString();
}

TEST_F(PluginHostClassTablesTest, AnOverloadBoundWithTheTypesOfAnotherIsRefused)
{
    // The text is a registered one, but its parameter is a folder item and the call site says
    // text. AcapelaClass does have an Init that takes one text, and the binding must not slip over
    // to it because the types would fit.
    const auto wrong = host.bind<std::int64_t(QString)>(
        QStringLiteral("AcapelaClass.Init(path as folderitem) as Integer"));
    EXPECT_FALSE(wrong.isBound());
    EXPECT_EQ(wrong.error(),
        QStringLiteral("\"AcapelaClass.Init(path as folderitem) as Integer\" takes (FolderItem) "
                       "giving Integer, bound as (String) giving Integer"));
    // The three Init overloads, each bound with its proper types; their addresses must differ in
    // every pair.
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
    // Decides which checks apply: a standard property must have no getter and read as empty or 0,
    // the others must have a getter that answers.
    bool standard;  // read from its slot by the host, not by a plug-in getter
};

TEST_F(PluginHostClassTablesTest, EveryPropertyReadsByNameWithItsType)
{
    using plugin::ValueType;
    // Within a class the rows must keep the order of registration, because the names are compared
    // as lists at the end.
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
    // Collects the names of the rows by class. The map sorts the classes, but each list keeps the
    // order of its rows.
    std::map<QString, QStringList> byClass;
    for (const PropertyRow &r : rows) {
        SCOPED_TRACE(std::string(r.className) + "." + r.name);
        const QString name = QLatin1String(r.name);
        byClass[QLatin1String(r.className)].append(name);
        // A new object for every row, so nothing has been written to its properties before they
        // are read.
        fw::PluginObject object(host, QLatin1String(r.className));
        const fw::PluginClass::Property *p = object.pluginClass()->findProperty(name);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->type, r.type);
        // A null getter is how the host marks a property it reads from the slot itself.
        EXPECT_EQ(p->getter == nullptr, r.standard);
        // The value shows the way it was read: an untouched slot gives 0, so a number of 1000 or
        // more can only have come from the getter of the stub.
        if (r.type == ValueType::String)
            EXPECT_EQ(object.stringProperty(name), QString());  // never written: empty
        else if (r.standard)
            EXPECT_EQ(object.integerProperty(name), 0);
        else
            EXPECT_GE(object.integerProperty(name), 1000);  // the stub getter answered
    }
    // The other direction: a property that is registered but has no row makes the lists differ.
    for (const auto &[className, names] : byClass) {
        QStringList registered;
        for (const auto &p : host.findClass(className)->properties())
            registered.append(p.name);
        EXPECT_EQ(registered, names) << className.toStdString();
    }
}

// The lists are compared in order, as the position of an event is part of what is checked; the
// same names in another order would fail. CereProcClass has names of its own and a third event for
// saved audio.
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

// The name and value of one integer constant, as the kit's header has them.
struct ConstantRow
{
    // KIT_CODE calls this with the code twice. The # operator takes the word as written, before
    // the header's definition replaces it, so the name becomes "NUAN_E_BUSY" while the second
    // argument becomes its value. Name and value therefore cannot drift apart as they could if
    // typed by hand.
    ConstantRow(const char *n, std::int64_t c)
        : name(n)
        , code(c)
    { }
    const char *name;
    std::int64_t code;  // as the engine's kit answers it, widened without sign
};
// A row of the code a kit's header names: its name and its value.
#define KIT_CODE(code) ConstantRow(#code, std::int64_t(code))

// What the engines answer, from their kits' own headers: a result the program compares with a
// class constant equals the constant of that name. Both ways: every code of the kits the
// program names is there, and the host holds no constant that is none of them.
void expectKitCodes(const fw::PluginClass *c, const std::vector<ConstantRow> &codes)
{
    // An ASSERT here leaves only this function; the calling test goes on with its next check.
    ASSERT_NE(c, nullptr);
    QStringList names;
    // Text constants are left out, since the rows describe integers only. The voice qualities of
    // CerenceClass are checked by the test itself.
    for (const fw::PluginConstant &k : c->constants())
        if (k.type == plugin::ValueType::Integer)
            names.append(k.name);
    QStringList expected;
    for (const ConstantRow &r : codes) {
        SCOPED_TRACE(r.name);
        expected.append(QLatin1String(r.name));
        const fw::PluginConstant *k = c->findConstant(QLatin1String(r.name));
        ASSERT_NE(k, nullptr);
        EXPECT_EQ(k->type, plugin::ValueType::Integer);
        // Compared at 64 bits on both sides, so a code that was widened with the wrong sign would
        // show as a different number.
        EXPECT_EQ(k->integer, r.code);
    }
    // The order of constants has no meaning for the program, which finds them by name, so both
    // lists are sorted first, unlike the methods, properties and events. A name registered twice
    // still makes the lists differ.
    names.sort();
    expected.sort();
    EXPECT_EQ(names, expected);
}

TEST_F(PluginHostClassTablesTest, EveryConstantReadsAsTheEngineKitsOwnCode)
{
    // Every check below needs this class, hence the ASSERT on the next line.
    const fw::PluginClass *cerence = host.findClass(QStringLiteral("CerenceClass"));
    ASSERT_NE(cerence, nullptr);
    // The voice qualities the kit takes for VE_PARAM_VOICE_QUALITY, by name, as texts.
    const struct
    {
        const char *name;
        const char *text;
    } qualities[] = {
        { "kQualityPro", "embedded-pro" },
        { "kQualityHigh", "embedded-high" },
        { "kQualityPremium", "embedded-premium" },
    };
    // These texts are written out here because they are values the kit takes by name, not codes
    // that KIT_CODE could read from a header.
    for (const auto &q : qualities) {
        SCOPED_TRACE(q.name);
        const fw::PluginConstant *k = cerence->findConstant(QLatin1String(q.name));
        ASSERT_NE(k, nullptr);
        EXPECT_EQ(k->type, plugin::ValueType::String);
        EXPECT_EQ(k->text, QLatin1String(q.text));
    }
    // The three qualities and the 50 codes listed below, 53 in all. The count closes a gap:
    // expectKitCodes passes over text constants, so a fourth one would be noticed only here. A
    // code added to the list needs this number raised too.
    EXPECT_EQ(cerence->constants().size(), std::size(qualities) + 50);
    expectKitCodes(cerence,
        {
            KIT_CODE(NUAN_E_NOK),
            KIT_CODE(NUAN_E_NOTIMPLEMENTED),
            KIT_CODE(NUAN_E_NOTINITIALIZED),
            KIT_CODE(NUAN_E_COULDNOTOPENFILE),
            KIT_CODE(NUAN_E_FILEREADERROR),
            KIT_CODE(NUAN_E_FILEWRITEERROR),
            KIT_CODE(NUAN_E_NULLPOINTER),
            KIT_CODE(NUAN_E_INVALIDARG),
            KIT_CODE(NUAN_E_INVALIDHANDLE),
            KIT_CODE(NUAN_E_BUFFERTOOSMALL),
            KIT_CODE(NUAN_E_OUTOFMEMORY),
            KIT_CODE(NUAN_E_ENGINENOTFOUND),
            KIT_CODE(NUAN_E_LANGUAGENOTFOUND),
            KIT_CODE(NUAN_E_MODULENOTFOUND),
            KIT_CODE(NUAN_E_CONVERSIONFAILED),
            KIT_CODE(NUAN_E_OUTOFRANGE),
            KIT_CODE(NUAN_E_INVALIDPOINTER),
            KIT_CODE(NUAN_E_WRONG_STATE),
            KIT_CODE(NUAN_E_INVALIDPARAM),
            KIT_CODE(NUAN_E_ALREADYINITIALIZED),
            KIT_CODE(NUAN_E_NOTFOUND),
            KIT_CODE(NUAN_E_FEATEXTRACT),
            KIT_CODE(NUAN_E_MAXCHANNELS),
            KIT_CODE(NUAN_E_ENDOFINPUT),
            KIT_CODE(NUAN_E_ALREADYDEFINED),
            KIT_CODE(NUAN_E_NOTCOMPATIBLE),
            KIT_CODE(NUAN_E_FILENOTLOADED),
            KIT_CODE(NUAN_E_FOLDERREADERROR),
            KIT_CODE(NUAN_E_NON_DOCUMENTED_ERROR),
            KIT_CODE(NUAN_E_BUSY),
            KIT_CODE(NUAN_E_READONLY),
            KIT_CODE(NUAN_E_FILECLOSE),
            KIT_CODE(NUAN_E_FILESEEK),
            KIT_CODE(NUAN_E_INVALIDCHAR),
            KIT_CODE(NUAN_E_WRONG_BUFFER_SIZE),
            KIT_CODE(NUAN_E_EMPTY_LHSTRING),
            KIT_CODE(NUAN_E_MALLOC),
            KIT_CODE(NUAN_E_DATA_IN_USE),
            KIT_CODE(NUAN_E_INVALID_DATA),
            KIT_CODE(NUAN_E_INVALID_DATATYPE),
            KIT_CODE(NUAN_E_NULL_HANDLE),
            KIT_CODE(NUAN_E_NULL_POINTER),
            KIT_CODE(NUAN_E_SYSTEM_ERROR),
            KIT_CODE(NUAN_E_MAPPING),
            KIT_CODE(NUAN_E_HANDLEWASOPEN),
            KIT_CODE(NUAN_E_INVALID_FLAG_COMBINATION),
            KIT_CODE(NUAN_E_UNRELEASEDMODULES),
            KIT_CODE(NUAN_E_INTFNOTFOUND),
            KIT_CODE(NUAN_E_OUTOFRESOURCE),
            KIT_CODE(NUAN_E_VERSION),
        });
    // The class has no constants, and a first one registered for it fails here until it gets a
    // check of its own.
    EXPECT_TRUE(host.findClass(QStringLiteral("CereProcClass"))->constants().empty());
    // The list holds the warnings (W_) and the code for no error beside the errors, since the
    // program may compare a result with any of them by name.
    expectKitCodes(host.findClass(QStringLiteral("AcapelaClass")),
        {
            KIT_CODE(E_BABTTS_SELECTOR_BADVERSION),
            KIT_CODE(E_BABTTS_DICT_BADVERSION),
            KIT_CODE(E_BABTTS_LIBNOTINITIALIZED),
            KIT_CODE(E_BABTTS_NODICT),
            KIT_CODE(E_BABTTS_NODBA),
            KIT_CODE(E_BABTTS_NOTIMPLEMENTED),
            KIT_CODE(E_BABTTS_DICT_NOENTRY),
            KIT_CODE(E_BABTTS_DICT_READ),
            KIT_CODE(E_BABTTS_DICT_WRITE),
            KIT_CODE(E_BABTTS_DICT_OPEN),
            KIT_CODE(E_BABTTS_BADPHO),
            KIT_CODE(E_BABTTS_FILEOPEN),
            KIT_CODE(E_BABTTS_FILEWRITE),
            KIT_CODE(E_BABTTS_INVALIDTAG),
            KIT_CODE(E_BABTTS_NONLP),
            KIT_CODE(E_BABTTS_THREADERROR),
            KIT_CODE(E_BABTTS_NOTVALIDPARAMETER),
            KIT_CODE(E_BABTTS_NOREGISTRY),
            KIT_CODE(E_BABTTS_REGISTRYERROR),
            KIT_CODE(E_BABTTS_PROCESSERROR),
            KIT_CODE(E_BABTTS_WAVEOUTNOTFREE),
            KIT_CODE(E_BABTTS_WAVEOUTWRITE),
            KIT_CODE(E_BABTTS_SPEAKERROR),
            KIT_CODE(E_BABTTS_ISPLAYING),
            KIT_CODE(E_BABTTS_MEMFREE),
            KIT_CODE(E_BABTTS_NOMEM),
            KIT_CODE(E_BABTTS_NOERROR),
            KIT_CODE(W_BABTTS_NOTPROCESSED),
            KIT_CODE(W_BABTTS_NOTFULLYPROCESSED),
            KIT_CODE(W_BABTTS_NOMOREDATA),
        });
    EXPECT_TRUE(log().failures().isEmpty()) << log().failures().join('\n').toStdString();
}

#undef KIT_CODE

}  // namespace
