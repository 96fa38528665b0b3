/*
 * Lists the installed Acapela and Cerence voices and lets the user add or remove some. The list is
 * a view of the main window's ttsVoiceList, and rowVoices_ keeps the voice behind each row at the
 * same index. The plus segment leads to the Add voices window, which calls LoadVoiceList here
 * after its downloads. The minus segment collects the selected voices' files, asks, removes them
 * and reports what stayed. After a change the main window must reload its voices before
 * LoadVoiceList runs, or the old list would be shown again.
 */
#include "voices/frmVoices.h"

#include "core/App.h"
#include "core/GlobalMod.h"
#include "core/GlobalModTexts.h"
#include "mainwindow/WindowLink.h"
#include "platform/framework/Appearance.h"
#include "platform/framework/Guard.h"
#include "platform/framework/MessageDialog.h"
#include "platform/framework/WindowInstance.h"
#include "reading/TTSVoice.h"
#include "reading/VoiceSelectionFacet.h"
#include "voices/VoicePackage.h"
#include "voices/VoiceRemoval.h"
#include "voices/VoiceTexts.h"
#include "voices/frmAddVoices.h"

namespace {

// A picture that cannot be loaded becomes an empty one, so the segment is still added and the
// indices of the segments stay right.
fw::Picture segmentPicture(const QString &name, bool dark)
{
    return fw::guard(
        "frmVoices.segAddRemoveVoices.Picture",
        [&] {
            return fw::Picture::Named(name, dark);
        },
        fw::Picture());
}

}  // namespace

frmVoices::frmVoices()
    : fw::DesktopWindow(Kinds::Document)
    , lblTitle(PlaceControl<fw::DesktopLabel>(QStringLiteral("lblTitle"), 20, 14, 560, 20, 0))
    , lstVoices(PlaceControl<fw::DesktopListBox>(QStringLiteral("lstVoices"), 20, 46, 560, 298, 1))
    , segAddRemoveVoices(PlaceControl<fw::DesktopSegmentedButton>(
          QStringLiteral("segAddRemoveVoices"), 20, 356, 56, 24, 2))
    , btnClose(PlaceControl<fw::DesktopButton>(QStringLiteral("btnClose"), 425, 356, 155, 20, 3))
{
    setTitle(VoicesTexts::strVoices());
    setWidth(600);
    setHeight(400);
    setMinimumWidth(600);
    setMinimumHeight(400);
    setMaximumWidth(600);
    setMaximumHeight(400);
    setResizeable(false);
    setHasMinimizeButton(false);
    setHasMaximizeButton(false);
    setDefaultLocation(Locations::MainScreen);

    lblTitle.setText(VoicesTexts::strInstalledVoices());
    lstVoices.setColumnCount(1);
    lstVoices.setHasHeader(false);
    lstVoices.setDefaultRowHeight(22);
    lstVoices.setHasBorder(true);
    lstVoices.setHasVerticalScrollbar(true);
    lstVoices.setHasHorizontalScrollbar(false);
    lstVoices.setColumnsResizable(false);
    lstVoices.setRowSelectionType(fw::DesktopListBox::RowSelectionTypes::Multiple);
    // The order fixes the indices used throughout: 0 is plus and 1 is minus. Two segments of 28
    // fill the control's width of 56. The light icons serve until segAddRemoveVoices_Opening picks
    // those for the current appearance.
    for (const char *icon : { "plus", "minus" }) {
        fw::DesktopSegmentedButton::Segment segment;
        segment.Icon = segmentPicture(QString::fromLatin1(icon), false);
        segment.Width = 28;
        segAddRemoveVoices.AddSegment(segment);
    }
    segAddRemoveVoices.setSelectionStyle(fw::DesktopSegmentedButton::SelectionStyles::None);
    btnClose.setCaption(GlobalMod::strClose());
    btnClose.setDefault(true);

    lstVoices.SelectionChanged = [this] {
        lstVoices_SelectionChanged();
    };
    lstVoices.PaintCellBackground = [this](fw::Graphics &g, int row, int column) {
        return lstVoices_PaintCellBackground(g, row, column);
    };
    segAddRemoveVoices.Pressed = [this](int index) {
        segAddRemoveVoices_Pressed(index);
    };
    btnClose.Pressed = [this] {
        Close();
    };
}

