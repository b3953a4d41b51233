#include "app/cli.h"
#include "app/startup.h"

// Without arguments the window starts with ./zemlo.led; any argument goes to the command line.
int main(int argc, char** argv) {
    if (argc <= 1) return drvRun(argc, argv, "zemlo.led");
    return cliRun(argc, argv);
}
