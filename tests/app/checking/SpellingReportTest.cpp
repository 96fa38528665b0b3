// The spelling report "spellingsReport.xml": read at each settings load (made when missing,
// set aside when damaged, left alone when it cannot be reached), the corrections counted in
// memory, and written back whole by the settings save and at the end of a check session.
#include "app/checking/SpellingTestSupport.h"
#include "app/mainwindow/SettingsLoadingFixture.h"
#include "checking/SpellingDataFacet.h"
#include "core/LaunchFacet.h"
#include "mainwindow/LanguagesFacet.h"
#include "mainwindow/SettingsStoringFacet.h"
#include "mainwindow/SettingsTabsFacet.h"
#include "platform/framework/AtomicFile.h"
#include "platform/framework/XMLDocument.h"

#include <cerrno>
#include <limits>

namespace {

using loadtest::SettingsLoadingTest;

// The exact bytes a newly made report must have. The load cases compare the file with this byte
// for byte, so a change to the declaration, the root's name or the closing line break on the
// writing side has to be made here too.
const QByteArray kNewReport = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                              "<SpellingCorrections></SpellingCorrections>\n";

// Each test can look at the report from three sides: the file by report() and writeReport(), the
// copies put aside by setAsideCopies(), and the document in memory by counted(). Writing the file
// changes nothing in memory until a load follows.
class SpellingReportTest : public SettingsLoadingTest
{
protected:
    void SetUp() override
    {
        // The base set-up has to run first, because the next line writes through app.
        SettingsLoadingTest::SetUp();
        app->StageCode = 0;  // every log line reaches the log
    }
    QString report(const QString &code = QStringLiteral("en-GB")) const
    {
        return profile(QStringLiteral("spellingsReport.xml"), code);
    }
    // Gives bare names, so a caller that wants the bytes passes a name through profile() again.
    // Folders and special files are listed as well as plain files, so a report folder that was
    // wrongly renamed would show up here.
    QStringList setAsideCopies(const QString &code = QStringLiteral("en-GB")) const
    {
        return QDir(profile(QString(), code))
            .entryList({ QStringLiteral("spellingsReport.xml.corrupt-*") },
                QDir::Files | QDir::Dirs | QDir::System | QDir::NoDotAndDotDot);
    }
    // The report in memory as "from>to:score" entries, in order.
    QStringList counted()
    {
        QStringList out;
        // A missing document gets a marker of its own, because an empty list already means a
        // loaded report without corrections.
        if (!facets::spellingData(main()).spellingsReportXMLDoc)
            return { QStringLiteral("<no report>") };
        const fw::XMLNode root
            = facets::spellingData(main()).spellingsReportXMLDoc->DocumentElement();
        for (const fw::XMLNode &e : root.ChildElements(QStringLiteral("correction"))) {
            // Takes the first child of that name, and "?" when there is none, so that a damaged
            // entry can still be listed. An entry with <from>becos</from> and no <to> comes out as
            // "becos>?:1".
            const auto text = [&](const char *name) {
                const auto found = e.ChildElements(QLatin1String(name));
                return found.empty() ? QStringLiteral("?") : found.front().Text();
            };
            // The score is shown as the attribute's own text, unparsed, so a stored "007" would be
            // seen as "007" until something counts it.
            out << text("from") + u'>' + text("to") + u':'
                    + e.GetAttribute(QStringLiteral("score"));
        }
        return out;
    }
    // A report file holding body inside its root.
    void writeReport(const QByteArray &body, const QString &code = QStringLiteral("en-GB"))
    {
        // The body goes in unescaped and unchecked. That lets a case leave out child elements or
        // scores, but words holding & or < would have to be escaped by the caller.
        writeBytes(report(code),
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<SpellingCorrections>" + body
                + "</SpellingCorrections>\n");
    }
    void record(const char *from, const char *to, bool add = true)
    {
        // The words are decoded as UTF-8, which the Swedish corrections further down depend on.
        // With add false the call is a removal.
        facets::spellingData(main()).UpdateSpellingsReportData(
            QString::fromUtf8(from), QString::fromUtf8(to), add);
    }
};

// Puts one kind of file in the report's place, runs the load by itself, and then compares four
// things: the entries in memory, the log, the copies put aside and the file left behind.
TEST_F(SpellingReportTest, EachKindOfReportFileLoadsAsItShould)
{
    enum class Kind { Missing, Empty, Entries, NoXML, NoUTF8, Folder };
    const struct
    {
        const char *what;
        Kind kind;
        // The marker "<no report>" from counted() stands here for a load that leaves no document.
        QStringList loaded;  // the entries in memory afterwards
        bool setAside;  // the file was renamed, its bytes kept
        int failures;  // lines "frmMain.LoadSpellingXML Error ("
        bool newReport;  // the file is a new, empty report afterwards
    } cases[] = {
        { "no file: a new report", Kind::Missing, {}, false, 0, true },
        { "an empty file: a new report", Kind::Empty, {}, false, 0, true },
        { "a report: read as it is", Kind::Entries, { "Teh>The:3" }, false, 0, false },
        { "no XML: set aside, a new report", Kind::NoXML, {}, true, 1, true },
        { "no UTF-8: set aside, a new report", Kind::NoUTF8, {}, true, 1, true },
        { "a folder: left alone, no report", Kind::Folder, { "<no report>" }, false, 1, false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts the program anew, so the stage code given in SetUp() is set once more.
        startApp(LectavoType::Main);
        app->StageCode = 0;
        // Emptying the profile folder keeps the cases apart: two of them expect exactly one copy
        // put aside, and a copy left by the first would make the second find two.
        QDir(profile(QString())).removeRecursively();
        QDir().mkpath(profile(QString()));
        // Filled just for the two damaged kinds, whose bytes must turn up again in the copy.
        QByteArray before;
        switch (c.kind) {
        case Kind::Missing:
            break;
        case Kind::Empty:
            // A file of no bytes exists but holds nothing worth keeping, so unlike the other
            // unparsable files it is replaced without a copy being made.
            writeBytes(report(), QByteArray());
            break;
        case Kind::Entries:
            // Written by someone else: read unchanged, not lower-cased.
            writeReport("<correction score=\"3\"><from>Teh</from><to>The</to></correction>");
            break;
        case Kind::NoXML:
            // Breaks off inside an element, as a half-written file would: the tags are never
            // closed, so it cannot be parsed.
            before = "<SpellingCorrections><correction score=\"4\"><from>teh";
            writeBytes(report(), before);
            break;
        case Kind::NoUTF8:
            // The bytes FF and FE occur nowhere in valid UTF-8, so decoding fails whatever the
            // markup around them says.
            before = "<SpellingCorrections><correction score=\"4\"><from>\xff\xfe</from>";
            writeBytes(report(), before);
            break;
        case Kind::Folder:
            // mkpath creates the parents as well, so the report's own path becomes a folder, and
            // one with something in it. A load that renamed or replaced it would lose "inside".
            QDir().mkpath(report() + QStringLiteral("/inside"));
            break;
        }
        // Cleared after the start and the preparation, so that the failures counted below come
        // from this load.
        log().clear();
        facets::spellingData(main()).LoadSpellingXML();
        EXPECT_EQ(counted(), c.loaded);
        // The path is expected in the folder case too, where no document comes of it.
        EXPECT_EQ(facets::spellingData(main()).spellingsReportFile.NativePath(), report());
        const QStringList failures = log().failures();
        EXPECT_EQ(
            failures.filter(QStringLiteral("frmMain.LoadSpellingXML Error (")).size(), c.failures)
            << failures.join(u'\n').toStdString();
        // Together with the check before it, this says that no failure of another kind was logged:
        // the filtered count and the whole count must both be c.failures.
        EXPECT_EQ(failures.size(), c.failures) << failures.join(u'\n').toStdString();
        const QStringList copies = setAsideCopies();
        if (c.setAside) {
            // Must be an ASSERT, as the next line takes the first element of the list.
            ASSERT_EQ(copies.size(), 1);
            EXPECT_EQ(readBytes(profile(copies.at(0))), before) << "nothing of it is lost";
        } else {
            EXPECT_TRUE(copies.isEmpty()) << copies.join(u' ').toStdString();
        }
        if (c.newReport) {
            EXPECT_EQ(readBytes(report()), kNewReport);
        }
        if (c.kind == Kind::Folder) {
            EXPECT_TRUE(QFileInfo::exists(report() + QStringLiteral("/inside")));
        } else {
            // The line is logged for a missing file as well, since the load names the path before
            // it knows what is there.
            EXPECT_TRUE(logged(QStringLiteral("Reading spelling report file (1): ") + report()));
        }
    }
}

// After a switch to a profile whose report cannot be read, the previous profile's document must be
// gone from memory. If it stayed, the next save would write English corrections over the Swedish
// report's place.
TEST_F(SpellingReportTest, AReportThatCannotBeReadLeavesAnotherProfilesReportOutOfItsPlace)
{
    writeReport("<correction score=\"2\"><from>teh</from><to>the</to></correction>");
    load();
    ASSERT_EQ(counted(), QStringList { "teh>the:2" });
    // A folder with something in it stands where the Swedish report belongs, which makes the load
    // fail without putting anything aside.
    QDir().mkpath(report(QStringLiteral("sv")) + QStringLiteral("/inside"));
    switchTo(QStringLiteral("sv"));
    // The English report is not the Swedish one: nothing is in memory to count into or save.
    EXPECT_FALSE(facets::spellingData(main()).spellingsReportXMLDoc);
    log().clear();
    record("teh", "the");
    // Counting without a document changes nothing and logs this one failure.
    EXPECT_EQ(log().failures(),
        QStringList { "frmMain.UpdateSpellingsReportData Error (1001): No spelling report is "
                      "loaded" });
    // The save must pass over the report quietly: the folder stays a folder with its content, and
    // the log has no failure from the step named below. Failures of other steps are not looked at.
    facets::settingsStoring(main()).SaveSettings();
    EXPECT_TRUE(QFileInfo(report(QStringLiteral("sv"))).isDir());
    EXPECT_TRUE(QFileInfo::exists(report(QStringLiteral("sv")) + QStringLiteral("/inside")));
    EXPECT_TRUE(log().failures().filter(QStringLiteral("SaveSettings(3)")).isEmpty());
}

// The steps build on one another: each "after" is the whole report once that step and the ones
// before it have run. Words are trimmed and lower-cased before they are compared, so " Teh" and
// "TEH" count towards one entry.
TEST_F(SpellingReportTest, CorrectionsAreCountedOncePerPairInLowerCaseAndRemovedFirstMatchFirst)
{
    load();
    log().clear();
    const struct
    {
        const char *from;
        const char *to;
        // True counts the pair. False drops the whole entry whatever its score: the last step
        // takes away "teh>the:2" at once instead of lowering it to 1.
        bool add;
        QStringList after;
    } steps[] = {
        { " Teh", "The ", true, { "teh>the:1" } },
        { "TEH", "the", true, { "teh>the:2" } },
        { "teh", "then", true, { "teh>the:2", "teh>then:1" } },
        // Nothing to count.
        { "", "the", true, { "teh>the:2", "teh>then:1" } },
        { "teh", " \t", true, { "teh>the:2", "teh>then:1" } },
        { "teh", "thee", false, { "teh>the:2", "teh>then:1" } },
        { "TEH", "THE", false, { "teh>then:1" } },
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(std::string(s.from) + " " + s.to);
        record(s.from, s.to, s.add);
        EXPECT_EQ(counted(), s.after);
    }
    // Blank words and a removal that finds no pair are ordinary input, not failures.
    EXPECT_TRUE(log().failures().isEmpty()) << log().failures().join(u'\n').toStdString();
    EXPECT_EQ(log().lines().filter(QStringLiteral("FOUND")),
        QStringList { "frmMain.UpdateSpellingsReportData FOUND" })
        << "only the removal that found its pair";
    // The log quotes the words as they were passed in, before trimming, hence the two spaces in
    // front of "Teh" and the one left after "The".
    EXPECT_TRUE(logged(QStringLiteral("frmMain.UpdateSpellingsReportData:  Teh = The  (True)")));
    EXPECT_TRUE(logged(QStringLiteral("frmMain.UpdateSpellingsReportData: TEH = THE (False)")));
}

// A report can hold the same pair twice. The removal takes the entry with score 1 and leaves the
// one with 5, and the next count raises that one to 6 instead of adding a new entry.
TEST_F(SpellingReportTest, ARemovalTakesOnlyTheFirstOfTwoEntriesOfAPair)
{
    writeReport("<correction score=\"1\"><from>teh</from><to>the</to></correction>"
                "<correction score=\"5\"><from>teh</from><to>the</to></correction>");
    load();
    record("teh", "the", false);
    EXPECT_EQ(counted(), QStringList { "teh>the:5" });
    record("teh", "the");
    EXPECT_EQ(counted(), QStringList { "teh>the:6" });
}

TEST_F(SpellingReportTest, ScoresAreCountedAsWholeNumbersOfSixtyFourBits)
{
    // Each score is stored, loaded and counted once. 4294967296 is 2 to the power of 32, which a
    // 32-bit count could not hold, and 9223372036854775807 is the largest signed 64-bit number,
    // where counting stops. A score that is missing, no number or negative is taken as 1, so one
    // more gives 2.
    const struct
    {
        const char *stored;  // nullptr: no score at all
        const char *after;
    } cases[] = {
        { "9", "10" },
        { "007", "8" },
        { "4294967296", "4294967297" },
        { "9223372036854775806", "9223372036854775807" },
        { "9223372036854775807", "9223372036854775807" },  // never turns negative
        // An entry stands for one correction at least, whatever its score says.
        { nullptr, "2" },
        { "many", "2" },
        { "-3", "2" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "no score");
        // The attribute is left out altogether for a null pointer, which is a different case from
        // an attribute with unusable text.
        writeReport(QByteArray("<correction")
            + (c.stored ? QByteArray(" score=\"") + c.stored + "\"" : QByteArray())
            + "><from>teh</from><to>the</to></correction>");
        // The load replaces the document of the case before, so the program need not be started
        // again.
        facets::spellingData(main()).LoadSpellingXML();
        record("teh", "the");
        EXPECT_EQ(counted(), QStringList { QStringLiteral("teh>the:") + c.after });
    }
}

// Entries are read in order until the pair is found, and a damaged one on the way ends the walk.
// In the first case the matching second entry is therefore never reached and keeps its score of 1.
TEST_F(SpellingReportTest, ADamagedEntryEndsTheRecordingWithALoggedFailure)
{
    const struct
    {
        const char *what;
        const char *body;
        const char *failure;
    } cases[] = {
        { "an entry without its misspelling stops the walk",
            "<correction score=\"1\"><to>then</to></correction>"
            "<correction score=\"1\"><from>teh</from><to>the</to></correction>",
            "frmMain.UpdateSpellingsReportData Error (1001): An entry of the spelling report has "
            "no “from” text" },
        { "the matching entry without its correction",
            "<correction score=\"1\"><from>teh</from></correction>",
            "frmMain.UpdateSpellingsReportData Error (1001): An entry of the spelling report has "
            "no “to” text" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        writeReport(c.body);
        facets::spellingData(main()).LoadSpellingXML();
        // The document is kept as text, so the comparison below also notices a changed score or an
        // added entry elsewhere in it.
        const QString before = facets::spellingData(main()).spellingsReportXMLDoc->ToString();
        log().clear();
        record("teh", "the");
        EXPECT_EQ(log().failures(), QStringList { QString::fromUtf8(c.failure) });
        EXPECT_EQ(facets::spellingData(main()).spellingsReportXMLDoc->ToString(), before);
    }
    // An entry of another misspelling needs no correction to be passed by.
    writeReport("<correction score=\"1\"><from>becos</from></correction>");
    facets::spellingData(main()).LoadSpellingXML();
    log().clear();
    record("teh", "the");
    EXPECT_TRUE(log().failures().isEmpty()) << log().failures().join(u'\n').toStdString();
    // The new pair is added behind the incomplete entry, which stays as it was. The correction is
    // read just for entries whose misspelling matches.
    EXPECT_EQ(counted(), QStringList({ "becos>?:1", "teh>the:1" }));
}

// Lets a save fail at each of its steps in turn and checks that the file on disk still holds the
// last good save, while the corrections in memory wait for the next one.
TEST_F(SpellingReportTest, TheReportIsWrittenWholeOrNotAtAll)
{
    load();
    record("teh", "the");
    record("teh", "the");
    ASSERT_TRUE(facets::spellingData(main()).SaveSpellingsReport());
    // The state each failed save must leave untouched.
    const QByteArray saved = readBytes(report());
    fw::XMLDocument reread;
    reread.LoadXml(fw::FolderItem(report()));
    ASSERT_EQ(reread.DocumentElement().ChildElements(QStringLiteral("correction")).size(), 1U);
    EXPECT_EQ(reread.DocumentElement().ChildElements().front().GetAttribute("score"), "2");

    // Makes memory differ from the file. Without a new pair, a save that wrongly went through
    // would leave the same bytes and go unnoticed.
    record("becos", "because");
    for (const fw::WriteStep failing :
        { fw::WriteStep::Open, fw::WriteStep::Write, fw::WriteStep::Sync, fw::WriteStep::Rename }) {
        SCOPED_TRACE(int(failing));
        log().clear();
        // The hook is asked at each step and answers with an error number, or 0 to let the step go
        // ahead. ENOSPC is 28, the number expected in the log line.
        fw::setWriteFaultHook([failing](fw::WriteStep step, const QString &) {
            return step == failing ? ENOSPC : 0;
        });
        EXPECT_FALSE(facets::spellingData(main()).SaveSpellingsReport());
        // Taken out before the checks, so that the hook does not reach the next round or the
        // closing save.
        fw::setWriteFaultHook(nullptr);
        EXPECT_EQ(readBytes(report()), saved);
        // The new content is written to a hidden file beside the report and renamed over it, so a
        // failure at any step has to clear that file away.
        EXPECT_TRUE(
            entries(profile(QString())).filter(QStringLiteral(".spellingsReport.xml.")).isEmpty())
            << "no temporary file is left";
        EXPECT_EQ(log().failures().size(), 1);
        EXPECT_TRUE(log().failures().value(0).startsWith(
            QStringLiteral("frmMain.SaveSpellingsReport Error (28): ")))
            << log().failures().join(u'\n').toStdString();
    }
    // The pair recorded before the failures was never lost from memory: this save brings the file
    // to two entries.
    EXPECT_TRUE(facets::spellingData(main()).SaveSpellingsReport());
    reread.LoadXml(fw::FolderItem(report()));
    EXPECT_EQ(reread.DocumentElement().ChildElements(QStringLiteral("correction")).size(), 2U);
}

// The list of spellings is off in both rounds; they differ in whether the Check tab itself is
// shown. In either case nothing is loaded, counted or written, and that is not a failure.
TEST_F(SpellingReportTest, WithoutTheSpellingListThereIsNoReport)
{
    for (const bool checkTab : { false, true }) {
        SCOPED_TRACE(checkTab ? "no spelling list" : "no Check tab");
        startApp(LectavoType::Main);
        // A report left over from set-up would otherwise make the check for a missing file
        // meaningless.
        QDir(profile(QString())).removeRecursively();
        facets::settingsTabs(main()).tabCheckShowing = checkTab;
        facets::settingsTabs(main()).tabCheckSpellingsShowing = false;
        log().clear();
        load();
        EXPECT_FALSE(facets::spellingData(main()).spellingsReportXMLDoc);
        record("teh", "the");
        // False says here that nothing was written. Unlike a failed write it leaves no line in the
        // log.
        EXPECT_FALSE(facets::spellingData(main()).SaveSpellingsReport());
        facets::settingsStoring(main()).SaveSettings();
        EXPECT_FALSE(QFileInfo::exists(report()));
        EXPECT_TRUE(log().failures().filter(QStringLiteral("Spelling")).isEmpty())
            << log().failures().join(u'\n').toStdString();
    }
}

// The profile switch as the program makes it: the real save, then the real load.
class SpellingProfileSwitchTest : public SpellingReportTest
{
protected:
    void SetUp() override
    {
        SpellingReportTest::SetUp();
        // The shipped databases, keyed as the program ships them.
        spellingtest::makeDatabase(resources(QStringLiteral("en-GB.lproj/Spellings.db")));
        // Each profile has a database of its own, so pairs learnt in one language must not show up
        // in the other.
        spellingtest::makeDatabase(resources(QStringLiteral("sv.lproj/Spellings.db")));
        store().setStringArrayValue(QStringLiteral("languageProfileList"),
            { QStringLiteral("en-GB"), QStringLiteral("sv") });
        // The profile has to be in the store before load(), which reads the report of the current
        // profile.
        store().setStringValue(QStringLiteral("languageProfile"), QStringLiteral("en-GB"));
        load();
        // Lowered after the load, so the switches in the test run as in a program that has
        // finished starting.
        facets::launch(main()).loading = false;
    }
};

// The corrections are put in memory alone and never saved by the test itself, so finding them
// again after a round trip shows that the switch saved the old profile before it loaded the new
// one.
TEST_F(SpellingProfileSwitchTest, CorrectionsAndPairsOfAProfileAreThereAfterASwitchAndBack)
{
    record("Teh", "The");
    record("teh", "the");
    // Adding the pair twice must leave one row, which the query further down confirms.
    facets::spellingData(main()).AddMisspelling(QStringLiteral("teh"), QStringLiteral("the"));
    facets::spellingData(main()).AddMisspelling(QStringLiteral("teh"), QStringLiteral("the"));

    facets::languages(main()).ChangeLanguage(QStringLiteral("sv"));
    // If the switch did not happen, the record below would go to the English report and the later
    // checks would mislead.
    ASSERT_EQ(GlobalMod::state().appLanguage, QStringLiteral("sv"));
    EXPECT_EQ(counted(), QStringList()) << "the Swedish report is its own";
    // Letters outside ASCII must survive the writing and the reading back of the file.
    record("sjukskötska", "sjuksköterska");

    facets::languages(main()).ChangeLanguage(QStringLiteral("en-GB"));
    // "Teh" and "teh" were counted as one pair, so one entry with score 2 comes back.
    EXPECT_EQ(counted(), QStringList { "teh>the:2" });
    EXPECT_EQ(spellingtest::rows(profile(QStringLiteral("Spellings.db")),
                  "SELECT error, correction FROM tbl_Spelling"),
        QStringList { "teh|the" });
    facets::languages(main()).ChangeLanguage(QStringLiteral("sv"));
    EXPECT_EQ(counted(), QStringList { "sjukskötska>sjuksköterska:1" });
    EXPECT_TRUE(log().failures().isEmpty()) << log().failures().join(u'\n').toStdString();
}

}  // namespace
