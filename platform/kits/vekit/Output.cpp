// Block and marker delivery. A block is delivered when it is full, when a marker finds no room
// in it, and at the end; after a stop nothing more is delivered.
#include "platform/kits/vekit/Output.h"

#include <algorithm>
#include <cstring>

namespace vekit {

// Cuts a stream of samples and word marks into the buffers the callback offers. take() copies
// samples up to each word's start, places the word's marker, then goes on with the rest; put() and
// mark() ask for a block when none is open. position_ counts samples over the whole synthesis,
// while filled_ and marks_ start again with each block. begin() comes first, then take() for each
// piece, finish() after a complete synthesis, and end() last. The device is copied, but the stop
// flag and the text are held by reference and must outlive the object.
Output::Output(VE_HINSTANCE instance, const VE_OUTDEVINFO &device, const std::atomic<bool> &stop,
    bool markers, const SpeechText &text, Heap heap)
    : instance_(instance)
    , device_(device)
    , stop_(stop)
    , markers_(markers)
    , text_(text)
    , heap_(heap)
    , texts_(HeapAllocator<HVector<char>>(heap))
{ }

bool Output::send(uint32_t kind, void *param)
{
    VE_CALLBACKMSG message { kind, param };
    const NUAN_ERROR answer = device_.pfOutNotify(instance_, device_.pUserData, &message);
    if (answer != NUAN_OK) {
        // The first refusal is kept, so a later one does not hide the original cause from error().
        if (error_ == NUAN_OK)
            error_ = answer;
        return false;
    }
    return true;
}

bool Output::begin()
{
    return send(VE_MSG_BEGINPROCESS, nullptr) && !stop_.load();
}

void Output::end()
{
    // Goes to the callback directly instead of through send(): the answer is ignored and error_
    // stays as it was. The stop flag is not tested either, so the message is sent after a stop
    // too.
    VE_CALLBACKMSG message { VE_MSG_ENDPROCESS, nullptr };
    device_.pfOutNotify(instance_, device_.pUserData, &message);
}

bool Output::request()
{
    if (stop_.load())
        return false;
    // Cleared so that a callback which fills in nothing leaves a null buffer, which is caught
    // below.
    block_ = VE_OUTDATA {};
    if (!send(VE_MSG_OUTBUFREQ, &block_))
        return false;
    if (!block_.pOutPcmBuf || block_.cntPcmBufLen < sizeof(int16_t)) {
        error_ = NUAN_E_BUFFERTOOSMALL;
        return false;
    }
    // Whole samples only: a buffer of 801 bytes has room for 400 samples.
    room_ = block_.cntPcmBufLen / sizeof(int16_t);
    markRoom_ = block_.pMrkList ? block_.cntMrkListLen / sizeof(VE_MARKINFO) : 0;
    filled_ = 0;
    marks_ = 0;
    open_ = true;
    return true;
}

bool Output::deliver()
{
    // Closed before anything can fail, so finish() cannot deliver the same block again.
    open_ = false;
    if (stop_.load())
        return false;
    block_.eAudioFormat = VE_AUDIO_FMT_LINEAR16;
    // On request this field held the buffer's size; on delivery it holds the bytes used.
    block_.cntPcmBufLen = filled_ * sizeof(int16_t);
    block_.cntMrkListLen = marks_;
    samplesDelivered_ += static_cast<int64_t>(filled_);
    markersDelivered_ += static_cast<int64_t>(marks_);
    return send(VE_MSG_OUTBUFDONE, &block_) && !stop_.load();
}

bool Output::put(const int16_t *samples, std::size_t count)
{
    while (count > 0) {
        if (!open_ && !request())
            return false;
        // With blocks of 400 samples, 1000 samples arriving at an empty block are split into 400,
        // 400 and 200.
        const std::size_t n = std::min(count, room_ - filled_);
        std::memcpy(static_cast<char *>(block_.pOutPcmBuf) + filled_ * sizeof(int16_t), samples,
            n * sizeof(int16_t));
        filled_ += n;
        samples += n;
        count -= n;
        position_ += static_cast<int64_t>(n);
        // A full block goes out at once, so a block that is still open has room for at least one
        // more sample. mark() relies on this.
        if (filled_ == room_ && !deliver())
            return false;
    }
    return true;
}

const char *Output::keepText(std::string_view word)
{
    // The chunk must hold the word and its terminator without growing, because growth would move
    // texts that earlier markers point to. With 4 bytes free, a 4-byte word needs 5 and starts a
    // new chunk.
    if (texts_.empty() || texts_.back().capacity() - texts_.back().size() < word.size() + 1) {
        HVector<char> chunk { HeapAllocator<char>(heap_) };
        chunk.reserve(std::max<std::size_t>(1024, word.size() + 1));
        texts_.push_back(std::move(chunk));
    }
    HVector<char> &chunk = texts_.back();
    const std::size_t at = chunk.size();
    chunk.insert(chunk.end(), word.begin(), word.end());
    chunk.push_back('\0');
    return chunk.data() + at;
}

bool Output::mark(const espeaksynth::WordMark &word)
{
    // When the last block has just been filled and delivered, this opens the next one, so the
    // marker travels with the sample it belongs to.
    if (!open_ && !request())
        return false;
    if (marks_ == markRoom_) {
        // A block that already holds something is sent early to get fresh marker room. With
        // nothing in the block, equality means the callback gave no marker room, and asking again
        // is pointless.
        if ((filled_ > 0 || marks_ > 0) && (!deliver() || !request()))
            return false;
        if (markRoom_ == 0)
            return true;  // the callback offers no room for markers at all
    }
    // espeak-ng's word positions are rounded to milliseconds and may fall a few samples outside
    // the block; keeping them inside it keeps the markers in order and in their block. An open
    // block always has room for the next sample, so position_ is inside it.
    const auto blockStart = static_cast<uint64_t>(position_) - filled_;
    const auto wanted = static_cast<uint64_t>(std::max<int64_t>(word.sample, 0));
    // Example: with position_ 1000 and filled_ 200 the block starts at 800, so a wanted position
    // of 790 becomes 800 and one of 1010 becomes 1000. lastMark_ keeps positions from going
    // backwards.
    const uint64_t at
        = std::min(std::max({ wanted, blockStart, lastMark_ }), static_cast<uint64_t>(position_));
    lastMark_ = at;
    VE_MARKINFO &m = block_.pMrkList[marks_++];
    m = VE_MARKINFO {};
    m.eMrkType = VE_MRK_WORD;
    text_.sourceRange(word.textOffset, word.textLength, m.cntSrcPos, m.cntSrcTextLen);
    m.cntDestPos = at;
    // substr throws when the offset lies beyond the end, so the offset is limited first; a length
    // that is too large is cut by substr itself.
    const std::size_t offset = std::min(word.textOffset, text_.utf8.size());
    m.szMrkText = keepText(std::string_view(text_.utf8).substr(offset, word.textLength));
    return true;
}

bool Output::take(
    const int16_t *samples, std::size_t count, const std::vector<espeaksynth::WordMark> &words)
{
    for (const espeaksynth::WordMark &word : words) {
        if (word.sample > position_) {
            // Example: at position_ 100, with 80 samples and a word at 150, 50 samples go out
            // before the marker and 30 after it. A word beyond this piece gets its marker after
            // the piece's last sample.
            const auto before = std::min(count, static_cast<std::size_t>(word.sample - position_));
            if (!put(samples, before))
                return false;
            samples += before;
            count -= before;
        }
        if (markers_ && !mark(word))
            return false;
    }
    return put(samples, count);
}

bool Output::finish()
{
    // An open block that holds neither samples nor markers is dropped without a delivery message.
    if (open_ && (filled_ > 0 || marks_ > 0))
        return deliver();
    return !stop_.load();
}

}  // namespace vekit
