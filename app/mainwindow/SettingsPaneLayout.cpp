// The settings pane's layout for the window's width: every control of every panel that the
// edition keeps, in window coordinates, from a few fixed spacings, the pane's width and the
// sizes the controls already have. Columns of options stack with their hidden members left
// out. Halvings and fractions of a width are truncated toward zero.
#include "core/App.h"
#include "core/GlobalMod.h"
#include "mainwindow/SettingsWindowFacet.h"
#include "mainwindow/frmMain.h"
#include "partner/NeridaMod.h"
#include "platform/framework/Guard.h"

#include <algorithm>
#include <cstdint>

namespace {

using i64 = std::int64_t;

constexpr i64 layoutGap = 4;  // between stacked controls, and label to pop-up
constexpr i64 layoutMargin = 10;  // insets of the panels and the close button
constexpr i64 layoutTabHeader = 35;  // a tab panel's row of tabs
constexpr i64 layoutIndent = 20;  // a dependent option's indent
constexpr i64 layoutNudge = 7;  // a group label's drop against its first option

i64 half(i64 v)
{
    return static_cast<i64>(double(v) / 2.0);
}

i64 fraction(i64 v, double f)
{
    return static_cast<i64>(double(v) * f);
}

i64 bottom(const fw::DesktopUIControl &c)
{
    return c.Top() + c.Height();
}

void column(fw::DesktopUIControl &c, i64 left, i64 width)
{
    c.setLeft(left);
    c.setWidth(width);
}

}  // namespace

