// The OCR bridge's set-up at start: finding the OCR application, its version and scan
// language, the file types, and the private folder of the files handed over.
#include "app/support/AppFixture.h"
#include "core/GlobalMod.h"
#include "platform/framework/Localization.h"
#include "platform/framework/SpecialFolder.h"
#include "platform/macos/NSUserDefaultsMBS.h"
#include "scanning/MyNSNotificationObserverMBS.h"
#include "scanning/OcravoMod.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Checks OcravoMod's set-up by planting what it looks for, calling it, and reading the outcome
// from the one state object that ocr() returns. Bundle, interface language, stored preferences and
// environment variables have to be in place before the call that depends on them. A test that runs
// the set-up repeatedly resets the application state between runs, so one run's result is not
// taken for the next one's. The tests of the scan folder skip the set-up: they call scanFolder
// directly and then ask the file system about place, kind and mode.
class OcravoSetupTest : public apptest::AppTest
{
protected:
    QString bundle() const
    {
        return fw::SpecialFolder::SharedApplicationData().NativePath()
            + QStringLiteral("/Vantra Software/Ocravo.app");
    }
    // Writes only the bundle's Info.plist, with no program beside it. The version goes into the
    // XML unescaped, so it must hold no markup; an empty one gives an empty string element, not a
    // missing key. A failed ASSERT leaves this helper only, and the calling test runs on.
    void install(const QString &version)
    {
        ASSERT_TRUE(QDir().mkpath(bundle() + QStringLiteral("/Contents")));
        // The file closes when this local goes out of scope, so its bytes are written out before
        // the caller runs the set-up.
        QFile info(bundle() + QStringLiteral("/Contents/Info.plist"));
        ASSERT_TRUE(info.open(QIODevice::WriteOnly));
        info.write(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                  "<plist version=\"1.0\"><dict>"
                                  "<key>CFBundleShortVersionString</key><string>%1</string>"
                                  "</dict></plist>\n")
                       .arg(version)
                       .toUtf8());
    }
    OcravoMod::State &ocr() { return OcravoMod::state(); }
};

TEST_F(OcravoSetupTest, WithoutTheApplicationOnlyTheFileTypesAreSet)
{
    // Not in the computer's applications folder either: only the shared one counts.
    QDir().mkpath(path("Applications/Ocravo.app"));
    // Puts the empty bundle just made where a search of the applications folder would come upon
    // it, so the false below is not merely due to there being none.
    GlobalMod::state().applicationsDirectory = fw::FolderItem(path("Applications"));
    OcravoMod::SetupOcravo();
    EXPECT_FALSE(ocr().scanningAvailable);
    // 1.0 is also what an installed application with an unusable version gets, so the version
    // alone does not tell whether one was found.
    EXPECT_EQ(ocr().ocravoAppVersion, 1.0);
    EXPECT_EQ(ocr().defaultObserver, nullptr);
    EXPECT_EQ(ocr().selectedLanguageIndex, 0);
    EXPECT_EQ(ocr().scanLanguageIndex, 0);
    // An ASSERT, because the lines below dereference these pointers: a missing type ends the test
    // here instead of crashing it.
    ASSERT_TRUE(ocr().fileTypeDOCX && ocr().fileTypePDF && ocr().fileTypeRTF && ocr().fileTypeTXT
        && ocr().fileTypeJPEG && ocr().fileTypePNG && ocr().fileTypeTIFF);
    // The parentheses around the braced value keep its commas from being read as separators of the
    // macro's arguments.
    EXPECT_EQ(*ocr().fileTypeDOCX,
        (OcravoMod::FileType { "Word Document (*.docx)", "docx", "public.data",
            "org.openxmlformats.wordprocessingml.document" }));
    EXPECT_EQ(*ocr().fileTypeTXT,
        (OcravoMod::FileType {
            "Text File (*.txt)", "txt", "public.data,public.content", "public.plain-text" }));
    EXPECT_EQ(*ocr().fileTypeJPEG,
        (OcravoMod::FileType { "JPEG", "jpg;jpeg", "public.image,public.data", "public.jpeg" }));
    EXPECT_EQ(*ocr().fileTypeTIFF,
        (OcravoMod::FileType { "TIFF", "tif;tiff", "public.data", "public.tiff" }));
    EXPECT_EQ(ocr().fileTypePDF->name, "PDF File (*.pdf)");
    EXPECT_EQ(ocr().fileTypeRTF->typeIdentifier, "public.rtf");
    // What the open dialog lists with allScanInputFileTypes is the scan commands' test's.
}

