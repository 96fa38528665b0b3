/*
 * Builds the inner tab panel tpSpeech with its Voice and Pronounce controls, then binds the
 * members of LayoutSpeechControls to them by name. The first stretch makes tpSpeech inside
 * tpSettings, and the second finds it again by name, so the order is tpSettings, First, Rest,
 * constructor. connectSpeechControls comes last and lets the pointer over the rate slider show and
 * hide the rate text.
 */
#include "mainwindow/LayoutSpeech.h"

#include "core/AppTexts.h"
#include "core/GlobalModTexts.h"

namespace layout {

namespace {

// Looks tpSpeech up by name on each call, so it can be used only once createFirst has made that
// panel.
Place on(fw::DesktopWindow &window, int panel)
{
    return { &find<fw::DesktopTabPanel>(window, "tpSpeech"), panel };
}

void createFirst(fw::DesktopWindow &window)
{
    auto &speech = make<fw::DesktopTabPanel>(window, "tpSpeech",
        { &find<fw::DesktopTabPanel>(window, "tpSettings"), SpeechPanel }, { 32, 37, 483, 336 }, 0);
    // One caption for each panel, separated by a carriage return. VoicePanel and PronouncePanel
    // have to number the panels in this same order, or the controls land under the wrong tab.
    speech.setTabDefinition(AppTexts::strVoice() + QLatin1Char('\r') + AppTexts::strPronounce());
    speech.setTabSize(fw::DesktopTabPanel::TabSizes::Small);
    speech.setSelectedPanelIndex(0);

    const Place voice = on(window, VoicePanel);
    auto &speed = make<fw::DesktopSlider>(window, "sldSpeed", voice, { 177, 103, 209, 26 }, 4);
    // The limits are set before the value, so that 180 already lies within them when it arrives.
    // It is the middle of the range: (55 + 305) / 2 = 180. With a line step of 5, the 250 between
    // the limits makes 50 steps.
    speed.setMinimumValue(55);
    speed.setMaximumValue(305);
    speed.setValue(180);
    speed.setLineStep(5);
    speed.setPageStep(20);
    speed.setTickMarkStyle(fw::DesktopSlider::TickMarkStyles::None);
    speed.setAllowLiveScrolling(true);

    // No rows yet, so "row 0 selected" selects nothing until the voice loading fills it.
    make<fw::DesktopPopupMenu>(window, "cboVoiceName", voice, { 177, 70, 209, 23 }, 1);
    // 27 high, not 30: the speaking-rate label starts at 100.
    captionLabel(window, "lblVoiceName", voice, { 44, 73, 119, 27 }, 0, AppTexts::strVoiceColon());
    pushButton(window, "btnTest", voice, { 398, 70, 90, 20 }, 2, AppTexts::strPlay());
    checkBox(window, "chkHover", voice, { 291, 323, 200, 20 }, 18, AppTexts::strMouseHover());
    checkBox(window, "chkSelects", voice, { 291, 301, 200, 20 }, 17, AppTexts::strMouseSelects());
}

// Completes groups begun in createFirst. Check boxes of one group stand 22 apart: echo at 132,
// 154, 176 and 198, reading at 228, 250 and 272, mouse at 301, 323 and 345. Each group's label has
// the top of its first box, so moving a box means moving the rest of its group and perhaps the
// label.
void createRest(fw::DesktopWindow &window)
{
    const Place voice = on(window, VoicePanel);
    const Place pronounce = on(window, PronouncePanel);
    // Labels the mouse boxes, of which chkSelects (at the same top, 301) and chkHover were made in
    // the first stretch.
    captionLabel(window, "lblMouse", voice, { 133, 301, 143, 33 }, 16, AppTexts::strMouse());
    checkBox(
        window, "chkStopSentence", voice, { 291, 250, 200, 20 }, 14, AppTexts::strStopSentence());
    checkBox(
        window, "chkPause", voice, { 291, 228, 200, 20 }, 13, AppTexts::strPauseBetweenWords());
    captionLabel(
        window, "lblReading", voice, { 133, 228, 142, 32 }, 12, AppTexts::strReadingColon());
    checkBox(window, "chkSentences", voice, { 292, 176, 162, 20 }, 10, AppTexts::strSentences());
    checkBox(window, "chkWords", voice, { 292, 154, 162, 20 }, 9, AppTexts::strWords());
    checkBox(window, "chkCharacters", voice, { 292, 132, 162, 20 }, 7, AppTexts::strCharacters());
    captionLabel(window, "lblEcho", voice, { 133, 132, 142, 33 }, 6, AppTexts::strEcho());
    pushButton(window, "btnTestOld", pronounce, { 61, 70, 218, 20 }, 0,
        AppTexts::strTestOldPronunciation());
    pushButton(window, "btnTestNew", pronounce, { 291, 70, 205, 20 }, 1,
        AppTexts::strTestNewPronunciation());

    // The headings are set at launch; until then the heading row is there, empty.
    auto &list = listBox(window, "lstPronounce", pronounce, { 61, 106, 435, 207 }, 2, 2);
    list.setHasHeader(true);
    list.setDefaultRowHeight(22);
    list.setHasFocusRing(true);
    // The user cannot resize the columns and there is no horizontal scroll bar, so both columns
    // have to fit in the list's width of 435.
    list.setColumnsResizable(false);
    list.setHasHorizontalScrollbar(false);

    // Set 21 further right than chkHover and one row below it, so it reads as a refinement of that
    // option.
    checkBox(window, "chkHoverSafari", voice, { 312, 345, 192, 20 }, 19, AppTexts::strOnlySafari());
    // Made hidden, level with chkCharacters. It still has to be created, since the constructor
    // binds btnEditCharacters to it.
    pushButton(window, "btnEditCharacters", voice, { 420, 132, 84, 20 }, 8, GlobalMod::strEdit())
        .setVisible(false);

    // A fixed text until the settings loading writes the loaded rate in the same form.
    auto &value = lineLabel(window, "lblSpeedValue", voice, { 392, 101, 112, 22 }, 5,
        QStringLiteral("180 wpm"), fw::TextAlignments::Default, kGrey);
    // The label begins at 392, 6 past the slider's right end (177 + 209 = 386). It stays hidden
    // until sldSpeed_MouseEnter shows it.
    value.setFontSize(11);
    value.setVisible(false);

    checkBox(
        window, "chkEchoDictation", voice, { 292, 198, 162, 20 }, 11, AppTexts::strDictatedText());
    // 32 high, not 35: the echo label starts at 132.
    captionLabel(window, "lblSpeed", voice, { 32, 100, 131, 32 }, 3, AppTexts::strSpeakingRate());

    auto &addRemove = make<fw::DesktopSegmentedButton>(
        window, "segAddRemovePronounce", pronounce, { 62, 328, 56, 20 }, 6);
    // The order of the icons fixes the segment numbers, plus 0 and minus 1, which code reading the
    // pressed segment depends on.
    addIconSegments(addRemove, { "plus", "minus" });

    checkBox(window, "chkSkipReferences", voice, { 291, 272, 200, 20 }, 15,
        AppTexts::strSkipReferences());
}

}  // namespace

void createSpeechControls(fw::DesktopWindow &window, Stretch stretch)
{
    if (stretch == Stretch::First)
        createFirst(window);
    else
        createRest(window);
}

}  // namespace layout

