// The fixture's reset: each piece of state a case can change comes back to what a new case
// finds, so that no case sees what an earlier one left. One row a piece: how to read it, and
// how a case changes it.
#include "app/support/AppFixture.h"

#include "checking/SpellingMod.h"
#include "checking/TranslationMod.h"
#include "core/GlobalMod.h"
#include "mainwindow/SettingsLoading.h"
#include "mainwindow/WindowLink.h"
#include "partner/NeridaMod.h"
#include "partner/frmNeridaDictionary.h"
#include "partner/frmNeridaSpellPrediction.h"
#include "platform/apps/docapps/PagesApplication.h"
#include "platform/apps/office/OfficeApplications.h"
#include "platform/framework/Localization.h"
#include "platform/framework/OpenFileDialog.h"
#include "platform/macos/AccessibilityFake.h"
#include "platform/macos/AppleScript.h"
#include "platform/macos/NSSpellCheckerMBS.h"
#include "platform/macos/NSUserDefaultsMBS.h"
#include "platform/macos/ProcessMBS.h"
#include "platform/macos/RecordingScriptHost.h"
#include "platform/macos/RemoteControlMBS.h"
#include "platform/macos/ScriptHost.h"
#include "prediction/frmInput.h"
#include "reading/SonwellMod.h"
#include "scanning/MathsMod.h"
#include "scanning/OcravoMod.h"

#include <functional>

