// The Check window's hover speech: what lies under the pointer (a word field, the homophone
// description, a list row, the context sentence, the definition) is read aloud one second
// after the pointer comes to it, speech stops as soon as the pointer leaves or moves on to
// another row, and the mute canvas switches this off and on. Also the alternating row colours
// of the five lists.
#include "checking/frmCheck.h"
#include "core/App.h"
#include "core/GlobalMod.h"
#include "input/InputFacet.h"
#include "mainwindow/SettingsLoadingFacet.h"
#include "mainwindow/WindowLink.h"
#include "platform/framework/Guard.h"
#include "reading/ReadingFacet.h"
#include "reading/SpeakingFacet.h"

namespace frmCheck {

namespace {

bool hoverSpeechOn()
{
    return App::existing() && facets::settingsLoading().speakCheckOnHover;
}

// Each new target counts its second afresh, also when the pointer moves on to another row
// before the last one was spoken: only where it rests is anything read.
void armOnce(fw::Timer &timer)
{
    timer.setRunMode(fw::Timer::RunModes::Off);
    timer.setRunMode(fw::Timer::RunModes::Single);
}

}  // namespace

void Window::connectHoverEvents()
{
    struct Plain
    {
        fw::DesktopUIControl &control;
        const char *caller;
        std::function<QString()> text;
    };
    const Plain plain[] = {
        { txtWordHp, "frmCheck.txtWordHp.MouseEnter",
            [this] {
                return txtWordHp.Text();
            } },
        { txtDescriptionHp, "frmCheck.txtDescriptionHp.MouseEnter",
            [this] {
                return txtDescriptionHp.Text();
            } },
        { txtWordSp, "frmCheck.txtWordSp.MouseEnter",
            [this] {
                return txtWordSp.Text();
            } },
        { txtWordDi, "frmCheck.txtWordDi.MouseEnter",
            [this] {
                return txtWordDi.Text();
            } },
        { txtContext, "frmCheck.txtContext.MouseEnter",
            [this] {
                return txtContext.Text();
            } },
        { txtDefinition, "frmCheck.txtDefinition.MouseEnter",
            [this] {
                return DefinitionForSpeech(txtDefinition.Text());
            } },
    };
    for (const Plain &p : plain) {
        p.control.MouseEnter = [this, caller = p.caller, text = p.text] {
            queueHoverText(text(), caller);
        };
        p.control.MouseExit = [this] {
            HoverEntryExit();
        };
    }

    struct List
    {
        fw::DesktopListBox &list;
        const char *moveTag;
    };
    const List lists[] = {
        { lstAlternativesHp, "frmCheck.lstAlternativesHp.MouseMove" },
        { lstAlternativesSp, "frmCheck.lstAlternativesSp.MouseMove" },
        { lstSynonymsSp, "frmCheck.lstSynonymsSp.MouseMove" },
        { lstMeaningsDi, "frmCheck.lstMeaningsDi.MouseMove" },
        { lstSynonymsDi, "frmCheck.lstSynonymsDi.MouseMove" },
    };
    for (const List &l : lists) {
        fw::DesktopListBox *list = &l.list;
        list->MouseEnter = [this] {
            HoverEntryExit();
        };
        list->MouseExit = [this] {
            HoverEntryExit();
        };
        list->MouseMove = [this, list, tag = l.moveTag](int x, int y) {
            fw::guard(tag, [&] {
                ListboxMouseMove(*list, x, y);
            });
        };
        list->PaintCellBackground = [list](fw::Graphics &g, int row, int) {
            GlobalMod::PaintListboxCellColour(*list, g, row);
            return false;
        };
    }

    tmrSpeak.Action = [this] {
        tmrSpeak_Action();
    };
    cnvMute.MouseDown = [this](int x, int y) {
        return cnvMute_MouseDown(x, y);
    };
}

void Window::queueHoverText(const QString &text, const char *caller)
{
    if (!hoverSpeechOn())
        return;
    facets::speaking().ShutUp(QLatin1String(caller));
    speakHoverText = text;
    facets::speaking().OpenVoiceAhead();  // within the rest before the text is spoken
    armOnce(tmrSpeak);
}

QString Window::DefinitionForSpeech(const QString &definition)
{
    // One pass after the other over the whole text: the colon goes after every line, then
    // comes off again after a full stop and at the start of the line after an empty one.
    QString spoken = definition;
    spoken.replace(QStringLiteral("\n"), QStringLiteral(": \n"));
    spoken.replace(QStringLiteral(".: "), QStringLiteral("."));
    spoken.replace(QStringLiteral(". : "), QStringLiteral(". "));
    spoken.replace(QStringLiteral("\n: "), QStringLiteral("\n"));
    return spoken;
}

void Window::HoverEntryExit()
{
    fw::guard("frmCheck.HoverEntryExit", [&] {
        if (!hoverSpeechOn())
            return;
        spokenRow = -1;
        speakHoverText.clear();
        facets::speaking().ShutUp(QStringLiteral("frmCheck.HoverEntryExit"));
        tmrSpeak.setRunMode(fw::Timer::RunModes::Off);
    });
}

void Window::ListboxMouseMove(fw::DesktopListBox &list, int x, int y)
{
    fw::guard("frmCheck.ListboxMouseMove", [&] {
        const int row = list.RowFromXY(x, y);
        if (hoverSpeechOn() && row != spokenRow && row >= 0) {
            facets::speaking().ShutUp(QStringLiteral("frmCheck.ListboxMouseMove"));
            spokenRow = row;
            speakHoverText = list.CellTextAt(row, 0);
            facets::speaking().OpenVoiceAhead();  // within the rest before the row is spoken
            armOnce(tmrSpeak);
        } else if (row == -1) {
            // Over the empty part of the list: the same row, reached again, is spoken again;
            // what was queued or is being spoken goes on.
            spokenRow = -1;
        }
    });
}

void Window::tmrSpeak_Action()
{
    if (!hoverSpeechOn() || speakHoverText.isEmpty())
        return;
    facets::input().needs.SpeakIt(speakHoverText, LectavoMod::VoiceStatus::HoverAndCaptions, true,
        QStringLiteral("frmCheck.tmrSpeak.Action"));
    speakHoverText.clear();
}

bool Window::cnvMute_MouseDown(int, int)
{
    return fw::guard(
        "frmCheck.cnvMute.MouseDown",
        [&] {
            frmMain &m = facets::mainWindow();
            facets::settingsLoading(m).speakCheckOnHover
                = !facets::settingsLoading(m).speakCheckOnHover;
            UpdateMuteButton();
            return false;
        },
        false);
}

}  // namespace frmCheck
