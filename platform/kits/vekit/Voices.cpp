// Voice headers, the catalogue and voice data. The broker information is every header file's
// text one after the other with nothing between, so headers are found by their opening line
// wherever it stands, not only at the start of a line.
#include "platform/kits/vekit/Voices.h"

#include "platform/kits/espeak/EspeakSynth.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string>
#include <vector>

namespace vekit {

namespace {

// The closing bracket right after "voice" keeps this from matching inside the data opening, so the
// two kinds of text cannot be mistaken for each other.
constexpr std::string_view headerOpening = "[vekit voice]";
constexpr std::string_view dataOpening = "[vekit voice data]";
// Bounds what one voice may make the kit allocate; loadVoiceData compares the reported size with
// it before it resizes its buffer.
constexpr uint32_t maxDataBytes = 64 * 1024;

// Folds ASCII letters only, whatever the locale, so the bytes of accented UTF-8 letters must match
// exactly.
char lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Uses the same folding as equalsIgnoringCase, so texts that compare equal there are never ordered
// apart here. The run counting in Catalogue depends on that.
bool lessIgnoringCase(std::string_view a, std::string_view b)
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return lower(x) < lower(y);
    });
}

std::string_view trimmed(std::string_view s)
{
    const auto blank = [](char c) {
        return c == ' ' || c == '\t' || c == '\r' || c == '\n';
    };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return s;
}

// Calls fn(key, value) for each setting line of a block; false at a line that is neither a
// setting, a comment nor blank.
template <class Fn> bool forEachSetting(std::string_view block, Fn &&fn)
{
    while (!block.empty()) {
        const std::size_t end = block.find('\n');
        const std::string_view line = trimmed(block.substr(0, end));
        // Without a final newline, the last line is the whole rest and the block becomes empty,
        // which ends the loop.
        block = end == std::string_view::npos ? std::string_view() : block.substr(end + 1);
        if (line.empty() || line.front() == '#')
            continue;
        // Only the first '=' splits, so a value may contain more of them. A '#' counts only at the
        // start of a line: "pitch = 60 # low" gives the value "60 # low", which parseInt then
        // refuses.
        const std::size_t eq = line.find('=');
        // Settings before this line have already been passed to fn, so a caller must discard what
        // it gathered when the answer is false.
        if (eq == std::string_view::npos)
            return false;
        fn(trimmed(line.substr(0, eq)), trimmed(line.substr(eq + 1)));
    }
    return true;
}

// The whole text must be one number within low to high, both included: "60%" fails because parsing
// stops before the end. On failure out keeps its value, which is how defaults survive.
bool parseInt(std::string_view text, int low, int high, int &out)
{
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < low || value > high)
        return false;
    out = value;
    return true;
}

bool validDataId(std::string_view id)
{
    // A full stop would make the data streams take it for a file path.
    return !id.empty() && std::none_of(id.begin(), id.end(), [](char c) {
        return c == '.' || c == ' ';
    });
}

// Fills the header from one block; the reason it cannot, or null.
const char *parseHeader(std::string_view block, VoiceHeader &h)
{
    const char *reason = nullptr;
    const bool wellFormed = forEachSetting(block, [&](std::string_view key, std::string_view v) {
        // Checked before the key is looked at, so an overlong value refuses the header even under
        // an unknown key. It also means copyField never shortens a listed name, and a name taken
        // from the voice list can be found again.
        if (v.size() >= VE_MAX_STRING_LENGTH) {
            reason = "value too long";
            // Leaves only the lambda; the remaining lines are still visited, and a later problem
            // replaces this reason. A key given twice keeps its last value.
            return;
        }
        if (equalsIgnoringCase(key, "name"))
            h.name.assign(v);
        else if (equalsIgnoringCase(key, "language"))
            h.language.assign(v);
        else if (equalsIgnoringCase(key, "language-code"))
            h.languageCode.assign(v);
        else if (equalsIgnoringCase(key, "gender"))
            h.gender.assign(v);
        else if (equalsIgnoringCase(key, "quality"))
            h.quality.assign(v);
        else if (equalsIgnoringCase(key, "data"))
            h.dataId.assign(v);
        else if (equalsIgnoringCase(key, "sample-rate") && v != "22050")
            reason = "sample rate is not 22050";
    });
    if (!wellFormed)
        return "line without '='";
    if (reason)
        return reason;
    // These three are what the catalogue sorts and searches by. An empty quality would also act as
    // "any quality" in find. Language code and gender may stay empty.
    if (h.name.empty() || h.language.empty() || h.quality.empty())
        return "name, language or quality missing";
    if (!validDataId(h.dataId))
        return "no usable data identifier";
    return nullptr;
}

