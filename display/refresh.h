// The one path after a change: whatever changed the element (a load, failed or not, a new n,
// the end of a drag, undo, redo, a typed coordinate, "Restaurar") ends here, so that nothing
// shown can go on belonging to an element that is gone.
#pragma once

// How the picture follows a change: redrawn as it stands (dspRedraw), redisplayed with the
// idle prompt or the help screen when no element is left (dspRedisplay), fitted into the
// window (vwFit), or left as it is (a change that changed nothing to see).
enum RfsPicture { kRfsRedraw, kRfsRedisplay, kRfsFit, kRfsKeepPicture };

// The element changed: rebuilds the grid, the certified bounds and what is computed from them
// for the element now loaded (releasing them when none is), then brings every view in step
// (rfsViewsChanged). Shows the busy cursor on large grids.
void rfsElementChanged(RfsPicture picture = kRfsRedisplay);
// The views after a change whose rebuild is done already (a new n, a save): the picture as
// asked, then the figures (rfsFiguresChanged), the title and the controls.
void rfsViewsChanged(RfsPicture picture);
// The figures of the element, the readout and the legend; also each step of a drag.
void rfsFiguresChanged();
