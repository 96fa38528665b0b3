// Property lists from outside the program, in the XML or the binary form: the parser every
// reader shares (macos::parsePropertyList), and a preferences file read through the user
// defaults as the program reads its settings (the values converted, a damaged file set
// aside). Bad lists are refused with an fw::Error or read as an empty domain; nothing else may
// escape.
#include "FuzzSupport.h"
#include "platform/framework/Error.h"
#include "platform/macos/NSUserDefaultsMBS.h"
#include "platform/macos/PropertyList.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzzsupport::setUp();
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        (void)macos::parsePropertyList(bytes, QStringLiteral("input.plist"));
    } catch (const fw::Error &) { }

    const QString path
        = fuzzsupport::writeScratchFile(QStringLiteral("com.example.fuzz.plist"), bytes);
    {
        const macos::NSUserDefaultsMBS defaults(path);
        const QVariantMap values = defaults.dictionaryRepresentation();
        for (auto it = values.begin(); it != values.end(); ++it) {
            (void)defaults.stringForKey(it.key());
            (void)defaults.integerForKey(it.key());
            (void)defaults.doubleForKey(it.key());
            (void)defaults.boolForKey(it.key());
            (void)defaults.arrayForKey(it.key());
            (void)defaults.dictionaryForKey(it.key());
        }
    }
    macos::NSUserDefaultsMBS::resetAll();
    // A damaged list is set aside beside it; the next input starts from an empty folder.
    fuzzsupport::clearScratchFolder();
    return 0;
}
