// Word over a 300-word Writer document beside the Word model, in one run:
// - the highlight lag per word: the time from the program's word step (the Word library's
//   "nextword" and its undo of the last mark, through the script host) to the word being marked
//   in the document. Speech is the same for both, so this is what the application adds to the
//   reading highlight;
// - Increase Font and Decrease Font on a selected word, beside raw UNO on the same selection
//   (its CharHeight read and set, one office call each), in the same document and run.
// A step counts only when it did its work: a word step must give the next word, a font step
// must leave the selection in the size it stepped to; any other step is a failure, reported as
// the benchmark's error. The office is started headless with a private profile and pipe.
#include "bench/Percentile.h"
#include "bench/QtBenchMain.h"
#include "bridges/HandlerLibraries.h"
#include "platform/apps/docapps/StyledText.h"
#include "platform/apps/docapps/WordApplication.h"
#include "platform/apps/office/OfficeConnection.h"
#include "platform/apps/office/OfficeSession.h"
#include "platform/apps/office/WriterWordApplication.h"
#include "platform/framework/Error.h"
#include "platform/macos/AppleScript.h"
#include "platform/macos/NSSpellCheckerMBS.h"
#include "platform/macos/ScriptHost.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include <benchmark/benchmark.h>
#include <chrono>
#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/document/XUndoManagerSupplier.hpp>
#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/text/XTextDocument.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <com/sun/star/view/XSelectionSupplier.hpp>
#include <cstring>
#include <unistd.h>

