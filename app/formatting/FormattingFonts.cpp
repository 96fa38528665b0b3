#include "formatting/FormattingFonts.h"

#include "core/GlobalMod.h"
#include "platform/framework/InstalledFonts.h"
#include "platform/framework/Menu.h"
#include "platform/framework/SystemLog.h"
#include "platform/framework/Text.h"

#include <array>
#include <future>
#include <optional>

namespace fontchoices {

namespace {

struct Entry
{
    const char *item;
    const char *popupItem;
    std::array<const char *, 6> faces;  // the part's faces in order of choice; nullptr ends
};

// Comic Neue is drawn after Comic Sans MS; OpenDyslexic and Andika are made for beginning and
// dyslexic readers. DejaVu Sans, like Trebuchet MS, is a humanist sans drawn for the screen.
// Liberation Sans and Arimo keep Arial's widths, so a document keeps its line breaks.
constexpr std::array<Entry, kEntries> kEntryTable { {
    { "mnuComicSans", "mnuPopupFont1",
        { "Comic Sans MS", "Comic Neue", "OpenDyslexic", "Andika", nullptr, nullptr } },
    { "mnuTrebuchet", "mnuPopupFont2",
        { "Trebuchet MS", "DejaVu Sans", "Fira Sans", "Open Sans", "Noto Sans", "Cantarell" } },
    { "mnuArial", "mnuPopupFont3",
        { "Arial", "Liberation Sans", "Arimo", "Nimbus Sans", "FreeSans", nullptr } },
} };

struct Found
{
    QString family;  // applied
    bool own = false;  // a face of the entry's part
    bool offered = true;
};

using Founds = std::array<Found, kEntries>;

// A look-up's answer and its log lines, written by the main thread once it takes the answer.
struct LookedUp
{
    Founds found;
    QStringList debugLines;  // for GlobalMod.DebugPrint
    QStringList systemLines;  // kept in every build
};

std::optional<Founds> found;
std::future<LookedUp> ahead;  // the look-up under way on its thread, until taken

// Touches no state of the program: it may run on any thread.
LookedUp lookUpNow()
{
    LookedUp out;
    Founds &result = out.found;
    QString fallback;
    bool fallbackLooked = false;
    for (int i = 0; i < kEntries; ++i) {
        for (const QString &face : partFaces(i)) {
            result[std::size_t(i)].family = fw::installedFontFamily(face);
            if (!result[std::size_t(i)].family.isEmpty()) {
                result[std::size_t(i)].own = true;
                break;
            }
        }
        if (result[std::size_t(i)].own) {
            if (!fw::textEquals(result[std::size_t(i)].family, partFaces(i).constFirst()))
                out.debugLines.append(QStringLiteral("Fonts: ") + partFaces(i).constFirst()
                    + QStringLiteral(" is not installed; its entry offers ")
                    + result[std::size_t(i)].family);
            continue;
        }
        if (!fallbackLooked) {
            fallback = fw::matchedFontFamily(QStringLiteral("sans-serif"));
            fallbackLooked = true;
        }
        result[std::size_t(i)].family = fallback;
    }
    // An entry without a face of its own repeats no family that an entry of its own part, or
    // one before it, offers already. With no font at all every entry keeps its first name.
    for (int i = 0; i < kEntries; ++i) {
        Found &f = result[std::size_t(i)];
        if (f.own)
            continue;
        for (int j = 0; j < kEntries && !f.family.isEmpty(); ++j) {
            const Found &other = result[std::size_t(j)];
            if (j != i && (other.own || (j < i && other.offered))
                && fw::textEquals(other.family, f.family))
                f.offered = false;
        }
        QString outcome = QStringLiteral("no font is installed at all");
        if (!f.family.isEmpty())
            outcome = f.offered ? QStringLiteral("its entry offers ") + f.family
                                : QStringLiteral("its entry is not offered");
        // Kept in every build: it tells which font packages the computer lacks.
        out.systemLines.append(QStringLiteral("Fonts: none of ")
            + partFaces(i).join(QStringLiteral(", ")) + QStringLiteral(" is installed; ")
            + outcome);
    }
    return out;
}

const Founds &lookUp()
{
    if (found)
        return *found;
    const LookedUp answer = ahead.valid() ? ahead.get() : lookUpNow();
    for (const QString &line : answer.debugLines)
        GlobalMod::DebugPrint(line);
    for (const QString &line : answer.systemLines)
        fw::systemLog(line);
    found = answer.found;
    return *found;
}

bool inRange(int entry)
{
    return entry >= 0 && entry < kEntries;
}

}  // namespace

QString menuItemName(int entry)
{
    return inRange(entry) ? QString::fromLatin1(kEntryTable[std::size_t(entry)].item) : QString();
}

QString popupItemName(int entry)
{
    return inRange(entry) ? QString::fromLatin1(kEntryTable[std::size_t(entry)].popupItem)
                          : QString();
}

QStringList partFaces(int entry)
{
    QStringList faces;
    if (!inRange(entry))
        return faces;
    for (const char *face : kEntryTable[std::size_t(entry)].faces)
        if (face)
            faces.append(QString::fromLatin1(face));
    return faces;
}

QString appliedFamily(int entry)
{
    return inRange(entry) ? lookUp()[std::size_t(entry)].family : QString();
}

bool offered(int entry)
{
    return inRange(entry) && lookUp()[std::size_t(entry)].offered;
}

QString installedFontFor(const QString &name)
{
    const QString installed = fw::installedFontFamily(name);
    if (!installed.isEmpty())
        return installed;
    for (int i = 0; i < kEntries; ++i)
        for (const QString &face : partFaces(i))
            if (fw::textEquals(face, name.trimmed()))
                return appliedFamily(i).isEmpty() ? name : appliedFamily(i);
    return name;
}

void applyToMenu(fw::DesktopMenuBar &menu)
{
    for (int i = 0; i < kEntries; ++i) {
        for (const QString &name : { menuItemName(i), popupItemName(i) }) {
            fw::DesktopMenuItem *item = menu.FindItem(name);
            if (!item)
                continue;
            // With no font at all the first chosen name stays: the document's application
            // puts in what it has.
            item->setText(
                appliedFamily(i).isEmpty() ? partFaces(i).constFirst() : appliedFamily(i));
            item->setVisible(offered(i));
        }
    }
}

bool lookUpAhead()
{
    if (found || ahead.valid())
        return false;
    try {
        ahead = std::async(std::launch::async, lookUpNow);
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

void forget()
{
    // A look-up under way asked the configuration it was started in.
    if (ahead.valid())
        ahead.wait();
    ahead = {};
    found.reset();
}

}  // namespace fontchoices
