/*
 * Lets the user choose which online voices the program offers. Opening fills the list from the
 * online voice object and ticks those stored in the user defaults; each tick stores the whole
 * choice again and sets voicesChanged. That flag steers the closing: CancelClosing puts up the
 * please-wait window, then Closing has the main window reload its voices and takes the wait window
 * down. Rows carry their voice's index as a tag, since sorting breaks the link between row number
 * and voices_.
 */
#include "voices/frmOnlineVoices.h"

#include "core/App.h"
#include "core/AppTexts.h"
#include "core/GlobalMod.h"
#include "core/GlobalModTexts.h"
#include "platform/framework/Error.h"
#include "platform/framework/Guard.h"
#include "platform/framework/Scheduler.h"
#include "platform/framework/Screens.h"
#include "platform/framework/WindowInstance.h"
#include "platform/macos/NSUserDefaultsMBS.h"
#include "reading/SonwellMod.h"
#include "reading/SpeechEnginesFacet.h"
#include "reading/TTSVoice.h"
#include "reading/VoiceSelectionFacet.h"
#include "voices/VoiceTexts.h"

frmOnlineVoices::frmOnlineVoices()
    : fw::DesktopWindow(Kinds::Floating)
    , lblTitle(PlaceControl<fw::DesktopLabel>(QStringLiteral("lblTitle"), 20, 17, 372, 20, 0))
    , lstOnlineVoices(
          PlaceControl<fw::DesktopListBox>(QStringLiteral("lstOnlineVoices"), 20, 49, 372, 361, 1))
    , btnOK(PlaceControl<fw::DesktopButton>(QStringLiteral("btnOK"), 286, 430, 106, 20, 2))
{
    setTitle(OnlineVoicesTexts::strOnlineVoices());
    setWidth(412);
    setHeight(470);
    setResizeable(false);
    setHasMinimizeButton(false);
    setHasMaximizeButton(false);
    setDefaultLocation(Locations::MainScreen);
    lblTitle.setText(OnlineVoicesTexts::strOnlineVoicesIntro());
    lblTitle.setTextColor(fw::Color::Black());
    lstOnlineVoices.setColumnCount(2);
    lstOnlineVoices.setColumnWidths(QStringLiteral("28,*"));
    lstOnlineVoices.setHasHeader(false);
    lstOnlineVoices.setHasBorder(true);
    lstOnlineVoices.setDefaultRowHeight(22);
    lstOnlineVoices.setHasVerticalScrollbar(true);
    lstOnlineVoices.setHasHorizontalScrollbar(false);
    lstOnlineVoices.setColumnsResizable(false);
    btnOK.setCaption(GlobalMod::strClose());
    btnOK.setDefault(true);

    lstOnlineVoices.CellAction = [this](int row, int column) {
        lstOnlineVoices_CellAction(row, column);
    };
    lstOnlineVoices.PaintCellBackground = [this](fw::Graphics &g, int row, int) {
        GlobalMod::PaintListboxCellColour(lstOnlineVoices, g, row);
        return false;
    };
    btnOK.Pressed = [this] {
        fw::guard("frmOnlineVoices.btnOK.Pressed", [&] {
            Close();
        });
    };
}

// Goes through the row's tag, as the row number says nothing about voices_ after the sort. An
// index outside voices_ gives null, which callers must expect.
std::shared_ptr<TTSVoice> frmOnlineVoices::voiceOfRow(int row) const
{
    const qlonglong index = lstOnlineVoices.RowTagAt(row).toLongLong();
    if (index < 0 || std::size_t(index) >= voices_.size())
        return nullptr;
    return voices_[std::size_t(index)];
}

void frmOnlineVoices::Opening()
{
    fw::guard("frmOnlineVoices.Opening", [&] {
        GlobalMod::DebugPrint(QStringLiteral("frmOnlineVoices opened"));
        frmMain *main = voices::mainWindowIfAny();
        // Without a main window or its online voice object there is nothing to list, so the
        // opening stops before the list is touched.
        if (!main || !facets::speechEngines(*main).sonwell)
            throw fw::Error(0, QStringLiteral("No online voice object"));
        voices_ = facets::speechEngines(*main).sonwell->GetVoiceList();
        lstOnlineVoices.RemoveAllRows();
        lstOnlineVoices.setColumnTypeAt(0, fw::DesktopListBox::CellTypes::CheckBox);
        // When nothing has been stored yet the list is empty, and each voice appears without a
        // tick.
        const QStringList stored = macos::NSUserDefaultsMBS::standardUserDefaults()
                                       ->stringArrayForKey(QStringLiteral("SelectedOnlineVoices"))
                                       .value_or(QStringList());
        for (std::size_t i = 0; i < voices_.size(); ++i) {
            const auto &voice = voices_[i];
            if (!voice)
                continue;
            lstOnlineVoices.AddRow(
                { QString(), voice->languageName + QLatin1Char(' ') + voice->voiceName });
            const int row = lstOnlineVoices.LastAddedRowIndex();
            lstOnlineVoices.setCellCheckBoxValueAt(row, 0, stored.contains(voice->voiceID));
            // The tag is the index in voices_ and not the row: with a null second entry, the third
            // voice lands in row 1 with tag 2. It is set before events run, so a handler called
            // from doEvents finds the new row complete.
            lstOnlineVoices.setRowTagAt(row, qlonglong(i));
            fw::doEvents();
        }
        lstOnlineVoices.setSortingColumn(1);
        lstOnlineVoices.setColumnSortDirectionAt(1, fw::DesktopListBox::SortDirections::Ascending);
        lstOnlineVoices.Sort();
        // Cleared after the ticks have been set from the store, because filling the list is no
        // change by the user and must not cause a reload on closing.
        voicesChanged = false;
    });
}

