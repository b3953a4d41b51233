#include "gui/split_widget.h"

#include <algorithm>

#include "gui/internal.h"

namespace gui {
namespace detail {

namespace {

// The least size a layout gives a widget: its minimum, or its preferred size where its size
// policy lets it shrink no further.
QSize leastSize(const QWidget* w) {
    const QSizePolicy policy = w->sizePolicy();
    const QSize hint = w->sizeHint(), least = w->minimumSizeHint();
    QSize size(policy.horizontalPolicy() & QSizePolicy::ShrinkFlag ? least.width()
                                                                   : std::max(hint.width(), least.width()),
               policy.verticalPolicy() & QSizePolicy::ShrinkFlag ? least.height()
                                                                 : std::max(hint.height(), least.height()));
    return size.expandedTo(w->minimumSize()).expandedTo(QSize(1, 1));
}

}  // namespace

SplitWidget::SplitWidget(Handle element, Qt::Orientation orientation)
    : QSplitter(orientation), element_(element) {
    // A pane dragged to nothing would leave a canvas of no size: the handle stops at the
    // panes' least sizes instead.
    setChildrenCollapsible(false);
    // The panes follow the handle while it is dragged, whatever the style prefers.
    setOpaqueResize(true);
    QObject::connect(this, &QSplitter::splitterMoved, [this](int, int) {
        if (quiet_) return;
        int first = 0, second = 0;
        paneSizes(&first, &second);
        splitMoved(element_, first, second);
    });
}

void SplitWidget::addPane(QWidget* pane) {
    addWidget(pane);
    // Without stretch factors QSplitter shares any change of its size among the panes in
    // proportion to their sizes; with one on the first pane only, that pane alone takes it.
    setStretchFactor(count() - 1, count() == 1 ? 1 : 0);
}

void SplitWidget::settle() {
    // Each pane keeps its contents' least size from now on: a canvas of fixed size that the
    // program enlarges in it may be shrunk back with the handle.
    for (int i = 0; i < count(); ++i) {
        QWidget* pane = widget(i);
        const QSize least = leastSize(pane);
        if (orientation() == Qt::Horizontal) pane->setMinimumWidth(least.width());
        else pane->setMinimumHeight(least.height());
    }
    refresh();   // lays the panes out in the present geometry, even while hidden
}

void SplitWidget::paneSizes(int* first, int* second) const {
    const QList<int> s = sizes();
    *first = s.size() > 0 ? s[0] : 0;
    *second = s.size() > 1 ? s[1] : 0;
}

void SplitWidget::moveHandle(int first, bool drag) {
    if (count() < 2) return;
    quiet_ = !drag;
    moveSplitter(std::max(first, 0), 1);
    quiet_ = false;
}

void SplitWidget::setSecondMost(int most) {
    if (count() < 2) return;
    QWidget* second = widget(count() - 1);
    const int limit = most > 0 ? most : QWIDGETSIZE_MAX;
    if (orientation() == Qt::Horizontal) second->setMaximumWidth(limit);
    else second->setMaximumHeight(limit);
}

// RESIZE_CB waits until the events that came with the new size are handled: when the window
// is shown, the canvases in the panes take their sizes after the split does.
void SplitWidget::resizeEvent(QResizeEvent* event) {
    QSplitter::resizeEvent(event);
    if (resizePosted_) return;
    resizePosted_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            resizePosted_ = false;
            int first = 0, second = 0;
            paneSizes(&first, &second);
            splitResized(element_, first, second);
        },
        Qt::QueuedConnection);
}

// QSplitter's own leaves the handles out: a window sized to it would take their room from
// the panes.
QSize SplitWidget::sizeHint() const {
    QSize size = QSplitter::sizeHint();
    int handles = 0;
    for (int i = 1; i < count(); ++i) {
        if (handle(i)->isHidden()) continue;
        const QSize bar = handle(i)->sizeHint();
        handles += orientation() == Qt::Horizontal ? bar.width() : bar.height();
    }
    if (orientation() == Qt::Horizontal) size.rwidth() += handles;
    else size.rheight() += handles;
    return size;
}

}  // namespace detail
}  // namespace gui
