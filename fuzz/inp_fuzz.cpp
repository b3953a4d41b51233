// Fuzz target for the Abaqus/CalculiX .inp reader.
#include "fuzz/mesh_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    meshFuzzOne("fuzz.inp", data, size);
    return 0;
}