// The members are references and cannot be bound later, so the controls of both stretches must
// exist by now. Each name and type here has to match those used at creation; renaming a control
// means changing both places.
LayoutSpeechControls::LayoutSpeechControls(fw::DesktopWindow &window)
    : tpSpeech(layout::find<fw::DesktopTabPanel>(window, "tpSpeech"))
    , sldSpeed(layout::find<fw::DesktopSlider>(window, "sldSpeed"))
    , cboVoiceName(layout::find<fw::DesktopPopupMenu>(window, "cboVoiceName"))
    , lblVoiceName(layout::find<fw::DesktopLabel>(window, "lblVoiceName"))
    , btnTest(layout::find<fw::DesktopButton>(window, "btnTest"))
    , chkHover(layout::find<fw::DesktopCheckBox>(window, "chkHover"))
    , chkSelects(layout::find<fw::DesktopCheckBox>(window, "chkSelects"))
    , lblMouse(layout::find<fw::DesktopLabel>(window, "lblMouse"))
    , chkStopSentence(layout::find<fw::DesktopCheckBox>(window, "chkStopSentence"))
    , chkPause(layout::find<fw::DesktopCheckBox>(window, "chkPause"))
    , lblReading(layout::find<fw::DesktopLabel>(window, "lblReading"))
    , chkSentences(layout::find<fw::DesktopCheckBox>(window, "chkSentences"))
    , chkWords(layout::find<fw::DesktopCheckBox>(window, "chkWords"))
    , chkCharacters(layout::find<fw::DesktopCheckBox>(window, "chkCharacters"))
    , lblEcho(layout::find<fw::DesktopLabel>(window, "lblEcho"))
    , btnTestOld(layout::find<fw::DesktopButton>(window, "btnTestOld"))
    , btnTestNew(layout::find<fw::DesktopButton>(window, "btnTestNew"))
    , lstPronounce(layout::find<fw::DesktopListBox>(window, "lstPronounce"))
    , chkHoverSafari(layout::find<fw::DesktopCheckBox>(window, "chkHoverSafari"))
    , btnEditCharacters(layout::find<fw::DesktopButton>(window, "btnEditCharacters"))
    , lblSpeedValue(layout::find<fw::DesktopLabel>(window, "lblSpeedValue"))
    , chkEchoDictation(layout::find<fw::DesktopCheckBox>(window, "chkEchoDictation"))
    , lblSpeed(layout::find<fw::DesktopLabel>(window, "lblSpeed"))
    , segAddRemovePronounce(
          layout::find<fw::DesktopSegmentedButton>(window, "segAddRemovePronounce"))
    , chkSkipReferences(layout::find<fw::DesktopCheckBox>(window, "chkSkipReferences"))
{ }

// Both handlers capture this object, so it has to stay alive for as long as the slider can call
// them.
void LayoutSpeechControls::connectSpeechControls()
{
    sldSpeed.MouseEnter = [this] {
        sldSpeed_MouseEnter();
    };
    sldSpeed.MouseExit = [this] {
        sldSpeed_MouseExit();
    };
}

// Changes only the visibility. The text is not worked out here, so whatever changes the rate has
// to keep the label in step.
void LayoutSpeechControls::sldSpeed_MouseEnter()
{
    lblSpeedValue.setVisible(true);
}

void LayoutSpeechControls::sldSpeed_MouseExit()
{
    lblSpeedValue.setVisible(false);
}
