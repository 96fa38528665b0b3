// Bounds of a property list, checked before libplist parses it. The XML form is measured on
// pugixml's tree (pugixml parses without recursion); the binary form is walked through its
// object table without recursion, each object once, so the check costs no more than the bytes.
#include "platform/macos/PropertyList.h"

#include "platform/framework/Error.h"

#include <plist/plist.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace macos {

void PlistFree::operator()(void *node) const
{
    plist_free(static_cast<plist_t>(node));
}

namespace {

[[noreturn]] void refuse(const QString &name, const QString &why)
{
    throw fw::Error(EINVAL, QStringLiteral("“%1” %2").arg(name, why));
}

[[noreturn]] void damaged(const QString &name)
{
    refuse(name, QStringLiteral("is no property list, or a damaged one"));
}

[[noreturn]] void tooDeep(const QString &name, const PropertyListLimits &limits)
{
    refuse(name, QStringLiteral("nests its values deeper than %1 levels").arg(limits.maxDepth));
}

[[noreturn]] void tooMany(const QString &name, const PropertyListLimits &limits)
{
    refuse(name, QStringLiteral("holds more than %1 values").arg(limits.maxValues));
}

bool isContainer(pugi::xml_node n)
{
    return n.type() == pugi::node_element
        && (std::strcmp(n.name(), "dict") == 0 || std::strcmp(n.name(), "array") == 0);
}

void checkXml(const QByteArray &bytes, const QString &name, const PropertyListLimits &limits,
    PropertyListWork &work)
{
    pugi::xml_document doc;
    if (!doc.load_buffer(
            bytes.constData(), size_t(bytes.size()), pugi::parse_default, pugi::encoding_auto))
        damaged(name);
    int depth = 0;  // dictionaries and arrays from the root to the current node, itself included
    std::int64_t values = 0;
    pugi::xml_node n = doc;
    for (;;) {
        if (pugi::xml_node child = n.first_child()) {
            n = child;
        } else {
            for (;;) {
                if (n == doc)
                    return;
                if (isContainer(n))
                    --depth;
                if (pugi::xml_node next = n.next_sibling()) {
                    n = next;
                    break;
                }
                n = n.parent();
            }
        }
        if (n.type() != pugi::node_element)
            continue;
        ++work.valuesChecked;
        if (isContainer(n) && ++depth > limits.maxDepth)
            tooDeep(name, limits);
        // Each element but the outer "plist" is a key or a value.
        if (std::strcmp(n.name(), "plist") != 0 && ++values > limits.maxValues)
            tooMany(name, limits);
    }
}

// The binary form: "bplist00", the objects, a table of their offsets and a trailer of 32
// bytes. Only arrays, sets and dictionaries refer to other objects.
class BinaryCheck
{
public:
    BinaryCheck(const QByteArray &bytes, const QString &name, const PropertyListLimits &limits,
        PropertyListWork &work)
        : data_(reinterpret_cast<const unsigned char *>(bytes.constData()))
        , size_(std::uint64_t(bytes.size()))
        , name_(name)
        , limits_(limits)
        , work_(work)
    { }

    void run()
    {
        if (size_ < 8 + 32)
            damaged(name_);
        const std::uint64_t trailer = size_ - 32;
        offsetSize_ = data_[trailer + 6];
        refSize_ = data_[trailer + 7];
        objects_ = number(trailer + 8, 8);
        const std::uint64_t top = number(trailer + 16, 8);
        tableOffset_ = number(trailer + 24, 8);
        if (offsetSize_ < 1 || offsetSize_ > 8 || refSize_ < 1 || refSize_ > 8 || objects_ == 0
            || top >= objects_ || tableOffset_ < 8 || tableOffset_ > trailer)
            damaged(name_);
        if (objects_ > std::uint64_t(limits_.maxValues))
            tooMany(name_, limits_);
        if ((trailer - tableOffset_) / offsetSize_ < objects_)
            damaged(name_);
        walk(top);
    }

private:
    enum class State : unsigned char { New, Open, Done };
    struct Frame
    {
        std::uint64_t object;
        std::uint64_t next;  // index of the next reference to follow
    };

    // A big-endian number of width bytes at offset (inside the file, checked by the caller).
    std::uint64_t number(std::uint64_t offset, unsigned width) const
    {
        std::uint64_t v = 0;
        for (unsigned i = 0; i < width; ++i)
            v = (v << 8) | data_[offset + i];
        return v;
    }

    struct References
    {
        bool container = false;  // an array, a set or a dictionary
        bool dictionary = false;
        std::uint64_t first = 0;  // offset of the first reference
        std::uint64_t count = 0;
    };

    // The offset of an object's marker byte.
    std::uint64_t offsetOf(std::uint64_t object) const
    {
        const std::uint64_t offset = number(tableOffset_ + object * offsetSize_, offsetSize_);
        if (offset < 8 || offset >= tableOffset_)
            damaged(name_);
        return offset;
    }

