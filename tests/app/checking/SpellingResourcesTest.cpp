// The language's compound-word errors and its own definitions: which file is read, how its
// entries are taken, and that a load builds its compound words only from what it read itself.
#include "app/mainwindow/SettingsLoadingFixture.h"
#include "checking/SpellingDataFacet.h"
#include "mainwindow/SettingsLoadingFacet.h"
#include "platform/framework/XMLDocument.h"
#include "support/Waits.h"

namespace {

using loadtest::SettingsLoadingTest;

// Helpers flatten the loaded lists into strings such as "bare=uncovered", so one comparison covers
// the entries, their order and their number.
class SpellingResourcesTest : public SettingsLoadingTest
{
protected:
    void SetUp() override
    {
        // The base set-up has to come first, as the next line already uses app.
        SettingsLoadingTest::SetUp();
        app->StageCode = 0;  // every log line reaches the log
    }
    // The Swedish-market application's language folder, as the loading finds it.
    QString pomerel(const QString &relative) const
    {
        // An empty argument gives the folder itself, which is how usePomerelFolder() and the
        // clean-up between cases name it.
        return path(QStringLiteral("Pomerel/sv.lproj/") + relative);
    }
    // Sets the folder and the flag together, as a load that should use the application's files
    // needs both. mkpath succeeds on a folder that already exists, so files written there earlier
    // stay in place.
    void usePomerelFolder()
    {
        QDir().mkpath(pomerel(QString()));
        facets::settingsLoading(main()).pomerelFolder = fw::FolderItem(pomerel(QString()));
        facets::settingsLoading(main()).usePomerel = true;
    }
    // Reads what the last load left in the list and starts no load itself. An entry with an empty
    // definition shows as "bear=", so it can be told from a missing entry.
    QStringList definitions()
    {
        QStringList out;
        for (const TooltipDictionaryItem &item : facets::spellingData(main()).tooltipDictionaryList)
            out << item.word + u'=' + item.description;
        return out;
    }
    // Whether the definitions' parsed document is gone once its entries are read: they are
    // all that is looked up.
    bool parsedDocumentLetGo()
    {
        // Either state counts as let go: no document at all, or one without a root element. The
        // null test comes first, so the document is not asked through an empty pointer.
        const std::shared_ptr<fw::XMLDocument> &document
            = facets::spellingData(main()).dictionaryXMLdoc;
        return !document || document->DocumentElement().isNull();
    }
    // Joins wrong form, correct form and example as "fel form>rätt|ett exempel". A missing part
    // leaves its separator standing, as in "sjuk hus>sjukhus|".
    QStringList compounds()
    {
        QStringList out;
        for (const CompoundWord &w : facets::spellingData(main()).compoundWordList)
            out << w.incorrect + u'>' + w.correct + u'|' + w.example;
        return out;
    }
    // Only the wrong form varies, so it can also mark which of two files was read. The bytes go
    // into the XML unescaped, so the argument must hold no markup characters.
    static QByteArray compoundFile(const QByteArray &wrong)
    {
        return "<rules><compound><wrong><content>" + wrong
            + "</content></wrong><correct><content>rätt</content><example>ett "
              "exempel</example></correct></compound></rules>";
    }
};

// Entries before the faulty one are kept and those after it are not: with keys a, none and c, the
// list is "a=1" and the failure names entry 2. Counting starts at 1.
TEST_F(SpellingResourcesTest, DefinitionsAreReadEntryByEntryUntilOneLacksItsKeyOrDefinition)
{
    const struct
    {
        const char *what;
        QByteArray file;
        QStringList read;
        const char *failure;  // the failure line's message, or nullptr
    } cases[] = {
        { "entries in order, an empty definition allowed",
            "<dictionary><entry><key>bare</key><definition>uncovered</definition></entry>"
            "<entry><key>bear</key><definition/></entry></dictionary>",
            { "bare=uncovered", "bear=" }, nullptr },
        { "the first key and definition count",
            "<d><entry><key>one</key><key>two</key><definition>first</definition>"
            "<definition>second</definition></entry></d>",
            { "one=first" }, nullptr },
        { "other elements are no entries",
            "<d><note>x</note><group><entry><key>in</key><definition>group</definition></entry>"
            "</group><entry><key>out</key><definition>side</definition></entry></d>",
            { "out=side" }, nullptr },
        { "an entry without a key ends the reading",
            "<d><entry><key>a</key><definition>1</definition></entry>"
            "<entry><definition>2</definition></entry>"
            "<entry><key>c</key><definition>3</definition></entry></d>",
            { "a=1" }, "Entry 2 of the dictionary has no key" },
        { "an empty key too", "<d><entry><key/><definition>2</definition></entry></d>", {},
            "Entry 1 of the dictionary has no key" },
        { "and an entry without a definition",
            "<d><entry><key>a</key><definition>1</definition></entry><entry><key>b</key></entry>"
            "</d>",
            { "a=1" }, "Entry 2 of the dictionary has no definition" },
        { "an empty file holds none", "", {}, nullptr },
    };
    // Each read in the call, and read ahead on a thread (as the settings load does during the
    // voices' wait) and taken by the call: the same entries, the same failure logged by it.
    for (const bool ahead : { false, true })
        for (const auto &c : cases) {
            SCOPED_TRACE(c.what);
            SCOPED_TRACE(ahead ? "read ahead" : "read in the call");
            // The file must be complete before the reading ahead starts, because the thread may
            // open it at once.
            writeBytes(resources(QStringLiteral("en-GB.lproj/TooltipDictionary.xml")), c.file);
            // Drops the lines of the previous case, since the failures below are compared as a
            // whole list.
            log().clear();
            if (ahead) {
                // There is no wait before the load below, so the load has to give the right
                // entries whether or not the thread has finished.
                facets::spellingData(main()).ReadDictionaryXMLAhead();
                EXPECT_TRUE(log().failures().isEmpty());
            }
            facets::spellingData(main()).LoadDictionaryXML();
            EXPECT_EQ(definitions(), c.read);
            // Compares the whole list of failures, so a failure logged twice, by the thread and
            // again by the call, would show here too.
            EXPECT_EQ(log().failures(),
                c.failure ? QStringList { QStringLiteral("frmMain.LoadDictionaryXML Error (1001): ")
                    + QString::fromUtf8(c.failure) }
                          : QStringList());
            // The file is named in the log in both rounds, also when its entries came from the
            // thread.
            EXPECT_TRUE(logged(QStringLiteral("Reading tooltip dictionary file: ")
                + resources(QStringLiteral("en-GB.lproj/TooltipDictionary.xml"))));
            EXPECT_TRUE(parsedDocumentLetGo());
        }

    // Text that is not XML gives none, and is logged.
    writeBytes(resources(QStringLiteral("en-GB.lproj/TooltipDictionary.xml")), "<d><entry>");
    // The file now holds "<d><entry>", whose elements are never closed, so parsing fails before
    // any entry can be taken.
    log().clear();
    facets::spellingData(main()).LoadDictionaryXML();
    EXPECT_TRUE(definitions().isEmpty());
    // Stops the test on a wrong count, as at(0) below needs an element.
    ASSERT_EQ(log().failures().size(), 1);
    // Only the start of the line is compared, which leaves the error number and the parser's
    // wording open.
    EXPECT_TRUE(
        log().failures().at(0).startsWith(QStringLiteral("frmMain.LoadDictionaryXML Error (")));
    EXPECT_TRUE(parsedDocumentLetGo());
}

TEST_F(SpellingResourcesTest, DefinitionsReadAheadAreTakenOnlyForTheFileTheLoadReads)
{
    const QString file = resources(QStringLiteral("en-GB.lproj/TooltipDictionary.xml"));
    writeBytes(file, "<d><entry><key>early</key><definition>first</definition></entry></d>");
    facets::spellingData(main()).ReadDictionaryXMLAhead();
    // The thread must be done before the file is overwritten. Otherwise it could read "late", and
    // the test would no longer show that the load used the earlier content.
    ASSERT_TRUE(testsupport::pumpEventsUntil(
        [&] {
            return facets::spellingData(main()).DictionaryXMLReadAheadDone();
        },
        testsupport::kHangMs));
    // What the thread read is what the load gives: the file is not read again.
    writeBytes(file, "<d><entry><key>late</key><definition>second</definition></entry></d>");
    facets::spellingData(main()).LoadDictionaryXML();
    EXPECT_EQ(definitions(), QStringList { "early=first" });
    // Taken once: the next load reads the file.
    facets::spellingData(main()).LoadDictionaryXML();
    EXPECT_EQ(definitions(), QStringList { "late=second" });

    // Read ahead for one file, loaded for another (the Swedish-market folder's): that one is
    // read, and the entries read ahead are dropped.
    facets::spellingData(main()).ReadDictionaryXMLAhead();
    // Switching the folder after the reading ahead has started makes its file differ from the one
    // the load wants. Nothing waits for the thread here, so the entries must be dropped even if it
    // is still at work.
    usePomerelFolder();
    writeBytes(pomerel(QStringLiteral("TooltipDictionary.xml")),
        "<d><entry><key>own</key><definition>third</definition></entry></d>");
    facets::spellingData(main()).LoadDictionaryXML();
    EXPECT_EQ(definitions(), QStringList { "own=third" });
    EXPECT_TRUE(parsedDocumentLetGo());
}

// The test writes definitions for en-GB but none for sv, so the second load has to empty the list
// and not merely skip a missing file.
TEST_F(SpellingResourcesTest, ALanguageWithoutDefinitionsHasNoneAfterOneThatHad)
{
    writeBytes(resources(QStringLiteral("en-GB.lproj/TooltipDictionary.xml")),
        "<d><entry><key>bare</key><definition>uncovered</definition></entry></d>");
    load();
    ASSERT_EQ(definitions(), QStringList { "bare=uncovered" });
    switchTo(QStringLiteral("sv"));
    EXPECT_TRUE(definitions().isEmpty());
    // The file item still names the place where the Swedish definitions would be, although there
    // is nothing to read.
    EXPECT_EQ(facets::spellingData(main()).dictionaryFile.NativePath(),
        resources(QStringLiteral("sv.lproj/TooltipDictionary.xml")));
    // A missing definitions file is a normal state and leaves no failure in the log.
    EXPECT_TRUE(log().failures().filter(QStringLiteral("LoadDictionaryXML")).isEmpty());
}

// The two kinds of file follow different rules. Definitions come from the application's folder
// whenever it is in use. Compounds come from the program's own folder first in the Swedish-market
// edition, but in the main edition only from the application's, so without it none are read.
TEST_F(SpellingResourcesTest, EachFileIsTakenFromTheFolderItsRuleGives)
{
    const struct
    {
        const char *what;
        LectavoType edition;
        bool usePomerel;
        bool ownCompounds;  // the program's own sv.lproj holds CompoundWords.xml
        bool pomerelCompounds;
        const char *compoundsFrom;  // "own", "pomerel" or nullptr (none read)
        const char *definitionsFrom;  // "own" or "pomerel"
    } cases[] = {
        { "Swedish market, both folders: compounds own, definitions the application's",
            LectavoType::Pomerel, true, true, true, "own", "pomerel" },
        { "Swedish market, only the application has compounds", LectavoType::Pomerel, true, false,
            true, "pomerel", "pomerel" },
        { "Swedish market without the application", LectavoType::Pomerel, false, true, true, "own",
            "own" },
        { "main edition with the application", LectavoType::Main, true, true, true, "pomerel",
            "pomerel" },
        { "main edition without it reads no compounds", LectavoType::Main, false, true, true,
            nullptr, "own" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        startApp(c.edition);
        // Set once more, because startApp() has run since SetUp() set it.
        app->StageCode = 0;
        GlobalMod::state().appLanguage = QStringLiteral("sv");
        // Clears both places of compound files, so that the flags of this case alone decide which
        // exist and no earlier case's file is picked up.
        QDir(pomerel(QString())).removeRecursively();
        QFile::remove(resources(QStringLiteral("sv.lproj/CompoundWords.xml")));
        if (c.ownCompounds)
            writeBytes(
                resources(QStringLiteral("sv.lproj/CompoundWords.xml")), compoundFile("own"));
        if (c.pomerelCompounds)
            writeBytes(pomerel(QStringLiteral("CompoundWords.xml")), compoundFile("pomerel"));
        // Both definitions files exist in all cases, and the key in each names its folder. The
        // folder must therefore be chosen by rule, not by which file happens to be there.
        writeBytes(resources(QStringLiteral("sv.lproj/TooltipDictionary.xml")),
            "<d><entry><key>own</key><definition>x</definition></entry></d>");
        writeBytes(pomerel(QStringLiteral("TooltipDictionary.xml")),
            "<d><entry><key>pomerel</key><definition>x</definition></entry></d>");
        // usePomerelFolder() only switches the use on, so it is switched off here first. In the
        // cases without the application its files are still on disk and must be left unread.
        facets::settingsLoading(main()).usePomerel = false;
        facets::settingsLoading(main()).pomerelFolder = fw::FolderItem();
        if (c.usePomerel)
            usePomerelFolder();

        // The return value tells whether a compound file was read, which is false for the main
        // edition without the application.
        const bool read = facets::spellingData(main()).LoadCompWordXML();
        EXPECT_EQ(read, c.compoundsFrom != nullptr);
        if (c.compoundsFrom) {
            ASSERT_TRUE(facets::spellingData(main()).compWordXMLdoc);
            // The text that was read must contain the marker that compoundFile() placed in the
            // wrong form. Neither marker occurs in the rest of that XML.
            EXPECT_TRUE(
                facets::spellingData(main()).compWordXML.contains(QLatin1String(c.compoundsFrom)));
        }
        facets::spellingData(main()).LoadDictionaryXML();
        EXPECT_EQ(definitions(), QStringList { QString::fromUtf8(c.definitionsFrom) + "=x" });
        EXPECT_TRUE(log().failures().isEmpty()) << log().failures().join(u'\n').toStdString();
    }
}

TEST_F(SpellingResourcesTest, ALoadBuildsCompoundWordsOnlyFromTheFileItReadItself)
{
    startApp(LectavoType::Pomerel);
    GlobalMod::state().appLanguage = QStringLiteral("sv");
    writeBytes(resources(QStringLiteral("sv.lproj/CompoundWords.xml")), compoundFile("fel form"));
    load();
    ASSERT_EQ(compounds(), QStringList { "fel form>rätt|ett exempel" });
    EXPECT_TRUE(facets::spellingData(main()).useCompoundWords);

    // A load whose file cannot be read has no compound words, not those of the file read
    // before.
    writeBytes(resources(QStringLiteral("sv.lproj/CompoundWords.xml")), "<rules>\xff</rules>");
    // The file now contains the byte 0xFF, which cannot occur in UTF-8 text. The log is cleared so
    // that the count below covers this load alone.
    log().clear();
    load();
    EXPECT_TRUE(compounds().isEmpty());
    // The flag has to fall together with the list, or it would announce compound words that are
    // not there.
    EXPECT_FALSE(facets::spellingData(main()).useCompoundWords);
    EXPECT_EQ(log().failures().filter(QStringLiteral("frmMain.LoadCompWordXML Error (")).size(), 1);
}

// Of the five compounds two remain. Dropped are the one without a wrong element, the one with
// empty content and the one with only spaces. The last is kept, as its second wrong element has
// content although its first has none.
TEST_F(SpellingResourcesTest, ACompoundWithoutItsWrongFormIsNoCompoundWord)
{
    startApp(LectavoType::Pomerel);
    GlobalMod::state().appLanguage = QStringLiteral("sv");
    writeBytes(resources(QStringLiteral("sv.lproj/CompoundWords.xml")),
        "<rules>"
        "<compound><wrong><content>sjuk hus</content></wrong><correct><content>sjukhus"
        "</content></correct></compound>"
        "<compound><correct><content>utan</content><example>fel</example></correct></compound>"
        "<compound><wrong><content/></wrong><correct><content>tom</content></correct></compound>"
        "<compound><wrong><content>  </content></wrong></compound>"
        "<compound><wrong/><wrong><content>andra wrong</content></wrong></compound>"
        "</rules>");
    load();
    // A missing example or correct form stays empty; the first content of any wrong counts.
    EXPECT_EQ(compounds(), QStringList({ "sjuk hus>sjukhus|", "andra wrong>|" }));
    for (const CompoundWord &w : facets::spellingData(main()).compoundWordList)
        EXPECT_FALSE(w.incorrect.trimmed().isEmpty());
}

}  // namespace