namespace {

namespace css = com::sun::star;
using Clock = std::chrono::steady_clock;
using css::uno::Any;
using css::uno::Reference;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;

double ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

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
    // A new hidden Writer document holding the benchmark's text.
    Reference<css::text::XTextDocument> newDocument()
    {
        css::beans::PropertyValue hidden;
        hidden.Name = "Hidden";
        hidden.Value <<= true;
        const Reference<css::frame::XComponentLoader> loader(
            connection->session().desktop, UNO_QUERY_THROW);
        const Reference<css::text::XTextDocument> document(
            loader->loadComponentFromURL("private:factory/swriter", "_blank", 0,
                css::uno::Sequence<css::beans::PropertyValue>(&hidden, 1)),
            UNO_QUERY_THROW);
        document->getText()->setString(office::toOUString(benchText()));
        return document;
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

// The Word library over the application, through the script host, for one benchmark.
struct Library
{
    explicit Library(const std::shared_ptr<macos::ScriptableApplication> &word)
        : script(bridges::wordLibrarySource({}))
    {
        macos::setScriptHost(std::make_unique<macos::DocumentScriptHost>());
        macos::registerScriptableApplication(word);
        fw::Dictionary errors;
        compiled = script.compile(errors);
    }
    ~Library()
    {
        macos::unregisterAllScriptableApplications();
        macos::setScriptHost(nullptr);
    }
    // Whether the handler ran without an error the library reports. The library's handlers
    // swallow the application's errors, so a caller checks what the handler did as well.
    bool call(const QString &handler)
    {
        fw::Dictionary error;
        script.executeSubroutine(handler, {}, error);
        return error.LookupInteger(QLatin1String(macos::NSAppleScriptErrorNumber), 0) == 0;
    }
    QString strtext() const
    {
        return script.valueDescriptorForProperty(QStringLiteral("strtext")).stringValue();
    }
    macos::NSAppleScriptMBS script;
    bool compiled = false;
};

void reportFailures(benchmark::State &state, int failures, int steps)
{
    state.counters["failed_steps"] = failures;
    if (failures > 0)
        state.SkipWithError(
            QStringLiteral("%1 of %2 steps failed").arg(failures).arg(steps).toUtf8().constData());
}

// The same office changes as a word step and its undo, made directly over UNO: the word's
// colour set and put back with the undo list locked, the selection moved over it and on.
struct RawWordStep
{
    std::function<void(docapps::Span word)> mark;
    std::function<void()> unmark;
};

// The median and worst time of a word step over the whole text, on application; caretAtStart
// puts the caret at the start of the document, where the user starts reading. With raw steps,
// the whole text is marked by them too, after the program, in the same document.
void timeSteps(benchmark::State &state, const std::shared_ptr<macos::ScriptableApplication> &word,
    const std::function<void()> &caretAtStart, const RawWordStep *raw = nullptr)
{
    Library library(word);
    if (!library.compiled) {
        state.SkipWithError("the Word library does not compile");
        return;
    }
    // The words each step must give, by the one word rule of the Word model and the mirror.
    const docapps::StyledText text = [] {
        docapps::StyledText t(QLatin1Char('\r'));
        t.setText(benchText() + QLatin1Char('\r'));
        return t;
    }();
    const auto words = text.spans(docapps::Unit::Word);
    std::vector<double> lags;
    std::vector<double> rawLags;
    int failures = 0;
    int steps = 0;
    for (auto _ : state) {
        caretAtStart();
        library.call(QStringLiteral("clearundo"));
        for (std::size_t i = 0; i < 300; ++i) {
            const auto begun = Clock::now();
            const bool ran = library.call(QStringLiteral("nextword"));
            const auto done = Clock::now();
            ++steps;
            if (ran && library.strtext() == text.mid(words[i]))
                lags.push_back(ms(done - begun));
            else
                ++failures;
            library.call(QStringLiteral("undolasthighlightsetend"));
        }
        for (std::size_t i = 0; raw && i < 300; ++i) {
            const auto begun = Clock::now();
            raw->mark(words[i]);
            rawLags.push_back(ms(Clock::now() - begun));
            raw->unmark();
        }
    }
    state.counters["words"] = double(lags.size()) / double(state.iterations());
    state.counters["lag_median_ms"] = percentile(lags, 0.5);
    state.counters["lag_p99_ms"] = percentile(lags, 0.99);
    state.counters["lag_max_ms"] = percentile(lags, 1.0);
    if (raw) {
        state.counters["raw_uno_median_ms"] = percentile(rawLags, 0.5);
        state.counters["raw_uno_p99_ms"] = percentile(rawLags, 0.99);
    }
    reportFailures(state, failures, steps);
}

void BM_HighlightLagPerWord_Model(benchmark::State &state)
{
    auto word = std::make_shared<docapps::WordApplication>();
    word->open(QStringLiteral("Bench"), benchText());
    timeSteps(state, word, [&] {
        word->select(0, 0);
    });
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
    const auto document = office.newDocument();
    const Reference<css::view::XSelectionSupplier> selection(
        Reference<css::frame::XModel>(document, UNO_QUERY_THROW)->getCurrentController(),
        UNO_QUERY_THROW);
    const auto undo = Reference<css::document::XUndoManagerSupplier>(document, UNO_QUERY_THROW)
                          ->getUndoManager();
    const auto cursor = document->getText()->createTextCursor();
    const Reference<css::beans::XPropertySet> cursorProperties(cursor, UNO_QUERY_THROW);
    const Reference<css::text::XTextRange> cursorRange(cursor, UNO_QUERY_THROW);
    const RawWordStep raw { [&](docapps::Span word) {
                               undo->lock();
                               cursor->gotoStart(false);
                               cursor->goRight(sal_Int16(word.start), false);
                               cursor->goRight(sal_Int16(word.end - word.start), true);
                               cursorProperties->setPropertyValue(
                                   "CharColor", Any(sal_Int32(0x0000FF)));
                               undo->unlock();
                               selection->select(Any(cursorRange));
                           },
        [&] {
            undo->lock();
            cursorProperties->setPropertyValue("CharColor", Any(sal_Int32(-1)));
            undo->unlock();
            cursor->collapseToEnd();
            selection->select(Any(cursorRange));
        } };
    timeSteps(
        state, std::make_shared<office::WriterWordApplication>(office.connection),
        [&] {
            // Setting the text leaves the caret at its end.
            cursor->gotoStart(false);
            selection->select(Any(cursorRange));
        },
        &raw);
}
BENCHMARK(BM_HighlightLagPerWord_Writer)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

// Increase Font and Decrease Font on the hundredth word, in turns, beside raw UNO setting the
// selection's CharHeight up and down by 2 points from the size it reads there. Raw UNO and the
// program take turns in blocks, so that both meet the same load and neither's steps are the
// other's document changes more than once a block.
void BM_FontStep_Writer(benchmark::State &state)
{
    Office office;
    if (!office.start()) {
        state.SkipWithError("no office could be started here");
        return;
    }
    const auto document = office.newDocument();
    auto word = std::make_shared<office::WriterWordApplication>(office.connection);
    Library library(word);
    if (!library.compiled) {
        state.SkipWithError("the Word library does not compile");
        return;
    }
    docapps::StyledText text(QLatin1Char('\r'));
    text.setText(benchText() + QLatin1Char('\r'));
    const docapps::Span target = text.spans(docapps::Unit::Word).at(100);
    const Reference<css::view::XSelectionSupplier> selection(
        Reference<css::frame::XModel>(document, UNO_QUERY_THROW)->getCurrentController(),
        UNO_QUERY_THROW);
    {
        auto cursor = document->getText()->createTextCursor();
        cursor->gotoStart(false);
        cursor->goRight(sal_Int16(target.start), false);
        cursor->goRight(sal_Int16(target.end - 1 - target.start), true);  // the word, no blank
        selection->select(Any(Reference<css::text::XTextRange>(cursor, UNO_QUERY_THROW)));
    }
    // The selection's CharHeight, as the office has it.
    const auto selected = [&] {
        const Reference<css::container::XIndexAccess> ranges(
            selection->getSelection(), UNO_QUERY_THROW);
        return Reference<css::beans::XPropertySet>(ranges->getByIndex(0), UNO_QUERY_THROW);
    };
    const auto height = [&](const Reference<css::beans::XPropertySet> &range) {
        float points = 0;
        range->getPropertyValue("CharHeight") >>= points;
        return points;
    };

    // The first call finds the document and reads it whole: not a font step.
    library.call(QStringLiteral("getselectiontype"));
    std::vector<double> raw;
    std::vector<double> program;
    int failures = 0;
    int steps = 0;
    for (auto _ : state) {
        for (int block = 0; block < 4; ++block) {
            for (int i = 0; i < 10; ++i) {
                const float by = i % 2 == 0 ? 2 : -2;
                const auto begun = Clock::now();
                const auto range = selected();
                range->setPropertyValue("CharHeight", Any(float(height(range) + by)));
                raw.push_back(ms(Clock::now() - begun));
            }
            for (int i = 0; i < 10; ++i) {
                const bool up = i % 2 == 0;
                const float before = height(selected());
                const auto begun = Clock::now();
                const bool ran = library.call(
                    up ? QStringLiteral("increasefont") : QStringLiteral("decreasefont"));
                const auto done = Clock::now();
                ++steps;
                if (ran && height(selected()) == before + (up ? 2 : -2))
                    program.push_back(ms(done - begun));
                else
                    ++failures;
            }
        }
    }
    state.counters["font_step_median_ms"] = percentile(program, 0.5);
    state.counters["font_step_p99_ms"] = percentile(program, 0.99);
    state.counters["raw_uno_median_ms"] = percentile(raw, 0.5);
    state.counters["raw_uno_p99_ms"] = percentile(raw, 0.99);
    const double rawMedian = percentile(raw, 0.5);
    state.counters["vs_raw_uno"] = rawMedian > 0 ? percentile(program, 0.5) / rawMedian : 0;
    reportFailures(state, failures, steps);
    try {
        Reference<css::util::XCloseable>(document, UNO_QUERY_THROW)->close(true);
    } catch (const css::uno::Exception &) {
        // The office goes with the benchmark anyway.
    }
}
BENCHMARK(BM_FontStep_Writer)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// Reading a long Writer document: Play on a document of state.range(0) words (paragraphs of ten
// sentences of ten words), from the caret at its start and at nine tenths of it.
// - first_piece_ms: from the first call of Play (the selection's type) to the first sentence
//   given to speak, with an application that has not seen the document yet;
// - step_median_ms, step_max_ms: each further sentence as the reading goes on (its mark taken
//   off, the next one marked and given), over 200 sentences;
// - peak_beyond_idle_mb: the program's highest resident memory over all that, above what it held
//   before the first call (the office is a process of its own).
// A step counts only when it gave the sentence that follows in the document.
// Puts Writer's caret at a character position of a long document, in steps a cursor takes.
template <class Document>
void placeCaret(const Document &document, const Reference<css::view::XSelectionSupplier> &selection,
    qsizetype position)
{
    auto cursor = document->getText()->createTextCursor();
    cursor->gotoStart(false);
    for (qsizetype left = position; left > 0;) {
        const sal_Int16 step = sal_Int16(std::min<qsizetype>(left, 0x7FFF));
        cursor->goRight(step, false);
        left -= step;
    }
    selection->select(Any(Reference<css::text::XTextRange>(cursor, UNO_QUERY_THROW)));
}

QString longSentence(qsizetype n)
{
    return QStringLiteral("Line %1 says the quick brown fox jumps over it.").arg(n);
}

// The resident and the highest resident memory of the process since the last reset, in MB.
double memoryMb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qsizetype(std::strlen(field))).trimmed().split(' ').value(0).toDouble()
                / 1024.0;
    return 0;
}