// Copies at most 127 bytes and ends them with a NUL, whatever the length of the text.
void copyField(char (&field)[VE_MAX_STRING_LENGTH], std::string_view text)
{
    const std::size_t n = std::min(text.size(), sizeof field - 1);
    std::memcpy(field, text.data(), n);
    field[n] = '\0';
}

// The count protocol shared by both lists: without out, only the number is answered; otherwise
// count is the room on entry and the entries written on return. With room for 2 of 5 entries, 2
// are filled, count becomes 2 and the answer is NUAN_E_BUFFERTOOSMALL.
template <class T> NUAN_ERROR answerList(std::size_t total, T *out, uint16_t *count, auto &&fill)
{
    if (!count)
        return NUAN_E_NULLPOINTER;
    // The count is 16 bits wide, so a larger total is held at 65535 instead of wrapping round to a
    // small number.
    const auto all = static_cast<uint16_t>(std::min<std::size_t>(total, 0xFFFF));
    if (!out) {
        *count = all;
        return NUAN_OK;
    }
    const uint16_t n = std::min(*count, all);
    for (uint16_t i = 0; i < n; ++i) {
        // Clears reserved fields and the bytes behind each text, so the caller gets no leftover
        // memory contents. T must therefore stay a plain C record.
        std::memset(&out[i], 0, sizeof(T));
        fill(i, out[i]);
    }
    *count = n;
    return n < all ? NUAN_E_BUFFERTOOSMALL : NUAN_OK;
}

// espeak-ng's voices and rate, asked once: the question waits for any synthesis running in
// the process, and choosing a voice must not wait for another engine's utterance.
const std::vector<espeaksynth::VoiceInfo> &espeakVoices()
{
    // Initialised by the first caller while other threads wait. The list then stays for the life
    // of the process, so voices added to espeak-ng later are not seen.
    static const std::vector<espeaksynth::VoiceInfo> voices = espeaksynth::voices();
    return voices;
}

int espeakRate()
{
    static const int rate = espeaksynth::sampleRate();
    return rate;
}

// Accepts the full identifier, its part after the last slash, or the language: for the identifier
// "gmw/en", both "gmw/en" and "en" match.
bool espeakHasVoice(std::string_view wanted)
{
    for (const auto &v : espeakVoices()) {
        const std::string_view id = v.identifier;
        const std::size_t slash = id.rfind('/');
        const std::string_view base = slash == std::string_view::npos ? id : id.substr(slash + 1);
        if (equalsIgnoringCase(wanted, id) || equalsIgnoringCase(wanted, base)
            || equalsIgnoringCase(wanted, v.language))
            return true;
    }
    return false;
}

}  // namespace

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    // The sizes must be compared first, because this form of std::equal reads as many characters
    // from b as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
        return lower(x) == lower(y);
    });
}

Catalogue::Catalogue(Heap heap)
    : headers_(HeapAllocator<VoiceHeader>(heap))
{ }

void Catalogue::read(const char *brokerInfo, const Services &services)
{
    headers_.clear();
    const std::string_view all = brokerInfo ? std::string_view(brokerInfo) : std::string_view();
    std::size_t at = all.find(headerOpening);
    // With no header at all, the entire text counts as standing before the first one and is logged
    // if it is not blank. Headers are numbered from 1, so "0" marks this case.
    if (!trimmed(all.substr(0, std::min(at, all.size()))).empty())
        logError(services, VE_LOG_ERR_VOICE_HEADER,
            { { "header", "0" }, { "reason", "text before the first voice header" } });
    int index = 0;
    while (at != std::string_view::npos) {
        const std::size_t start = at + headerOpening.size();
        // The search starts behind the current opening, or it would find the same header again.
        // With openings at 0 and 60, the 13-character opening makes the block start at 13 and run
        // for 47 characters.
        const std::size_t next = all.find(headerOpening, start);
        const std::string_view block
            = all.substr(start, next == std::string_view::npos ? next : next - start);
        // Counted before parsing, so skipped headers keep their number and the log gives the
        // position in the broker text.
        ++index;
        VoiceHeader header(headers_.get_allocator().heap());
        if (const char *reason = parseHeader(block, header)) {
            const std::string number = std::to_string(index);
            logError(services, VE_LOG_ERR_VOICE_HEADER,
                { { "header", number.c_str() }, { "reason", reason } });
        } else if (find(header.name, header.quality)) {
            // The first header wins. The lookup ignores the language, so the same name and quality
            // under a second language is also a repeat.
            logDiagnostic(services, 1, "a voice header repeats a voice and quality; skipped");
        } else {
            headers_.push_back(std::move(header));
        }
        at = next;
    }
    // Sorting must come before any counting or listing: those methods compare each header only
    // with its neighbour and would count a scattered language or voice more than once.
    std::stable_sort(headers_.begin(), headers_.end(), [](const auto &a, const auto &b) {
        if (!equalsIgnoringCase(a.language, b.language))
            return lessIgnoringCase(a.language, b.language);
        if (!equalsIgnoringCase(a.name, b.name))
            return lessIgnoringCase(a.name, b.name);
        return lessIgnoringCase(a.quality, b.quality);
    });
    const std::string voices = std::to_string(voiceCount());
    const std::string languages = std::to_string(languageCount());
    logEvent(services, VE_LOG_EVT_VOICES,
        { { "voices", voices.c_str() }, { "languages", languages.c_str() } });
}