TEST_F(OcravoSetupTest, TheVersionKeepsItsMajorAndMinorNumber)
{
    // The third number is dropped, so 2.1.3 gives 2.1. A version without a minor number is not
    // read as a whole one: "7" gives 1.0, the same as an empty text, and not 7.0.
    const struct
    {
        const char *version;
        double expected;
    } cases[] = { { "2.1.3", 2.1 }, { "10.0", 10.0 }, { "7", 1.0 }, { "", 1.0 }, { "2.0", 2.0 } };
    for (const auto &c : cases) {
        apptest::resetApplicationState();
        install(QString::fromLatin1(c.version));
        OcravoMod::SetupOcravo();
        EXPECT_TRUE(ocr().scanningAvailable) << c.version;
        // Compared with a tolerance of a few last places, since 2.1 has no exact binary form.
        EXPECT_DOUBLE_EQ(ocr().ocravoAppVersion, c.expected) << c.version;
        EXPECT_NE(ocr().defaultObserver, nullptr) << c.version;
    }
}

TEST_F(OcravoSetupTest, TheScanLanguageIsTheApplicationsOwnElseTheInterfaceLanguages)
{
    install("2.0.0");
    fw::setInterfaceLanguage("sv");
    OcravoMod::SetupOcravo();
    EXPECT_EQ(ocr().scanLanguageIndex, 5);  // no preferences of its own: Swedish
    EXPECT_EQ(ocr().selectedLanguageIndex, 5);

    // Preferences without the key: the same default.
    apptest::resetApplicationState();
    // Set again after the reset and before the set-up, because the expected 5 is derived from the
    // interface language.
    fw::setInterfaceLanguage("sv");
    const auto prefs = macos::NSUserDefaultsMBS::forDomain("com.vantrasoftware.Ocravo");
    prefs->setStringValue("other", "x");
    // If the write failed there would be no preferences at all, and the 5 below would only repeat
    // the case above; the test stops instead.
    ASSERT_TRUE(prefs->synchronize());
    OcravoMod::SetupOcravo();
    EXPECT_EQ(ocr().selectedLanguageIndex, 5);

    // Its own choice wins, kept as a number or as text.
    for (const QVariant &stored : { QVariant(qint64(13)), QVariant(QStringLiteral("13")) }) {
        apptest::resetApplicationState();
        const auto own = macos::NSUserDefaultsMBS::forDomain("com.vantrasoftware.Ocravo");
        // The stored 13 differs from both the Swedish 5 and the 0 given for unmatched codes, so
        // neither default can pass for it.
        own->setObject("scanlanguage", stored);
        ASSERT_TRUE(own->synchronize());
        OcravoMod::SetupOcravo();
        EXPECT_EQ(ocr().scanLanguageIndex, 13);
        EXPECT_EQ(ocr().selectedLanguageIndex, 13);
    }
}

TEST_F(OcravoSetupTest, DefaultScanLanguages)
{
    // A region counts where it has a number of its own, so "pt-br" gives 45 and "pt" 9, while
    // "de-AT" falls back to German's 1. Case does not matter ("FR" gives 2), and several codes may
    // share a number, as "nb", "nn" and "no" do with 4. The 0 of "en-GB" is also the answer for an
    // empty code and for "cy" and "he", so it does not show that a code was matched.
    const struct
    {
        const char *code;
        std::int64_t number;
    } cases[] = { { "en-GB", 0 }, { "pt", 9 }, { "pt-br", 45 }, { "nb", 4 }, { "nn", 4 },
        { "no", 4 }, { "sv", 5 }, { "cy", 0 }, { "ko", 122 }, { "", 0 }, { "FR", 2 },
        { "de-AT", 1 }, { "cz", 17 }, { "cs", 17 }, { "he", 0 }, { "fi", 6 }, { "da", 7 },
        { "it", 13 }, { "pl", 16 }, { "es", 10 }, { "nl", 3 } };
    for (const auto &c : cases)
        EXPECT_EQ(OcravoMod::GetDefaultScanIndex(QString::fromLatin1(c.code)), c.number) << c.code;
}

