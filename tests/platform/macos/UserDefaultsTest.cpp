// The user defaults: layers and lookup, kinds, the file on disk, damaged files, failed writes,
// and several writers of one domain. Another process is stood for by a handle made before
// NSUserDefaultsMBS::resetAll(), which keeps a state of its own over the same file.
#include "platform/framework/AtomicFile.h"
#include "platform/framework/Error.h"
#include "platform/framework/SpecialFolder.h"
#include "platform/macos/NSUserDefaultsMBS.h"
#include "support/Fixture.h"
#include "support/PipeRescue.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPoint>
#include <QProcess>
#include <QTimeZone>

#include <plist/plist.h>

#include <atomic>
#include <cmath>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <initializer_list>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using macos::NSUserDefaultsMBS;

// The identifier is also the file name: the domain is stored as this text plus ".plist" in the
// Preferences folder.
const QString domainId = QStringLiteral("com.vantrasoftware.Lectavo");

// Sets environment variables (nullopt: unset) for its lifetime.
class EnvironmentGuard
{
public:
    // The names are kept as bare pointers, so they must outlive the guard, as string literals do.
    // Give each name once, since a second entry would save the value just set and not the
    // original.
    EnvironmentGuard(std::initializer_list<std::pair<const char *, std::optional<QByteArray>>> vars)
    {
        for (const auto &[name, value] : vars) {
            // qgetenv returns an empty value for an unset variable too. Asking first whether it is
            // set keeps "unset" apart from "set to nothing", so the destructor can bring back
            // either.
            saved_.emplace_back(name,
                qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
            if (value)
                qputenv(name, *value);
            else
                qunsetenv(name);
        }
    }
    ~EnvironmentGuard()
    {
        for (const auto &[name, value] : saved_) {
            if (value)
                qputenv(name, *value);
            else
                qunsetenv(name);
        }
    }

private:
    std::vector<std::pair<const char *, std::optional<QByteArray>>> saved_;
};

// The store keeps its state in static members, so this fixture resets it before and after each
// test. The helpers look at the files directly, without going through the store under test.
class UserDefaultsTest : public testsupport::LectavoTest
{
protected:
    void SetUp() override
    {
        // The base class comes first, and the identifier is set after the reset so that
        // standardUserDefaults() works on the file that plistPath() names.
        LectavoTest::SetUp();
        NSUserDefaultsMBS::resetAll();
        NSUserDefaultsMBS::setStandardIdentifier(domainId);
    }
    void TearDown() override
    {
        // The hook is global. A test that stops early at an ASSERT would otherwise leave its write
        // fault in force for the reset below and for later tests.
        fw::setWriteFaultHook(nullptr);
        NSUserDefaultsMBS::resetAll();
        LectavoTest::TearDown();
    }

    QString prefsPath(const QString &name) const
    {
        return fw::SpecialFolder::Preferences().NativePath() + QLatin1Char('/') + name;
    }
    QString plistPath() const { return prefsPath(domainId + QStringLiteral(".plist")); }

