#include "app/cli.h"

// Without arguments the window starts with ./zemlo.led (or the installed layout when there is
// none here); with arguments, as the command line asks. Both run behind the command line's
// guards: a lack of memory that escapes every action, and standard output that could not be
// written, end with a message and status 1.
int main(int argc, char** argv) { return cliRun(argc, argv); }
