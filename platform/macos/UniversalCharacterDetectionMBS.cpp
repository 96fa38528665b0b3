/*
 * Passes a text's bytes to a uchardet detector, piece by piece if need be, and keeps a copy of the
 * name it settles on once the text is ended. The detector lives as long as the object, held as a
 * void pointer.
 */
#include "platform/macos/UniversalCharacterDetectionMBS.h"

#include "platform/framework/Error.h"

#include <cerrno>
#include <uchardet/uchardet.h>

namespace macos {

UniversalCharacterDetectionMBS::UniversalCharacterDetectionMBS(int languageFilter)
    : detector_(uchardet_new())
{
    (void)languageFilter;
    // Throwing here skips the destructor, and there is nothing to free.
    if (!detector_)
        throw fw::Error(ENOMEM, QStringLiteral("The character-set detector could not be made"));
}

UniversalCharacterDetectionMBS::~UniversalCharacterDetectionMBS()
{
    uchardet_delete(static_cast<uchardet_t>(detector_));
}

void UniversalCharacterDetectionMBS::AddData(const QByteArray &data)
{
    if (data.isEmpty())
        return;
    if (uchardet_handle_data(
            static_cast<uchardet_t>(detector_), data.constData(), std::size_t(data.size()))
        != 0)
        throw fw::Error(
            ENOMEM, QStringLiteral("The character-set detector could not take the text"));
}

void UniversalCharacterDetectionMBS::Finish()
{
    auto *d = static_cast<uchardet_t>(detector_);
    uchardet_data_end(d);
    const char *name = uchardet_get_charset(d);
    // Copied because the name belongs to the detector.
    lastCharSet_ = name ? QString::fromLatin1(name) : QString();
}

}  // namespace macos
