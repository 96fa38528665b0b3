// The fixture of the segmentation and pronunciation tests: a fresh App and main window for
// every case, the word-splitting patterns compiled, module state at its defaults, and short
// ways to set the voice, the front application and the document feeds.
#pragma once

#include "app/support/AppFixture.h"
#include "core/App.h"
#include "core/GlobalMod.h"
#include "input/InputFacet.h"
#include "mainwindow/LayoutSpeech.h"
#include "platform/framework/Error.h"
#include "platform/framework/Scheduler.h"
#include "platform/framework/Text.h"
#include "platform/macos/NSUserDefaultsMBS.h"
#include "reading/SegmentationFacet.h"
#include "reading/SegmentationText.h"
#include "reading/VoiceSelectionFacet.h"
#include "reading/WordPatternsFacet.h"
#include "scanning/MathsMod.h"
#include "scanning/OcravoMod.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace segtest {

// The voice types by their initials, for tables of cases.
namespace voices {
constexpr VoiceTypes S = VoiceTypes::System;
constexpr VoiceTypes A = VoiceTypes::Acapela;
constexpr VoiceTypes C = VoiceTypes::Cerence;
constexpr VoiceTypes P = VoiceTypes::CereProc;
constexpr VoiceTypes O = VoiceTypes::Online;
constexpr VoiceTypes X = VoiceTypes::Other;
}  // namespace voices

inline const char *voiceName(VoiceTypes v)
{
    switch (v) {
    case VoiceTypes::System:
        return "system";
    case VoiceTypes::Acapela:
        return "Acapela";
    case VoiceTypes::Cerence:
        return "Cerence";
    case VoiceTypes::CereProc:
        return "CereProc";
    case VoiceTypes::Online:
        return "online";
    case VoiceTypes::Other:
        return "other";
    }
    return "?";
}

// A unit as "text|highlight|skip", so a whole list compares and prints as one value.
inline std::vector<std::string> describe(const WordItemList &units)
{
    std::vector<std::string> out;
    for (const auto &u : units) {
        out.push_back(u->contentString.toStdString() + '|' + std::to_string(u->highlightWordCount)
            + '|' + std::to_string(u->skipWordEventCount));
    }
    return out;
}

inline std::vector<std::int64_t> highlightCounts(const WordItemList &units)
{
    std::vector<std::int64_t> out;
    for (const auto &u : units)
        out.push_back(u->highlightWordCount);
    return out;
}

inline std::vector<std::int64_t> skipCounts(const WordItemList &units)
{
    std::vector<std::int64_t> out;
    for (const auto &u : units)
        out.push_back(u->skipWordEventCount);
    return out;
}

class SegmentationTest : public apptest::AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        startApp();
        facets::wordPatterns(main()).CompileWordPatterns();
        setVoice(VoiceTypes::System);
    }

    void setVoice(VoiceTypes type, const QString &languageName = QStringLiteral("English"))
    {
        auto voice = std::make_shared<TTSVoice>();
        voice->voiceType = type;
        voice->languageName = languageName;
        facets::voiceSelection(main()).currentVoice = voice;
    }
    void setFront(LectavoMod::CurrentApplications kind)
    {
        facets::input(main()).currentApplicationType = kind;
    }

    // Word gives these words (each with its own white space) for the range being read.
    void feedWord(const QStringList &words)
    {
        const QString joined = words.join(segmentation::kListSeparator);
        facets::segmentation(main()).wordListFeed = [joined] {
            return joined;
        };
    }
    void feedSlide(const QStringList &words)
    {
        const QString joined = words.join(segmentation::kListSeparator);
        facets::segmentation(main()).slideWordsFeed = [joined] {
            return joined;
        };
    }
    void addPronunciation(const QString &word, const QString &pronunciation)
    {
        facets::speechControls(main()).lstPronounce.AddRow(QStringList { word, pronunciation });
    }

    // The units of a Word range or a PowerPoint sentence of these words, spoken with voice.
    WordItemList wordUnits(const QStringList &words, VoiceTypes voice)
    {
        setVoice(voice);
        feedWord(words);
        return split(QString());
    }
    WordItemList slideUnits(const QStringList &words, VoiceTypes voice)
    {
        setVoice(voice);
        feedSlide(words);
        return split(QString());
    }

    // The units, which the split must give.
    WordItemList split(const QString &text)
    {
        std::optional<WordItemList> units = facets::segmentation(main()).SplitWords(text);
        EXPECT_TRUE(units.has_value()) << "no list for \"" << text.toStdString() << '"';
        return units.value_or(WordItemList {});
    }
};

}  // namespace segtest