// Chooses the icons by the appearance at the moment of opening. Both segments must exist already,
// which the constructor sees to.
void frmVoices::segAddRemoveVoices_Opening()
{
    fw::guard("frmVoices.segAddRemoveVoices.Opening", [&] {
        const bool dark = fw::isDarkMode();
        segAddRemoveVoices.SegmentAt(0).Icon = segmentPicture(QStringLiteral("plus"), dark);
        segAddRemoveVoices.SegmentAt(1).Icon = segmentPicture(QStringLiteral("minus"), dark);
        segAddRemoveVoices.Update();
    });
}

void frmVoices::Opening()
{
    segAddRemoveVoices_Opening();
    fw::guard("frmVoices.Opening", [&] {
        if (frmMain *main = voices::mainWindowIfAny())
            setTop(facets::window(*main).Top() + 50);
        LoadVoiceList();
        GlobalMod::DebugPrint(
            QStringLiteral("frmVoices opened with %1 voices").arg(lstVoices.RowCount()));
        // With no voice to show, the user is taken straight to the Add voices window, provided
        // there is a connection to download over.
        if (lstVoices.RowCount() == 0 && GlobalMod::AmIOnline())
            fw::WindowInstance<frmAddVoices>::get();
    });
}

// Fills the list and rowVoices_ side by side. Voices of other types, and null entries, are skipped
// in both, so row numbers differ from positions in ttsVoiceList: if its second entry is skipped,
// its third becomes row 1. The rows are not sorted afterwards, because that would break the match
// with rowVoices_.
void frmVoices::LoadVoiceList()
{
    fw::guard("frmVoices.LoadVoiceList", [&] {
        lstVoices.RemoveAllRows();
        rowVoices_.clear();
        if (frmMain *main = voices::mainWindowIfAny()) {
            const auto &list = facets::voiceSelection(*main).ttsVoiceList;
            for (std::size_t i = 0; i < list.size(); ++i) {
                const auto &voice = list[i];
                if (!voice
                    || (voice->voiceType != VoiceTypes::Acapela
                        && voice->voiceType != VoiceTypes::Cerence))
                    continue;
                lstVoices.AddRow(voice->displayName);
                rowVoices_.push_back(voice);
            }
        }
        // The rebuilt list starts without a selection, so there is nothing to remove until
        // SelectionChanged reports one.
        segAddRemoveVoices.SegmentAt(1).Enabled = false;
        segAddRemoveVoices.Update();
    });
}

void frmVoices::lstVoices_SelectionChanged()
{
    segAddRemoveVoices.SegmentAt(1).Enabled = lstVoices.SelectedRowCount() > 0;
    segAddRemoveVoices.Update();
}

bool frmVoices::lstVoices_PaintCellBackground(fw::Graphics &g, int row, int)
{
    GlobalMod::PaintListboxCellColour(lstVoices, g, row);
    return false;
}

void frmVoices::segAddRemoveVoices_Pressed(int index)
{
    fw::guard("frmVoices.segAddRemoveVoices.Pressed", [&] {
        if (index == 0) {
            if (GlobalMod::AmIOnline())
                fw::WindowInstance<frmAddVoices>::get();
            else
                fw::MessageBox(
                    GlobalMod::strError() + QStringLiteral("\n\n") + VoicesTexts::strNoInternet());
        } else if (index == 1) {
            RemoveSelectedVoices();
        }
    });
}

