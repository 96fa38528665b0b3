// The locked byte buffer between synthesis and playback. Invariant: available + free = size,
// and the available bytes are the first ones of the storage, oldest first. Adds and takes are
// all or nothing. Every member may be called from any thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

namespace nuvoxa {

class FIFOBuffer
{
public:
    // A buffer of n bytes, or none when the storage cannot be had.
    static std::unique_ptr<FIFOBuffer> initWithCapacity(std::uint32_t n);
    ~FIFOBuffer();
    FIFOBuffer(const FIFOBuffer &) = delete;
    FIFOBuffer &operator=(const FIFOBuffer &) = delete;

    // Copies n bytes after the available ones; false, changing nothing, when fewer are free.
    bool addToFIFOBuffer(const void *source, std::uint32_t n);
    // Copies the first n bytes out and moves the rest to the front; false, changing nothing,
    // when fewer are available.
    bool getFromFIFOBuffer(std::uint32_t n, void *destination);
    // Takes everything available, up to `most` bytes; the number taken.
    std::uint32_t getAvailableFromFIFOBuffer(std::uint32_t most, void *destination);
    // Empties the buffer. true.
    bool flushFIFOBuffer();

    std::uint32_t availableBytes() const;
    std::uint32_t freeBytes() const;
    std::uint32_t bufferSizeInBytes() const { return bufferSizeInBytes_; }

    // Called after each add, under the buffer's lock, so it must not call the buffer; none by
    // default.
    void setAddedListener(std::function<void()> listener);

private:
    explicit FIFOBuffer(std::unique_ptr<std::uint8_t[]> storage, std::uint32_t size);

    mutable std::mutex mutex_;
    const std::unique_ptr<std::uint8_t[]> beginOfBuffer_;
    const std::uint32_t bufferSizeInBytes_;
    std::uint32_t numberOfAvailableBytes_ = 0;  // firstFreePlace is beginOfBuffer + this
    std::function<void()> added_;
};

}  // namespace nuvoxa
