// Word lists from other programs, as both imports read them: the user word-list import
// (NeridaMod::ReadWordListText, text in the encoding its bytes show) and the prediction
// dictionary import (the encoding detected, dictionarywords::decodeWordList, then each line
// through dictionarywords::wordOfLine). First byte: bit 0 picks the prediction import. Each
// import refuses what is no text with an fw::Error; nothing else may escape.
#include "FuzzSupport.h"
#include "core/GlobalMod.h"
#include "partner/NeridaMod.h"
#include "platform/framework/Error.h"
#include "platform/framework/FolderItem.h"
#include "platform/framework/TextStream.h"
#include "prediction/DictionaryWords.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzzsupport::setUp();
    fuzzsupport::Input input(data, size);
    const std::uint8_t options = input.byte();
    const QByteArray bytes = input.rest();
    const fw::FolderItem file(fuzzsupport::writeScratchFile(QStringLiteral("words.txt"), bytes));
    try {
        if (options & 1) {
            const QString text = dictionarywords::decodeWordList(
                fw::readFileBytes(file), GlobalMod::GetEncodingFromFile(file), file.Name());
            dictionarywords::LineCounts counts;
            fw::TextInputStream lines { QString(text) };
            while (!lines.EndOfFile()) {
                const std::optional<QString> word
                    = dictionarywords::wordOfLine(lines.ReadLine(), counts);
                // What the import stores must be a word a dictionary can hold.
                if (word && !dictionarywords::isDictionaryWord(*word))
                    __builtin_trap();
            }
        } else {
            (void)NeridaMod::ReadWordListText(file);
        }
    } catch (const fw::Error &) { }
    return 0;
}