void SettingsWindowFacet::ResizeSettings()
{
    fw::guard("frmMain.ResizeSettings", [&] {
        frmMain &w = self();
        GlobalMod::DebugPrint(QStringLiteral("frmMain.ResizeSettings"));
        const i64 paneWidth = std::max<i64>(w.Width(), App::widthSettings().trimmed().toLongLong());
        const auto paneHeight = static_cast<i64>(maxSettingsHeight);

        // Frame, interface-language row and the Speech panel.
        w.tpSettings.setLeft(layoutMargin);
        w.tpSettings.setWidth(paneWidth - 2 * layoutMargin);
        w.tpSettings.setTop(0);
        w.btnClose.setLeft(paneWidth - layoutMargin - w.btnClose.Width());
        w.btnClose.setTop(paneHeight - layoutMargin - w.btnClose.Height());
        w.tpSettings.setHeight(paneHeight - 2 * layoutMargin - w.btnClose.Height());
        w.lblUILanguage.setTop(w.btnClose.Top());
        w.cboUILanguage.setTop(w.btnClose.Top() + 2);
        w.lblUILanguage.setLeft(w.tpSettings.Left());
        w.cboUILanguage.setLeft(w.lblUILanguage.Left() + w.lblUILanguage.Width() + layoutGap);
        w.tpSpeech.setTop(w.tpSettings.Top() + layoutTabHeader);
        w.tpSpeech.setLeft(w.tpSettings.Left() + layoutMargin);
        w.tpSpeech.setWidth(w.tpSettings.Width() - 2 * layoutMargin);
        w.tpSpeech.setHeight(w.tpSettings.Height() - layoutMargin - layoutTabHeader);
        // The middle of the Speech panel as it now stands, so that a run gives the same
        // places whatever width the run before it had (a middle taken from an earlier, wider
        // run leaves the test button without width).
        const i64 halfTabWidth = half(w.tpSpeech.Width());

        // Voice and speed rows.
        w.cboVoiceName.setWidth(halfTabWidth - layoutMargin);
        w.cboVoiceName.setLeft(2 * layoutMargin + halfTabWidth - half(w.cboVoiceName.Width()));
        w.sldSpeed.setLeft(w.cboVoiceName.Left());
        w.sldSpeed.setWidth(w.cboVoiceName.Width());
        w.lblSpeedValue.setLeft(w.sldSpeed.Left() + w.sldSpeed.Width() + 2 * layoutMargin);
        w.lblVoiceName.setLeft(w.tpSpeech.Left());
        w.lblVoiceName.setWidth(w.cboVoiceName.Left() - 3 * layoutMargin);
        w.lblSpeed.setLeft(w.lblVoiceName.Left());
        w.lblSpeed.setWidth(w.lblVoiceName.Width());
        w.btnTest.setLeft(w.cboVoiceName.Left() + w.cboVoiceName.Width() + 2 * layoutMargin);
        w.btnTest.setWidth(std::min<i64>(w.tpSpeech.Width() - w.btnTest.Left(), 100));

        // Echo options, one column; hidden ones leave no gap.
        i64 stackBottom = bottom(w.sldSpeed);
        const auto stack = [&](fw::DesktopUIControl &c, i64 left, i64 width, i64 space) {
            column(c, left, width);
            c.setTop(stackBottom + space);
            stackBottom = bottom(c);
        };
        if (w.chkCharacters.Visible()) {
            // A shown options button stands beside it, in the test button's column: the
            // option ends a gap before it rather than under it.
            const i64 left = halfTabWidth + layoutMargin;
            const i64 width = w.btnEditCharacters.Visible()
                ? w.btnTest.Left() - left - layoutGap
                : halfTabWidth - w.btnEditCharacters.Width();
            stack(w.chkCharacters, left, width, layoutGap);
        }
        if (w.btnEditCharacters.Visible()) {
            column(w.btnEditCharacters, w.btnTest.Left(), w.btnTest.Width());
            w.btnEditCharacters.setTop(w.chkCharacters.Top());
        }
        if (w.chkWords.Visible())
            stack(w.chkWords, w.chkCharacters.Left(), halfTabWidth, layoutGap);
        if (w.chkSentences.Visible())
            stack(w.chkSentences, w.chkWords.Left(), w.chkWords.Width(), layoutGap);
        if (w.chkEchoDictation.Visible())
            stack(w.chkEchoDictation, w.chkWords.Left(), w.chkWords.Width(), layoutGap);

        // Reading and mouse options continue the column; each group's first option stands a
        // margin below the one above.
        const i64 optLeft = w.chkWords.Left();
        const i64 optWidth = w.chkWords.Width();
        if (w.chkPause.Visible())
            stack(w.chkPause, optLeft, optWidth, layoutMargin);
        if (w.chkStopSentence.Visible())
            stack(w.chkStopSentence, optLeft, optWidth, layoutGap);
        if (w.chkSkipReferences.Visible())
            stack(w.chkSkipReferences, optLeft, optWidth, layoutGap);
        if (w.chkSelects.Visible())
            stack(w.chkSelects, optLeft, optWidth, layoutMargin);
        if (w.chkHover.Visible())
            stack(w.chkHover, optLeft, optWidth, layoutGap);
        if (w.chkHoverSafari.Visible())
            stack(w.chkHoverSafari, optLeft + layoutIndent, optWidth - layoutIndent, layoutGap);

        // Group labels, level with their first options.
        const auto groupLabel
            = [&](fw::DesktopUIControl &label, const fw::DesktopUIControl &first) {
                  if (!label.Visible())
                      return;
                  column(label, w.tpSpeech.Left(), first.Left() - 3 * layoutMargin);
                  label.setTop(first.Top());
              };
        groupLabel(w.lblEcho, w.chkCharacters);
        groupLabel(w.lblReading, w.chkPause);
        groupLabel(w.lblMouse, w.chkSelects);

        // Pronunciation page: columns only.
        column(w.lstPronounce, w.tpSpeech.Left() + layoutMargin,
            w.tpSpeech.Width() - 2 * layoutMargin);
        w.btnTestOld.setWidth(half(w.lstPronounce.Width()) - 2 * layoutMargin);
        w.btnTestNew.setWidth(w.btnTestOld.Width());
        w.btnTestOld.setLeft(w.lstPronounce.Left() + layoutMargin);
        w.btnTestNew.setLeft(
            w.lstPronounce.Left() + w.lstPronounce.Width() - w.btnTestNew.Width() - layoutMargin);
        w.segAddRemovePronounce.setLeft(w.lstPronounce.Left());

        // Highlight panel: the Speech panel's option column; columns only.
        if (tabHighlightShowing) {
            for (int i = 0; i < 4; ++i)
                column(w.optHighlight(i), w.chkWords.Left(), w.chkWords.Width());
            column(w.chkFocus, w.chkWords.Left(), w.chkWords.Width());
            column(w.rctTextColour, w.chkWords.Left(), w.chkWords.Width());
            column(w.lblHighlightExample, w.rctTextColour.Left(), w.rctTextColour.Width());
            column(w.btnChangeTextColour, w.rctTextColour.Left(), w.rctTextColour.Width());
            column(w.btnChangeBackColour, w.rctTextColour.Left(), w.rctTextColour.Width());
            column(w.chkShowBackground, w.chkWords.Left(), w.chkWords.Width());
            column(w.lblWordHighlightColour, w.tpSettings.Left(),
                w.optHighlight(0).Left() - 3 * layoutMargin);
            column(w.lblHighlight, w.tpSettings.Left(), w.lblWordHighlightColour.Width());
            column(w.lblHighlightAdvice, w.tpSettings.Left() + 5, w.tpSettings.Width() - 5);
        }

        // View panel.
        if (tabViewShowing) {
            w.lstToolbarButtons.setTop(w.tpSettings.Top() + layoutTabHeader + layoutMargin);
            w.lstToolbarButtons.setWidth(halfTabWidth);
            w.lstToolbarButtons.setLeft(halfTabWidth + layoutMargin);
            w.lstToolbarButtons.setHeight(fraction(w.tpSettings.Height(), 0.55));
            w.lblToolbarButtons.setTop(w.lstToolbarButtons.Top());
            column(w.lblToolbarButtons, w.tpSettings.Left(),
                w.lstToolbarButtons.Left() - 3 * layoutMargin);
            w.chkShowCaptions.setTop(bottom(w.lstToolbarButtons) + layoutMargin);
            w.chkShowCaptions.setLeft(w.lstToolbarButtons.Left());
            w.lblButtonSize.setTop(bottom(w.chkShowCaptions) + layoutMargin);
            column(w.lblButtonSize, w.lblToolbarButtons.Left(), w.lblToolbarButtons.Width());
            w.optButtonSize(0).setTop(w.lblButtonSize.Top());
            column(w.optButtonSize(0), w.lstToolbarButtons.Left(), w.lstToolbarButtons.Width());
            w.optButtonSize(1).setTop(bottom(w.optButtonSize(0)) + layoutGap);
            column(w.optButtonSize(1), w.optButtonSize(0).Left(), w.optButtonSize(0).Width());
        }

        // Check panel.
        if (tabCheckShowing) {
            w.tpCheck.setTop(w.tpSettings.Top() + layoutTabHeader);
            w.tpCheck.setLeft(w.tpSettings.Left() + layoutMargin);
            w.tpCheck.setWidth(w.tpSettings.Width() - 2 * layoutMargin);
            w.tpCheck.setHeight(w.tpSettings.Height() - layoutMargin - layoutTabHeader);
            const i64 listTop = w.tpCheck.Top() + layoutTabHeader;
            const auto buttonsTop = [&](const fw::DesktopUIControl &buttons) {
                return w.tpSettings.Height() - 2 * layoutMargin - buttons.Height();
            };
            const auto listHeight = [&](const fw::DesktopUIControl &buttons) {
                return w.tpCheck.Height() - layoutTabHeader - layoutMargin - buttons.Height()
                    - layoutMargin;
            };

            if (tabCheckHomophonesShowing) {
                w.lstHomophones.setTop(listTop);
                w.lstHomophones.setLeft(w.tpCheck.Left() + layoutMargin);
                w.lstHomophones.setWidth(w.tpSpeech.Width() - 2 * layoutMargin);
                w.segAddRemoveHomophones.setTop(buttonsTop(w.segAddRemoveHomophones));
                w.segAddRemoveHomophones.setLeft(w.lstHomophones.Left());
                if (w.btnHomophoneColour.Visible()) {
                    w.rctHomophoneExample.setLeft(w.lstHomophones.Left() + w.lstHomophones.Width()
                        - w.rctHomophoneExample.Width());
                    w.rctHomophoneExample.setTop(w.segAddRemoveHomophones.Top());
                    // The example text stays inside its rectangle, one point in, as made.
                    w.lblHomophoneExample.setLeft(w.rctHomophoneExample.Left() + 1);
                    w.lblHomophoneExample.setTop(w.rctHomophoneExample.Top() + 1);
                    w.btnHomophoneColour.setLeft(
                        w.rctHomophoneExample.Left() - w.btnHomophoneColour.Width() - layoutMargin);
                    w.btnHomophoneColour.setTop(w.segAddRemoveHomophones.Top());
                }
                w.lstHomophones.setHeight(listHeight(w.segAddRemoveHomophones));
            }

            if (tabCheckUserWordsShowing) {
                w.lstUserWordLists.setTop(listTop);
                w.lstUserWordLists.setLeft(w.tpCheck.Left() + layoutMargin);
                w.lstUserWordLists.setWidth(
                    2 * ((w.tpSpeech.Width() - 2 * layoutMargin) / 5) - layoutMargin);
                w.segAddRemoveUserWordLists.setTop(buttonsTop(w.segAddRemoveUserWordLists));
                w.segAddRemoveUserWordLists.setLeft(w.lstUserWordLists.Left());
                w.lstUserWordLists.setHeight(listHeight(w.segAddRemoveUserWordLists));
                w.lstUserWords.setTop(listTop);
                w.lstUserWords.setLeft(
                    w.lstUserWordLists.Left() + w.lstUserWordLists.Width() + layoutMargin);
                w.lstUserWords.setWidth(
                    w.tpCheck.Width() - w.lstUserWordLists.Width() - 3 * layoutMargin);
                const bool school = NeridaMod::state().isSchoolVersion;
                fw::DesktopUIControl &shown = school
                    ? static_cast<fw::DesktopUIControl &>(w.segAddRemoveUserWordsSchool)
                    : w.segAddRemoveUserWords;
                w.segAddRemoveUserWords.setVisible(!school);
                w.segAddRemoveUserWordsSchool.setVisible(school);
                shown.setTop(buttonsTop(shown));
                shown.setLeft(w.lstUserWords.Left());
                w.lstUserWords.setHeight(listHeight(shown));
            }

            if (tabCheckSpellingsShowing) {
                w.lstSpellings.setTop(listTop);
                w.lstSpellings.setLeft(w.tpCheck.Left() + layoutMargin);
                w.lstSpellings.setWidth(w.tpSpeech.Width() - 2 * layoutMargin);
                w.segAddRemoveSpellings.setLeft(w.lstSpellings.Left());
                w.segAddRemoveSpellings.setTop(buttonsTop(w.segAddRemoveSpellings));
                w.btnReport.setLeft(
                    w.lstSpellings.Width() + w.lstSpellings.Left() - w.btnReport.Width());
                w.btnReport.setTop(w.segAddRemoveSpellings.Top());
                w.lstSpellings.setHeight(w.tpSettings.Height() - w.lstSpellings.Top()
                    - 3 * layoutMargin - w.segAddRemoveSpellings.Height());
            }

            if (tabCheckDialectShowing) {
                w.chkCorrectDialect.setTop(w.tpCheck.Top() + layoutTabHeader + layoutMargin);
                w.chkCorrectDialect.setLeft(w.tpCheck.Left() + layoutTabHeader);
                w.chkCorrectDialect.setWidth(w.tpCheck.Width() - 2 * layoutMargin);
                w.lstDialect.setTop(bottom(w.chkCorrectDialect) + layoutMargin);
                w.lstDialect.setLeft(w.tpCheck.Left() + layoutMargin);
                w.lstDialect.setWidth(w.chkCorrectDialect.Width());
                w.segAddRemoveDialect.setTop(buttonsTop(w.segAddRemoveDialect));
                w.segAddRemoveDialect.setLeft(w.lstDialect.Left());
                w.lstDialect.setHeight(
                    w.segAddRemoveDialect.Top() - w.lstDialect.Top() - layoutMargin);
            }

            if (tabCheckDictionariesShowing) {
                w.lstDictionaries.setTop(w.tpCheck.Top() + layoutTabHeader + layoutMargin);
                w.lstDictionaries.setLeft(w.tpCheck.Left() + layoutMargin);
                w.lstDictionaries.setWidth(w.tpCheck.Width() - 2 * layoutMargin);
                w.lstDictionaries.setHeight(w.tpCheck.Height() - 2 * layoutTabHeader);
            }
        }

        // Predict panel: a label column and, from 40 % of the panel's width, an option column.
        if (tabPredictShowing) {
            w.tpPredict.setTop(w.tpSettings.Top() + layoutTabHeader);
            w.tpPredict.setHeight(w.tpSettings.Height() - layoutMargin - layoutTabHeader);
            w.tpPredict.setLeft(w.tpSettings.Left() + layoutMargin);
            w.tpPredict.setWidth(w.tpSettings.Width() - 2 * layoutMargin);
            const i64 rightWidth = fraction(w.tpPredict.Width(), 0.6);
            const i64 rightLeft = fraction(w.tpPredict.Width(), 0.4) + layoutMargin;

            if (tabPredictGeneralShowing) {
                column(w.cboDictionaryName, rightLeft, rightWidth);
                for (fw::DesktopUIControl *c :
                    { static_cast<fw::DesktopUIControl *>(&w.chkIncludeBasicDictionary),
                        static_cast<fw::DesktopUIControl *>(&w.chkAutoAdd),
                        static_cast<fw::DesktopUIControl *>(&w.chkSpellcheckPredict),
                        static_cast<fw::DesktopUIControl *>(&w.chkLearnFreq),
                        static_cast<fw::DesktopUIControl *>(&w.chkLearnWordOrder),
                        static_cast<fw::DesktopUIControl *>(&w.chkSavePredictOnExit) })
                    column(*c, w.cboDictionaryName.Left(), w.cboDictionaryName.Width());
                column(w.lblPredictionDictionary, w.tpPredict.Left(),
                    w.cboDictionaryName.Left() - 3 * layoutMargin);
                column(w.lblLearnPrediction, w.lblPredictionDictionary.Left(),
                    w.lblPredictionDictionary.Width());
                w.segAddRemovePrediction.setLeft(w.cboDictionaryName.Left());
                w.btnEditPrediction.setLeft(w.cboDictionaryName.Width() + w.cboDictionaryName.Left()
                    - w.btnEditPrediction.Width());
            }

            if (tabPredictWindowShowing) {
                const i64 labelLeft = w.tpPredict.Left();
                const i64 labelWidth = rightLeft - 3 * layoutMargin;
                i64 rowTop = w.tpPredict.Top() + layoutTabHeader;
                const auto row = [&](fw::DesktopUIControl &c) {
                    column(c, rightLeft, rightWidth);
                    c.setTop(rowTop);
                };

                if (w.lblOrderSuggestionList.Visible()) {
                    column(w.lblOrderSuggestionList, labelLeft, labelWidth);
                    w.lblOrderSuggestionList.setTop(rowTop + layoutNudge);
                    if (w.optListWords(0).Visible()) {
                        row(w.optListWords(0));
                        rowTop = bottom(w.optListWords(0)) + 1;
                    }
                    if (w.optListWords(1).Visible()) {
                        row(w.optListWords(1));
                        rowTop = bottom(w.optListWords(1)) + layoutMargin;
                    }
                }

                if (w.lblPredictShow.Visible()) {
                    column(w.lblPredictShow, labelLeft, labelWidth);
                    w.lblPredictShow.setTop(rowTop + layoutNudge);
                    if (w.chkShowIgnored.Visible()) {
                        row(w.chkShowIgnored);
                        rowTop = bottom(w.chkShowIgnored) + 1;
                    }
                    if (w.chkPredictNextWord.Visible()) {
                        row(w.chkPredictNextWord);
                        const bool more = w.chkPredictShowPictures.Visible()
                            || w.chkSpellcheckAsYouType.Visible();
                        rowTop = bottom(w.chkPredictNextWord) + (more ? 1 : layoutIndent);
                    }
                    if (w.chkPredictShowPictures.Visible()) {
                        row(w.chkPredictShowPictures);
                        rowTop = bottom(w.chkPredictShowPictures)
                            + (w.chkSpellcheckAsYouType.Visible() ? 1 : layoutIndent);
                    }
                    w.chkSpellcheckAsYouType.setVisible(false);
                    w.chkGrammarCheck.setVisible(false);
                    w.chkCorrectVisual.setVisible(false);
                    w.chkWildcardPrediction.setVisible(false);
                    w.chkCorrectivePrediction.setVisible(false);
                }

                if (w.lblPredictColour.Visible()) {
                    column(w.lblPredictColour, labelLeft, labelWidth);
                    w.lblPredictColour.setTop(rowTop);
                    if (w.rctPredictColour.Visible()) {
                        row(w.rctPredictColour);
                        rowTop = bottom(w.rctPredictColour) + layoutMargin;
                        if (w.lblPredictExample.Visible()) {
                            column(w.lblPredictExample, w.rctPredictColour.Left(),
                                w.rctPredictColour.Width());
                            // Inside the rectangle wherever the rows above put it.
                            w.lblPredictExample.setTop(w.rctPredictColour.Top() + 1);
                        }
                    }
                    if (w.btnChangePredictTextColour.Visible()) {
                        row(w.btnChangePredictTextColour);
                        rowTop = bottom(w.btnChangePredictTextColour) + layoutMargin;
                    }
                    if (w.btnChangePredictBackColour.Visible())
                        row(w.btnChangePredictBackColour);
                }
            }

            if (tabPredictTrainingShowing) {
                column(w.cboTrainingSource, fraction(w.tpPredict.Width(), 0.4) + layoutMargin,
                    fraction(w.tpPredict.Width(), 0.6));
                const i64 left = w.cboTrainingSource.Left();
                const i64 width = w.cboTrainingSource.Width();
                for (fw::DesktopUIControl *c :
                    { static_cast<fw::DesktopUIControl *>(&w.chkTrainNewWords),
                        static_cast<fw::DesktopUIControl *>(&w.chkTrainWordOrder),
                        static_cast<fw::DesktopUIControl *>(&w.chkTrainWordFreq),
                        static_cast<fw::DesktopUIControl *>(&w.btnTrain),
                        static_cast<fw::DesktopUIControl *>(&w.prgTraining) })
                    column(*c, left, width);
                w.btnCancelTraining.setLeft(left + width - w.btnCancelTraining.Width());
                column(w.lblPredictionTraining, w.tpPredict.Left(), left - 3 * layoutMargin);
            }
        }

        // Scan panel.
        if (tabScanShowing) {
            w.cboOmnipageLanguage.setTop(w.tpSettings.Top() + 3 * layoutTabHeader);
            column(w.cboOmnipageLanguage, halfTabWidth + layoutMargin, halfTabWidth);
            w.lblScanLanguage.setTop(w.cboOmnipageLanguage.Top());
            column(w.lblScanLanguage, w.tpSettings.Left(),
                w.cboOmnipageLanguage.Left() - 3 * layoutMargin);
            w.lblScanResult.setTop(bottom(w.lblScanLanguage) + layoutMargin);
            column(w.lblScanResult, w.lblScanLanguage.Left(), w.lblScanLanguage.Width());
            w.chkViewResult.setTop(w.lblScanResult.Top());
            column(w.chkViewResult, w.cboOmnipageLanguage.Left(), w.cboOmnipageLanguage.Width());
            w.lblViewResult.setTop(bottom(w.lblScanResult) + layoutMargin);
            column(w.lblViewResult, w.lblScanLanguage.Left(), w.lblScanLanguage.Width());
            w.optOpenScan(0).setTop(w.lblViewResult.Top());
            column(w.optOpenScan(0), w.chkViewResult.Left(), w.chkViewResult.Width());
            w.optOpenScan(1).setTop(bottom(w.optOpenScan(0)) + layoutGap);
            column(w.optOpenScan(1), w.chkViewResult.Left(), w.chkViewResult.Width());
        }
    });
}
