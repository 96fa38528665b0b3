// The prediction window as an object: its settings, its five rows of controls, the more-marker,
// the two timers and the wiring of their events; and the one instance the program reaches it
// through.
#include "prediction/frmPrediction.h"

#include "core/GlobalMod.h"
#include "platform/framework/Error.h"
#include "platform/framework/WindowInstance.h"

namespace {

// The rows' design geometry, which the first layout pass replaces: the key captions' and the
// words' tops of the last two rows are not the same distance apart as the others'.
constexpr int kRowTop[frmPrediction::kRows] = { 0, 23, 46, 69, 92 };
// One below the row's top in rows 0 to 3, level with it in row 4 (both 92).
constexpr int kKeyTop[frmPrediction::kRows] = { 1, 24, 47, 70, 92 };
// Four below the row's top in rows 0 to 2, three below it in the last two (72 - 69 and 95 - 92).
constexpr int kWordTop[frmPrediction::kRows] = { 4, 27, 50, 72, 95 };
constexpr int kPictureTop[frmPrediction::kRows] = { 3, 26, 49, 72, 95 };

template <typename T>
T &member(const std::array<T *, frmPrediction::kRows> &set, int index, const char *name)
{
    // The range is checked before the cast, since a negative index would turn into a huge unsigned
    // one. An empty slot counts as no member too, so a null pointer is not followed. As an
    // example, lblF(5) raises "frmPrediction.lblF has no member 5".
    if (index < 0 || index >= frmPrediction::kRows || !set[std::size_t(index)])
        throw fw::OutOfBoundsError(QStringLiteral("frmPrediction.%1 has no member %2")
                                       .arg(QLatin1String(name))
                                       .arg(index));
    return *set[std::size_t(index)];
}

}  // namespace

frmPrediction::frmPrediction()
    : fw::DesktopWindow(Kinds::GlobalFloating)
{
    // The rows are made within the constructor, so the accessors find a control in every slot from
    // the first use.
    Layout();
    CreateControls();
}

frmPrediction::~frmPrediction() = default;

frmPrediction &frmPrediction::get()
{
    return fw::WindowInstance<frmPrediction>::get();
}

frmPrediction *frmPrediction::existing()
{
    return fw::WindowInstance<frmPrediction>::existing();
}

void frmPrediction::reset()
{
    fw::WindowInstance<frmPrediction>::reset();
}

void frmPrediction::Layout()
{
    setBackgroundColor(fw::ColorGroup(fw::Color::RGB(234, 234, 234)));
    setHasBackgroundColor(true);
    setMenuBar(GlobalMod::programMenuBar());
    setTitle(QString());
    setWidth(kWidth);
    setHeight(kHeight);
    setMinimumWidth(kMinimumWidth);
    setMinimumHeight(kMinimumHeight);
    setMaximumWidth(32000);
    setMaximumHeight(32000);
    setResizeable(true);
    setHasCloseButton(true);
    setHasMinimizeButton(false);
    setHasMaximizeButton(false);
    setDefaultLocation(Locations::Default);
    // Opening must not put the window on the screen yet: the launch timer's action still has to
    // place and colour it.
    setVisibleOnOpen(false);
}