std::size_t Catalogue::languageCount() const
{
    std::size_t n = 0;
    for (std::size_t i = 0; i < headers_.size(); ++i)
        n += (i == 0 || !equalsIgnoringCase(headers_[i - 1].language, headers_[i].language));
    return n;
}

std::size_t Catalogue::voiceCount() const
{
    // Counts runs of equal language and name, so a voice with two qualities counts once. The
    // language is compared too, because one language may end with the name the next begins with.
    std::size_t n = 0;
    for (std::size_t i = 0; i < headers_.size(); ++i)
        n += (i == 0 || !equalsIgnoringCase(headers_[i - 1].language, headers_[i].language)
            || !equalsIgnoringCase(headers_[i - 1].name, headers_[i].name));
    return n;
}

NUAN_ERROR Catalogue::languages(VE_LANGUAGE *out, uint16_t *count) const
{
    // The first header of each language, and how many voices follow it.
    HVector<std::size_t> firsts(HeapAllocator<std::size_t>(headers_.get_allocator().heap()));
    for (std::size_t i = 0; i < headers_.size(); ++i) {
        if (i == 0 || !equalsIgnoringCase(headers_[i - 1].language, headers_[i].language))
            firsts.push_back(i);
    }
    return answerList(firsts.size(), out, count, [&](uint16_t i, VE_LANGUAGE &entry) {
        const VoiceHeader &h = headers_[firsts[i]];
        copyField(entry.szLanguage, h.language);
        copyField(entry.szLanguageCode, h.languageCode);
        // A language's headers end where the next language starts: with starts 0 and 3 among five
        // headers, the first covers 0 to 2 and the second 3 and 4.
        const std::size_t end = i + 1u < firsts.size() ? firsts[i + 1u] : headers_.size();
        uint32_t voices = 0;
        // The first header of the language counts without a look back, which also avoids reading
        // before index 0.
        for (std::size_t k = firsts[i]; k < end; ++k)
            voices
                += (k == firsts[i] || !equalsIgnoringCase(headers_[k - 1].name, headers_[k].name));
        entry.u32NbrOfVoices = voices;
    });
}

NUAN_ERROR Catalogue::voices(const char *language, VE_VOICEINFO *out, uint16_t *count) const
{
    // The count is checked here as well as in answerList, because the path for an unknown language
    // writes to it before answerList is reached.
    if (!language || !count)
        return NUAN_E_NULLPOINTER;
    HVector<std::size_t> firsts(HeapAllocator<std::size_t>(headers_.get_allocator().heap()));
    for (std::size_t i = 0; i < headers_.size(); ++i) {
        if (!equalsIgnoringCase(headers_[i].language, language))
            continue;
        // Only headers of one language get this far, in name order, so comparing with the last
        // voice kept is enough to drop further qualities.
        if (firsts.empty() || !equalsIgnoringCase(headers_[firsts.back()].name, headers_[i].name))
            firsts.push_back(i);
    }
    if (firsts.empty()) {
        *count = 0;
        return NUAN_E_LANGUAGENOTFOUND;
    }
    return answerList(firsts.size(), out, count, [&](uint16_t i, VE_VOICEINFO &entry) {
        const VoiceHeader &h = headers_[firsts[i]];
        copyField(entry.szLanguageCode, h.languageCode);
        copyField(entry.szLanguage, h.language);
        copyField(entry.szVoiceName, h.name);
        copyField(entry.szGender, h.gender);
        HString qualities(HeapAllocator<char>(headers_.get_allocator().heap()));
        for (std::size_t k = firsts[i];
             k < headers_.size() && equalsIgnoringCase(headers_[k].language, h.language)
             && equalsIgnoringCase(headers_[k].name, h.name);
             ++k) {
            // The extra 1 is the separating blank. With 120 characters gathered, a quality of 7
            // would make 128 and leave no room for the NUL, so the list ends at a whole word.
            if (qualities.size() + headers_[k].quality.size() + 1 >= VE_MAX_STRING_LENGTH)
                break;
            if (!qualities.empty())
                qualities += ' ';
            qualities.append(headers_[k].quality.data(), headers_[k].quality.size());
        }
        copyField(entry.szQuality, qualities);
        entry.u32SampleRate = VE_SAMPLE_RATE;
    });
}

