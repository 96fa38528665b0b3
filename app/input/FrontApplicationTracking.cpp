// The switch handling, step by step in the order the program relies on: the typing state
// first, then the names, the kind, the permission and the library builds, the toolbar last.
#include "input/FrontApplicationTracking.h"

#include "bridges/PagesPowerPointBridgeFacet.h"
#include "bridges/WordBridgeFacet.h"
#include "core/App.h"
#include "core/FrontApplication.h"
#include "core/GlobalMod.h"
#include "core/InstalledSoftwareFacet.h"
#include "core/LaunchFacet.h"
#include "input/DictationFacet.h"
#include "input/InputFacet.h"
#include "mainwindow/SettingsLoadingFacet.h"
#include "mainwindow/SettingsWindowFacet.h"
#include "platform/apps/office/OfficeApplications.h"
#include "platform/framework/Guard.h"
#include "platform/macos/AppleScript.h"
#include "platform/macos/ScriptHost.h"
#include "prediction/PredictionFacet.h"
#include "reading/ToolbarFacet.h"

namespace {

using Kind = LectavoMod::CurrentApplications;

// Names are compared whole, without regard to letter case.
bool named(const QString &name, const QStringList &names)
{
    return names.contains(name, Qt::CaseInsensitive);
}

// Beside the names the kinds were first made for, the Linux programs that play their part,
// by executable name as the X11 source reports them (docs/linux.md lists them). Terminals are
// no kind: they count as "other", and no synthesised copy or paste is ever sent to them.
const QStringList &browsers()
{
    static const QStringList names { QStringLiteral("Safari"), QStringLiteral("Opera"),
        QStringLiteral("firefox"), QStringLiteral("firefox-esr"), QStringLiteral("chromium"),
        QStringLiteral("google-chrome"), QStringLiteral("chrome"),
        QStringLiteral("epiphany-browser"), QStringLiteral("epiphany"),
        QStringLiteral("konqueror") };
    return names;
}

const QStringList &calculators()
{
    static const QStringList names { QStringLiteral("Calculator"),
        QStringLiteral("gnome-calculator"), QStringLiteral("kcalc"), QStringLiteral("galculator"),
        QStringLiteral("qalculate-gtk") };
    return names;
}

const QStringList &fileManagers()
{
    static const QStringList names { QStringLiteral("Finder"), QStringLiteral("nautilus"),
        QStringLiteral("nemo"), QStringLiteral("thunar"), QStringLiteral("dolphin"),
        QStringLiteral("pcmanfm"), QStringLiteral("caja") };
    return names;
}

bool namesWord(const QString &name)
{
    return named(name, { QStringLiteral("Microsoft Word"), QStringLiteral("Word") });
}

bool wordReachable()
{
    return macos::runningScriptableApplication(QStringLiteral("Microsoft Word")) != nullptr;
}

void askPermission(const QString &bundleIdentifier)
{
    const auto target
        = macos::NSAppleEventDescriptorMBS::descriptorWithBundleIdentifier(bundleIdentifier);
    const int status = macos::NSAppleScriptMBS::DeterminePermissionToAutomateTarget(
        target, QStringLiteral("****"), QStringLiteral("****"), true);
    // Every later handler call would fail unseen; say so once per refusal.
    if (status != 0)
        GlobalMod::DebugPrint(
            QStringLiteral(
                "MyCarbonApplicationEventsMBS.ApplicationSwitched permission refused for ")
            + bundleIdentifier + QStringLiteral(": ") + QString::number(status));
}

}  // namespace

MyCarbonApplicationEventsMBS::MyCarbonApplicationEventsMBS(frmMain &window)
    : window_(window)
{ }

void MyCarbonApplicationEventsMBS::Listen(macos::FrontApplicationSource &source)
{
    source.Switched = [this](const QString &processName) {
        ApplicationSwitched(processName.toUtf8());
    };
    // Writer in front comes within reach, or goes out of it, without a switch: the office
    // started listening or quit.
    office::OfficeApplications::shared().onWordChanged
        = [this, alive = std::weak_ptr<bool>(alive_)](bool) {
              const auto live = alive.lock();
              if (live && *live)
                  WordReachChanged();
          };
}