namespace {

using apptest::AppTest;

// Turns a flag into text so that a row can join flags, numbers and strings into one QString to
// compare. Callers wrap smart pointers and std::function in bool(...) themselves, since their
// conversion to bool is explicit and does not happen in a function argument.
QString yesNo(bool value)
{
    return value ? QStringLiteral("yes") : QStringLiteral("no");
}

// A keyboard known by its name alone, which is what the keyboard row reads back. The other
// overrides answer with empty text or false, so a key sent while it is installed goes nowhere.
class ProbeKeyboard : public macos::KeyboardBackend
{
public:
    QString keyboardName() override { return QStringLiteral("probe layout"); }
    QString textForKeyCode(std::int64_t, int) override { return {}; }
    bool pressKey(int, std::int64_t) override { return false; }
    bool pressModifier(Modifier, bool) override { return false; }
};

// One row of the table. The test calls read three times and change once, so read has to leave the
// state as it found it, and change has to move the text that read gives.
struct Piece
{
    // Printed with each failure. All rows run inside one test, so this is what tells which of them
    // failed.
    const char *name;
    std::function<QString()> read;
    std::function<void()> change;
};

// The lambdas are stored before the tests run but called only inside the test body, after SetUp
// has reset everything. Where a row joins several fields, the check after change needs just one of
// them to differ, while the check after the reset needs all of them back. A field added to a row
// therefore needs a changed value that differs from its starting one, or the row says nothing
// about it.
const Piece kPieces[] = {
    { "GlobalMod",
        []() -> QString {
            const auto &s = GlobalMod::state();
            // The bars keep neighbouring strings apart. The last part tells whether userDefaults
            // is set, not which functions it holds.
            return s.appID + u'|' + yesNo(s.canUseGA) + u'|' + s.appLanguage + u'|'
                + yesNo(bool(s.userDefaults));
        },
        [] {
            auto &s = GlobalMod::state();
            s.appID = QStringLiteral("com.example.Other");
            s.canUseGA = true;
            s.appLanguage = QStringLiteral("sv");
            // A reader that gives an invalid QVariant and a writer that drops its value, so
            // nothing reaches a real store through them.
            s.userDefaults = { [](const QString &) {
                                  return QVariant();
                              },
                [](const QString &, const QVariant &) {} };
        } },
    { "SpellingMod",
        []() -> QString {
            namespace S = SpellingMod;
            // The parts are joined without separators, as the text is only compared, never taken
            // apart. After the change it begins yesyesyestwo,words1two wordsyes. The window is
            // looked for with existing(), while the change brings it about with get();
            // closeProgramWindows is what resets it.
            return yesNo(S::checkingAWord) + yesNo(S::checkCapitalisedWord)
                + yesNo(S::checkHasSpaceAfter) + S::checkAnywhereTextArray.join(u',')
                + QString::number(S::checkAnywhereTextIndex) + S::checkAnywhereText
                + yesNo(S::mistakesCorrected) + QString::number(qint64(S::currentCheckMode))
                + QString::number(qint64(S::currentAppFocused)) + yesNo(bool(S::currentCheckItem))
                + QString::number(S::checkAllIndex)
                + QString::number(S::appleSpellCheckingErrors.size()) + yesNo(S::isDuplicateError)
                + yesNo(S::needToClose) + yesNo(S::wordAndPrevIsCompWord)
                + yesNo(S::wordAndNextIsCompWord) + yesNo(S::bNeedToResetSpelling)
                + S::currentselectedword + S::spellCheckIgnoreList.join(u',')
                + yesNo(bool(S::spellChecker)) + S::sessionCalls.join(u',')
                + yesNo(frmInput::existing() != nullptr);
        },
        [] {
            namespace S = SpellingMod;
            S::checkingAWord = S::checkCapitalisedWord = true;
            S::checkHasSpaceAfter = true;
            S::checkAnywhereTextArray = { QStringLiteral("two"), QStringLiteral("words") };
            S::checkAnywhereTextIndex = 1;
            S::checkAnywhereText = QStringLiteral("two words");
            S::mistakesCorrected = true;
            S::currentCheckMode = S::CheckModes::HomophonesAll;
            S::currentAppFocused = LectavoMod::CurrentApplications::Pages;
            // Only its presence is read, so an item with default contents is enough.
            S::currentCheckItem = std::make_shared<S::CheckItem>();
            S::checkAllIndex = 4;
            // Only the number of errors is read, so a default element is enough to show.
            S::appleSpellCheckingErrors.emplace_back();
            S::isDuplicateError = S::needToClose = true;
            S::wordAndPrevIsCompWord = S::wordAndNextIsCompWord = true;
            S::bNeedToResetSpelling = true;
            S::currentselectedword = QStringLiteral("chosen");
            S::spellCheckIgnoreList = { QStringLiteral("teh") };
            S::SetupSpeller(false);
            // Assigned after SetupSpeller, so the list holds exactly this entry whatever was in it
            // before.
            S::sessionCalls = { QStringLiteral("LoadCheckUI") };
            frmInput::get();
        } },
    { "the spell checker's fault hook",
        []() -> QString {
            // The hook is read through its effect: the result for a correctly spelt British word,
            // from a new checker each time so that no earlier object plays a part. The hook set
            // below answers true for every text, which has to give a different result.
            macos::NSSpellCheckerMBS checker;
            checker.setLanguage(QStringLiteral("en_GB"));
            return QString::number(int(checker.checkWord(QStringLiteral("colour"))));
        },
        [] {
            macos::NSSpellCheckerMBS::setFaultHook([](const QString &) {
                return true;
            });
        } },
    { "SonwellMod",
        []() -> QString {
            return SonwellMod::state().baseAddress + u'|'
                + QString::number(SonwellMod::state().maxStatusPolls);
        },
        [] {
            SonwellMod::state().baseAddress = QStringLiteral("http://127.0.0.1:1");
            SonwellMod::state().maxStatusPolls = 1;
        } },
    { "the open-file dialog's answerer",
        []() -> QString {
            // The answerer is seen by showing a dialog. A null item reads as cancelled, and any
            // other item reads as its path.
            fw::OpenFileDialog dialog;
            const fw::FolderItem picked = dialog.ShowModal();
            return picked.isNull() ? QStringLiteral("cancelled") : picked.NativePath();
        },
        [] {
            fw::setOpenFileDialogResponder([](const fw::OpenFileDialog &) {
                return fw::FolderItem(QStringLiteral("/tmp/answered.txt"));
            });
        } },
    { "OcravoMod",
        []() -> QString {
            return yesNo(OcravoMod::state().scanningAvailable)
                + QString::number(OcravoMod::state().selectedLanguageIndex);
        },
        [] {
            OcravoMod::state().scanningAvailable = true;
            OcravoMod::state().selectedLanguageIndex = 3;
        } },
    { "OcravoMod screen scan",
        []() -> QString {
            // A second row on the same OcravoMod state, for the fields of a screen scan. Of the
            // rectangle only the width is read, so the change gives scanned20yes.
            const OcravoMod::State &scan = OcravoMod::state();
            return scan.ssrText + QString::number(scan.ssrRect.Width)
                + yesNo(scan.waitingForOcravo);
        },
        [] {
            OcravoMod::state().ssrText = QStringLiteral("scanned");
            OcravoMod::state().ssrRect.Width = 20;
            OcravoMod::state().waitingForOcravo = true;
        } },
    { "MathsMod",
        []() -> QString {
            // A null engine item gets words of its own, so NativePath is asked only of an item
            // that is there. For spokenForm only its presence counts.
            return yesNo(bool(MathsMod::state().spokenForm))
                + (MathsMod::state().speechEngineEXE.isNull()
                        ? QStringLiteral("no engine")
                        : MathsMod::state().speechEngineEXE.NativePath())
                + QString::number(MathsMod::state().engineTimeoutMs);
        },
        [] {
            MathsMod::state().spokenForm = [](const QString &formula, bool) {
                return formula;
            };
            MathsMod::state().speechEngineEXE = fw::FolderItem(QStringLiteral("/engine"));
            MathsMod::state().engineTimeoutMs = 1;
        } },
    { "NeridaMod",
        []() -> QString {
            return yesNo(NeridaMod::state().isSchoolVersion) + NeridaMod::state().accountSiteHost;
        },
        [] {
            NeridaMod::state().isSchoolVersion = true;
            NeridaMod::state().accountSiteHost = QStringLiteral("partner.example");
        } },
    { "the partner windows' records",
        []() -> QString {
            // closeProgramWindows puts these back, not NeridaMod::resetState. The text goes from
            // 00 to 21house and back to 00.
            return QString::number(frmNeridaSpellPrediction::hideFromUserCalls)
                + QString::number(frmNeridaDictionary::openings)
                + frmNeridaDictionary::lookups.join(u',');
        },
        [] {
            // The windows themselves need an application; these are what they leave behind.
            frmNeridaSpellPrediction::hideFromUserCalls = 2;
            frmNeridaDictionary::openings = 1;
            frmNeridaDictionary::lookups.append(QStringLiteral("house"));
        } },
    { "TranslationMod",
        []() -> QString {
            const TranslationMod::State &s = TranslationMod::state();
            // The three lists are read by their sizes alone, so one entry pushed onto each is
            // enough to change the text.
            return yesNo(s.translationsEnabled) + QString::number(s.translationDictionary.size())
                + QString::number(s.wordRules.size()) + QString::number(s.irregularWords.size());
        },
        [] {
            TranslationMod::State &s = TranslationMod::state();
            s.translationsEnabled = true;
            s.translationDictionary.push_back({ QStringLiteral("house"), QStringLiteral("hus") });
            s.wordRules.push_back({ QStringLiteral("s"), QString(), QStringLiteral("houses") });
            s.irregularWords.push_back({ QStringLiteral("went"), QStringLiteral("go") });
        } },
    { "the settings loading's hooks",
        []() -> QString {
            return yesNo(bool(settingsload::hooks().beforeSection))
                + yesNo(bool(settingsload::hooks().openItem));
        },
        [] {
            // Empty bodies will do, since read asks only whether the hooks are set.
            settingsload::hooks().beforeSection = [](const char *) {};
            settingsload::hooks().openItem = [](const fw::FolderItem &) {};
        } },
    { "the preferences store",
        []() -> QString {
            // Covers two things the reset has to clear: the standard identifier and a value under
            // a domain. The value is still waiting to be written when the reset comes, so clearing
            // only what has been stored would leave it behind.
            return macos::NSUserDefaultsMBS::standardIdentifier() + u'|'
                + macos::NSUserDefaultsMBS::forDomain(QStringLiteral("com.example.Probe"))
                      ->objectForKey(QStringLiteral("key"))
                      .toString();
        },
        [] {
            macos::NSUserDefaultsMBS::setStandardIdentifier(QStringLiteral("com.example.Probe"));
            // Not yet written: the manual clock holds the deferred flush.
            macos::NSUserDefaultsMBS::forDomain(QStringLiteral("com.example.Probe"))
                ->setObject(QStringLiteral("key"), QStringLiteral("left behind"));
        } },
    { "the interface language",
        []() -> QString {
            return fw::interfaceLanguage();
        },
        [] {
            // Picks whichever language is not in force: from sv it goes to en-GB, from anything
            // else to sv. A fixed sv would change nothing where the starting language is already
            // sv.
            fw::setInterfaceLanguage(fw::interfaceLanguage() == QLatin1String("sv")
                    ? QStringLiteral("en-GB")
                    : QStringLiteral("sv"));
        } },
    { "the script host",
        []() -> QString {
            // setScriptHost hands back the host it replaces, so looking means taking the host out
            // and putting it back. Without the second call the reading itself would remove the
            // host, and the check after the reset would pass whatever the reset did.
            std::unique_ptr<macos::ScriptHost> installed = macos::setScriptHost(nullptr);
            // Noted before the move below, which leaves the pointer null.
            const bool any = installed != nullptr;
            macos::setScriptHost(std::move(installed));
            return yesNo(any);
        },
        [] {
            macos::setScriptHost(std::make_unique<macos::RecordingScriptHost>());
        } },
    { "the running applications",
        []() -> QString {
            return yesNo(macos::runningScriptableApplication(QStringLiteral("Pages")) != nullptr);
        },
        [] {
            macos::registerScriptableApplication(std::make_shared<docapps::PagesApplication>());
        } },
    { "the accessibility backend",
        []() -> QString {
            // The change installs a fake, which reads as no, so the row also requires the AT-SPI
            // backend to be the one in force after a reset.
            return yesNo(macos::AccessibilityMBS::backend() == macos::atspiAccessibilityBackend());
        },
        [] {
            macos::AccessibilityMBS::setBackendForTesting(
                std::make_shared<macos::FakeAccessibility>());
        } },
    { "the keyboard",
        []() -> QString {
            return macos::RemoteControlMBS::MacKeyboardName();
        },
        [] {
            macos::RemoteControlMBS::setBackendForTesting(std::make_shared<ProbeKeyboard>());
        } },
    { "the program's office look-ups",
        []() -> QString {
            // The office before :: still means the namespace, because that look-up passes over
            // variables. The reset calls only setPipeName on this object, so the looking() part
            // checks that this call also stops the timer.
            const auto &office = office::OfficeApplications::shared();
            return office.pipeName() + u'|' + yesNo(office.looking());
        },
        [] {
            // As a case that reached a test office leaves them, looking every two seconds.
            office::OfficeApplications::shared().setPipeName(QStringLiteral("lectavo-case-office"));
            // Started after the name is set: setPipeName is what the reset relies on to stop the
            // looking, so the other order would leave it off.
            office::OfficeApplications::shared().start();
        } },
    { "the user of our processes",
        []() -> QString {
            return QString::number(macos::currentUserID());
        },
        [] {
            // One more than the current ID differs from it whoever runs the tests, for example 501
            // becomes 502.
            macos::setCurrentUserIDOverride(macos::currentUserID() + 1);
        } },
};

class AppFixtureTest : public AppTest
{ };

TEST_F(AppFixtureTest, TheResetBringsBackEveryPieceACaseCanChange)
{
    // Runs with no App alive, as resetApplicationState requires.
    for (const Piece &piece : kPieces) {
        // Taken after a reset, either SetUp's or the one that ended the row before. The row thus
        // shows that a reset returns to the same point, not that the point has a particular value.
        const QString before = piece.read();
        piece.change();
        // Guards the check below, which would pass for a change that did nothing. ASSERT ends the
        // test here and skips the remaining rows; TearDown still resets the state.
        ASSERT_NE(piece.read(), before) << piece.name << ": the change is not seen";
        apptest::resetApplicationState();
        // EXPECT lets the loop go on, so one run reports every row that does not come back.
        EXPECT_EQ(piece.read(), before) << piece.name;
    }
}

TEST_F(AppFixtureTest, StartAppBuildsOneApplicationWithItsWindowAndTheBundleIdentifier)
{
    EXPECT_EQ(App::existing(), nullptr) << "a case starts without an application";
    startApp();
    // Good only until the second startApp, which destroys this App.
    App *first = app.get();
    EXPECT_EQ(App::existing(), first);
    // The reset left the identifier empty, so startApp filled in kAppID.
    EXPECT_EQ(GlobalMod::state().appID, apptest::kAppID);
    EXPECT_EQ(macos::NSUserDefaultsMBS::standardIdentifier(), apptest::kAppID);
    EXPECT_FALSE(facets::window(main()).isClosed());

    App::Options options;
    options.edition = LectavoType::SE;
    // Set while the first App is still alive. startApp destroys that App, finds an identifier that
    // is not empty and leaves it alone.
    GlobalMod::state().appID = QStringLiteral("com.vantrasoftware.Other");
    startApp(options);
    // Compared with the new App rather than with first, whose address the new one may have been
    // given again.
    EXPECT_EQ(App::existing(), app.get()) << "the one before is gone";
    EXPECT_EQ(app->currentTarget, LectavoType::SE);
    EXPECT_EQ(GlobalMod::state().appID, QStringLiteral("com.vantrasoftware.Other"))
        << "an identifier the case chose is kept";
}

}  // namespace
