/*
 * Turns failures into one-line messages and passes them to the reporter that was set, or to the
 * system log if there is none or it throws. reportCurrentException sorts the exception being
 * handled by type and hands its number and text to reportFailure, which lets no exception out.
 */
#include "platform/framework/Guard.h"

#include "platform/framework/Error.h"
#include "platform/framework/SystemLog.h"

#include <exception>

namespace fw {

namespace {
FailureReporter &reporter()
{
    static FailureReporter current;
    return current;
}
}  // namespace

QString failureLine(const char *tag, int number, const QString &message)
{
    return QString::fromUtf8(tag) + QStringLiteral(" Error (") + QString::number(number)
        + QStringLiteral("): ") + message;
}

void setFailureReporter(FailureReporter newReporter)
{
    reporter() = std::move(newReporter);
}

void reportFailure(const char *tag, int number, const QString &message) noexcept
{
    try {
        const QString line = failureLine(tag, number, message);
        if (reporter()) {
            try {
                reporter()(line);
                return;
            } catch (...) {
                // A reporter that fails must not lose the line: fall through to the log.
            }
        }
        systemLog(line);
    } catch (...) { }
}

namespace detail {

void reportCurrentException(const char *tag) noexcept
{
    try {
        // Throws the current exception again to find its type, so this must run inside a catch
        // block; with no exception being handled, throw ends the program.
        throw;
    } catch (const Error &e) {
        reportFailure(tag, e.number(), e.message());
    } catch (const std::exception &e) {
        reportFailure(tag, 0, QString::fromUtf8(e.what()));
    } catch (...) {
        reportFailure(tag, 0, QStringLiteral("unknown failure"));
    }
}

}  // namespace detail
}  // namespace fw