void MyCarbonApplicationEventsMBS::WordReachChanged()
{
    fw::guard("MyCarbonApplicationEventsMBS.WordReachChanged", [&] {
        frmMain &w = window_;
        const App *app = App::existing();
        if (facets::launch(w).loading || (app && app->isQuitting))
            return;
        if (!namesWord(GlobalMod::state().currentApplicationNameNotOurselves))
            return;
        const Kind kind = wordReachable() ? Kind::Word : Kind::Other;
        if (facets::input(w).currentApplicationType == kind)
            return;
        facets::input(w).currentApplicationType = kind;
        if (kind == Kind::Word && !facets::wordBridge(w).initialisedWordScript)
            facets::wordBridge(w).InitWordAppleScript();
        if (!facets::input(w).lectavoHasFocus)
            facets::toolbar(w).UpdateToolbarStatus();
    });
}

QString MyCarbonApplicationEventsMBS::CurrentAppName(const QByteArray &psn)
{
    return fw::guard(
        "MyCarbonApplicationEventsMBS.CurrentAppName",
        [&] {
            return psn.size() <= 0 ? QString() : QString::fromUtf8(psn);
        },
        QString());
}

MyCarbonApplicationEventsMBS::~MyCarbonApplicationEventsMBS()
{
    *alive_ = false;
}

void MyCarbonApplicationEventsMBS::StartUpEnded()
{
    std::vector<QByteArray> switches;
    switches.swap(duringStartUp_);
    const std::shared_ptr<bool> alive = alive_;
    for (const QByteArray &psn : switches) {
        ApplicationSwitched(psn);
        if (!*alive)
            return;
    }
}

void MyCarbonApplicationEventsMBS::ApplicationSwitched(const QByteArray &psn)
{
    // Closing the settings pane and building a handler library let events run, and the next
    // switch may come in meanwhile: it waits until the one under way is done, whose later
    // steps would otherwise put the older names and focus back over the newer ones.
    pending_.push_back(psn);
    if (handling_)
        return;
    const std::shared_ptr<bool> alive = alive_;
    handling_ = true;
    while (!pending_.empty()) {
        const QByteArray next = pending_.front();
        pending_.pop_front();
        handleSwitch(next);
        if (!*alive)
            return;  // the window's closing released the listener meanwhile
    }
    handling_ = false;
}

