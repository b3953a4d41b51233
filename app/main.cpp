#include "app/cli.h"
#include "app/startup.h"

// Without arguments the window starts with ./zemlo.led (or the installed layout when there
// is none here); any argument goes to the command line.
int main(int argc, char** argv) {
    if (argc <= 1) return drvRun(argc, argv, drvLayoutFile().c_str());
    return cliRun(argc, argv);
}
