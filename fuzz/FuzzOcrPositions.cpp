// The OCR application's word positions as the screenshot reader reads them: the document
// (fw::XMLDocument, as the scan's completion parses it) read into the word list
// (ScreenshotReaderItems::ReadXML), and the recognised text matched to it
// (SetupTextItemArrays). First byte: the highlight option (bits 0-1), the voice type (bits
// 2-4), the screen scale (bits 5-7); then the recognised text up to a byte 0; the rest is the
// word-position document. A failure is logged and ends the reading; nothing may escape.
#include "FuzzSupport.h"
#include "platform/framework/Error.h"
#include "platform/framework/XMLDocument.h"
#include "scanning/ScreenshotReaderItems.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzzsupport::setUp();
    fuzzsupport::Input input(data, size);
    const std::uint8_t options = input.byte();
    const QString text = QString::fromUtf8(input.piece());
    const QByteArray positions = input.rest();

    std::unique_ptr<fw::XMLDocument> doc;
    try {
        doc = std::make_unique<fw::XMLDocument>(QString::fromUtf8(positions));
    } catch (const fw::Error &) {
        doc.reset();  // the reader then has no positions, as in the program
    }
    const std::int64_t highlight = (options & 7) % 5;
    const auto voiceType = VoiceTypes(((options >> 3) & 7) % 6);
    constexpr double scales[] = { 0.0, 1.0, 1.5, 2.0 };  // 0: no screen
    const double scale = scales[options >> 6];
    const ScreenshotReaderItems::WordList list
        = ScreenshotReaderItems::ReadXML(doc.get(), highlight, voiceType, scale);
    if (list.complete) {
        const ScreenshotReaderItems::TextItems items
            = ScreenshotReaderItems::SetupTextItemArrays(text, list.words);
        for (const OCRTextItem &item : items.sentenceItemArray)
            (void)ScreenshotReaderItems::GetHighlightRectsForItem(item, list.words);
    }
    return 0;
}
