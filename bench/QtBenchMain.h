// The main of a benchmark that needs a Qt application without a screen: the offscreen
// platform, then Google Benchmark's own steps, with set-up and tear-down around the runs for
// what must live inside the application (a started program, say).
#pragma once

#include <QApplication>
#include <QCoreApplication>

#include <benchmark/benchmark.h>
#include <functional>

namespace bench {

inline int runQtBenchmarks(int argc, char **argv, const std::function<void()> &setUp = {},
    const std::function<void()> &tearDown = {})
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (setUp)
        setUp();
    benchmark::RunSpecifiedBenchmarks();
    if (tearDown)
        tearDown();
    benchmark::Shutdown();
    return 0;
}

// The main of a benchmark that needs Qt's core only (files, processes, timers).
inline int runCoreBenchmarks(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench
