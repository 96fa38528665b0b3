// Speaking: the callback protocol, audio in the offered blocks, one word marker per word at its
// sample and at its place in the caller's text, parameters, and bad speaking requests.
#include "tests/platform/kits/vekit/KitHarness.h"

#include <gtest/gtest.h>

namespace {

using namespace vekittest;

// Each test builds its own Engine, speaks through it into a Recorder, and then checks what the
// callback left there: message kinds, sample blocks and word markers. A voice has to be chosen
// before anything is spoken, and parameters set on an engine stay in force for its later
// utterances, so the order of calls within a test matters. Audio lengths are mostly compared with
// nearlyEqual, while words, positions and result codes have to match exactly. Tests that provoke
// an error often speak once more, to show that the instance is still usable.
class VeKitSpeak : public testsupport::LectavoTest
{ };

// The message kinds of a synthesis: begin, request and delivery pairs, end.
void expectWellFormed(const std::vector<uint32_t> &kinds)
{
    // Guards front() and back() below, which need a non-empty list. A failed ASSERT leaves only
    // this helper; the calling test goes on.
    ASSERT_GE(kinds.size(), 2u);
    EXPECT_EQ(kinds.front(), VE_MSG_BEGINPROCESS);
    EXPECT_EQ(kinds.back(), VE_MSG_ENDPROCESS);
    // Index 0 is the begin message, so requests fall on odd and deliveries on even indexes. With
    // six messages the loop checks 1 to 4: request, delivery, request, delivery.
    for (std::size_t i = 1; i + 1 < kinds.size(); ++i) {
        const uint32_t expected = i % 2 ? VE_MSG_OUTBUFREQ : VE_MSG_OUTBUFDONE;
        ASSERT_EQ(kinds[i], expected) << "message " << i;
    }
    // Catches what the loop lets through: begin, request, delivery, request, end has each kind in
    // its place, but its five messages leave the last request unanswered.
    EXPECT_EQ(kinds.size() % 2, 0u) << "every request is followed by its delivery";
}

TEST_F(VeKitSpeak, OneMarkerPerWordAtItsSampleAndItsPlaceInTheText)
{
    struct Case
    {
        const char *voice;
        std::u16string text;
        std::vector<std::string> words;
    };
    // The expected words carry no punctuation, so a marker must not cover the comma or full stop
    // beside its word. In the third text the wide character starts at unit 4 and takes units 4 and
    // 5, which puts "hus" at 7; counting characters instead would give 6.
    const Case cases[] = {
        { "Ashby", u"The quick brown fox jumps over the lazy dog",
            { "The", "quick", "brown", "fox", "jumps", "over", "the", "lazy", "dog" } },
        { "Sixten", u"Hej p\u00e5 dig, \u00e4lskling",
            { "Hej", "p\u00e5", "dig", "\u00e4lskling" } },
        // A character outside the basic plane is two UTF-16 units.
        { "Sixten", u"Sju \U00010437 hus och tre", { "Sju", "\U00010437", "hus", "och", "tre" } },
        { "Marlow-Ml", u"One. Two! Three?", { "One", "Two", "Three" } },
    };
    // One engine serves all cases, so changing the voice between utterances is exercised too.
    Engine engine;
    for (const Case &c : cases) {
        SCOPED_TRACE(QString::fromStdU16String(c.text).toStdString());
        ASSERT_EQ(engine.choose(c.voice), NUAN_OK);
        Recorder r;
        ASSERT_EQ(engine.speak(c.text, r), NUAN_OK);
        expectWellFormed(r.kinds());
        EXPECT_FALSE(r.misdelivered());
        const auto markers = r.markers();
        const auto blocks = r.blocks();
        const auto total = r.samples().size();
        std::vector<std::string> inText;
        for (std::size_t i = 0; i < markers.size(); ++i) {
            const Marker &m = markers[i];
            EXPECT_EQ(m.type, VE_MRK_WORD);
            // The word is cut out of the caller's own text, so a wrong position or length shows up
            // even when the marker's text is right. The comparison with c.words after the loop
            // also finds missing or extra markers.
            inText.push_back(sourceText(c.text, m.sourcePosition, m.sourceLength));
            EXPECT_EQ(m.text, inText.back());
            EXPECT_LT(m.sample, total);
            // Strictly greater: two words may not share a sample, and markers have to arrive in
            // spoken order.
            if (i > 0) {
                EXPECT_GT(m.sample, markers[i - 1].sample);
            }
            // A block is a half-open range of samples counted from the start of the utterance, the
            // same count that m.sample uses. The marker must therefore lie at or after first and
            // before second.
            EXPECT_LE(blocks[m.block].first, m.sample) << "in the block of its first sample";
            EXPECT_LT(m.sample, blocks[m.block].second);
        }
        EXPECT_EQ(inText, c.words);
    }
}

TEST_F(VeKitSpeak, SmallBuffersSplitTheSameAudioAndMarkers)
{
    const std::u16string text = u"Small blocks carry the same sound and the same words.";
    Engine engine;
    ASSERT_EQ(engine.choose("Ashby"), NUAN_OK);
    Recorder large;
    ASSERT_EQ(engine.speak(text, large), NUAN_OK);
    Recorder small;
    // The room is in bytes and a sample takes two, so 301 bytes hold 150 samples with one byte
    // left over. That is the limit checked for each block below.
    small.pcmRoom = 301;  // an odd room holds whole samples only
    small.markerRoom = 1;
    ASSERT_EQ(engine.speak(text, small), NUAN_OK);
    expectWellFormed(small.kinds());
    EXPECT_FALSE(small.misdelivered());
    // Only the length of the audio is compared, and only nearly, while the words must be the same
    // list.
    EXPECT_TRUE(nearlyEqual(small.samples().size(), large.samples().size()));
    EXPECT_EQ(small.words(), large.words());
    for (const auto &[first, end] : small.blocks())
        EXPECT_LE(end - first, 150u);
    // A word that begins inside a full block closes it early: every block holds one marker at
    // most, and a marker sits in the block of its first sample.
    const auto blocks = small.blocks();
    for (const Marker &m : small.markers()) {
        EXPECT_LE(blocks[m.block].first, m.sample);
        EXPECT_LT(m.sample, blocks[m.block].second);
    }
}

TEST_F(VeKitSpeak, MarkersOffAndNoMarkerRoomGiveAudioWithoutMarkers)
{
    Engine engine;
    ASSERT_EQ(engine.choose("Ashby"), NUAN_OK);
    Recorder noRoom;
    // Marker mode is still on here, so this shows that a caller offering no marker space gets its
    // audio and no error. It has to run before the mode is switched off, since that setting stays
    // with the engine.
    noRoom.markerRoom = 0;
    ASSERT_EQ(engine.speak(u"Words without markers", noRoom), NUAN_OK);
    EXPECT_TRUE(noRoom.markers().empty());
    ASSERT_EQ(engine.set({ number(VE_PARAM_MARKER_MODE, VE_MRK_OFF) }), NUAN_OK);
    Recorder off;
    ASSERT_EQ(engine.speak(u"Words without markers", off), NUAN_OK);
    EXPECT_TRUE(off.markers().empty());
    EXPECT_TRUE(nearlyEqual(off.samples().size(), noRoom.samples().size()));
    EXPECT_GT(off.samples().size(), 0u);
}

TEST_F(VeKitSpeak, PositionsCountTheCallersUnitsAlsoPastBadCharacters)
{
    Engine engine;
    ASSERT_EQ(engine.choose("Sixten"), NUAN_OK);
    const std::vector<std::string> words = { "\xc3\xa5r", "och", "dag" };

    // UTF-8: positions in bytes; a stray byte stands for one character.
    ASSERT_EQ(engine.set({ number(VE_PARAM_TYPE_OF_CHAR, VE_TYPE_OF_CHAR_UTF8) }), NUAN_OK);
    // Byte positions: the first word is at 0 with length 3, because its first letter takes two
    // bytes, "och" is at 4, "dag" at 8 and the stray byte at 12.
    const std::string utf8 = "\xc3\xa5r och dag \xff";
    Recorder bytes;
    // The device is set and the text passed by direct calls, because engine.speak is used for
    // UTF-16 text and this text is UTF-8.
    const VE_OUTDEVINFO device = bytes.device();
    ASSERT_EQ(ve_ttsSetOutDevice(engine.instance, &device), NUAN_OK);
    const VE_INTEXT in { VE_NORM_TEXT, utf8.size(), utf8.data() };
    ASSERT_EQ(ve_ttsProcessText2Speech(engine.instance, &in), NUAN_OK);
    std::vector<std::string> found;
    for (const Marker &m : bytes.markers())
        found.push_back(utf8.substr(m.sourcePosition, m.sourceLength));
    // Keeps begin() + 3 on the next line inside the vector.
    ASSERT_GE(found.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(found.begin(), found.begin() + 3), words);
    // Whatever espeak-ng makes of the stray byte points at that one byte.
    for (std::size_t i = 3; i < found.size(); ++i)
        EXPECT_EQ(found[i], "\xff");

    // UTF-16: a lone surrogate is one unit.
    ASSERT_EQ(engine.set({ number(VE_PARAM_TYPE_OF_CHAR, VE_TYPE_OF_CHAR_UTF16) }), NUAN_OK);
    // The same words now count in units: 0, 3 and 7, with the lone surrogate at 11, the last of
    // 12.
    const std::u16string utf16 = u"\u00e5r och dag \xD800";
    Recorder units;
    ASSERT_EQ(engine.speak(utf16, units), NUAN_OK);
    found.clear();
    for (const Marker &m : units.markers()) {
        // A marker for the surrogate is allowed but not required. If one comes it must be one unit
        // long, and it is kept out of the word comparison.
        if (m.sourcePosition == utf16.size() - 1) {
            EXPECT_EQ(m.sourceLength, 1u);
            continue;
        }
        found.push_back(sourceText(utf16, m.sourcePosition, m.sourceLength));
    }
    EXPECT_EQ(found, words);
}

TEST_F(VeKitSpeak, RateChangesSpeakingTimeAndIsKeptInRange)
{
    const std::u16string text = u"Speed changes how long this sentence takes to say.";
    Engine engine;
    ASSERT_EQ(engine.choose("Ashby"), NUAN_OK);
    // EXPECT is used inside the lambda because a failing ASSERT returns without a value, which
    // does not compile in a function that returns one.
    const auto samplesAt = [&](uint16_t rate) {
        EXPECT_EQ(engine.set({ number(VE_PARAM_SPEECHRATE, rate) }), NUAN_OK);
        Recorder r;
        EXPECT_EQ(engine.speak(text, r), NUAN_OK);
        return r.samples().size();
    };
    const std::size_t slow = samplesAt(50), normal = samplesAt(100), fast = samplesAt(200);
    // The margins are wide, since speaking time need not follow the rate exactly. If the normal
    // rate gives 10000 samples, rate 50 must give more than 13000 and rate 200 fewer than 8000.
    EXPECT_GT(slow, normal * 13 / 10);
    EXPECT_LT(fast, normal * 8 / 10);
    // Rate 0 is accepted and sounds like 50, and 1000 sounds like 400, so values outside the range
    // are clamped and not refused.
    EXPECT_TRUE(nearlyEqual(samplesAt(0), slow)) << "below the range counts as its lowest rate";
    EXPECT_TRUE(nearlyEqual(samplesAt(1000), samplesAt(400))) << "and above as its highest";
}

TEST_F(VeKitSpeak, VolumeScalesTheSound)
{
    Engine engine;
    ASSERT_EQ(engine.choose("Ashby"), NUAN_OK);
    const auto loudest = [&](uint16_t volume) {
        EXPECT_EQ(engine.set({ number(VE_PARAM_VOLUME, volume) }), NUAN_OK);
        Recorder r;
        EXPECT_EQ(engine.speak(u"Volume", r), NUAN_OK);
        // The peak is kept as int because the magnitude of -32768 does not fit in 16 bits. It
        // stays 0 when there are no samples, so the check that full is above 0 also proves that
        // sound came.
        int peak = 0;
        for (int16_t s : r.samples())
            peak = std::max(peak, std::abs(int(s)));
        return static_cast<std::size_t>(peak);
    };
    const std::size_t full = loudest(100), quiet = loudest(20);
    EXPECT_GT(full, 0u);
    EXPECT_LT(quiet, full / 2);
    EXPECT_EQ(loudest(0), 0u);
    EXPECT_TRUE(nearlyEqual(loudest(500), full, 0.1)) << "above the range counts as full volume";
}

TEST_F(VeKitSpeak, BadParameterListsChangeNothing)
{
    const std::u16string utterance = u"Settings stay as they were.";
    Engine engine;
    ASSERT_EQ(engine.choose("Ashby"), NUAN_OK);
    // The reference for every case below: default rate, markers on, first voice.
    Recorder before;
    ASSERT_EQ(engine.speak(utterance, before), NUAN_OK);
    // The numeric value is only a start; the next line overwrites the string member with non-zero
    // bytes to its very end, so it has no terminator and a reader must stop at the array's size.
    VE_PARAM unterminated = number(VE_PARAM_VOICE, 0);
    std::memset(unterminated.uValue.szStringValue, 'A', sizeof unterminated.uValue.szStringValue);
    struct Case
    {
        const char *what;
        VE_PARAM bad;
        NUAN_ERROR expected;
    };
    // A well-formed name that matches nothing gives NUAN_E_NOTFOUND. A malformed value, a number
    // outside the accepted ones or an unknown parameter gives NUAN_E_INVALIDPARAM.
    const Case cases[] = {
        { "empty voice", text(VE_PARAM_VOICE, ""), NUAN_E_INVALIDPARAM },
        { "unknown voice", text(VE_PARAM_VOICE, "Nobody"), NUAN_E_NOTFOUND },
        { "unterminated voice", unterminated, NUAN_E_INVALIDPARAM },
        { "unknown quality", text(VE_PARAM_VOICE_QUALITY, "embedded-pro"), NUAN_E_NOTFOUND },
        { "unknown parameter", number(99, 1), NUAN_E_INVALIDPARAM },
        { "marker mode 2", number(VE_PARAM_MARKER_MODE, 2), NUAN_E_INVALIDPARAM },
        { "character type 5", number(VE_PARAM_TYPE_OF_CHAR, 5), NUAN_E_INVALIDPARAM },
        { "initialisation mode 7", number(VE_PARAM_INITMODE, 7), NUAN_E_INVALIDPARAM },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Good changes come first in the list; none of them may stay.
        const VE_PARAM list[] = { number(VE_PARAM_SPEECHRATE, 400),
            number(VE_PARAM_MARKER_MODE, VE_MRK_OFF), text(VE_PARAM_VOICE, "Sixten"), c.bad };
        // The bad entry is last, so applying the list entry by entry would already have changed
        // rate, markers and voice before the error. The list must take effect as a whole or not at
        // all.
        EXPECT_EQ(ve_ttsSetParamList(engine.instance, list, 4), c.expected);
        Recorder after;
        ASSERT_EQ(engine.speak(utterance, after), NUAN_OK);
        EXPECT_TRUE(nearlyEqual(after.samples().size(), before.samples().size()))
            << "neither the voice nor the rate changed";
        EXPECT_EQ(after.words(), before.words()) << "markers are still on";
    }
    EXPECT_EQ(engine.set({ number(VE_PARAM_INITMODE, 12) }), NUAN_OK);
}

TEST_F(VeKitSpeak, BadSpeakingRequestsAreRefused)
{
    Engine engine;
    Recorder r;
    const char16_t word[] = u"word";
    const VE_OUTDEVINFO device = r.device();
    // Must come before choose(), as the refusal depends on no voice being set.
    EXPECT_EQ(engine.speak(u"No voice yet", r), NUAN_E_WRONG_STATE);
    ASSERT_EQ(engine.choose("Ashby"), NUAN_OK);
    // A zeroed device has no callback. Setting it is accepted; the refusal comes only when text is
    // processed.
    const VE_OUTDEVINFO none {};
    ASSERT_EQ(ve_ttsSetOutDevice(engine.instance, &none), NUAN_OK);
    VE_INTEXT in { VE_NORM_TEXT, 8, word };
    EXPECT_EQ(ve_ttsProcessText2Speech(engine.instance, &in), NUAN_E_WRONG_STATE);
    // With a working device back in place, each case below can fail only for its own reason.
    ASSERT_EQ(ve_ttsSetOutDevice(engine.instance, &device), NUAN_OK);
    struct Case
    {
        const char *what;
        VE_INTEXT text;
        NUAN_ERROR expected;
    };
    // The length is in bytes, so 8 covers the four letters and 7 would split the last one. The
    // last length is 2 to the power of 32, which would become 0 if cut to 32 bits and pass as
    // empty text; it must be refused before the short array is read.
    const Case cases[] = {
        { "odd UTF-16 byte count", { VE_NORM_TEXT, 7, word }, NUAN_E_INVALIDARG },
        { "another text format", { 1, 8, word }, NUAN_E_INVALIDARG },
        { "no text but a length", { VE_NORM_TEXT, 8, nullptr }, NUAN_E_NULLPOINTER },
        { "beyond 2 GiB", { VE_NORM_TEXT, 0x100000000u, word }, NUAN_E_OUTOFRANGE },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ve_ttsProcessText2Speech(engine.instance, &c.text), c.expected);
    }
    r.clear();
    // A null pointer is fine when the length is 0, unlike in the case above. The result is a begin
    // and an end message with no block requested between them.
    const VE_INTEXT empty { VE_NORM_TEXT, 0, nullptr };
    EXPECT_EQ(ve_ttsProcessText2Speech(engine.instance, &empty), NUAN_OK);
    EXPECT_EQ(r.kinds(), (std::vector<uint32_t> { VE_MSG_BEGINPROCESS, VE_MSG_ENDPROCESS }));
}

