/*
 * Keeps a row of pages in a Qt tab widget, or in a stacked widget when there are no tabs, and a
 * parallel list, panels_, whose order must match Qt's. Each control holds the index of its panel,
 * so inserting or removing a panel changes Qt's pages, the list and those indexes together. Qt's
 * currentChanged signal is the one path to PanelChanged: selections by the user or by
 * setSelectedPanelIndex pass through it, while byCode_ mutes it during insertions and removals.
 */
#include "platform/framework/TabPanel.h"

#include "platform/framework/Error.h"

#include <QEvent>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>

namespace fw {

namespace {
// Places the controls of a panel again when the panel's page moves inside the tab panel
// (the tab widget lays its pages out only once it is shown).
class PageWatcher : public QObject
{
public:
    PageWatcher(QObject *parent, std::function<void()> moved)
        : QObject(parent)
        , moved_(std::move(moved))
    { }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The event is only observed: the base class's answer is returned, so the page still
        // receives it.
        if (event->type() == QEvent::Move || event->type() == QEvent::Resize
            || event->type() == QEvent::Show)
            moved_();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> moved_;
};

QStringList splitCaptions(const QString &captions)
{
    QString t = captions;
    // Pairs go first; otherwise one CR LF would turn into two separators with an empty caption
    // between them. "A\r\nB\nC" gives A, B and C, and an empty text gives one empty caption.
    t.replace(QLatin1String("\r\n"), QLatin1String("\r"));
    t.replace(QLatin1Char('\n'), QLatin1Char('\r'));
    return t.split(QLatin1Char('\r'));
}

QWidget *makeHolder(bool withTabs)
{
    if (withTabs)
        return new QTabWidget;
    return new QStackedWidget;
}
}  // namespace

DesktopTabPanel::DesktopTabPanel(bool withTabs)
    : DesktopUIControl(makeHolder(withTabs))
    , withTabs_(withTabs)
{
    auto changed = [this](int index) {
        // While panels are being added or removed, the new index is only remembered, so a later
        // signal is compared with the right one.
        if (byCode_ > 0) {
            lastSelected_ = index;
            return;
        }
        if (index == lastSelected_)
            return;
        lastSelected_ = index;
        raise("PanelChanged", PanelChanged);
    };
    if (withTabs)
        QObject::connect(tabs(), &QTabWidget::currentChanged, context(), changed);
    else
        QObject::connect(pages(), &QStackedWidget::currentChanged, context(), changed);
}

DesktopTabPanel::~DesktopTabPanel() = default;

QTabWidget *DesktopTabPanel::tabs() const
{
    // The cast holds because makeHolder chose the widget by the same flag. The result is null for
    // a page panel, so callers test withTabs_ first.
    return withTabs_ ? static_cast<QTabWidget *>(widget()) : nullptr;
}

QStackedWidget *DesktopTabPanel::pages() const
{
    return withTabs_ ? nullptr : static_cast<QStackedWidget *>(widget());
}

int DesktopTabPanel::PanelCount() const
{
    return int(panels_.size());
}

void DesktopTabPanel::checkIndex(int index, const char *what) const
{
    if (index < 0 || index >= PanelCount())
        throw Error(0,
            QStringLiteral("TabPanel.") + QLatin1String(what) + QStringLiteral(": no panel ")
                + QString::number(index) + QStringLiteral(" in ") + Name());
}

void DesktopTabPanel::setTabDefinition(const QString &captions)
{
    // The captions are added after the panels already there; nothing is replaced.
    for (const QString &c : splitCaptions(captions))
        AppendPanel(c);
}

void DesktopTabPanel::AppendPanel(const QString &caption)
{
    InsertPanel(PanelCount(), caption);
}

void DesktopTabPanel::InsertPanel(int index, const QString &caption)
{
    // An index equal to the count is allowed here and appends, unlike in checkIndex. Checking
    // before byCode_ is raised means that this error cannot leave the signal muted.
    if (index < 0 || index > PanelCount())
        throw Error(0, QStringLiteral("TabPanel.InsertPanel: no place ") + QString::number(index));
    ++byCode_;
    auto *page = new QWidget;
    page->installEventFilter(new PageWatcher(context(), [this] {
        placeChildren();
    }));
    if (withTabs_)
        tabs()->insertTab(index, page, caption);
    else
        pages()->insertWidget(index, page);
    // A stacked widget has no captions of its own, so CaptionAt reads this property for a page
    // panel.
    page->setProperty("caption", caption);
    panels_.insert(panels_.begin() + index, page);
    // Controls on later panels move along.
    for (DesktopUIControl *c : children()) {
        // With panels 0 to 2, an insertion at 1 sends controls of panel 1 to 2 and of 2 to 3;
        // controls on no panel, at -1, stay there.
        if (c->panel_ >= index)
            ++c->panel_;
    }
    // Qt selects the first page added, and an insertion before the selected page shifts its index,
    // so the index is read again.
    lastSelected_ = withTabs_ ? tabs()->currentIndex() : pages()->currentIndex();
    --byCode_;
}

void DesktopTabPanel::RemovePanelAt(int index)
{
    checkIndex(index, "RemovePanelAt");
    ++byCode_;
    QWidget *page = panels_[std::size_t(index)];
    // Qt takes the page out without deleting it; giving it the holder as parent below keeps it
    // owned until the holder goes.
    if (withTabs_)
        tabs()->removeTab(index);
    else
        pages()->removeWidget(page);
    // The page stays, hidden, with its controls: code that holds them stays safe.
    page->setParent(widget());
    page->hide();
    panels_.erase(panels_.begin() + index);
    for (DesktopUIControl *c : children()) {
        // After removing panel 1, its controls have -1 and those of panel 2 have 1, in step with
        // panels_.
        if (c->panel_ == index)
            c->panel_ = -1;
        else if (c->panel_ > index)
            --c->panel_;
    }
    lastSelected_ = withTabs_ ? tabs()->currentIndex() : pages()->currentIndex();
    --byCode_;
}

QString DesktopTabPanel::CaptionAt(int index) const
{
    checkIndex(index, "CaptionAt");
    return withTabs_ ? tabs()->tabText(index)
                     : panels_[std::size_t(index)]->property("caption").toString();
}

void DesktopTabPanel::setCaptionAt(int index, const QString &caption)
{
    checkIndex(index, "CaptionAt");
    panels_[std::size_t(index)]->setProperty("caption", caption);
    if (withTabs_)
        tabs()->setTabText(index, caption);
}

int DesktopTabPanel::SelectedPanelIndex() const
{
    return withTabs_ ? tabs()->currentIndex() : pages()->currentIndex();
}

void DesktopTabPanel::setSelectedPanelIndex(int index)
{
    checkIndex(index, "SelectedPanelIndex");
    // byCode_ is not raised here, so a real change raises PanelChanged; choosing the selected
    // panel again does not.
    if (withTabs_)
        tabs()->setCurrentIndex(index);
    else
        pages()->setCurrentIndex(index);
}

void DesktopTabPanel::setTabSize(TabSizes size)
{
    tabSize_ = size;
    if (!withTabs_)
        return;
    QFont f = font();
    // Two points smaller, but not below 6: 10 becomes 8, and 7 becomes 6.
    if (size == TabSizes::Small)
        f.setPointSizeF(std::max(6.0, f.pointSizeF() - 2));
    tabs()->tabBar()->setFont(f);
}

QWidget *DesktopTabPanel::containerWidget(int panelIndex) const
{
    // A control on no panel has index -1 and gets null here instead of an error.
    if (panelIndex < 0 || panelIndex >= PanelCount())
        return nullptr;
    return panels_[std::size_t(panelIndex)];
}

void DesktopTabPanel::clickTab(int index)
{
    checkIndex(index, "clickTab");
    if (withTabs_)
        tabs()->tabBar()->setCurrentIndex(index);
    else
        pages()->setCurrentIndex(index);
}

}  // namespace fw