// Stores the complete choice, built from the ticked rows, instead of adding or removing one
// identifier. Stored identifiers that have no row in the list therefore drop out with the first
// change. Actions outside the check box column are ignored.
void frmOnlineVoices::lstOnlineVoices_CellAction(int row, int column)
{
    fw::guard("frmOnlineVoices.lstOnlineVoices.CellAction", [&] {
        if (column != 0 || row < 0 || row > lstOnlineVoices.LastRowIndex())
            return;
        QStringList ids;
        for (int r = 0; r < lstOnlineVoices.RowCount(); ++r) {
            if (lstOnlineVoices.CellCheckBoxValueAt(r, 0))
                if (const auto voice = voiceOfRow(r))
                    ids << voice->voiceID;
            fw::doEvents();
        }
        const auto store = macos::NSUserDefaultsMBS::standardUserDefaults();
        store->setStringArrayValue(QStringLiteral("SelectedOnlineVoices"), ids);
        // The choice is written before voicesChanged is set, so the reload on closing finds the
        // new identifiers already stored.
        store->synchronize();
        voicesChanged = true;
    });
}

// Never holds the closing back: it returns false in each case and uses this earlier step only to
// hide the window and show the wait message before the reload in Closing begins. When the whole
// program is quitting, no wait window is shown.
bool frmOnlineVoices::CancelClosing(bool appQuitting)
{
    fw::guard("frmOnlineVoices.CancelClosing", [&] {
        if (voicesChanged && !appQuitting) {
            Hide();
            frmProgressWheel &wait = fw::WindowInstance<frmProgressWheel>::get();
            wait.lblTitle.setText(QString());
            wait.lblDescription.setText(App::strSavingSettings() + QStringLiteral("..."));
            wait.Show();
        }
    });
    return false;
}

void frmOnlineVoices::Closing()
{
    fw::guard("frmOnlineVoices.Closing", [&] {
        if (!voicesChanged)
            return;
        if (frmMain *main = voices::mainWindowIfAny())
            facets::voiceSelection(*main).ReloadVoices();
        // Asks for the existing wait window instead of get(), since CancelClosing may not have
        // made one and none should be created just to be closed.
        if (frmProgressWheel *wait = fw::WindowInstance<frmProgressWheel>::existing())
            wait->Close();
    });
}

// The two texts set here are only placeholders; whoever shows the window replaces them first, as
// frmOnlineVoices::CancelClosing does.
frmProgressWheel::frmProgressWheel()
    : fw::DesktopWindow(Kinds::FramelessBox)
    , pwMain(PlaceControl<fw::DesktopProgressWheel>(QStringLiteral("pwMain"), 118, 18, 40, 33))
    , lblTitle(PlaceControl<fw::DesktopLabel>(QStringLiteral("lblTitle"), 10, 63, 258, 33))
    , lblDescription(
          PlaceControl<fw::DesktopLabel>(QStringLiteral("lblDescription"), 10, 104, 258, 50))
{
    setTitle(QString());
    setWidth(278);
    setHeight(160);
    setResizeable(false);
    setDefaultLocation(Locations::MainScreen);
    lblTitle.setText(QStringLiteral("Title"));
    lblTitle.setTextAlignment(fw::TextAlignments::Center);
    lblTitle.setMultiline(true);
    lblTitle.setTextColor(fw::Color::Black());
    lblDescription.setText(QStringLiteral("Description"));
    lblDescription.setTextAlignment(fw::TextAlignments::Center);
    lblDescription.setMultiline(true);
    lblDescription.setFontSize(11);
    lblDescription.setTextColor(fw::Color::Black());
}

void frmProgressWheel::Opening()
{
    fw::guard("frmProgressWheel.Opening", [&] {
        // Centred on the main screen, then 200 points lower.
        const fw::DesktopDisplay screen = fw::DesktopDisplay::DisplayAt(0);
        // The screen's own origin is added because it need not be 0. On a 1440 by 900 screen at
        // the origin, this 278 by 160 window gets left (1440 - 278) / 2 = 581 and top (900 - 160)
        // / 2 + 200 = 570.
        setLeft(screen.Left + (screen.Width - Width()) / 2);
        setTop(screen.Top + (screen.Height - Height()) / 2 + 200);
    });
}
