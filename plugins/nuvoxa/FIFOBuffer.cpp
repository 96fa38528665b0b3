// A flat buffer rather than a ring: takes move what is left to the front, which for a buffer of
// 25000 bytes costs less than the lock itself.
#include "plugins/nuvoxa/FIFOBuffer.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace nuvoxa {

std::unique_ptr<FIFOBuffer> FIFOBuffer::initWithCapacity(std::uint32_t n)
{
    // The nothrow form gives null instead of an exception, which the test below relies on. A
    // capacity of 0 still gets one byte of storage but accepts no data.
    std::unique_ptr<std::uint8_t[]> storage(new (std::nothrow) std::uint8_t[n > 0 ? n : 1]);
    if (!storage)
        return nullptr;
    return std::unique_ptr<FIFOBuffer>(new (std::nothrow) FIFOBuffer(std::move(storage), n));
}

FIFOBuffer::FIFOBuffer(std::unique_ptr<std::uint8_t[]> storage, std::uint32_t size)
    : beginOfBuffer_(std::move(storage))
    , bufferSizeInBytes_(size)
{ }

FIFOBuffer::~FIFOBuffer() = default;

bool FIFOBuffer::addToFIFOBuffer(const void *source, std::uint32_t n)
{
    std::lock_guard lock(mutex_);
    // Subtracting cannot wrap, since the available bytes never exceed the size, whereas adding n
    // to them could. With 24000 of 25000 bytes in use, 1000 are free and an add of 2000 is
    // refused.
    if (bufferSizeInBytes_ - numberOfAvailableBytes_ < n || (!source && n > 0))
        return false;
    if (n > 0)
        std::memcpy(beginOfBuffer_.get() + numberOfAvailableBytes_, source, n);
    numberOfAvailableBytes_ += n;
    // An add of 0 bytes succeeds and calls the listener too.
    if (added_)
        added_();
    return true;
}

bool FIFOBuffer::getFromFIFOBuffer(std::uint32_t n, void *destination)
{
    std::lock_guard lock(mutex_);
    if (numberOfAvailableBytes_ < n || (!destination && n > 0))
        return false;
    if (n > 0) {
        std::memcpy(destination, beginOfBuffer_.get(), n);
        // The two ranges may overlap, hence memmove: with 10 bytes available and 4 taken, bytes 4
        // to 9 move to 0 to 5.
        std::memmove(beginOfBuffer_.get(), beginOfBuffer_.get() + n, numberOfAvailableBytes_ - n);
    }
    numberOfAvailableBytes_ -= n;
    return true;
}

std::uint32_t FIFOBuffer::getAvailableFromFIFOBuffer(std::uint32_t most, void *destination)
{
    std::lock_guard lock(mutex_);
    // A null destination takes nothing and returns 0, leaving the bytes in place.
    const std::uint32_t n = destination ? std::min(most, numberOfAvailableBytes_) : 0;
    if (n > 0) {
        std::memcpy(destination, beginOfBuffer_.get(), n);
        std::memmove(beginOfBuffer_.get(), beginOfBuffer_.get() + n, numberOfAvailableBytes_ - n);
    }
    numberOfAvailableBytes_ -= n;
    return n;
}

bool FIFOBuffer::flushFIFOBuffer()
{
    std::lock_guard lock(mutex_);
    // Only the count is reset; the old bytes stay in the storage until later adds overwrite them.
    numberOfAvailableBytes_ = 0;
    return true;
}

std::uint32_t FIFOBuffer::availableBytes() const
{
    std::lock_guard lock(mutex_);
    return numberOfAvailableBytes_;
}

std::uint32_t FIFOBuffer::freeBytes() const
{
    std::lock_guard lock(mutex_);
    return bufferSizeInBytes_ - numberOfAvailableBytes_;
}

void FIFOBuffer::setAddedListener(std::function<void()> listener)
{
    // Adds call the listener under this same lock, so once this returns the former listener is
    // neither running nor called again.
    std::lock_guard lock(mutex_);
    added_ = std::move(listener);
}

}  // namespace nuvoxa