void MyCarbonApplicationEventsMBS::handleSwitch(const QByteArray &psn)
{
    fw::guard("MyCarbonApplicationEventsMBS.ApplicationSwitched", [&] {
        frmMain &w = window_;
        const App *app = App::existing();
        if (app && app->isQuitting)
            return;
        if (facets::launch(w).loading) {
            // The parts a switch reaches are not all made yet; it waits for the start-up's end.
            if (!psn.isEmpty() && (duringStartUp_.empty() || duringStartUp_.back() != psn)) {
                // A few are enough: what counts is which came last.
                if (duringStartUp_.size() == 8)
                    duringStartUp_.erase(duringStartUp_.begin());
                duringStartUp_.push_back(psn);
            }
            return;
        }
        if (facets::dictation(w).isDictating && DictateEndSetText)
            DictateEndSetText();
        facets::input(w).echoSentenceText.clear();
        facets::input(w).echoWordText.clear();
        if ((facets::prediction(w).bPredicting || facets::settingsLoading(w).bSpelling)
            && CheckKeyboardLayout)
            CheckKeyboardLayout();
        if ((facets::prediction(w).bPredicting || facets::settingsLoading(w).bSpelling)
            && RefreshPredictWindow) {
            // A completion under way brings the window up to date when it ends.
            if (facets::prediction(w).completingPrediction)
                facets::prediction(w).refreshAfterCompletion = true;
            else
                RefreshPredictWindow(facets::input(w).echoWordText);
        }
        if (psn.size() <= 0)
            return;

        auto &g = GlobalMod::state();
        g.lastApplicationName = g.currentApplicationName;
        g.currentApplicationName = CurrentAppName(psn);
        GlobalMod::DebugPrint(
            QStringLiteral(
                "MyCarbonApplicationEventsMBS.ApplicationSwitched currentApplicationName = \"")
            + g.currentApplicationName + QLatin1Char('"'));
        if (g.lastApplicationName.isEmpty())
            g.lastApplicationName = g.currentApplicationName;
        GlobalMod::DebugPrint(
            QStringLiteral(
                "MyCarbonApplicationEventsMBS.ApplicationSwitched lastApplicationName = \"")
            + g.lastApplicationName + QLatin1Char('"'));

        const bool ourselves = GlobalMod::NamesThisProgram(g.currentApplicationName);
        QString appString;
        if (ourselves) {
            appString = g.lastApplicationName;
            g.currentApplicationNameNotOurselves = g.lastApplicationName;
            facets::input(w).lectavoHasFocus = true;
        } else {
            if (facets::input(w).lectavoHasFocus)
                facets::settingsWindow(w).ShowHideSettings(false);
            appString = g.currentApplicationName;
            g.currentApplicationNameNotOurselves = g.currentApplicationName;
            facets::input(w).lectavoHasFocus = false;
        }
        GlobalMod::DebugPrint(
            QStringLiteral("MyCarbonApplicationEventsMBS.ApplicationSwitched appString = ")
            + appString);
        GlobalMod::DebugPrint(
            QStringLiteral("MyCarbonApplicationEventsMBS.ApplicationSwitched lectavoHasFocus = ")
            + (facets::input(w).lectavoHasFocus ? QStringLiteral("True")
                                                : QStringLiteral("False")));

        if (namesWord(appString)) {
            // On Linux the user's Word is the office's Writer: look for its document now.
            // Until it can be reached (an office not listening yet), the Writer window is
            // read as any other application's, from its selection.
            office::OfficeApplications::shared().refresh();
            facets::input(w).currentApplicationType = wordReachable() ? Kind::Word : Kind::Other;
            askPermission(QStringLiteral("com.microsoft.Word"));
            if (!facets::wordBridge(w).initialisedWordScript)
                facets::wordBridge(w).InitWordAppleScript();
        } else if (named(appString,
                       { QStringLiteral("Microsoft PowerPoint"), QStringLiteral("PowerPoint") })) {
            facets::input(w).currentApplicationType = Kind::PowerPoint;
            // On Linux the user's PowerPoint is the office's Impress, reached over its pipe.
            office::OfficeApplications::shared().refresh();
            askPermission(QStringLiteral("com.microsoft.PowerPoint"));
            if (!facets::pagesPowerPointBridge(w).initialisedPowerPointScript)
                facets::pagesPowerPointBridge(w).InitPointPointAppleScript();
        } else if (named(appString, browsers())) {
            facets::input(w).currentApplicationType = Kind::SafariOrOpera;
        } else if (named(appString, { QStringLiteral("Pages") })
            && facets::installedSoftware(w).pagesVersion >= 6.0) {
            facets::input(w).currentApplicationType = Kind::Pages;
            askPermission(QStringLiteral("com.apple.iWork.Pages"));
            if (!facets::pagesPowerPointBridge(w).initialisedPagesScript)
                facets::pagesPowerPointBridge(w).InitPagesAppleScript();
        } else if (named(appString, { QStringLiteral("Pages") })) {
            facets::input(w).currentApplicationType = Kind::Other;
        } else if (named(appString, { QStringLiteral("TextEdit") })) {
            facets::input(w).currentApplicationType = Kind::Other;
            askPermission(QStringLiteral("com.apple.TextEdit"));
        } else if (named(appString, calculators() + QStringList { AppTexts::strCalculator() })) {
            facets::input(w).currentApplicationType = Kind::Calculator;
        } else if (named(appString, fileManagers())) {
            facets::input(w).currentApplicationType = Kind::Finder;
        } else {
            facets::input(w).currentApplicationType = Kind::Other;
        }
        if (!facets::input(w).lectavoHasFocus)
            facets::toolbar(w).UpdateToolbarStatus();
    });
}
