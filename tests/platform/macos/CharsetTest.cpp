/*
 * Feeds byte strings of known encodings to the character set detector, whole or in pieces, and
 * compares the name it gives after Finish.
 */
#include "platform/macos/UniversalCharacterDetectionMBS.h"

#include <gtest/gtest.h>

namespace {

QString detect(const QByteArray &bytes, bool inPieces = false)
{
    macos::UniversalCharacterDetectionMBS detector(31);
    if (inPieces) {
        // Pieces of seven bytes cut through a character: in the UTF-8 sample the two bytes at 20
        // and 21 land in different calls, so the detector must carry its state across.
        for (qsizetype i = 0; i < bytes.size(); i += 7)
            detector.AddData(bytes.mid(i, 7));
    } else {
        detector.AddData(bytes);
    }
    detector.Finish();
    return detector.LastCharSet();
}

TEST(CharacterDetection, NamesTheCharacterSetOfTheBytes)
{
    const QByteArray utf8(
        "Det var en g\xc3\xa5ng en \xc3\xa4lg som \xc3\xb6nskade sig en s\xc3\xa5g.");
    // The bytes 80, 93 and 94 are printable in Windows-1252 and control codes in Latin-1.
    const QByteArray cp1252(
        "Le caf\xe9 co\xfbte 3 \x80, na\xefve fa\xe7on, \x93guillemets\x94 et \xe0 bient\xf4t");
    const QByteArray sjis(
        "\x93\xfa\x96\x7b\x8c\xea\x82\xcc\x95\xb6\x8f\xcd\x82\xc5\x82\xb7\x81\x42"
        "\x82\xb1\x82\xea\x82\xcd\x83\x65\x83\x58\x83\x67\x82\xc5\x82\xb7\x81\x42");
    EXPECT_EQ(detect(utf8), QStringLiteral("UTF-8"));
    EXPECT_EQ(detect(utf8, true), QStringLiteral("UTF-8")) << "in pieces as whole";
    EXPECT_EQ(detect(cp1252), QStringLiteral("WINDOWS-1252"));
    EXPECT_EQ(detect(sjis), QStringLiteral("SHIFT_JIS"));
    EXPECT_EQ(detect(QByteArray()), QString()) << "nothing to tell";
}

}  // namespace