TEST_F(OcravoSetupTest, TheTextsHaveTheirEnglishDefaults)
{
    fw::setInterfaceLanguage("en-GB");
    // The whole map is compared, so a text added, removed or reworded in OcravoMod needs the same
    // change here. Placeholders such as {0} are expected unfilled.
    const std::map<QString, QString> expected = {
        { "OcravoMod.strFileDOCX", "Word Document (*.docx)" },
        { "OcravoMod.strFilePDF", "PDF File (*.pdf)" },
        { "OcravoMod.strFileRTF", "RTF File (*.rtf)" },
        { "OcravoMod.strFileTXT", "Text File (*.txt)" },
        { "OcravoMod.strUntitled", "Untitled" },
        { "OcravoMod.strSaveScanAs", "Save Scan As" },
        { "OcravoMod.strScanFromFile", "Scan from PDF/File" },
        { "OcravoMod.strUnableToScreenshot1", "{0} was unable to take a screenshot" },
        { "OcravoMod.strUnableToScreenshot2",
            "{0} reads the screen through X11. Please make sure you are logged in to an X11 "
            "(Xorg) session." },
        { "OcravoMod.strUnableToScreenshotWayland",
            "This desktop session uses Wayland, which does not let {0} capture the screen. Please "
            "log in to an X11 (Xorg) session to scan from the screen." },
        { "OcravoMod.strUnableToScreenshotNotSaved",
            "The picture of the screen could not be saved. Please try the scan again." },
        { "OcravoMod.strUnableToScreenshot2Legacy",
            "Please make sure you have {0} enabled in System Preferences > Security & Privacy > "
            "Privacy > Screen Recording" },
        { "OcravoMod.strOpenSysPrefs", "Open System Settings" },
        { "OcravoMod.strOpenSysPrefsLegacy", "Open System Preferences" },
        { "OcravoMod.strPlay", "Play" },
        { "OcravoMod.strStop", "Stop" },
        { "OcravoMod.strScanNotAnswered1", "The scan could not be finished" },
        { "OcravoMod.strScanNotAnswered2",
            "Ocravo did not answer in time. Please try the scan again." },
        { "OcravoMod.strScanFailed2",
            "Ocravo could not read the picture or the page. Please try the scan again." },
        { "OcravoMod.strNoScanner1", "No scanner was found" },
        { "OcravoMod.strNoScanner2",
            "Please connect the scanner, switch it on and try the scan again." },
        { "OcravoMod.strScanNotOpened1", "The scan result could not be opened" },
        { "OcravoMod.strScanNotOpened2",
            "No program on this computer opened it. It was saved as {0}" },
        { "OcravoMod.strScanNotStarted1", "The scan could not start" },
        { "OcravoMod.strScanNotStarted2",
            "The folder for scans could not be made: {0}. Please try the scan again." },
    };
    std::map<QString, QString> actual;
    // Collecting by key drops the order of the constants; if a key came twice, only its last text
    // would be compared.
    for (const texts::TextConstant &c : OcravoMod::textConstants())
        actual[QString::fromLatin1(c.key)] = c.read({});
    EXPECT_EQ(actual, expected);
}

