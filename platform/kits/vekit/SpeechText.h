// The caller's text as espeak-ng takes it: UTF-8 with NULs as spaces and bad sequences as
// U+FFFD, with the caller's code-unit position of every byte, so that word markers point into
// the caller's text (UTF-16 units or UTF-8 bytes) whatever the conversion changed.
#pragma once

#include "platform/kits/vekit/KitMemory.h"
#include "platform/kits/vekit/vekit.h"

#include <cstddef>
#include <cstdint>

namespace vekit {

struct SpeechText
{
    explicit SpeechText(Heap heap)
        : utf8(HeapAllocator<char>(heap))
        , sourceIndex(HeapAllocator<uint32_t>(heap))
    { }

    // The caller's position and length of the bytes [offset, offset + length) of utf8.
    void sourceRange(
        std::size_t offset, std::size_t length, uint64_t &position, uint64_t &count) const;

    HString utf8;
    HVector<uint32_t> sourceIndex;  // one per byte of utf8, then the caller's text length
};

// NUAN_E_NULLPOINTER for a missing text of non-zero length, NUAN_E_INVALIDARG for another
// text format or an odd UTF-16 byte count, NUAN_E_OUTOFRANGE beyond 2 GiB. Throws
// std::bad_alloc.
NUAN_ERROR makeSpeechText(const VE_INTEXT &in, uint32_t typeOfChar, SpeechText &out);

}  // namespace vekit
