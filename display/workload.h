// How long the program will be busy with the loaded element's grid, judged before the work:
// a program that works on one thread cannot time itself while it works.
#pragma once

// 1 when rebuilding and redrawing the loaded element's grid at n subdivisions takes longer than
// a moment, so that the user should see the busy cursor meanwhile; 0 otherwise, and always 0
// without an element.
int wklLongWork(int n);

// 1 when a vector copy of the loaded element's picture at n subdivisions (the clipboard's SVG,
// a printed page, an SVG or PDF export) fits the memory budget of pictures, else 0; always 1
// without an element. Such a copy holds every piece of every cell several times over while it
// is made (the recording, the document, its copies), so it is judged before it is made.
int wklPictureFits(int n);
// The budget of wklPictureFits in bytes: what the process may still take (memAvailable, the
// smallest of its address-space limit, its control group's and the system's available
// memory), or the given number of bytes when it is above 0 (tests try it with small grids).
void wklSetPictureBudget(double bytes);
// The message of a picture refused by wklPictureFits.
extern const char* const kWklMsgPictureTooLarge;