// Works in phases: collect the files of the selected voices, ask, remove, reload, then report what
// could not be removed. Nothing is deleted before the user agrees, and a failure with one item
// does not stop the others.
void frmVoices::RemoveSelectedVoices()
{
    fw::guard("frmVoices.RemoveSelectedVoices", [&] {
        // Each chosen voice with its items in the voice root that holds them (the system's or
        // the user's own), every count taken before anything is removed.
        struct Chosen
        {
            QString name;
            std::vector<std::pair<QString, QStringList>> itemsByRoot;
        };
        // Each entry holds its own copy of the name and paths. It stays usable after LoadVoiceList
        // has cleared rowVoices_, and the report at the end needs the names.
        std::vector<Chosen> chosen;
        for (int row = 0; row < lstVoices.RowCount(); ++row) {
            if (!lstVoices.RowSelectedAt(row) || std::size_t(row) >= rowVoices_.size()
                || !rowVoices_[std::size_t(row)])
                continue;
            const TTSVoice &voice = *rowVoices_[std::size_t(row)];
            Chosen c { voice.displayName, {} };
            // A voice may have items in more than one root, so they are kept apart by root;
            // removal needs the root that the items belong to.
            for (const QString &root : voices::voiceRoots()) {
                const QStringList items
                    = voices::collectVoiceItems({ { voice.voiceType, voice.voiceID } },
                        root + QStringLiteral("/Cerence Voices"),
                        root + QStringLiteral("/Acapela Voices"));
                if (!items.isEmpty())
                    c.itemsByRoot.emplace_back(root, items);
            }
            // A voice without files in any root is left out of the question, and if that leaves
            // none, the method ends without a message.
            if (!c.itemsByRoot.empty())
                chosen.push_back(std::move(c));
        }
        // The main window is checked before the question is asked, because the voices have to be
        // reloaded there after the removal.
        frmMain *main = voices::mainWindowIfAny();
        if (chosen.empty() || !main)
            return;
        QStringList names;
        for (const Chosen &c : chosen)
            names << c.name;
        // Removal cannot be undone: the user sees what goes and agrees.
        fw::MessageDialog ask;
        ask.IconType = fw::MessageDialog::IconTypes::Caution;
        ask.Message = VoicesTexts::strRemoveVoices() + QStringLiteral("\n\n") + names.join('\n');
        ask.ActionButton.Caption = VoicesTexts::strRemove();
        ask.CancelButton.Visible = true;
        ask.CancelButton.Caption = GlobalMod::strCancel();
        ask.ShowModalWithin(*this);
        // Any result other than the action button leaves the files untouched.
        if (ask.Result() != fw::MessageDialog::Buttons::Action)
            return;
        QStringList notRemoved, lockedFolders, reasons;
        for (const Chosen &c : chosen) {
            // Set once per voice, however many of its items fail, so that its name appears only
            // once in the report.
            bool failed = false;
            for (const auto &[root, items] : c.itemsByRoot) {
                for (const voices::NotRemoved &f : voices::removeVoiceItems(items, root)) {
                    failed = true;
                    // Failures fall into two groups: those that need an administrator are told by
                    // folder, the rest by reason, each without repeats. Two voices stuck in the
                    // same locked root give two names but one folder.
                    if (voices::needsAdministrator(f)) {
                        if (!lockedFolders.contains(root))
                            lockedFolders << root;
                    } else if (!reasons.contains(f.why)) {
                        reasons << f.why;
                    }
                }
            }
            if (failed)
                notRemoved << c.name;
        }
        // This runs even when some removals failed, so the list shows what is really left. The
        // main window comes first, since LoadVoiceList reads its voices.
        facets::voiceSelection(*main).ReloadVoices();
        LoadVoiceList();
        if (notRemoved.isEmpty())
            return;
        // The program asks for no administrator's rights itself (docs/linux.md): the user is
        // told which voices stay, and who may remove them.
        fw::MessageDialog told;
        told.IconType = fw::MessageDialog::IconTypes::Caution;
        told.Message = App::strVoicesNotRemoved() + QStringLiteral("\n\n") + notRemoved.join('\n');
        // Both paragraphs can appear together, when some items need an administrator and others
        // failed for another reason.
        QStringList why;
        if (!lockedFolders.isEmpty())
            why << texts::fillPlaceholder(App::strVoicesNeedAdministrator(), QStringLiteral("{0}"),
                lockedFolders.join(QStringLiteral(", ")), texts::Occurrences::First);
        if (!reasons.isEmpty())
            why << texts::fillPlaceholder(App::strVoicesRemoveFailed(), QStringLiteral("{0}"),
                reasons.join(QStringLiteral("; ")), texts::Occurrences::First);
        told.Explanation = why.join(QStringLiteral("\n\n"));
        told.ShowModalWithin(*this);
    });
}
