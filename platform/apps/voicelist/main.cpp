// Writes espeak-ng's installed voices on stdout, in the line format that
// espeaksynth::parseVoiceListing reads (see platform/kits/espeak/EspeakSynth.h):
//   lectavo-espeak-voices 1
//   rate <samples a second>
//   voice<TAB>name<TAB>identifier<TAB>language<TAB>gender     (one line a voice)
//   end
// The last line tells the reader that nothing was cut off. On failure: "error <why>", exit 1.
// No arguments; no sound is made or opened (espeak-ng's synchronous mode).
#include <espeak-ng/speak_lib.h>

#include <cstdio>
#include <string>

namespace {

// A field keeps to its line and column: espeak-ng's names hold neither tabs nor line ends,
// but a voice file of someone's own might.
std::string field(const char *text)
{
    std::string out = text ? text : "";
    for (char &c : out)
        if (c == '\t' || c == '\n' || c == '\r')
            c = ' ';
    return out;
}

}  // namespace

int main()
{
    const int rate
        = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 100, nullptr, espeakINITIALIZE_DONT_EXIT);
    if (rate <= 0) {
        std::printf("error espeak-ng could not start (is espeak-ng-data installed?)\n");
        return 1;
    }
    std::string out = "lectavo-espeak-voices 1\nrate " + std::to_string(rate) + '\n';
    for (const espeak_VOICE **list = espeak_ListVoices(nullptr); list && *list; ++list) {
        const espeak_VOICE *v = *list;
        // languages: a priority byte, then a zero-ended name, repeated; the first one counts.
        const char *language = v->languages && v->languages[0] ? v->languages + 1 : "";
        out += "voice\t" + field(v->name) + '\t' + field(v->identifier) + '\t' + field(language)
            + '\t' + std::to_string(int(v->gender)) + '\n';
    }
    out += "end\n";
    if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size() || std::fflush(stdout) != 0)
        return 1;
    return 0;
}
