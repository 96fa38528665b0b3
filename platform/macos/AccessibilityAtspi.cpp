// The desktop's accessibility backend as the program holds it: the AT-SPI module, opened at the
// first question this desktop could answer (a display and a bus address are there). Until
// then, and for good when the desktop or the module is missing, every question answers nothing,
// and one log line says why.
#include "platform/OpenedLibrary.h"
#include "platform/framework/Process.h"
#include "platform/framework/SystemLog.h"
#include "platform/macos/AccessibilityAtspiModule.h"

#include <QCoreApplication>

namespace macos {

namespace {

void logLine(const QString &line)
{
    fw::systemLog(line);
}

std::shared_ptr<AXUIElementMBS> makeElement(AccessibleRef handle)
{
    return std::make_shared<AXUIElementMBS>(nullptr, std::move(handle));
}

const atspimodule::Host kHost { &logLine, &makeElement, &fw::Process::Stopped };

// lib/lectavo beside the program's bin folder, in the build tree as installed. By its full
// path: a name alone would be looked for along the run-time path of whoever calls dlopen, and
// under the sanitizer that is its runtime, which has none.
std::string modulePath()
{
    if (!QCoreApplication::instance())
        return atspimodule::kLibrary;
    const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/../lib/lectavo/")
        + QLatin1String(atspimodule::kLibrary);
    return path.toStdString();
}

class OpenedAtspiBackend final : public AccessibilityBackend
{
public:
    AccessibleRef elementAtPosition(float x, float y) override
    {
        AccessibilityBackend *b = backend();
        return b ? b->elementAtPosition(x, y) : nullptr;
    }
    CFValue attributeValue(const AccessibleRef &element, const QString &name) override
    {
        // An element came from the module, so it is open already.
        return element && backend_ ? backend_->attributeValue(element, name) : CFValue {};
    }
    std::optional<bool> focusedIsPasswordField() override
    {
        AccessibilityBackend *b = backend();
        return b ? b->focusedIsPasswordField() : std::nullopt;
    }
    std::optional<QRect> focusedCaretRect() override
    {
        AccessibilityBackend *b = backend();
        return b ? b->focusedCaretRect() : std::nullopt;
    }
    std::optional<QString> focusedTextBeforeCaret(int count) override
    {
        AccessibilityBackend *b = backend();
        return b ? b->focusedTextBeforeCaret(count) : std::nullopt;
    }

private:
    AccessibilityBackend *backend();
    void giveUp(const QString &why)
    {
        unavailable_ = true;
        logLine(atspimodule::noAnswersLine(why));
    }

    bool unavailable_ = false;
    std::unique_ptr<AccessibilityBackend> backend_;
};

AccessibilityBackend *OpenedAtspiBackend::backend()
{
    if (backend_ || unavailable_)
        return backend_.get();
    if (const QString why = atspimodule::desktopMissing(); !why.isEmpty()) {
        giveUp(why);
        return nullptr;
    }
    std::string why;
    void *module = openedlibrary::open(modulePath().c_str(), why);
    atspimodule::MakeBackend make = nullptr;
    if (!module || !openedlibrary::resolve(module, make, atspimodule::kEntry, why)) {
        giveUp(QString::fromStdString(why));
        return nullptr;
    }
    backend_.reset(make(kHost));
    return backend_.get();
}

}  // namespace

std::shared_ptr<AccessibilityBackend> atspiAccessibilityBackend()
{
    static const std::shared_ptr<AccessibilityBackend> backend = makeAtspiAccessibilityBackend();
    return backend;
}

std::shared_ptr<AccessibilityBackend> makeAtspiAccessibilityBackend()
{
    return std::make_shared<OpenedAtspiBackend>();
}

}  // namespace macos
