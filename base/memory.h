// How much memory the process may still take, read from the limits it really has, so that a
// large buffer is refused before it is allocated rather than failing half made, or making the
// system kill the program. Plain C++ below every layer: the model, the drawing layer and the
// views judge their large buffers by the same figure.
#pragma once

// Bytes the process may still allocate: the smallest of what its address-space limit
// (RLIMIT_AS) leaves beyond the address space already mapped, what its control group's memory
// limit leaves beyond the group's use less its inactive file cache (at each level up to the
// root, version 2 memory.max or version 1 memory.limit_in_bytes), and the memory the system
// has available (MemAvailable).
// A limit that is absent or cannot be read is passed over; with none at all, the largest
// double. Reads a few small files of /proc and /sys: about as costly as opening three files,
// so it is called once for a buffer, not once per element of it.
double memAvailable();

// 1 when bytes (a buffer about to be allocated) fit in memAvailable(), else 0.
int memFits(double bytes);

// Throws std::bad_alloc, before anything is allocated, when bytes do not fit (memFits): the
// guard of a large buffer inside an action, whose boundary turns the failure into the
// program's memory message and ends the action, never the program.
void memNeed(double bytes);
