// The general module's values, its log sink and the program's identity at start-up.
#include "core/GlobalMod.h"

#include "analytics/GoogleAnalyticsMod.h"
#include "core/App.h"
#include "core/frmLogging.h"
#include "platform/framework/Guard.h"
#include "platform/framework/Scheduler.h"
#include "platform/framework/SpecialFolder.h"
#include "platform/framework/SystemLog.h"
#include "platform/framework/WindowInstance.h"
#include "platform/macos/Bundles.h"
#include "platform/macos/NSUserDefaultsMBS.h"
#include "platform/macos/ProcessMBS.h"

#include <QApplication>
#include <QRegularExpression>
#include <QThread>

#include <unistd.h>

namespace GlobalMod {

namespace {

// How deep the log's own path is on this thread: a line logged inside it (a failure of the
// usage event, of the log window) goes to the system log only.
thread_local int logDepth = 0;

bool onMainThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

// What a failure line tells the usage statistics: the routine's tag (at a line's start, as the
// guard writes it) and the error number, nothing of the message, which may hold the user's
// words, file names or paths.
QString failureSummary(const QString &line)
{
    static const QRegularExpression failure(
        QStringLiteral(
            "^([A-Za-z0-9_.]+(?: \\([A-Za-z0-9 _.-]*\\))?(?: Shell)?)( error \\(-?\\d+\\))"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m = failure.match(line);
    return m.hasMatch() ? m.captured(1) + m.captured(2) : QStringLiteral("Unknown Error");
}

void writeLine(const QString &message, int stage)
{
    if (stage == App::StageFinal) {
        GoogleAnalyticsMod::SendGoogleAnalytics4Event(QStringLiteral("Exception"),
            QStringLiteral("Application"), QStringLiteral("NA"),
            fw::Dictionary { { QStringLiteral("exception"), failureSummary(message) },
                { QStringLiteral("is_fatal"), false } });
        fw::systemLog(message);
        return;
    }
    fw::systemLog(message);
    // The log window needs widgets; a program without them keeps the system log only.
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        fw::WindowInstance<frmLogging>::get().Log(message);
}

QString withoutDebug(const QString &name)
{
    QString title = name;
    title.remove(QStringLiteral(".debug"), Qt::CaseInsensitive);
    return title;
}

}  // namespace

ModuleState &state()
{
    static ModuleState s;
    return s;
}

void resetState()
{
    fw::WindowInstance<frmLogging>::reset();
    state() = ModuleState {};
    macos::NSUserDefaultsMBS::resetAll();
}

void DebugPrint(const QString &message) noexcept
{
    try {
        if (!onMainThread()) {
            fw::post([message] {
                DebugPrint(message);
            });
            return;
        }
        const App *app = App::existing();
        const int stage = app ? app->StageCode : LECTAVO_STAGE;
        if (stage == App::StageFinal
            && !message.contains(QStringLiteral(" Error ("), Qt::CaseInsensitive))
            return;  // a note: a final build drops it
        if (logDepth > 0) {
            fw::systemLog(message);
            return;
        }
        ++logDepth;
        try {
            writeLine(message, stage);
        } catch (...) {
            --logDepth;
            throw;
        }
        --logDepth;
    } catch (const fw::Error &e) {
        fw::systemLog(fw::failureLine("GlobalMod.DebugPrint", e.number(), e.message()));
    } catch (const std::exception &e) {
        fw::systemLog(fw::failureLine("GlobalMod.DebugPrint", 0, QString::fromUtf8(e.what())));
    } catch (...) {
        fw::systemLog(
            fw::failureLine("GlobalMod.DebugPrint", 0, QStringLiteral("unknown failure")));
    }
}

ProgramIdentity identityOf(const QString &executablePath, const QString &runningName)
{
    const fw::FolderItem bundle = macos::programBundleFolder(executablePath);
    if (bundle.isNull() || bundle.Parent().isNull()) {
        throw fw::Error(
            EINVAL, QStringLiteral("“%1” lies in no bundle or program folder").arg(executablePath));
    }
    return { bundle.Parent(), bundle.Name(), withoutDebug(runningName) };
}

QString shownTitle()
{
    const App *app = App::existing();
    if (app && app->currentTarget == LectavoType::Pomerel)
        return QStringLiteral("Pomerel");
    return state().appTitle;
}

void AppStartup()
{
    fw::guard("GlobalMod.AppStartup", [] {
        auto &s = state();
        const QString executable = QCoreApplication::applicationFilePath();
        const ProgramIdentity identity
            = identityOf(executable, QCoreApplication::applicationName());
        s.appFolder = identity.appFolder;
        // The system root stands for the computer's top folder, so installed applications
        // lie in its "Applications".
        s.applicationsDirectory
            = fw::SpecialFolder::Library().Child(QStringLiteral("Applications"));
        QueryRowColours();
        const fw::FolderItem bundle = macos::programBundleFolder(executable);
        QString id = macos::bundleInfoText(bundle, QStringLiteral("CFBundleIdentifier"));
        if (id.isEmpty())
            id = QStringLiteral("com.vantrasoftware.") + identity.appTitle;
        s.appID = id;
        macos::registerBundleIdentifier(std::int64_t(::getpid()), id);
        s.appName = identity.appName;
        s.appTitle = identity.appTitle;
        // The application's preferences domain is named by its identifier.
        macos::NSUserDefaultsMBS::setStandardIdentifier(id);
    });
}

}  // namespace GlobalMod