void resetPeakMemory()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

void BM_LongDocumentPlay_Writer(benchmark::State &state)
{
    Office office;
    if (!office.start()) {
        state.SkipWithError("no office could be started here");
        return;
    }
    const qsizetype sentences = qsizetype(state.range(0)) / 10;
    const auto document = office.newDocument();
    std::vector<qsizetype> sentenceStarts;
    {
        QString all;
        for (qsizetype n = 0; n < sentences; ++n) {
            sentenceStarts.push_back(all.size());
            all += longSentence(n);
            // A carriage return is a paragraph break in Writer's text, a line feed a line break.
            all += n % 10 == 9 ? QLatin1Char('\r') : QLatin1Char(' ');
        }
        all.chop(1);
        document->getText()->setString(office::toOUString(all));
    }
    const Reference<css::view::XSelectionSupplier> selection(
        Reference<css::frame::XModel>(document, UNO_QUERY_THROW)->getCurrentController(),
        UNO_QUERY_THROW);
    const auto caretAt = [&](qsizetype position) {
        placeCaret(document, selection, position);
    };
    std::vector<double> firsts;
    std::vector<double> farFirsts;
    std::vector<double> steps;
    double peak = 0;
    int failures = 0;
    int tries = 0;
    for (auto _ : state) {
        for (const qsizetype from : { qsizetype(0), sentences * 9 / 10 }) {
            caretAt(sentenceStarts[std::size_t(from)]);
            auto word = std::make_shared<office::WriterWordApplication>(office.connection);
            Library library(word);
            if (!library.compiled) {
                state.SkipWithError("the Word library does not compile");
                return;
            }
            const double idle = memoryMb("VmRSS:");
            resetPeakMemory();
            const auto begun = Clock::now();
            library.call(QStringLiteral("getselectiontype"));
            const bool ran = library.call(QStringLiteral("nextsentence"));
            const double first = ms(Clock::now() - begun);
            ++tries;
            if (ran && library.strtext().trimmed() == longSentence(from))
                (from == 0 ? firsts : farFirsts).push_back(first);
            else
                ++failures;
            for (qsizetype n = from + 1; n < from + 201 && n < sentences; ++n) {
                const auto stepBegun = Clock::now();
                library.call(QStringLiteral("undolasthighlightsetend"));
                const bool stepped = library.call(QStringLiteral("nextsentence"));
                const double took = ms(Clock::now() - stepBegun);
                ++tries;
                if (stepped && library.strtext().trimmed() == longSentence(n))
                    steps.push_back(took);
                else
                    ++failures;
            }
            library.call(QStringLiteral("undolasthighlightsetend"));
            peak = std::max(peak, memoryMb("VmHWM:") - idle);
        }
    }
    state.counters["first_piece_ms"] = percentile(firsts, 0.5);
    state.counters["far_first_piece_ms"] = percentile(farFirsts, 0.5);
    state.counters["step_median_ms"] = percentile(steps, 0.5);
    state.counters["step_max_ms"] = percentile(steps, 1.0);
    state.counters["peak_beyond_idle_mb"] = peak;
    reportFailures(state, failures, tries);
    try {
        Reference<css::util::XCloseable>(document, UNO_QUERY_THROW)->close(true);
    } catch (const css::uno::Exception &) {
        // The office goes with the benchmark anyway.
    }
}
BENCHMARK(BM_LongDocumentPlay_Writer)
    ->Arg(300000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

// Checking a long Writer document: on a document of state.range(0) words with a misspelt word
// near its start and one at nine tenths of it, each with an application that has not seen the
// document yet.
// - whole_first_word_ms: the check of the whole document, from its first call (the count of the
//   document's errors, asked twice as the check does) to the first error's text with the
//   selection put on it;
// - whole_next_word_ms: the next error, far on in the document (the count asked again);
// - caret_first_word_ms: the check at the caret on the word there, from the selection's type to
//   the word's suggestions;
// - peak_beyond_idle_mb: the program's highest resident memory over all that, above what it held
//   before the first call.
// A step counts only when it gave the misspelt word (the suggestion, for the caret's).
void BM_LongDocumentCheck_Writer(benchmark::State &state)
{
    Office office;
    if (!office.start()) {
        state.SkipWithError("no office could be started here");
        return;
    }
    const qsizetype sentences = qsizetype(state.range(0)) / 10;
    const qsizetype far = sentences * 9 / 10;
    const auto document = office.newDocument();
    qsizetype farWord = 0;
    {
        QString all;
        for (qsizetype n = 0; n < sentences; ++n) {
            QString sentence = longSentence(n);
            if (n == 5 || n == far) {
                if (n == far)
                    farWord = all.size() + sentence.indexOf(QLatin1String("quick"));
                sentence.replace(QLatin1String("quick"), QLatin1String("quikc"));
            }
            all += sentence;
            all += n % 10 == 9 ? QLatin1Char('\r') : QLatin1Char(' ');
        }
        all.chop(1);
        document->getText()->setString(office::toOUString(all));
    }
    const Reference<css::view::XSelectionSupplier> selection(
        Reference<css::frame::XModel>(document, UNO_QUERY_THROW)->getCurrentController(),
        UNO_QUERY_THROW);
    const auto caretAt = [&](qsizetype position) {
        placeCaret(document, selection, position);
    };
    // The scripts the check sends: the count, error k selected, the word's spelling at the caret.
    const QString tell = QStringLiteral("tell application \"Microsoft Word\"");
    const QStringList count { tell,
        QStringLiteral(
            "  set strtext to count of spelling errors of text object of active document"),
        QStringLiteral("end tell") };
    const auto selectError = [&](int k) {
        return QStringList { tell,
            QStringLiteral("    set mistakeRange to spelling error %1 of text object of active "
                           "document")
                .arg(k),
            QStringLiteral("    set strtext to (content of mistakeRange as text)"),
            QStringLiteral("    select mistakeRange"), QStringLiteral("    return"),
            QStringLiteral("end tell") };
    };
    const QStringList wordSpelling { QStringLiteral("try"), QStringLiteral("  ") + tell,
        QStringLiteral("    set myRange to text object of selection"),
        QStringLiteral("    set content of word 1 of myRange to \"quikc \""),
        QStringLiteral("    set sp1 to spelling errors of word 1 of myRange"),
        QStringLiteral("    if (count of sp1) is greater than 0 then"),
        QStringLiteral(
            "      set strtext to list of (text range spelling suggestions word 1 of myRange)"),
        QStringLiteral("    end if"), QStringLiteral("    undo active document times 1"),
        QStringLiteral("    set txdl to AppleScript's text item delimiters"),
        QStringLiteral("    set AppleScript's text item delimiters to \"*\""),
        QStringLiteral("    set strtext to strtext as text"),
        QStringLiteral("    set AppleScript's text item delimiters to txdl"),
        QStringLiteral("    return strtext"), QStringLiteral("  end tell"),
        QStringLiteral("end try") };
    const auto fresh = [&] {
        auto word = std::make_shared<office::WriterWordApplication>(office.connection);
        word->mirror().spelling.setChecker(std::make_shared<macos::NSSpellCheckerMBS>());
        word->mirror().documentLanguage = QStringLiteral("en-GB");
        return word;
    };
    // As the script host gives them: the script's lines without their indent.
    const auto run = [](office::WriterWordApplication &word, const QStringList &script) {
        QStringList lines;
        for (const QString &line : script)
            lines.append(line.trimmed());
        QHash<QString, QVariant> properties { { QStringLiteral("strtext"), QString() } };
        try {
            word.runStatements(lines, properties);
        } catch (const fw::Error &) {
            return QString();
        }
        return properties.value(QStringLiteral("strtext")).toString();
    };
    std::vector<double> wholeFirsts;
    std::vector<double> wholeNexts;
    std::vector<double> caretFirsts;
    double peak = 0;
    int failures = 0;
    int tries = 0;
    for (auto _ : state) {
        caretAt(0);
        {
            auto word = fresh();
            const double idle = memoryMb("VmRSS:");
            resetPeakMemory();
            const auto begun = Clock::now();
            const bool counted = run(*word, count).toLongLong() == 2 && run(*word, count) == "2";
            const QString first = run(*word, selectError(1));
            const double took = ms(Clock::now() - begun);
            ++tries;
            if (counted && first == QLatin1String("quikc"))
                wholeFirsts.push_back(took);
            else
                ++failures;
            const auto nextBegun = Clock::now();
            const bool again = run(*word, count) == "2";
            const QString next = run(*word, selectError(2));
            const double nextTook = ms(Clock::now() - nextBegun);
            ++tries;
            if (again && next == QLatin1String("quikc"))
                wholeNexts.push_back(nextTook);
            else
                ++failures;
            peak = std::max(peak, memoryMb("VmHWM:") - idle);
        }
        caretAt(farWord + 2);
        {
            auto word = fresh();
            Library library(word);
            if (!library.compiled) {
                state.SkipWithError("the Word library does not compile");
                return;
            }
            const double idle = memoryMb("VmRSS:");
            resetPeakMemory();
            const auto begun = Clock::now();
            library.call(QStringLiteral("getselectiontype"));
            const bool gotWord = library.call(QStringLiteral("getword"));
            const QString shown = library.strtext().trimmed();
            const QString suggestions = run(*word, wordSpelling);
            const double took = ms(Clock::now() - begun);
            ++tries;
            if (gotWord && shown == QLatin1String("quikc")
                && suggestions.split(u'*').contains(QLatin1String("quick")))
                caretFirsts.push_back(took);
            else
                ++failures;
            peak = std::max(peak, memoryMb("VmHWM:") - idle);
        }
    }
    state.counters["whole_first_word_ms"] = percentile(wholeFirsts, 0.5);
    state.counters["whole_next_word_ms"] = percentile(wholeNexts, 0.5);
    state.counters["caret_first_word_ms"] = percentile(caretFirsts, 0.5);
    state.counters["peak_beyond_idle_mb"] = peak;
    reportFailures(state, failures, tries);
    try {
        Reference<css::util::XCloseable>(document, UNO_QUERY_THROW)->close(true);
    } catch (const css::uno::Exception &) {
        // The office goes with the benchmark anyway.
    }
}
BENCHMARK(BM_LongDocumentCheck_Writer)
    ->Arg(300000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

}  // namespace

int main(int argc, char **argv)
{
    return bench::runQtBenchmarks(argc, argv);
}
