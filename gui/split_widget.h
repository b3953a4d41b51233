// The widget of a split element: two panes side by side (or one above the other) and a handle
// between them that the user drags. Built on QSplitter, with what a window laid out before it
// is shown needs from it. QSplitter's preferred size leaves out the handle, so a window sized
// to it takes the handle's room from the panes; it lays nothing out while hidden, so a canvas
// in it has no real size before the window is shown; and without stretch factors it shares
// every change of the window's size among all panes in proportion to their sizes, where a box
// gives it to its expanding children. Here the handle is part of the preferred size, settle()
// lays the panes out while the window is hidden, and only the first pane stretches.
#pragma once

#include <QSplitter>

#include "gui/gui.h"

namespace gui {
namespace detail {

class SplitWidget : public QSplitter {
public:
    SplitWidget(Handle element, Qt::Orientation orientation);

    // Adds a pane: the first one takes whatever room the window gives or takes (like a box's
    // expanding child), the second keeps its size until the handle moves.
    void addPane(QWidget* pane);
    // Lays the panes out in the split's present geometry, shown or not; each pane then keeps
    // the least size its contents have now, even when they grow later.
    void settle();
    // The sizes of the two panes along the split's direction; 0 for a missing one.
    void paneSizes(int* first, int* second) const;
    // The handle moved so that the first pane is `first` pixels, as near as the panes' least
    // sizes allow; drag true as the user's drag does it (MOVE_CB follows), false quietly.
    void moveHandle(int first, bool drag);
    // The most the second pane may take along the split's direction; 0 for no limit.
    void setSecondMost(int most);

    QSize sizeHint() const override;

protected:
    // After the panes are laid out anew in a new size of the split: RESIZE_CB, once the events
    // waiting with it are handled.
    void resizeEvent(QResizeEvent* event) override;

private:
    Handle element_;
    bool quiet_ = false;           // a move of the program's own: no MOVE_CB
    bool resizePosted_ = false;    // RESIZE_CB is on its way
};

}  // namespace detail
}  // namespace gui
