// Memory of the kit: everything the kit keeps lives on the integrator's heap (VE_IHEAP), through
// an allocator for the standard containers and create()/destroy() for objects. A failed
// allocation throws std::bad_alloc, which every call of the kit answers with NUAN_E_OUTOFMEMORY.
#pragma once

#include "platform/kits/vekit/vekit.h"

#include <cstddef>
#include <limits>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace vekit {

struct Heap
{
    const VE_IHEAP *table = nullptr;
    VE_HHEAP handle = nullptr;

    void *allocate(std::size_t bytes) const
    {
        void *p = table->pfMalloc(handle, bytes ? bytes : 1);
        if (!p)
            throw std::bad_alloc();
        return p;
    }
    void release(void *p) const
    {
        if (p)
            table->pfFree(handle, p);
    }
    friend bool operator==(const Heap &, const Heap &) = default;
};

template <class T> class HeapAllocator
{
public:
    using value_type = T;

    explicit HeapAllocator(Heap heap) noexcept
        : heap_(heap)
    { }
    template <class U>
    HeapAllocator(const HeapAllocator<U> &other) noexcept
        : heap_(other.heap())
    { }

    T *allocate(std::size_t n)
    {
        if (n > std::numeric_limits<std::size_t>::max() / sizeof(T))
            throw std::bad_alloc();
        return static_cast<T *>(heap_.allocate(n * sizeof(T)));
    }
    void deallocate(T *p, std::size_t) noexcept { heap_.release(p); }
    Heap heap() const noexcept { return heap_; }

    template <class U>
    friend bool operator==(const HeapAllocator &a, const HeapAllocator<U> &b) noexcept
    {
        return a.heap() == b.heap();
    }

private:
    Heap heap_;
};

using HString = std::basic_string<char, std::char_traits<char>, HeapAllocator<char>>;
template <class T> using HVector = std::vector<T, HeapAllocator<T>>;

// An object on the heap; destroy() gives it back.
template <class T, class... Args> T *create(Heap heap, Args &&...args)
{
    void *p = heap.allocate(sizeof(T));
    try {
        return new (p) T(std::forward<Args>(args)...);
    } catch (...) {
        heap.release(p);
        throw;
    }
}

template <class T> void destroy(Heap heap, T *object) noexcept
{
    if (!object)
        return;
    object->~T();
    heap.release(object);
}

}  // namespace vekit
