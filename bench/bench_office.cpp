// The highlight lag per word over a 300-word Writer document beside the Word model's, in one
// run: the time from the program's word step (the Word library's "nextword" and its undo of
// the last mark, through the script host) to the word being marked in the document. Speech is
// the same for both, so this is what the application adds to the reading highlight. The
// office is started headless with a private profile and pipe for the run.
#include "bench/Percentile.h"
#include "bench/QtBenchMain.h"
#include "bridges/HandlerLibraries.h"
#include "platform/apps/docapps/WordApplication.h"
#include "platform/apps/office/OfficeConnection.h"
#include "platform/apps/office/OfficeSession.h"
#include "platform/apps/office/WriterWordApplication.h"
#include "platform/macos/AppleScript.h"
#include "platform/macos/ScriptHost.h"

#include <QApplication>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include <benchmark/benchmark.h>
#include <chrono>
#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/text/XTextDocument.hpp>
#include <unistd.h>

namespace {

namespace css = com::sun::star;
using Clock = std::chrono::steady_clock;

QString benchText()
{
    QString text;
    for (int s = 0; s < 30; ++s)  // 300 words
        text += QStringLiteral("The quick brown fox jumps over the lazy dog today. ");
    return text.trimmed();
}

// A headless office for the run.
struct Office
{
    QTemporaryDir home { QStringLiteral("/tmp/lectavo-office-bench-XXXXXX") };
    QProcess process;
    QString pipe
        = office::officePipeName() + QStringLiteral("-bench-") + QString::number(::getpid());
    std::shared_ptr<office::OfficeConnection> connection;

    bool start()
    {
        const QString program = QStringLiteral(LECTAVO_OFFICE_PROGRAM_DIR "/soffice.bin");
        if (!QFileInfo(program).isExecutable())
            return false;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home.path());
        process.setProcessEnvironment(env);
        const QStringList arguments { QStringLiteral("--headless"), QStringLiteral("--invisible"),
            QStringLiteral("--nologo"), QStringLiteral("--norestore"),
            QStringLiteral("--nodefault"), QStringLiteral("--nolockcheck"),
            QStringLiteral("-env:UserInstallation=")
                + QUrl::fromLocalFile(home.path() + QStringLiteral("/profile")).toString(),
            QStringLiteral("--accept=") + office::officeAcceptArgument(pipe) };
        // The first start makes the profile and asks to be started again (81).
        for (int start = 0; start < 3 && !connection; ++start) {
            process.start(program, arguments);
            if (!process.waitForStarted(10000))
                return false;
            for (int i = 0; i < 600 && process.state() == QProcess::Running; ++i) {
                QString why;
                if (auto c = office::OfficeConnection::connect(
                        pipe, std::chrono::milliseconds(3000), &why)) {
                    connection = std::move(c);
                    break;
                }
                process.waitForFinished(100);
            }
        }
        return connection != nullptr;
    }
    ~Office()
    {
        if (connection)
            connection->close();
        process.terminate();
        if (!process.waitForFinished(10000))
            process.kill();
    }
};

// The median and worst time of a word step over the whole text, on application.
void timeSteps(benchmark::State &state, const std::shared_ptr<macos::ScriptableApplication> &word)
{
    macos::setScriptHost(std::make_unique<macos::DocumentScriptHost>());
    macos::registerScriptableApplication(word);
    macos::NSAppleScriptMBS library(bridges::wordLibrarySource({}));
    fw::Dictionary errors;
    if (!library.compile(errors)) {
        state.SkipWithError("the Word library does not compile");
        return;
    }
    std::vector<double> lags;
    for (auto _ : state) {
        fw::Dictionary error;
        library.executeSubroutine(QStringLiteral("clearundo"), {}, error);
        for (int i = 0; i < 300; ++i) {
            const auto begun = Clock::now();
            library.executeSubroutine(QStringLiteral("nextword"), {}, error);
            lags.push_back(std::chrono::duration<double, std::milli>(Clock::now() - begun).count());
            library.executeSubroutine(QStringLiteral("undolasthighlightsetend"), {}, error);
        }
    }
    state.counters["words"] = double(lags.size()) / double(state.iterations());
    state.counters["lag_median_ms"] = percentile(lags, 0.5);
    state.counters["lag_p99_ms"] = percentile(lags, 0.99);
    state.counters["lag_max_ms"] = percentile(lags, 1.0);
    macos::unregisterAllScriptableApplications();
    macos::setScriptHost(nullptr);
}

void BM_HighlightLagPerWord_Model(benchmark::State &state)
{
    auto word = std::make_shared<docapps::WordApplication>();
    word->open(QStringLiteral("Bench"), benchText());
    timeSteps(state, word);
}
BENCHMARK(BM_HighlightLagPerWord_Model)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

void BM_HighlightLagPerWord_Writer(benchmark::State &state)
{
    Office office;
    if (!office.start()) {
        state.SkipWithError("no office could be started here");
        return;
    }
    css::beans::PropertyValue hidden;
    hidden.Name = "Hidden";
    hidden.Value <<= true;
    const css::uno::Reference<css::frame::XComponentLoader> loader(
        office.connection->session().desktop, css::uno::UNO_QUERY_THROW);
    const css::uno::Reference<css::text::XTextDocument> document(
        loader->loadComponentFromURL("private:factory/swriter", "_blank", 0,
            css::uno::Sequence<css::beans::PropertyValue>(&hidden, 1)),
        css::uno::UNO_QUERY_THROW);
    document->getText()->setString(office::toOUString(benchText()));
    timeSteps(state, std::make_shared<office::WriterWordApplication>(office.connection));
}
BENCHMARK(BM_HighlightLagPerWord_Writer)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

}  // namespace

int main(int argc, char **argv)
{
    return bench::runQtBenchmarks(argc, argv);
}
