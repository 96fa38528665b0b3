// Character-set detection over uchardet, the universal detector: bytes go in, the IANA name
// of the most likely character set comes out ("UTF-8", "WINDOWS-1252", "SHIFT_JIS"), or ""
// when nothing could be told. uchardet always considers every language group, which is what
// the language filter 31 (all groups) asks. One object per text; main thread only.
#pragma once

#include <QByteArray>
#include <QString>

namespace macos {

class UniversalCharacterDetectionMBS
{
public:
    // languageFilter: the groups to consider (1 simplified Chinese, 2 traditional Chinese,
    // 4 Japanese, 8 Korean, 16 the others); uchardet considers them all whatever is given.
    explicit UniversalCharacterDetectionMBS(int languageFilter = 31);
    ~UniversalCharacterDetectionMBS();
    UniversalCharacterDetectionMBS(const UniversalCharacterDetectionMBS &) = delete;
    UniversalCharacterDetectionMBS &operator=(const UniversalCharacterDetectionMBS &) = delete;

    // Adds bytes of the text; raises fw::Error (ENOMEM) when the detector cannot take them.
    void AddData(const QByteArray &data);
    // Ends the text; LastCharSet then holds the answer.
    void Finish();
    QString LastCharSet() const { return lastCharSet_; }

private:
    void *detector_ = nullptr;
    QString lastCharSet_;
};

}  // namespace macos
