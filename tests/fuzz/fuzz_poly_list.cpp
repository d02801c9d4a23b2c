// Reads arbitrary bytes as a polygon list (a brush file) into a polygon-list object and writes it back.
// The reader must stay inside the text, keep at most 16 vertices a polygon and end.
#include "FreshRuntime.h"
#include "SyntheticClass.h"

#include "mapfiles/PolyListImport.h"
#include "mapfiles/T3DWriter.h"
#include "package/resources/UPolys.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static hv::fuzz::FreshRuntime<> runtime;
    hv::fuzz::FreshRuntime<>::Input input(runtime);
    auto* polys = hv::fuzz::make<hv::UPolys>("Brush", nullptr);
    hv::importPolyList(*polys, std::string_view(reinterpret_cast<const char*>(data), size));
    for (const hv::Poly& poly : polys->polys)
        if (poly.vertices.size() < 3 || poly.vertices.size() > 16)
            std::abort();
    hv::exportPolyList(*polys);
    return 0;
}
