// How long the program will be busy with the loaded element's grid, judged before the work:
// a program that works on one thread cannot time itself while it works.
#pragma once

// 1 when rebuilding and redrawing the loaded element's grid at n subdivisions takes longer than
// a moment, so that the user should see the busy cursor meanwhile; 0 otherwise, and always 0
// without an element.
int wklLongWork(int n);
