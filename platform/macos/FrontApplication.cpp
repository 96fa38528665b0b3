#include "platform/macos/FrontApplication.h"

#include <algorithm>
#include <vector>

namespace macos {

namespace {
std::vector<FrontApplicationSource *> &sources()
{
    static std::vector<FrontApplicationSource *> live;
    return live;
}
}  // namespace

FrontApplicationSource::FrontApplicationSource()
{
    sources().push_back(this);
}

FrontApplicationSource::~FrontApplicationSource()
{
    std::erase(sources(), this);
}

void FrontApplicationSource::catchUpAll()
{
    // A report may end a source (the program quitting): each is asked only while it lives.
    const std::vector<FrontApplicationSource *> now = sources();
    for (FrontApplicationSource *s : now)
        if (std::find(sources().begin(), sources().end(), s) != sources().end())
            s->catchUp();
}

}  // namespace macos