    // A file that cannot be opened gives the same empty bytes as an empty one, so tests that care
    // about the difference ask QFile::exists as well.
    static QByteArray readAll(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Opening for writing cuts an existing file to nothing first. A failed ASSERT leaves only this
    // function; the calling test runs on, marked as failed.
    static void writeAll(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    // The keys at the top of a property-list file, read independently of the store.
    static QStringList fileKeys(const QString &path)
    {
        const QByteArray bytes = readAll(path);
        plist_t root = nullptr;
        // The root stays null when the bytes cannot be parsed, and the caller then gets an empty
        // list, just as for an empty dictionary.
        plist_from_memory(bytes.constData(), uint32_t(bytes.size()), &root);
        QStringList keys;
        if (!root)
            return keys;
        if (plist_get_node_type(root) == PLIST_DICT) {
            plist_dict_iter it = nullptr;
            plist_dict_new_iter(root, &it);
            for (;;) {
                char *key = nullptr;
                plist_t value = nullptr;
                plist_dict_next_item(root, it, &key, &value);
                // The end of the dictionary shows as a null value. The key text is a copy that the
                // caller must free, while the value still belongs to the tree and goes with
                // plist_free below.
                if (!value) {
                    free(key);
                    break;
                }
                keys.append(QString::fromUtf8(key));
                free(key);
            }
            free(it);
        }
        plist_free(root);
        // Sorted so that the tests can compare with a fixed list whatever the order in the file.
        keys.sort();
        return keys;
    }
    // Lists the damaged files that the store has moved out of the way, which keep the domain's
    // file name followed by ".corrupt-" and an ending of their own.
    QStringList setAsideFiles() const
    {
        return QDir(fw::SpecialFolder::Preferences().NativePath())
            .entryList({ domainId + QStringLiteral(".plist.corrupt-*") },
                QDir::Files | QDir::System);  // pipes and links to devices too
    }
    // A fresh state over the same files, as a newly started process has.
    static std::shared_ptr<NSUserDefaultsMBS> restarted()
    {
        // A handle obtained before this call stays usable with its own state, which lets one test
        // play two processes. The identifier is set again so that the new state is over the same
        // file.
        NSUserDefaultsMBS::resetAll();
        NSUserDefaultsMBS::setStandardIdentifier(domainId);
        return NSUserDefaultsMBS::standardUserDefaults();
    }
};

TEST_F(UserDefaultsTest, StoredOverRegisteredOverNothing)
{
    // A lookup takes the stored value if there is one, then the registered one, then nothing. For
    // "voicename" that gives Ashby, then Sixten once it is stored, then Ashby again after the
    // removal.
    auto prefs = NSUserDefaultsMBS::standardUserDefaults();
    prefs->registerDefaults({ { QStringLiteral("voicename"), QStringLiteral("Ashby") },
        { QStringLiteral("voicespeed"), 100 } });
    EXPECT_EQ(prefs->stringForKey(QStringLiteral("voicename")), QStringLiteral("Ashby"));
    EXPECT_EQ(prefs->integerForKey(QStringLiteral("voicespeed")), 100);

    prefs->setStringValue(QStringLiteral("voicename"), QStringLiteral("Sixten"));
    EXPECT_EQ(prefs->stringForKey(QStringLiteral("voicename")), QStringLiteral("Sixten"));

    prefs->removeObjectForKey(QStringLiteral("voicename"));
    EXPECT_EQ(prefs->stringForKey(QStringLiteral("voicename")), QStringLiteral("Ashby"))
        << "a removed value shows the registered default again";

    EXPECT_FALSE(prefs->objectForKey(QStringLiteral("missing")).isValid());
    // A missing text is null and not merely empty, so callers can tell "no value" from a stored
    // empty text.
    EXPECT_TRUE(prefs->stringForKey(QStringLiteral("missing")).isNull());
    EXPECT_FALSE(prefs->objectForKey(QStringLiteral("VoiceName")).isValid())
        << "keys are told apart by letter case";
}

TEST_F(UserDefaultsTest, RegistrationMergesByKeyAndKeepsOtherKeys)
{
    auto prefs = NSUserDefaultsMBS::standardUserDefaults();
    prefs->registerDefaults({ { QStringLiteral("languageProfile"), QStringLiteral("en-GB") },
        { QStringLiteral("en-GB"), QVariantMap { { QStringLiteral("pause"), true } } } });
    // The second registration replaces "languageProfile", which both contain, and adds "sv". The
    // "en-GB" entry is absent from it and has to remain.
    prefs->registerDefaults({ { QStringLiteral("languageProfile"), QStringLiteral("sv") },
        { QStringLiteral("sv"), QVariantMap { { QStringLiteral("pause"), false } } } });
    EXPECT_EQ(prefs->stringForKey(QStringLiteral("languageProfile")), QStringLiteral("sv"));
    ASSERT_TRUE(prefs->dictionaryForKey(QStringLiteral("en-GB")));
    EXPECT_TRUE(
        prefs->dictionaryForKey(QStringLiteral("en-GB"))->value(QStringLiteral("pause")).toBool());
    ASSERT_TRUE(prefs->dictionaryForKey(QStringLiteral("sv")));
}

TEST_F(UserDefaultsTest, AStoredDictionaryHidesTheRegisteredOneWhole)
{
    auto prefs = NSUserDefaultsMBS::standardUserDefaults();
    prefs->registerDefaults({ { QStringLiteral("en-GB"),
        QVariantMap { { QStringLiteral("voicename"), QStringLiteral("Ashby") },
            { QStringLiteral("pause"), true } } } });
    // The lookup stops at the first layer that has the key and does not merge dictionaries. The
    // stored one has no "pause", so the registered "pause" is hidden as well.
    prefs->setDictionaryValue(QStringLiteral("en-GB"),
        QVariantMap { { QStringLiteral("voicename"), QStringLiteral("Clara") } });
    const auto profile = prefs->dictionaryForKey(QStringLiteral("en-GB"));
    ASSERT_TRUE(profile);
    EXPECT_EQ(*profile, (QVariantMap { { QStringLiteral("voicename"), QStringLiteral("Clara") } }));
    EXPECT_FALSE(prefs->dictionaryForKey(QStringLiteral("nb"))) << "no dictionary: nothing";
}

TEST_F(UserDefaultsTest, ResultsAreCopies)
{
    auto prefs = NSUserDefaultsMBS::standardUserDefaults();
    QVariantMap given { { QStringLiteral("a"), 1 } };
    prefs->registerDefaults({ { QStringLiteral("reg"), given } });
    prefs->setDictionaryValue(QStringLiteral("set"), given);
    // Changes the caller's map after it was handed over. Neither layer may see "b", or a later
    // edit by the caller would silently change the settings.
    given.insert(QStringLiteral("b"), 2);

    for (const QString &key : { QStringLiteral("reg"), QStringLiteral("set") }) {
        auto read = prefs->dictionaryForKey(key);
        ASSERT_TRUE(read);
        // Changes the map that was returned. The next read must still give only "a", for the
        // registered layer as for the stored one.
        read->insert(QStringLiteral("c"), 3);
        EXPECT_EQ(*prefs->dictionaryForKey(key), (QVariantMap { { QStringLiteral("a"), 1LL } }))
            << qPrintable(key);
    }
}

TEST_F(UserDefaultsTest, ValuesOfAnotherKindReadAsTheTableSays)
{
    // One stored value and what each typed getter must make of it. The three flags at the end say
    // whether the list and dictionary getters return anything at all.
    struct Row
    {
        const char *what;
        QVariant stored;
        QString asString;  // null: none
        bool asBool;
        qint64 asInteger;
        double asDouble;
        bool isStringList;
        bool isList;
        bool isDictionary;
    };
    const QString null;
    // Text is read as a number from its start: " 007" gives 7 and "-12 px" gives -12, stopping at
    // the blank. Fractions are cut towards zero, so 2.75 gives 2 and -2.5 gives -2. "YES" and
    // "true" are true as booleans yet 0 as integers. An empty list passes as a list of texts
    // because it has no element of another kind, while one number among the texts is enough to
    // fail.
    const Row rows[] = {
        { "text", QStringLiteral("hello"), QStringLiteral("hello"), false, 0, 0, false, false,
            false },
        { "YES", QStringLiteral("YES"), QStringLiteral("YES"), true, 0, 0, false, false, false },
        { "true", QStringLiteral("true"), QStringLiteral("true"), true, 0, 0, false, false, false },
        { "NO", QStringLiteral("NO"), QStringLiteral("NO"), false, 0, 0, false, false, false },
        { "text 1", QStringLiteral("1"), QStringLiteral("1"), true, 1, 1, false, false, false },
        { "text 0", QStringLiteral("0"), QStringLiteral("0"), false, 0, 0, false, false, false },
        { "text 007", QStringLiteral(" 007"), QStringLiteral(" 007"), true, 7, 7, false, false,
            false },
        { "text -12 px", QStringLiteral("-12 px"), QStringLiteral("-12 px"), true, -12, -12, false,
            false, false },
        { "text 2.75", QStringLiteral("2.75"), QStringLiteral("2.75"), true, 2, 2.75, false, false,
            false },
        { "empty text", QStringLiteral(""), QStringLiteral(""), false, 0, 0, false, false, false },
        { "true", true, QStringLiteral("1"), true, 1, 1, false, false, false },
        { "false", false, QStringLiteral("0"), false, 0, 0, false, false, false },
        { "integer", 42, QStringLiteral("42"), true, 42, 42, false, false, false },
        { "negative", -3, QStringLiteral("-3"), true, -3, -3, false, false, false },
        { "zero", 0, QStringLiteral("0"), false, 0, 0, false, false, false },
        { "real", 2.5, QStringLiteral("2.5"), true, 2, 2.5, false, false, false },
        { "negative real", -2.5, QStringLiteral("-2.5"), true, -2, -2.5, false, false, false },
        { "texts", QStringList { QStringLiteral("a"), QStringLiteral("b") }, null, false, 0, 0,
            true, true, false },
        { "empty list", QVariantList {}, null, false, 0, 0, true, true, false },
        { "mixed list", QVariantList { QStringLiteral("a"), 1 }, null, false, 0, 0, false, true,
            false },
        { "dictionary", QVariantMap { { QStringLiteral("a"), 1 } }, null, false, 0, 0, false, false,
            true },
    };
    auto prefs = NSUserDefaultsMBS::standardUserDefaults();
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        // All rows use the same key, so each one also replaces a value that is often of another
        // kind.
        const QString key = QStringLiteral("k");
        prefs->setObject(key, r.stored);
        const QString s = prefs->stringForKey(key);
        // QString's == treats null and empty as equal. Only this separate test shows that the
        // "empty text" row gives a real empty text and that lists and dictionaries give none.
        EXPECT_EQ(s.isNull(), r.asString.isNull());
        EXPECT_EQ(s, r.asString);
        EXPECT_EQ(prefs->boolForKey(key), r.asBool);
        EXPECT_EQ(prefs->integerForKey(key), r.asInteger);
        EXPECT_DOUBLE_EQ(prefs->doubleForKey(key), r.asDouble);
        EXPECT_EQ(prefs->stringArrayForKey(key).has_value(), r.isStringList);
        EXPECT_EQ(prefs->arrayForKey(key).has_value(), r.isList);
        EXPECT_EQ(prefs->dictionaryForKey(key).has_value(), r.isDictionary);
    }
    // Nothing at all reads as each kind's neutral value.
    EXPECT_FALSE(prefs->boolForKey(QStringLiteral("none")));
    EXPECT_EQ(prefs->integerForKey(QStringLiteral("none")), 0);
    EXPECT_FALSE(prefs->arrayForKey(QStringLiteral("none")));
    EXPECT_FALSE(prefs->stringArrayForKey(QStringLiteral("none")));
}

TEST_F(UserDefaultsTest, ARegisteredEmptyTextIsNoListOfTexts)
{
    // Text is not turned into a list with one element or none. Callers get "no list" and can fall
    // back, where an empty list would look like a deliberate choice.
    auto prefs = NSUserDefaultsMBS::standardUserDefaults();
    prefs->registerDefaults({ { QStringLiteral("languageProfileList"), QStringLiteral("") } });
    EXPECT_FALSE(prefs->stringArrayForKey(QStringLiteral("languageProfileList")));
    EXPECT_FALSE(prefs->arrayForKey(QStringLiteral("languageProfileList")));
}

TEST_F(UserDefaultsTest, EveryKindSurvivesARestart)
{
    // A time in UTC with whole seconds, so that the comparison after the restart depends neither
    // on the machine's time zone nor on fractions of a second.
    const QDateTime when(QDate(2025, 11, 3), QTime(14, 30, 5), QTimeZone::utc());
    const QVariantMap extras { { QStringLiteral("url"), QStringLiteral("https://example.org/") },
        { QStringLiteral("title"), QStringLiteral("Ex\"ample") } };
    // The values lean on the awkward cases. The text has characters that XML must escape and a
    // control character that XML 1.0 cannot hold. The big number is far beyond 32 bits but below
    // the signed 64-bit limit of about 9.22e18. The byte array gives its length because its first
    // byte is zero, which would end a C string.
    const QVariantMap values {
        { QStringLiteral("text"), QStringLiteral("Smörgåsbord \u2603 <&> \x01\t") },
        { QStringLiteral("empty"), QStringLiteral("") },
        { QStringLiteral("yes"), true },
        { QStringLiteral("no"), false },
        { QStringLiteral("big"), qint64(9'000'000'000'000'000'000LL) },
        { QStringLiteral("negative"), qint64(-42) },
        { QStringLiteral("real"), 0.1 },
        { QStringLiteral("texts"), QStringList { QStringLiteral("toolPlay"), QStringLiteral("") } },
        { QStringLiteral("ExtrasFiles"), QVariantList { extras, extras } },
        { QStringLiteral("en-GB"),
            QVariantMap { { QStringLiteral("voicespeed"), 120 },
                { QStringLiteral("nested"),
                    QVariantMap { { QStringLiteral("x"), QVariantList {} } } } } },
        { QStringLiteral("when"), when },
        { QStringLiteral("bytes"), QByteArray("\0\xff", 2) },
    };
    auto prefs = NSUserDefaultsMBS::standardUserDefaults();
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        prefs->setObject(it.key(), it.value());
    ASSERT_TRUE(prefs->synchronize());

    // From here on the values come from the file, since the new state has nothing in memory from
    // the setters above.
    auto again = restarted();
    EXPECT_EQ(again->stringForKey(QStringLiteral("text")),
        values.value(QStringLiteral("text")).toString());
    EXPECT_EQ(again->stringForKey(QStringLiteral("empty")), QStringLiteral(""));
    // The comparison above would pass for a null text too, so this line is what shows that an
    // empty text is stored and not dropped.
    EXPECT_FALSE(again->stringForKey(QStringLiteral("empty")).isNull());
    EXPECT_TRUE(again->boolForKey(QStringLiteral("yes")));
    EXPECT_EQ(again->objectForKey(QStringLiteral("no")), QVariant(false));
    EXPECT_EQ(again->integerForKey(QStringLiteral("big")), 9'000'000'000'000'000'000LL);
    EXPECT_EQ(again->integerForKey(QStringLiteral("negative")), -42);
    EXPECT_EQ(again->doubleForKey(QStringLiteral("real")), 0.1);
    EXPECT_EQ(again->stringArrayForKey(QStringLiteral("texts")),
        (QStringList { QStringLiteral("toolPlay"), QStringLiteral("") }));
    EXPECT_EQ(again->arrayForKey(QStringLiteral("ExtrasFiles")), (QVariantList { extras, extras }));
    const auto profile = again->dictionaryForKey(QStringLiteral("en-GB"));
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->value(QStringLiteral("voicespeed")), QVariant(qint64(120)));
    EXPECT_EQ(profile->value(QStringLiteral("nested")).toMap().value(QStringLiteral("x")),
        QVariant(QVariantList {}));
    EXPECT_EQ(again->objectForKey(QStringLiteral("when")).toDateTime(), when);
    EXPECT_EQ(again->objectForKey(QStringLiteral("bytes")).toByteArray(), QByteArray("\0\xff", 2));
    // QMap returns its keys in ascending order and fileKeys() sorts, so the two lists match by
    // position. An extra key in the file would fail here as well.
    EXPECT_EQ(fileKeys(plistPath()), QStringList(values.keys()));
}

TEST_F(UserDefaultsTest, AChangeReachesTheFileWithoutSynchronize)
{
    auto prefs = NSUserDefaultsMBS::standardUserDefaults();
    prefs->setBoolValue(QStringLiteral("ShowPlay"), false);
    EXPECT_FALSE(QFile::exists(plistPath())) << "written a short time after the change";
    // The fixture's clock is moved by hand, so the delayed write falls due without the test having
    // to wait.
    clock().advance(NSUserDefaultsMBS::flushDelayMs);
    EXPECT_EQ(fileKeys(plistPath()), QStringList { QStringLiteral("ShowPlay") });

    prefs->setIntegerValue(QStringLiteral("top"), 120);
    // The clock has not moved since the change, so it is this call and not the delayed write that
    // puts "top" into the file.
    EXPECT_TRUE(NSUserDefaultsMBS::synchronizeAll()) << "as at the program's end";
    auto again = restarted();
    EXPECT_EQ(again->objectForKey(QStringLiteral("ShowPlay")), QVariant(false));
    EXPECT_EQ(again->integerForKey(QStringLiteral("top")), 120);
}

TEST_F(UserDefaultsTest, RegisteredDefaultsNeverReachTheFile)
{
    auto prefs = NSUserDefaultsMBS::standardUserDefaults();
    prefs->registerDefaults({ { QStringLiteral("voicename"), QStringLiteral("Ashby") },
        { QStringLiteral("en-GB"), QVariantMap { { QStringLiteral("pause"), true } } } });
    // With no stored change, synchronize() reports success and does not create a file.
    EXPECT_TRUE(prefs->synchronize());
    EXPECT_FALSE(QFile::exists(plistPath())) << "nothing to write";

    prefs->setStringValue(QStringLiteral("saveaudiodir"), QStringLiteral("/music"));
    ASSERT_TRUE(prefs->synchronize());
    const QByteArray before = readAll(plistPath());
    EXPECT_EQ(fileKeys(plistPath()), QStringList { QStringLiteral("saveaudiodir") });

    prefs->registerDefaults({ { QStringLiteral("predict"), true } });
    // Gives a delayed write the chance to happen, in case the registration had wrongly scheduled
    // one. The bytes are then compared whole, so even a rewrite with other content would show.
    clock().advance(NSUserDefaultsMBS::flushDelayMs);
    ASSERT_TRUE(prefs->synchronize());
    EXPECT_EQ(readAll(plistPath()), before) << "a registration changes nothing stored";
}

TEST_F(UserDefaultsTest, TwoHandlesShareOneState)
{
    auto a = NSUserDefaultsMBS::standardUserDefaults();
    auto b = NSUserDefaultsMBS::standardUserDefaults();
    // Asking for the standard domain by its identifier leads to the same state. What one handle
    // registers or stores is therefore visible through the others at once, with no synchronize()
    // between them.
    auto c = NSUserDefaultsMBS::forDomain(domainId);
    a->registerDefaults({ { QStringLiteral("r"), 1 } });
    b->setIntegerValue(QStringLiteral("s"), 2);
    EXPECT_EQ(c->integerForKey(QStringLiteral("r")), 1);
    EXPECT_EQ(a->integerForKey(QStringLiteral("s")), 2);
    EXPECT_EQ(a->file(), c->file());
    EXPECT_EQ(a->file().NativePath(), plistPath());
}

TEST_F(UserDefaultsTest, TwoProcessesWritingOtherKeysKeepBoth)
{
    auto first = NSUserDefaultsMBS::standardUserDefaults();
    first->setStringValue(QStringLiteral("shared"), QStringLiteral("old"));
    first->setStringValue(QStringLiteral("removed"), QStringLiteral("x"));
    ASSERT_TRUE(first->synchronize());

    // The new state starts from the file, with "shared" as "old" and "removed" as "x". The first
    // handle keeps its own state and has no changes waiting at this point.
    auto second = restarted();  // the relaunched program, while the first still runs
    first->setStringValue(QStringLiteral("fromFirst"), QStringLiteral("1"));
    first->removeObjectForKey(QStringLiteral("removed"));
    second->setStringValue(QStringLiteral("fromSecond"), QStringLiteral("2"));
    second->setStringValue(QStringLiteral("shared"), QStringLiteral("new"));
    ASSERT_TRUE(second->synchronize());
    // The first handle writes last, and its memory still has "shared" as "old". It must read the
    // file again and apply only its own two changes, adding "fromFirst" and dropping "removed".
    // Writing its whole state would lose "fromSecond" and undo "new".
    ASSERT_TRUE(first->synchronize());

    EXPECT_EQ(first->stringForKey(QStringLiteral("fromSecond")), QStringLiteral("2"))
        << "a write takes in what the other wrote";
    auto third = restarted();
    EXPECT_EQ(third->stringForKey(QStringLiteral("fromFirst")), QStringLiteral("1"));
    EXPECT_EQ(third->stringForKey(QStringLiteral("fromSecond")), QStringLiteral("2"));
    EXPECT_EQ(third->stringForKey(QStringLiteral("shared")), QStringLiteral("new"))
        << "a key the first process did not change keeps the second's value";
    // A removal has to be carried into the merge as a change of its own, or the value read back
    // from the file would bring the key to life again.
    EXPECT_FALSE(third->objectForKey(QStringLiteral("removed")).isValid());
}

TEST_F(UserDefaultsTest, AReadSeesWhatAnotherProcessWrote)
{
    auto reader = NSUserDefaultsMBS::forDomain(QStringLiteral("com.vantrasoftware.Ocravo"));
    // This first read matters: the reader now has a state that was loaded before the file existed.
    EXPECT_EQ(reader->integerForKey(QStringLiteral("scanlanguage")), 0);
    NSUserDefaultsMBS::resetAll();
    auto writer = NSUserDefaultsMBS::forDomain(QStringLiteral("com.vantrasoftware.Ocravo"));
    writer->setIntegerValue(QStringLiteral("scanlanguage"), 7);
    ASSERT_TRUE(writer->synchronize());
    // The reader has not called synchronize(), so the read itself must notice that the file has
    // changed.
    EXPECT_EQ(reader->integerForKey(QStringLiteral("scanlanguage")), 7);
}

TEST_F(UserDefaultsTest, AWriteWaitsForTheLockOfAnotherWriter)
{
    auto prefs = NSUserDefaultsMBS::standardUserDefaults();
    prefs->setStringValue(QStringLiteral("k"), QStringLiteral("before"));
    ASSERT_TRUE(prefs->synchronize());
    const QByteArray before = readAll(plistPath());

    const QByteArray lockPath = QFile::encodeName(plistPath() + QStringLiteral(".lock"));
    // Opens the lock file beside the property list, creating it if needed. A flock lock belongs to
    // the opened file and not to the process, so this descriptor shuts out the store's own one
    // even within a single process.
    const int fd = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    std::atomic<bool> unchangedWhileHeld { false };
    std::thread other([&] {
        // Leaves the main thread time to reach the lock. The file is then read before the lock is
        // released, so the flag is true only if the write had not gone ahead.
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        unchangedWhileHeld = readAll(plistPath()) == before;
        ::flock(fd, LOCK_UN);
    });
    prefs->setStringValue(QStringLiteral("k"), QStringLiteral("after"));
    // This waits in the main thread until the other one lets go of the lock.
    const bool written = prefs->synchronize();
    // The join comes before the descriptor is closed and before the flag is read, because the
    // thread uses both.
    other.join();
    ::close(fd);
    EXPECT_TRUE(written);
    EXPECT_TRUE(unchangedWhileHeld);
    EXPECT_EQ(restarted()->stringForKey(QStringLiteral("k")), QStringLiteral("after"));
}

TEST_F(UserDefaultsTest, ADamagedFileIsSetAsideLoggedAndTheDomainStartsEmpty)
{
    plist_t array = plist_new_array();
    // The array takes over the new node, so freeing the array later frees both.
    plist_array_append_item(array, plist_new_string("x"));
    char *xml = nullptr;
    uint32_t xmlLength = 0;
    plist_to_xml(array, &xml, &xmlLength);
    // Copies the bytes, because libplist's buffer is freed on the next line.
    const QByteArray arrayRoot(xml, qsizetype(xmlLength));
    plist_to_xml_free(xml);
    plist_free(array);

    plist_t dict = plist_new_dict();
    for (int i = 0; i < 20; ++i)
        plist_dict_set_item(dict, ("key" + std::to_string(i)).c_str(), plist_new_string("value"));
    char *bin = nullptr;
    uint32_t binLength = 0;
    plist_to_bin(dict, &bin, &binLength);
    // Half of the file keeps its opening mark but loses the trailer at the end, which a reader of
    // binary property lists needs to find the objects.
    const QByteArray truncated(bin, qsizetype(binLength / 2));
    plist_to_bin_free(bin);
    plist_free(dict);

    // Each case is damaged in its own way. The array is a valid property list, but a domain needs
    // a dictionary at the top. The empty file counts as damaged too, unlike a missing one, which
    // is simply a domain with nothing stored.
    const struct
    {
        const char *what;
        QByteArray bytes;
    } cases[] = {
        { "not a property list", "this is not a property list" },
        { "truncated binary", truncated },
        { "truncated XML", "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>a</key>" },
        { "an array at the top", arrayRoot },
        { "empty", QByteArray() },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh state for each case, made before the file is written, so that the file is read
        // for the first time below. Files set aside by the case before are deleted, or the count
        // of one would fail.
        NSUserDefaultsMBS::resetAll();
        NSUserDefaultsMBS::setStandardIdentifier(domainId);
        for (const QString &old : setAsideFiles())
            QFile::remove(prefsPath(old));
        writeAll(plistPath(), c.bytes);
        log().clear();

        auto prefs = NSUserDefaultsMBS::standardUserDefaults();
        EXPECT_EQ(prefs->dictionaryRepresentation().keys(),
            QStringList { QStringLiteral("AppleLanguages") })
            << "nothing but the system's languages";
        const QStringList failures = log().failures();
        ASSERT_EQ(failures.size(), 1);
        // 22 is EINVAL on Linux.
        EXPECT_TRUE(
            failures.at(0).startsWith(QStringLiteral("NSUserDefaultsMBS.Read Error (22): ")));
        EXPECT_TRUE(failures.at(0).contains(QStringLiteral("damaged")));
        const QStringList kept = setAsideFiles();
        ASSERT_EQ(kept.size(), 1);
        EXPECT_TRUE(failures.at(0).contains(kept.at(0))) << "the line names where it was kept";
        EXPECT_EQ(readAll(prefsPath(kept.at(0))), c.bytes) << "set aside unchanged";
        // The damaged file was moved and not copied, so the name is free for the next write.
        EXPECT_FALSE(QFile::exists(plistPath()));

        prefs->setBoolValue(QStringLiteral("fresh"), true);
        ASSERT_TRUE(prefs->synchronize());
        // A single key shows that nothing from the damaged file slipped into the new one.
        EXPECT_EQ(fileKeys(plistPath()), QStringList { QStringLiteral("fresh") });
        EXPECT_EQ(log().failures().size(), 1) << "logged once";
    }
}

TEST_F(UserDefaultsTest, AFileNoSettingsComeNearIsSetAsideLikeADamagedOne)
{
    // Puts one array inside another: two levels give "<array><array></array></array>" as the value
    // of the key "deep".
    const auto nested = [](int levels) -> QByteArray {
        return "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>deep</key>"
            + QByteArray("<array>").repeated(levels) + QByteArray("</array>").repeated(levels)
            + "</dict></plist>";
    };
    // Builds a flat dictionary with the keys k0, k1 and so on, each with the value true, to test
    // size and number without any depth.
    const auto keys = [](int count) -> QByteArray {
        QByteArray xml = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>";
        for (int i = 0; i < count; ++i)
            xml += "<key>k" + QByteArray::number(i) + "</key><true/>";
        return xml + "</dict></plist>";
    };
    // Built from the inside out: each new array takes in the chain so far, and the dictionary
    // takes in the outermost one. A single plist_free(dict) then frees all of it.
    plist_t chain = plist_new_string("bottom");
    for (int i = 0; i < 50000; ++i) {
        plist_t array = plist_new_array();
        plist_array_append_item(array, chain);
        chain = array;
    }
    plist_t dict = plist_new_dict();
    plist_dict_set_item(dict, "deep", chain);
    char *bin = nullptr;
    uint32_t binLength = 0;
    plist_to_bin(dict, &bin, &binLength);
    const QByteArray deepBinary(bin, qsizetype(binLength));
    plist_to_bin_free(bin);
    plist_free(dict);

    // The last two cases meet different limits. At roughly 25 bytes a key, 300000 keys make about
    // 7 MB and are refused for the size, with EFBIG. 60000 keys make about 1.4 MB and pass that
    // test, but keys count along with their values: 60000 and 60000 make 120000, above the 100000
    // allowed.
    const struct
    {
        const char *what;
        QByteArray bytes;
        int number;
        const char *why;
    } cases[] = {
        // Each of these once crashed every start, or took a minute of it.
        { "XML fifty thousand levels deep", nested(50000), EINVAL, "deeper than 64 levels" },
        { "binary fifty thousand levels deep", deepBinary, EINVAL, "deeper than 64 levels" },
        { "300000 keys", keys(300000), EFBIG, "larger than" },
        { "120000 values", keys(60000), EINVAL, "more than 100000 values" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        NSUserDefaultsMBS::resetAll();
        NSUserDefaultsMBS::setStandardIdentifier(domainId);
        for (const QString &old : setAsideFiles())
            QFile::remove(prefsPath(old));
        writeAll(plistPath(), c.bytes);
        log().clear();
        auto prefs = NSUserDefaultsMBS::standardUserDefaults();
        EXPECT_EQ(prefs->dictionaryRepresentation().keys(),
            QStringList { QStringLiteral("AppleLanguages") });
        const QStringList failures = log().failures();
        ASSERT_EQ(failures.size(), 1);
        EXPECT_TRUE(failures.at(0).startsWith(
            QStringLiteral("NSUserDefaultsMBS.Read Error (%1): ").arg(c.number)));
        EXPECT_TRUE(failures.at(0).contains(QLatin1String(c.why))) << failures.at(0).toStdString();
        const QStringList kept = setAsideFiles();
        ASSERT_EQ(kept.size(), 1);
        // Compares lengths and not contents, so a failure prints two numbers and not megabytes of
        // data.
        EXPECT_EQ(readAll(prefsPath(kept.at(0))).size(), c.bytes.size()) << "set aside whole";
        prefs->setBoolValue(QStringLiteral("fresh"), true);
        ASSERT_TRUE(prefs->synchronize());
        EXPECT_EQ(fileKeys(plistPath()), QStringList { QStringLiteral("fresh") });
    }
}

TEST_F(UserDefaultsTest, AFileThatIsNoRegularFileIsSetAsideWithoutWaitingOnIt)
{
    // For each case, make puts the odd entry where the property list belongs, and isIt checks that
    // the same kind of entry was set aside. Opening a named pipe to read can wait for a writer
    // that never comes, and /dev/zero has no end, so the store has to look at the kind of file
    // before reading.
    const struct
    {
        const char *what;
        std::function<bool(const QByteArray &path)> make;
        std::function<bool(const QFileInfo &kept)> isIt;
    } cases[] = {
        { "a named pipe",
            [](const QByteArray &path) {
                return ::mkfifo(path.constData(), 0600) == 0;
            },
            [](const QFileInfo &kept) {
                struct stat st
                { };
                // lstat looks at the entry without opening it, so the check itself cannot hang on
                // the pipe.
                return ::lstat(QFile::encodeName(kept.filePath()).constData(), &st) == 0
                    && S_ISFIFO(st.st_mode);
            } },
        { "a link to the zero device",
            [](const QByteArray &path) {
                return ::symlink("/dev/zero", path.constData()) == 0;
            },
            [](const QFileInfo &kept) {
                return kept.isSymLink() && kept.symLinkTarget() == QStringLiteral("/dev/zero");
            } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        NSUserDefaultsMBS::resetAll();
        NSUserDefaultsMBS::setStandardIdentifier(domainId);
        for (const QString &old : setAsideFiles())
            QFile::remove(prefsPath(old));
        // The case before left a regular file here, and mkfifo and symlink both fail when the name
        // is taken.
        QFile::remove(plistPath());
        ASSERT_TRUE(c.make(QFile::encodeName(plistPath())));
        log().clear();
        {
            // Lives just for this block, which contains the calls that could get stuck on the
            // pipe. The checks on the log and the files come after it has gone.
            const testsupport::PipeRescue rescue(plistPath());
            auto prefs = NSUserDefaultsMBS::standardUserDefaults();
            EXPECT_EQ(prefs->dictionaryRepresentation().keys(),
                QStringList { QStringLiteral("AppleLanguages") });
            prefs->setBoolValue(QStringLiteral("fresh"), true);
            EXPECT_TRUE(prefs->synchronize());
        }
        const QStringList failures = log().failures();
        ASSERT_EQ(failures.size(), 1);
        EXPECT_TRUE(
            failures.at(0).startsWith(QStringLiteral("NSUserDefaultsMBS.Read Error (22): ")));
        EXPECT_TRUE(failures.at(0).contains(QStringLiteral("no regular file")));
        const QStringList kept = setAsideFiles();
        ASSERT_EQ(kept.size(), 1);
        EXPECT_TRUE(c.isIt(QFileInfo(prefsPath(kept.at(0))))) << "set aside as it was";
        // Reading the file as a plain property list also proves that the save made a new file and
        // did not write through the pipe or the link.
        EXPECT_EQ(fileKeys(plistPath()), QStringList { QStringLiteral("fresh") });
    }
}

// A run as the superuser in the user's folders (sudo) writes the file and its lock file; every
// later run as the user must still save. Another user's lock file can only be read: the lock
// is taken on it all the same.
TEST_F(UserDefaultsTest, SavingStillWorksAfterTheSuperuserSavedInTheUsersFolder)
{
    auto prefs = NSUserDefaultsMBS::standardUserDefaults();
    // Changing owners takes the superuser. An ordinary user tests the same rule in a smaller way,
    // with a lock file that has lost its write permission.
    if (::geteuid() != 0) {
        // Without the superuser: a lock file the user may only read.
        prefs->setStringValue(QStringLiteral("first"), QStringLiteral("run"));
        ASSERT_TRUE(prefs->synchronize());
        const QByteArray lock = QFile::encodeName(plistPath() + QStringLiteral(".lock"));
        // Opening this file for writing now fails for its owner too. flock also works on a
        // descriptor opened for reading, so the save can still take its turn.
        ASSERT_EQ(::chmod(lock.constData(), 0444), 0);
        prefs->setStringValue(QStringLiteral("second"), QStringLiteral("run"));
        EXPECT_TRUE(prefs->synchronize());
        EXPECT_EQ(fileKeys(plistPath()),
            (QStringList { QStringLiteral("first"), QStringLiteral("second") }));
        return;
    }
    // The user nobody owns the Preferences folder and the file, readable by the user only.
    const QByteArray folder = QFile::encodeName(fw::SpecialFolder::Preferences().NativePath());
    const QByteArray file = QFile::encodeName(plistPath());
    // The user nobody must be able to pass through the test's root folder to reach the Preferences
    // folder below it.
    ASSERT_EQ(::chmod(QFile::encodeName(root()).constData(), 0755), 0);
    ASSERT_EQ(::chown(folder.constData(), 65534, 65534), 0);
    // The superuser writes this first version, and the file is then given to nobody, so it looks
    // as if the user had saved it.
    prefs->setStringValue(QStringLiteral("user"), QStringLiteral("before"));
    ASSERT_TRUE(prefs->synchronize());
    ASSERT_EQ(::chown(file.constData(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(file.constData(), 0600), 0);
    ::unlink(QByteArray(file + ".lock").constData());
    // The superuser's run.
    prefs->setStringValue(QStringLiteral("root"), QStringLiteral("was here"));
    // The lock file was deleted above, so this save makes a new one that belongs to the superuser.
    // The property list has to stay the user's in spite of who writes it.
    ASSERT_TRUE(prefs->synchronize());

    QProcess user;
    // Runs in the child between fork and exec. The groups are dropped before the user, since
    // setuid takes away the right to do it. _exit ends the child without running the exit handlers
    // it inherited from the test program.
    user.setChildProcessModifier([] {
        if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(3);
    });
    // The client is a separate program that stores one value under the given key, this time with
    // the rights of nobody.
    user.start(QStringLiteral(LECTAVO_PREFERENCES_CLIENT),
        { plistPath(), QStringLiteral("user"), QStringLiteral("after") });
    ASSERT_TRUE(user.waitForFinished(30000));
    EXPECT_EQ(user.exitCode(), 0) << user.readAllStandardError().toStdString();
    const auto again = restarted();
    // The user's save replaced its own value and kept the one the superuser had added.
    EXPECT_EQ(again->stringForKey(QStringLiteral("user")), QStringLiteral("after"));
    EXPECT_EQ(again->stringForKey(QStringLiteral("root")), QStringLiteral("was here"));
    struct stat st
    { };
    ASSERT_EQ(::stat(file.constData(), &st), 0);
    EXPECT_EQ(st.st_uid, 65534u) << "the file stays the user's";
}

TEST_F(UserDefaultsTest, ASecondDamagedFileGetsANameOfItsOwn)
{
    for (int i = 0; i < 2; ++i) {
        // No standard identifier is set after this reset, and the domain is opened by name. The
        // representation is therefore expected to be quite empty, without the AppleLanguages that
        // the standard domain adds.
        NSUserDefaultsMBS::resetAll();
        writeAll(plistPath(), "broken " + QByteArray::number(i));
        EXPECT_TRUE(NSUserDefaultsMBS::forDomain(domainId)->dictionaryRepresentation().isEmpty());
    }
    // The two files are set aside one right after the other, so the name must differ even with no
    // time between them.
    EXPECT_EQ(setAsideFiles().size(), 2) << "the first one set aside is not replaced";
}

TEST_F(UserDefaultsTest, AFailedWriteKeepsTheOldFileAndThePendingValues)
{
    auto prefs = NSUserDefaultsMBS::standardUserDefaults();
    prefs->setStringValue(QStringLiteral("voicename"), QStringLiteral("Ashby"));
    ASSERT_TRUE(prefs->synchronize());
    const QByteArray before = readAll(plistPath());

    // Lets one step of the write fail in each round: writing the bytes, syncing them and renaming
    // the new file over the old one. The old file must survive all three, down to the last byte.
    for (const fw::WriteStep failing :
        { fw::WriteStep::Write, fw::WriteStep::Sync, fw::WriteStep::Rename }) {
        log().clear();
        // The hook returns the errno value a step should fail with, or 0 to let it go ahead.
        // ENOSPC is 28 on Linux, the number expected in the log.
        fw::setWriteFaultHook([failing](fw::WriteStep step, const QString &) {
            return step == failing ? ENOSPC : 0;
        });
        prefs->setStringValue(QStringLiteral("voicename"), QStringLiteral("Sixten"));
        EXPECT_FALSE(prefs->synchronize());
        // Gives a delayed second attempt the chance to run while the fault is still in force, so
        // that it must leave the old file alone too.
        clock().advance(NSUserDefaultsMBS::flushDelayMs);
        EXPECT_EQ(readAll(plistPath()), before);
        // Asks for at least one line and not for an exact number, since a delayed attempt may log
        // its own failure.
        ASSERT_FALSE(log().failures().isEmpty());
        EXPECT_TRUE(log().failures().at(0).startsWith(
            QStringLiteral("NSUserDefaultsMBS.synchronize Error (28): ")));
        EXPECT_EQ(prefs->stringForKey(QStringLiteral("voicename")), QStringLiteral("Sixten"))
            << "the change stays pending";
        // A failed attempt must clean up its temporary file. Hidden files are listed too, as the
        // name may begin with a dot.
        EXPECT_EQ(QDir(fw::SpecialFolder::Preferences().NativePath())
                      .entryList(QDir::Files | QDir::Hidden)
                      .filter(QStringLiteral(".tmp"))
                      .size(),
            0);
    }

    fw::setWriteFaultHook(nullptr);
    // Nothing is set again before this call, so "Sixten" can reach the file only from the changes
    // kept through the three failures.
    EXPECT_TRUE(prefs->synchronize());
    EXPECT_EQ(restarted()->stringForKey(QStringLiteral("voicename")), QStringLiteral("Sixten"));
}

TEST_F(UserDefaultsTest, ValuesOfOtherKindsAreRefusedWithNothingChanged)
{
    auto prefs = NSUserDefaultsMBS::standardUserDefaults();
    try {
        prefs->setObject(QStringLiteral("point"), QPoint(1, 2));
        ADD_FAILURE() << "a point was kept";
    } catch (const fw::Error &e) {
        EXPECT_EQ(e.number(), EINVAL);
    }
    EXPECT_FALSE(prefs->objectForKey(QStringLiteral("point")).isValid());
    // The point is hidden inside a list, so the check has to go into containers. It must also be
    // finished before anything is taken in, or "ok" would stay behind from a refused call.
    EXPECT_THROW(prefs->registerDefaults({ { QStringLiteral("ok"), 1 },
                     { QStringLiteral("bad"), QVariantList { QPoint(1, 2) } } }),
        fw::Error);
    EXPECT_FALSE(prefs->objectForKey(QStringLiteral("ok")).isValid())
        << "a refused registration registers nothing";
    prefs->setObject(QStringLiteral("gone"), 1);
    // Setting an invalid QVariant acts like removing the key.
    prefs->setObject(QStringLiteral("gone"), QVariant());
    EXPECT_FALSE(prefs->objectForKey(QStringLiteral("gone")).isValid());
}

TEST_F(UserDefaultsTest, ForeignDomainsHaveTheirOwnFiles)
{
    auto ocr = NSUserDefaultsMBS::forDomain(QStringLiteral("com.vantrasoftware.Ocravo"));
    ocr->setIntegerValue(QStringLiteral("scanlanguage"), 3);
    auto shared = NSUserDefaultsMBS::forDomain(QStringLiteral("com.vantrasoftware.Shared"));
    shared->setBoolValue(QStringLiteral("AllowAnonymousUsageTracking"), true);
    // One call writes both domains, each to its own file, though neither handle was synchronized.
    ASSERT_TRUE(NSUserDefaultsMBS::synchronizeAll());

    EXPECT_EQ(fileKeys(prefsPath(QStringLiteral("com.vantrasoftware.Ocravo.plist"))),
        QStringList { QStringLiteral("scanlanguage") });
    NSUserDefaultsMBS::resetAll();
    // Reading a stored number as text gives its digits, and a stored true gives "1", also after a
    // trip through the file.
    EXPECT_EQ(NSUserDefaultsMBS::forDomain(QStringLiteral("com.vantrasoftware.Ocravo"))
                  ->stringForKey(QStringLiteral("scanlanguage")),
        QStringLiteral("3"))
        << "as the defaults tool prints it";
    EXPECT_EQ(NSUserDefaultsMBS::forDomain(QStringLiteral("com.vantrasoftware.Shared"))
                  ->stringForKey(QStringLiteral("AllowAnonymousUsageTracking")),
        QStringLiteral("1"));
    // A key of one domain must not be found through another.
    EXPECT_FALSE(NSUserDefaultsMBS::forDomain(QStringLiteral("com.vantrasoftware.Shared"))
                     ->objectForKey(QStringLiteral("scanlanguage"))
                     .isValid());
}

TEST_F(UserDefaultsTest, ADomainCanBeAFileNamedByItsPath)
{
    // An absolute path names the file directly and bypasses the Preferences folder; the ending
    // ".plist" is added to it.
    const QString file = path(QStringLiteral("group/com.vantrasoftware.common"));
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("group"))));
    auto old = NSUserDefaultsMBS::forDomain(file);
    EXPECT_EQ(old->file().NativePath(), file + QStringLiteral(".plist"));
    old->setStringValue(QStringLiteral("AnalyticsMachineIdentifier"), QStringLiteral("abc"));
    ASSERT_TRUE(old->synchronize());
    NSUserDefaultsMBS::resetAll();
    // The path now comes with its ending. It has to lead to the same file, so the ending must not
    // be added twice.
    EXPECT_EQ(NSUserDefaultsMBS::forDomain(file + QStringLiteral(".plist"))
                  ->stringForKey(QStringLiteral("AnalyticsMachineIdentifier")),
        QStringLiteral("abc"));
}

TEST_F(UserDefaultsTest, IdentifiersThatNameNoDomainAreRefused)
{
    // A slash is accepted in an absolute path but not in a relative name, which could otherwise
    // lead out of the Preferences folder, as "../escape" would.
    for (const QString &bad : { QString(), QStringLiteral("."), QStringLiteral(".."),
             QStringLiteral("../escape"), QStringLiteral("a/b") }) {
        EXPECT_THROW(NSUserDefaultsMBS::forDomain(bad), fw::Error) << qPrintable(bad);
        // An empty identifier is left out here because setStandardIdentifier() accepts it: it goes
        // back to the program's own name.
        if (!bad.isEmpty()) {
            EXPECT_THROW(NSUserDefaultsMBS::setStandardIdentifier(bad), fw::Error);
        }
    }
}

TEST_F(UserDefaultsTest, TheStandardDomainAnswersTheSystemLanguagesUntilItHoldsItsOwn)
{
    // LANGUAGE lists languages in order and goes before LANG, so "cy" is expected first and not
    // "de". The two LC_ variables are unset so that the machine's own settings cannot interfere.
    const EnvironmentGuard env { { "LANGUAGE", "cy:sv" }, { "LANG", "de_DE.UTF-8" },
        { "LC_ALL", std::nullopt }, { "LC_MESSAGES", std::nullopt } };
    auto prefs = NSUserDefaultsMBS::standardUserDefaults();
    const auto system = prefs->stringArrayForKey(QStringLiteral("AppleLanguages"));
    prefs->setStringArrayValue(QStringLiteral("AppleLanguages"), { QStringLiteral("nb") });
    const auto own = prefs->stringArrayForKey(QStringLiteral("AppleLanguages"));
    // Removing the stored list uncovers the system's languages again, in the same way as a
    // registered default reappears.
    prefs->removeObjectForKey(QStringLiteral("AppleLanguages"));
    const auto removed = prefs->stringArrayForKey(QStringLiteral("AppleLanguages"));
    // Read while the changed environment is still in force, so a foreign domain that did ask the
    // system would return a value here.
    const auto foreign = NSUserDefaultsMBS::forDomain(QStringLiteral("com.vantrasoftware.Shared"))
                             ->objectForKey(QStringLiteral("AppleLanguages"));

    ASSERT_TRUE(system);
    EXPECT_EQ(system->value(0), QStringLiteral("cy"));
    EXPECT_EQ(own, QStringList { QStringLiteral("nb") });
    EXPECT_EQ(removed, system);
    EXPECT_FALSE(foreign.isValid()) << "only the application's domain searches the system's";
}

TEST_F(UserDefaultsTest, TheStandardDomainIsNamedByTheIdentifierSet)
{
    // Replaces the identifier from SetUp before the standard domain is first asked for in this
    // test, so the handle must carry the new name and the new file.
    NSUserDefaultsMBS::setStandardIdentifier(QStringLiteral("com.vantrasoftware.Pomerel"));
    auto prefs = NSUserDefaultsMBS::standardUserDefaults();
    EXPECT_EQ(prefs->identifier(), QStringLiteral("com.vantrasoftware.Pomerel"));
    EXPECT_EQ(prefs->file().Name(), QStringLiteral("com.vantrasoftware.Pomerel.plist"));
    NSUserDefaultsMBS::setStandardIdentifier(QString());
    EXPECT_FALSE(NSUserDefaultsMBS::standardIdentifier().isEmpty())
        << "without one, the program's own identifier or name";
}

}  // namespace