const VoiceHeader *Catalogue::find(std::string_view name, std::string_view quality) const
{
    // An empty quality matches the first header of that name. The scan does not rely on the order,
    // so read can use it before sorting. The pointer leads into headers_ and is invalid after
    // another read.
    for (const VoiceHeader &h : headers_) {
        if (equalsIgnoringCase(h.name, name)
            && (quality.empty() || equalsIgnoringCase(h.quality, quality)))
            return &h;
    }
    return nullptr;
}

bool Catalogue::hasVoice(std::string_view name) const
{
    return find(name, {}) != nullptr;
}

NUAN_ERROR parseVoiceData(std::string_view text, VoiceData &out)
{
    // The UTF-8 byte order mark must go before trimming, which does not treat it as blank and
    // would leave it in front of the opening.
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    text = trimmed(text);
    if (text.substr(0, dataOpening.size()) != dataOpening)
        return NUAN_E_INVALID_DATA;
    // Filled apart from out, so a failure leaves the caller's data alone, and keys that are
    // missing keep the defaults of VoiceData.
    VoiceData data;
    bool valid = true;
    const bool wellFormed = forEachSetting(
        text.substr(dataOpening.size()), [&](std::string_view key, std::string_view value) {
            if (equalsIgnoringCase(key, "espeak-voice")) {
                // Once valid is false it stays false, so a later good line cannot make up for a
                // bad one.
                valid = valid && !value.empty() && value.size() < sizeof data.espeakVoice;
                if (valid)
                    copyField(data.espeakVoice, value);
            } else if (equalsIgnoringCase(key, "pitch")) {
                // A value out of range refuses the whole data instead of being clamped: 100
                // passes, 101 does not.
                valid = valid && parseInt(value, 0, 100, data.pitch);
            } else if (equalsIgnoringCase(key, "words-per-minute")) {
                valid = valid && parseInt(value, 80, 450, data.wordsPerMinute);
            }
        });
    if (!wellFormed || !valid || data.espeakVoice[0] == '\0')
        return NUAN_E_INVALID_DATA;
    out = data;
    return NUAN_OK;
}

NUAN_ERROR loadVoiceData(const Services &services, const VoiceHeader &header, VoiceData &out)
{
    const VE_IDATASTREAM &s = *services.streams;
    // Closes the stream on every way out, including an exception when the text buffer cannot be
    // allocated.
    struct Stream
    {
        const VE_IDATASTREAM &table;
        VE_HSTREAM handle = nullptr;
        ~Stream()
        {
            if (handle)
                table.pfClose(handle);
        }
    } stream { s };
    NUAN_ERROR result = s.pfOpen(
        services.dataClass, services.heap.handle, header.dataId.c_str(), "rb", &stream.handle);
    if (result == NUAN_OK && !stream.handle)
        result = NUAN_E_COULDNOTOPENFILE;
    HString text(HeapAllocator<char>(services.heap));
    if (result == NUAN_OK) {
        const uint32_t size = s.pfGetSize(stream.handle);
        // A size of 0 means unknown in the stream interface, so such a stream is refused along
        // with an oversized one.
        if (size == 0 || size > maxDataBytes) {
            result = NUAN_E_INVALID_DATA;
        } else {
            text.resize(size);
            // With elements of one byte the answer is a byte count. The read error value
            // 0xFFFFFFFF can never equal size, which is at most 65536, so the comparison below
            // catches it too.
            const uint32_t read = s.pfRead(text.data(), 1, size, stream.handle);
            if (read != size)
                result = NUAN_E_FILEREADERROR;
            else if (const NUAN_ERROR e = s.pfError(stream.handle); e != NUAN_OK)
                result = e;
        }
    }
    VoiceData data;
    if (result == NUAN_OK)
        result = parseVoiceData(text, data);
    if (result == NUAN_OK) {
        // espeak-ng is asked only once the data has parsed, since the first question may have to
        // wait for a running synthesis. The rate comes before the voice, so a missing engine is
        // not reported as a missing voice.
        const int rate = espeakRate();
        if (rate == 0)
            result = NUAN_E_ENGINENOTFOUND;
        else if (rate != static_cast<int>(VE_SAMPLE_RATE))
            result = NUAN_E_NOTCOMPATIBLE;
        else if (!espeakHasVoice(data.espeakVoice))
            result = NUAN_E_NOTFOUND;
    }
    if (result == NUAN_OK)
        out = data;
    // Every failure above ends here, so each is logged once with the code that is returned. The
    // CodeText temporary lives until logError returns, which keeps its text usable.
    if (result != NUAN_OK) {
        logError(services, VE_LOG_ERR_VOICE_DATA,
            { { "voice", header.name.c_str() }, { "data", header.dataId.c_str() },
                { "code", CodeText(result).text } });
    }
    return result;
}

}  // namespace vekit