TEST_F(OcravoSetupTest, TheScanFolderIsPrivate)
{
    setEnv("XDG_RUNTIME_DIR", path("run"));
    ASSERT_TRUE(QDir().mkpath(path("run")));
    const fw::FolderItem folder = OcravoMod::scanFolder();
    ASSERT_FALSE(folder.isNull());
    // The expected path is resolved through canonicalPath because the test folder may itself be
    // reached through a link.
    EXPECT_EQ(folder.NativePath(), QDir(path("run")).canonicalPath() + "/lectavo-scans");
    struct stat st
    { };
    ASSERT_EQ(::stat(QFile::encodeName(folder.NativePath()).constData(), &st), 0);
    // The mask leaves out the file type bits that st_mode also carries, so only the permissions
    // for user, group and others are compared.
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // One left open to others is closed again.
    ::chmod(QFile::encodeName(folder.NativePath()).constData(), 0755);
    // This second call meets a folder that already exists, so it shows that the mode is put right
    // on reuse and not just at creation.
    EXPECT_FALSE(OcravoMod::scanFolder().isNull());
    ASSERT_EQ(::stat(QFile::encodeName(folder.NativePath()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

// What stands in the scan folder's place and is no folder of the user's own would stop every
// scan: it is set aside beside it, with what it holds or points to untouched, and a private
// folder made anew.
TEST_F(OcravoSetupTest, WhatStandsInTheScanFolderPlaceIsSetAsideAndAFolderMade)
{
    ASSERT_TRUE(QDir().mkpath(path("elsewhere")));
    QFile kept(path("elsewhere/kept.txt"));
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.close();
    const struct
    {
        const char *what;
        // Builds the obstacle at the given place and reports whether that worked, so a row whose
        // obstacle could not be made stops the test rather than passing without one.
        std::function<bool(const QString &place)> make;
        int setAside;  // earlier ones set aside there already
    } cases[] = {
        { "a link to a folder others can read",
            [&](const QString &place) {
                return QFile::link(path("elsewhere"), place);
            },
            0 },
        { "a link to itself",
            [](const QString &place) {
                return ::symlink(QFile::encodeName(place).constData(),
                           QFile::encodeName(place).constData())
                    == 0;
            },
            0 },
        { "a link to nothing",
            [&](const QString &place) {
                // An existence check that follows links reports nothing here, yet the name is
                // taken and a folder cannot be made under it.
                return QFile::link(path("nowhere"), place);
            },
            0 },
        { "a file",
            [](const QString &place) {
                QFile file(place);
                return file.open(QIODevice::WriteOnly);
            },
            0 },
        { "a second link where one was set aside",
            [&](const QString &place) {
                // The first set-aside name is occupied beforehand, so the link in the folder's
                // place has to go to the next free one.
                return QFile::link(path("elsewhere"), place + QStringLiteral(".set-aside"))
                    && QFile::link(path("elsewhere"), place);
            },
            1 },
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Each row gets its own runtime folder, run1 to run5, so a set-aside entry from one row
        // cannot change the name expected in the next.
        const QString run = path(QStringLiteral("run%1").arg(++n));
        ASSERT_TRUE(QDir().mkpath(run));
        setEnv("XDG_RUNTIME_DIR", run);
        const QString place = run + QStringLiteral("/lectavo-scans");
        ASSERT_TRUE(c.make(place));
        const fw::FolderItem folder = OcravoMod::scanFolder();
        ASSERT_FALSE(folder.isNull());
        EXPECT_EQ(folder.NativePath(), QDir(run).canonicalPath() + "/lectavo-scans");
        struct stat st
        { };
        // lstat looks at the entry itself. With stat, a link to a folder still standing here would
        // count as a directory.
        ASSERT_EQ(::lstat(QFile::encodeName(place).constData(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        // With none set aside earlier the name ends in ".set-aside"; with one there already, as in
        // the last row, it ends in ".set-aside-2".
        const QString aside = c.setAside ? place + QStringLiteral(".set-aside-2")
                                         : place + QStringLiteral(".set-aside");
        // The link is asked for first because isFile follows links, and would be false for the one
        // to nothing and the one to itself.
        EXPECT_TRUE(QFileInfo(aside).isSymLink() || QFileInfo(aside).isFile())
            << "nothing at " << aside.toStdString();
        EXPECT_TRUE(QFile::exists(path("elsewhere/kept.txt")));
    }
}

// Without XDG_RUNTIME_DIR the folder lies in the application data, whose "Lectavo" folder may
// not be there yet: every missing folder of the path is made, each for the user alone.
TEST_F(OcravoSetupTest, WithoutARuntimeFolderTheWholePathIsMadePrivate)
{
    setEnv("XDG_RUNTIME_DIR", QString());
    // Neither "fresh" nor "data" exists yet, so more than the last two folders of the path has to
    // be made.
    setEnv("XDG_DATA_HOME", path("fresh/data"));
    const fw::FolderItem folder = OcravoMod::scanFolder();
    ASSERT_FALSE(folder.isNull()) << "no scan folder";
    // canonicalPath gives an empty text for a path that does not exist, so this comparison has to
    // come after scanFolder has made the folders.
    EXPECT_EQ(folder.NativePath(), QDir(path("fresh/data")).canonicalPath() + "/Lectavo/Scans");
    for (const char *made : { "fresh/data/Lectavo", "fresh/data/Lectavo/Scans" }) {
        struct stat st
        { };
        ASSERT_EQ(::stat(QFile::encodeName(path(made)).constData(), &st), 0) << made;
        EXPECT_EQ(st.st_mode & 0777, 0700u) << made;
    }
    // A usable folder is not enough: making the missing ones must not leave a failure in the log
    // either.
    EXPECT_TRUE(log().failures().isEmpty()) << log().failures().join(u'\n').toStdString();
}

}  // namespace