    // The count of the object at offset (its marker's low half, or when that is 0xF the
    // integer object that follows: 0x1n and 2^n bytes) and where its contents begin.
    void counted(std::uint64_t offset, std::uint64_t &first, std::uint64_t &count) const
    {
        first = offset + 1;
        count = data_[offset] & 0xF;
        if (count != 0xF)
            return;
        if (first >= tableOffset_ || (data_[first] >> 4) != 0x1 || (data_[first] & 0xF) > 3)
            damaged(name_);
        const unsigned width = 1u << (data_[first] & 0xF);
        if (first + 1 + width > tableOffset_)
            damaged(name_);
        count = number(first + 1, width);
        first += 1 + width;
    }

    // The references an object holds (none for a value that is no container).
    References references(std::uint64_t object) const
    {
        const std::uint64_t offset = offsetOf(object);
        const unsigned kind = data_[offset] >> 4;
        References r;
        if (kind != 0xA && kind != 0xC && kind != 0xD)
            return r;
        r.container = true;
        r.dictionary = kind == 0xD;
        counted(offset, r.first, r.count);
        const std::uint64_t room = (tableOffset_ - r.first) / refSize_;
        if (r.count > room || (kind == 0xD && r.count > room / 2))
            damaged(name_);
        if (kind == 0xD)
            r.count *= 2;  // the keys, then the values
        return r;
    }

    // Whether the object is a text (ASCII or UTF-16) holding a NUL character. libplist keeps
    // such a dictionary key whole, then aborts the process on an assertion when the key is
    // read, as every walk over a dictionary does.
    bool textWithNul(std::uint64_t object) const
    {
        const std::uint64_t offset = offsetOf(object);
        const unsigned kind = data_[offset] >> 4;
        if (kind != 0x5 && kind != 0x6)
            return false;
        std::uint64_t first = 0;
        std::uint64_t count = 0;
        counted(offset, first, count);
        const std::uint64_t unit = kind == 0x6 ? 2 : 1;
        if (count > (tableOffset_ - first) / unit)
            damaged(name_);
        for (std::uint64_t i = 0; i < count; ++i) {
            const std::uint64_t at = first + i * unit;
            if (data_[at] == 0 && (unit == 1 || data_[at + 1] == 0))
                return true;
        }
        return false;
    }

    std::uint64_t reference(const References &r, std::uint64_t i) const
    {
        return number(r.first + i * refSize_, refSize_);
    }

    // Depth-first through the references with a stack of its own, each object once; a
    // shared object brings its measures to every place that refers to it.
    void walk(std::uint64_t top)
    {
        std::vector<State> state(objects_, State::New);
        std::vector<int> height(objects_, 0);  // containers from the object down, itself included
        std::vector<std::int64_t> total(objects_, 1);  // values from the object down
        std::vector<bool> keyChecked(objects_, false);
        std::vector<Frame> stack;
        const auto open = [&](std::uint64_t object) {
            ++work_.valuesChecked;
            state[object] = State::Open;
            stack.push_back({ object, 0 });
        };
        open(top);
        while (!stack.empty()) {
            Frame &frame = stack.back();
            const References r = references(frame.object);
            if (r.container && stack.size() > std::size_t(limits_.maxDepth))
                tooDeep(name_, limits_);
            if (frame.next < r.count) {
                const bool key = r.dictionary && frame.next < r.count / 2;
                const std::uint64_t child = reference(r, frame.next++);
                if (child >= objects_ || state[child] == State::Open)
                    damaged(name_);  // a reference past the table, or a value inside itself
                if (key && !keyChecked[child]) {
                    keyChecked[child] = true;
                    if (textWithNul(child))
                        refuse(name_, QStringLiteral("has a key that holds a NUL character"));
                }
                if (state[child] == State::New)
                    open(child);
                continue;
            }
            const std::uint64_t object = frame.object;
            stack.pop_back();
            int below = 0;
            std::int64_t sum = 1;
            for (std::uint64_t i = 0; i < r.count; ++i) {
                const std::uint64_t child = reference(r, i);
                below = std::max(below, height[child]);
                sum += total[child];
                if (sum > limits_.maxValues)
                    tooMany(name_, limits_);
            }
            height[object] = r.container ? below + 1 : 0;
            if (height[object] > limits_.maxDepth)
                tooDeep(name_, limits_);
            total[object] = sum;
            state[object] = State::Done;
        }
    }

    const unsigned char *data_;
    std::uint64_t size_;
    const QString &name_;
    const PropertyListLimits &limits_;
    PropertyListWork &work_;
    unsigned offsetSize_ = 0;
    unsigned refSize_ = 0;
    std::uint64_t objects_ = 0;
    std::uint64_t tableOffset_ = 0;
};

}  // namespace

PlistPtr parsePropertyList(const QByteArray &bytes, const QString &name,
    const PropertyListLimits &limits, PropertyListWork *work)
{
    PropertyListWork unwatched;
    PropertyListWork &cost = work ? *work : unwatched;
    cost = {};
    if (bytes.isEmpty())
        damaged(name);
    if (bytes.size() > limits.maxBytes)
        refuse(name, QStringLiteral("is larger than %1 bytes").arg(limits.maxBytes));
    if (bytes.startsWith("bplist00"))
        BinaryCheck(bytes, name, limits, cost).run();
    else
        checkXml(bytes, name, limits, cost);
    cost.parsed = true;
    plist_t root = nullptr;
    plist_from_memory(bytes.constData(), uint32_t(bytes.size()), &root);
    if (!root)
        damaged(name);
    return PlistPtr(root);
}

}  // namespace macos