void frmPrediction::CreateControls()
{
    // Rows are 23 high and 23 apart, so the last ends at 115, one above the more-marker's top at
    // 116. Within a row the caption ends at 27, the word runs from 30 to 158 and the picture from
    // 160 to 176, inside the width of 178.
    for (int i = 0; i < kRows; ++i) {
        auto &row = AddControl<fw::DesktopRectangle>(QStringLiteral("rctPrediction"));
        row.setIndex(i);
        row.setFillColor(fw::ColorGroup(fw::Color::RGB(230, 230, 230)));
        row.setBorderColor(fw::ColorGroup(fw::Color::Black()));
        row.setBorderThickness(0);
        row.setCornerSize(0);
        row.setBounds(0, kRowTop[i], kWidth, 23);
        row.setLockLeft(true);
        row.setLockTop(true);
        row.setLockRight(true);
        row.setLockBottom(true);
        // The captured reference is to the control, not to the loop's variable, so each handler
        // keeps its own row after the loop has moved on.
        row.MouseEnter = [this, &row] {
            rctPrediction_MouseEnter(row);
        };
        row.MouseExit = [this, &row] {
            rctPrediction_MouseExit(row);
        };
        row.MouseDown = [this, &row](int x, int y) {
            return rctPrediction_MouseDown(row, x, y);
        };
        // The slot only points at the control that AddControl made for the window. Its position
        // must match the index set above, as the accessors look rows up by it.
        rows_[std::size_t(i)] = &row;

        // The caption, the word and the picture handle no mouse events of their own: a press
        // on them goes on to their row.
        auto &key = AddControl<fw::DesktopLabel>(QStringLiteral("lblF"));
        key.setIndex(i);
        key.setParent(&row);
        key.setTextColor(fw::ColorGroup(fw::Color::RGB(105, 105, 105)));
        key.setBounds(0, kKeyTop[i], 27, 23);
        key.setLockLeft(true);
        key.setLockTop(true);
        key.setLockRight(false);
        key.setLockBottom(true);
        key.setText(QStringLiteral("F%1").arg(i + 1));
        key.setTextAlignment(fw::TextAlignments::Center);
        key.setMultiline(false);
        key.setSelectable(false);
        keys_[std::size_t(i)] = &key;

        auto &word = AddControl<fw::DesktopLabel>(QStringLiteral("lblFSuggestion"));
        word.setIndex(i);
        word.setParent(&row);
        word.setTextColor(fw::ColorGroup(fw::Color::Black()));
        word.setBounds(30, kWordTop[i], 128, 16);
        word.setLockLeft(true);
        word.setLockTop(true);
        // Locked on both sides, the word takes the width that a wider window gives, while the
        // caption stays at the left with its 27 and the picture keeps to the right edge.
        word.setLockRight(true);
        word.setLockBottom(true);
        word.setTextAlignment(fw::TextAlignments::Default);
        word.setMultiline(false);
        word.setSelectable(false);
        words_[std::size_t(i)] = &word;

        auto &picture = AddControl<fw::DesktopCanvas>(QStringLiteral("cnvSuggestionPicture"));
        picture.setIndex(i);
        picture.setParent(&row);
        picture.setTransparent(true);
        picture.setBounds(160, kPictureTop[i], 16, 16);
        picture.setLockLeft(false);
        picture.setLockTop(true);
        picture.setLockRight(true);
        picture.setLockBottom(true);
        picture.setAllowTabStop(false);
        picture.Paint = [this, &picture](fw::Graphics &g) {
            cnvSuggestionPicture_Paint(picture, g);
        };
        pictures_[std::size_t(i)] = &picture;
    }

    tmrLaunch_.setPeriod(kLaunchPeriod);
    // Off while the controls are being made, so the action cannot meet half-filled arrays.
    tmrLaunch_.setRunMode(fw::Timer::RunModes::Off);
    tmrLaunch_.Action = [this] {
        tmrLaunch_Action();
    };

    for (int i = 0; i < kRows; ++i) {
        auto &holder
            = AddControl<fw::DesktopCanvas>(QStringLiteral("cnvSuggestionPictureFullSize"));
        holder.setIndex(i);
        holder.setTransparent(true);
        // Each holder lies 20 further right and 20 further down than the one before: row 0 at 322,
        // -187 and row 4 at 402, -107, whose bottom edge is at -7. All stay above the window's top
        // edge and to the right of the width it is made with.
        holder.setBounds(322 + 20 * i, -187 + 20 * i, 100, 100);
        holder.setLockLeft(true);
        holder.setLockTop(true);
        holder.setLockRight(false);
        holder.setLockBottom(false);
        holder.setAllowTabStop(false);
        holder.setVisible(false);
        holder.setEnabled(false);
        fullSize_[std::size_t(i)] = &holder;
    }

    auto &more = AddControl<fw::DesktopLabel>(QStringLiteral("lblMore"));
    more.setTextColor(fw::ColorGroup(fw::Color::Black()));
    more.setBounds(160, 116, 16, 16);
    more.setLockLeft(true);
    more.setLockTop(true);
    more.setLockRight(false);
    more.setLockBottom(false);
    more.setText(QStringLiteral("▼"));
    more.setFontSize(16);
    more.setTextAlignment(fw::TextAlignments::Center);
    more.setMultiline(false);
    more.setSelectable(false);
    more.setVisible(true);
    more.MouseDown = [this](int x, int y) {
        return lblMore_MouseDown(x, y);
    };
    // lblMore() follows this pointer without a check, so it must be set before the marker is asked
    // for.
    lblMore_ = &more;

    tmrEcho_.setPeriod(kEchoPeriod);
    tmrEcho_.setRunMode(fw::Timer::RunModes::Off);
    tmrEcho_.Action = [this] {
        tmrEcho_Action();
    };
}

fw::DesktopRectangle &frmPrediction::rctPrediction(int index) const
{
    return member(rows_, index, "rctPrediction");
}

fw::DesktopLabel &frmPrediction::lblF(int index) const
{
    return member(keys_, index, "lblF");
}

fw::DesktopLabel &frmPrediction::lblFSuggestion(int index) const
{
    return member(words_, index, "lblFSuggestion");
}

fw::DesktopCanvas &frmPrediction::cnvSuggestionPicture(int index) const
{
    return member(pictures_, index, "cnvSuggestionPicture");
}

fw::DesktopCanvas &frmPrediction::cnvSuggestionPictureFullSize(int index) const
{
    return member(fullSize_, index, "cnvSuggestionPictureFullSize");
}

// The protected overrides hand on to public Event_ methods, so a test can run the same path
// without a real window event. Closing is the exception: it does its work in place.
void frmPrediction::Opening()
{
    Event_Opening();
}

void frmPrediction::Closing()
{
    // A closed window waits for its destruction; nothing of it may run meanwhile, as the main
    // window may be gone.
    tmrLaunch_.setRunMode(fw::Timer::RunModes::Off);
    tmrEcho_.setRunMode(fw::Timer::RunModes::Off);
}

bool frmPrediction::CancelClosing(bool appQuitting)
{
    return Event_CancelClosing(appQuitting);
}

void frmPrediction::Moved()
{
    Event_Moved();
}

void frmPrediction::Resizing()
{
    Event_Resizing();
}

void frmPrediction::Resized()
{
    Event_Resized();
}
