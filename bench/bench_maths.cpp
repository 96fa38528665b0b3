// Maths read aloud must not hold the main thread: the time SpeakIt takes over a text of 300
// formulas (150 MathML blocks and 150 LaTeX words of a document's maths objects) with the
// system voice on the null sink, from the call to the voice being given the spoken text, and
// the time one conversion of that text takes. Both run the real maths engine program of the
// build tree, as the program runs it.
#include "bench/SystemVoiceProgram.h"
#include "core/App.h"
#include "core/GlobalMod.h"
#include "core/LaunchFacet.h"
#include "input/InputFacet.h"
#include "reading/EngineClasses.h"
#include "reading/ReadingFacet.h"
#include "reading/SpeakingFacet.h"
#include "reading/VoiceSelectionFacet.h"
#include "scanning/MathsMod.h"

#include <QApplication>
#include <QUrl>

#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int kFormulas = 300;

// Sentences that each hold one MathML block or one LaTeX word, alternately, all different.
QString textWithFormulas()
{
    QStringList sentences;
    for (int i = 0; i < kFormulas; ++i) {
        const QString n = QString::number(i + 2);
        if (i % 2 == 0) {
            sentences.append(QStringLiteral("Step %1 gives <math><msup><mi>x</mi><mn>%1</mn></msup>"
                                            "<mo>+</mo><mfrac><mi>a</mi><mi>b</mi></mfrac></math> "
                                            "as the answer.")
                                 .arg(n));
        } else {
            const QString latex = QStringLiteral("\\sqrt{%1}+y_{%1}").arg(n);
            sentences.append(QStringLiteral("Then %1~latex follows from it.")
                                 .arg(QString::fromLatin1(QUrl::toPercentEncoding(latex))));
        }
    }
    return sentences.join(QLatin1Char(' '));
}

struct Program : SystemVoiceProgram
{
    Program()
    {
        frmMain &w = app->mainWindow();
        facets::input(w).currentApplicationType = LectavoMod::CurrentApplications::Other;
        GlobalMod::state().appLanguage = QStringLiteral("en");
        MathsMod::state().speechEngineEXE
            = fw::FolderItem(QStringLiteral(LECTAVO_BUILD_DIR "/lib/lectavo/helpers/")
                + MathsMod::speechEngineName());
    }
};

Program *program = nullptr;

void BM_SpeakTextWith300Formulas(benchmark::State &state)
{
    const QString text = textWithFormulas();
    frmMain &w = program->app->mainWindow();
    for (auto _ : state) {
        facets::speaking(w).SpeakIt(
            text, LectavoMod::VoiceStatus::ClipboardText, true, QStringLiteral("bench"));
        state.PauseTiming();
        facets::speaking(w).ShutUp(QStringLiteral("bench"));
        state.ResumeTiming();
    }
    state.counters["formulas"] = kFormulas;
}
BENCHMARK(BM_SpeakTextWith300Formulas)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_ConvertTextWith300Formulas(benchmark::State &state)
{
    const QString text = textWithFormulas();
    qsizetype length = 0;
    for (auto _ : state) {
        const QString spoken = MathsMod::GetLanguageTextFromMathsCode(text, false);
        length = spoken.size();
        benchmark::DoNotOptimize(length);
    }
    // A conversion that left the maths out would be timed as fast as it is wrong.
    if (!MathsMod::GetLanguageTextFromMathsCode(text, false)
             .contains(QStringLiteral("the square root of 301")))
        state.SkipWithError("the maths was not converted");
    state.counters["characters"] = double(length);
    state.counters["formulas"] = kFormulas;
}
BENCHMARK(BM_ConvertTextWith300Formulas)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("LECTAVO_AUDIO", "null");
    QApplication qtApp(argc, argv);
    benchmark::Initialize(&argc, argv);
    {
        Program p;
        program = &p;
        benchmark::RunSpecifiedBenchmarks();
        program = nullptr;
    }
    benchmark::Shutdown();
    return 0;
}
