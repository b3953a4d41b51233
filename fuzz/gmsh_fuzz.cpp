// Fuzz target for gmsh's MSH reader (2.2 and 4.1, text and binary).
#include "fuzz/mesh_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    meshFuzzOne("fuzz.msh", data, size);
    return 0;
}
