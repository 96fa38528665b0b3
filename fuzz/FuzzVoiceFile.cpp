// The Acapela-style engine's voice files, as its voice list reads each one (acatts::readVoice):
// the input is the file's bytes. A file that is no voice file is left out (false); a voice
// that is read keeps the bounds the engine's fixed-size records rely on.
#include "FuzzSupport.h"
#include "platform/kits/acatts/Voices.h"

#include <QFile>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzzsupport::setUp();
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString path
        = fuzzsupport::writeScratchFile(QStringLiteral("enu_fuzz22k.acavoice"), bytes);
    acatts::Voice voice;
    if (acatts::readVoice(QFile::encodeName(path).toStdString(), voice)) {
        if (voice.id.empty() || voice.id.size() > 31 || voice.name.empty() || voice.name.size() > 31
            || voice.language.empty() || voice.language.size() > 31 || voice.gender.size() > 15
            || voice.synthesisVoice.empty() || voice.pitch < 0 || voice.pitch > 100)
            __builtin_trap();  // a voice the engine's records cannot hold
    }
    return 0;
}
