// The online test: the reachability of two hosts, asked in order, the answer kept for a few
// seconds so that a burst of usage events or failure lines asks the system once.
#include "core/GlobalMod.h"
#include "platform/framework/Guard.h"
#include "platform/framework/Scheduler.h"
#include "platform/macos/SystemConfigurationMBS.h"

namespace GlobalMod {

namespace {
struct NamedBit
{
    std::uint64_t bit;
    const char *name;
};
// The order here is the order of the names in the text Flags builds. AmIOnline searches that text
// for "Reachable", so that name must stay as spelled and must not occur within another.
constexpr NamedBit namedBits[] = {
    { macos::ReachabilityFlags::TransientConnection, "TransientConnection" },
    { macos::ReachabilityFlags::Reachable, "Reachable" },
    { macos::ReachabilityFlags::ConnectionRequired, "ConnectionRequired" },
    { macos::ReachabilityFlags::ConnectionAutomatic, "ConnectionAutomatic" },
    { macos::ReachabilityFlags::InterventionRequired, "InterventionRequired" },
    { macos::ReachabilityFlags::IsLocalAddress, "IsLocalAddress" },
    { macos::ReachabilityFlags::IsDirect, "IsDirect" },
};
const QString separator = QStringLiteral(", \r");
}  // namespace

// AmIOnline asks these in order and stops at the first that is reachable.
QStringList onlineTestHosts()
{
    return { QStringLiteral("download.vantrasoftware.com"), QStringLiteral("www.wikipedia.org") };
}

// Names the set bits, then gives the whole word as a number. Reachable with IsDirect gives both
// names, each followed by the separator, then the number; 0 gives just "0". A bit missing from the
// table shows only in the number.
QString Flags(std::int64_t flags)
{
    return fw::guard(
        "GlobalMod.Flags",
        [&]() -> QString {
            const auto word = std::uint64_t(flags);
            QString text;
            for (const NamedBit &b : namedBits) {
                if (!(word & b.bit))
                    continue;
                if (!text.isEmpty())
                    text += separator;
                text += QLatin1String(b.name);
            }
            if (!text.isEmpty())
                text += separator;
            return text + QString::number(word);
        },
        QString());
}

bool AmIOnline()
{
    return fw::guard(
        "GlobalMod.AmIOnline",
        [] {
            auto &s = state();
            const std::int64_t now = fw::nowMs();
            // Tests whether an answer is kept, not whether it is true, so an offline answer is
            // reused as well.
            if (s.onlineAnswer && now - s.onlineAnswerAtMs < onlineAnswerMs)
                return *s.onlineAnswer;
            macos::SystemConfigurationMBS reachability;
            std::uint32_t word = 0;
            // If the second check fails, this still holds the first host's text, which lacks
            // "Reachable" or the loop would have ended, so the answer stays false.
            QString flagText;
            bool online = false;
            for (const QString &host : onlineTestHosts()) {
                if (reachability.NetworkCheckReachabilityByName(host, word))
                    flagText = Flags(word);
                online = flagText.contains(QLatin1String("Reachable"));
                if (online)
                    break;
            }
            s.onlineAnswer = online;
            // Stamped with the time read before the checks, so slow checks count towards the
            // answer's age.
            s.onlineAnswerAtMs = now;
            return online;
        },
        false);
}

}  // namespace GlobalMod
