#include "app/startup.h"

int main(int argc, char** argv) {
    return drvRun(argc, argv, "zemlo.led");
}
