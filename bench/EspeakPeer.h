// Raw espeak-ng's real-time factor on the same text, voice, rate and pitch as an engine's, so that
// each engine's factor is reported beside it in the same run, as a ratio, and the time raw
// espeak-ng takes to its first sound. Both are measured by bench/peers/EspeakPeer.cpp in a
// process of its own, started here and waited for.
#pragma once

#include <benchmark/benchmark.h>
#include <cstdio>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace espeakpeer {

struct Voice
{
    std::string voice;  // espeak-ng's voice, as the engine's voice file names it
    int wordsPerMinute = 175;
    int pitch = 50;
};

// What the peer printed, run with its arguments; empty when it failed.
inline std::string runPeer(std::vector<std::string> arguments)
{
    int out[2];
    if (pipe(out) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const std::string program = LECTAVO_ESPEAK_PEER;
    arguments.insert(arguments.begin(), program);
    std::vector<char *> argv;
    for (std::string &a : arguments)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string answer;
    char buffer[256];
    ssize_t n = 0;
    while (spawned == 0 && (n = read(out[0], buffer, sizeof buffer)) > 0)
        answer.append(buffer, std::size_t(n));
    close(out[0]);
    int status = 0;
    if (spawned != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)
        || WEXITSTATUS(status) != 0)
        return {};
    return answer;
}

// Seconds of work per second of speech for runs of the text; 0 when the peer failed.
inline double realTimeFactor(const std::string &text, const Voice &voice, int runs = 3)
{
    const std::string answer = runPeer({ voice.voice, std::to_string(voice.wordsPerMinute),
        std::to_string(voice.pitch), std::to_string(runs), text });
    double work = 0, speech = 0;
    if (std::sscanf(answer.c_str(), "%lf %lf", &work, &speech) != 2 || speech <= 0)
        return 0;
    return work / speech;
}

// The median time in ms from the call to the first sound of the text, over runs after one not
// counted, back to back or each after a pause of 0.3 s; 0 when the peer failed.
inline double firstSampleMs(
    const std::string &text, const Voice &voice, int runs = 21, bool afterPause = false)
{
    const std::string answer
        = runPeer({ afterPause ? "--first-sample-after-pause" : "--first-sample", voice.voice,
            std::to_string(voice.wordsPerMinute), std::to_string(voice.pitch), std::to_string(runs),
            text });
    double seconds = 0;
    if (std::sscanf(answer.c_str(), "%lf", &seconds) != 1)
        return 0;
    return seconds * 1000;
}

// The engine's factor beside raw espeak-ng's on the same text and voice, measured now.
inline void reportBeside(
    benchmark::State &state, double engineFactor, const std::string &text, const Voice &voice)
{
    const double peer = realTimeFactor(text, voice);
    state.counters["espeak_real_time_factor"] = peer;
    state.counters["vs_espeak"] = peer > 0 ? engineFactor / peer : 0;
}

}  // namespace espeakpeer