TEST_F(VeKitSpeak, TheCallbackDecidesWhetherSynthesisGoesOn)
{
    Engine engine;
    ASSERT_EQ(engine.choose("Ashby"), NUAN_OK);
    Recorder refusing;
    // The code returned for a block becomes the result of the whole call. The end message still
    // comes, so a caller can rely on it for cleaning up.
    refusing.answerToBlock = NUAN_E_NOK;
    EXPECT_EQ(engine.speak(u"A refusal ends this at the first block.", refusing), NUAN_E_NOK);
    EXPECT_EQ(refusing.blockCount(), 1u);
    EXPECT_EQ(refusing.kinds().back(), VE_MSG_ENDPROCESS);
    EXPECT_TRUE(engine.platform.logged('E', VE_LOG_ERR_SYNTHESIS, "code=0x80000000"));

    Recorder noRoom;
    // One byte cannot hold a 16-bit sample, so the request fails before any block is delivered.
    noRoom.pcmRoom = 1;
    EXPECT_EQ(engine.speak(u"No room for sound", noRoom), NUAN_E_BUFFERTOOSMALL);
    EXPECT_EQ(noRoom.blockCount(), 0u);
    EXPECT_EQ(noRoom.kinds().back(), VE_MSG_ENDPROCESS);

    // Same engine as the two failures above: neither may leave it busy or half stopped.
    Recorder again;
    EXPECT_EQ(engine.speak(u"Then it speaks again", again), NUAN_OK);
    EXPECT_GT(again.blockCount(), 1u);
}

TEST_F(VeKitSpeak, ASecondSynthesisOnTheSameInstanceIsBusy)
{
    Engine engine;
    ASSERT_EQ(engine.choose("Ashby"), NUAN_OK);
    Recorder r;
    // Starts as NUAN_OK so that the busy check fails if the hook never runs.
    NUAN_ERROR nested = NUAN_OK;
    // The hook runs inside the outer call's callback, so the inner request arrives while the
    // instance is certainly speaking. It must be answered at once, as waiting for the outer call
    // there would never end.
    r.hook = [&](uint32_t kind) {
        if (kind == VE_MSG_BEGINPROCESS) {
            const char16_t inner[] = u"inner";
            const VE_INTEXT in { VE_NORM_TEXT, 10, inner };
            nested = ve_ttsProcessText2Speech(engine.instance, &in);
        }
    };
    EXPECT_EQ(engine.speak(u"Outer text", r), NUAN_OK);
    EXPECT_EQ(nested, NUAN_E_BUSY);
    expectWellFormed(r.kinds());
}

}  // namespace
