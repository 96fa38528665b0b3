// The scheduler carries every timer, deferred call and engine event: how much a posted call
// and an armed-then-cancelled deferred call cost on the main thread.
#include "bench/QtBenchMain.h"
#include "platform/framework/Scheduler.h"
#include "platform/framework/Timer.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

void BM_PostAndDrain(benchmark::State &state)
{
    fw::ManualScheduler s;
    const auto batch = state.range(0);
    std::int64_t ran = 0;
    for (auto _ : state) {
        for (std::int64_t i = 0; i < batch; ++i)
            s.post([&ran] {
                ++ran;
            });
        s.pumpOnce();
    }
    benchmark::DoNotOptimize(ran);
    state.SetItemsProcessed(state.iterations() * batch);
}
BENCHMARK(BM_PostAndDrain)->Arg(1)->Arg(100)->Arg(10000);

void BM_CallLaterCancel(benchmark::State &state)
{
    fw::ManualScheduler s;
    // Keep a realistic number of other pending entries around.
    for (int i = 0; i < state.range(0); ++i)
        s.callLater(1000 + i, [] {});
    for (auto _ : state) {
        const fw::CallId id = s.callLater(500, [] {});
        benchmark::DoNotOptimize(s.cancel(id));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CallLaterCancel)->Arg(0)->Arg(64)->Arg(4096);

void BM_MultipleTimerTicks(benchmark::State &state)
{
    fw::setScheduler(std::make_unique<fw::ManualScheduler>());
    auto &s = static_cast<fw::ManualScheduler &>(fw::scheduler());
    fw::Timer timer(10);
    std::int64_t ticks = 0;
    timer.Action = [&ticks] {
        ++ticks;
    };
    timer.setRunMode(fw::Timer::RunModes::Multiple);
    for (auto _ : state)
        s.advance(10);
    timer.setRunMode(fw::Timer::RunModes::Off);
    benchmark::DoNotOptimize(ticks);
    state.SetItemsProcessed(ticks);
    fw::setScheduler(nullptr);
}
BENCHMARK(BM_MultipleTimerTicks);

}  // namespace

int main(int argc, char **argv)
{
    return bench::runCoreBenchmarks(argc, argv);
}
