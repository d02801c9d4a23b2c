// Reads arbitrary bytes as a 2D shape file. A load that succeeds must stay within the point bound with
// finite points, and each small shape is then triangulated both through the grids and by the plain
// scans, which must agree.
#include "ShapeReference.h"

#include "brush/ShapeFile.h"
#include "brush/ShapeTriangulation.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    hv::ShapeEditor document = hv::ShapeEditor::newDocument();
    std::string error;
    if (!hv::parseShapeFile(document, std::string_view(reinterpret_cast<const char*>(data), size), "fuzz", &error))
        return 0;
    size_t points = 0;
    for (const hv::Shape& shape : document.shapes) {
        points += shape.size();
        for (const hv::ShapePoint& p : shape)
            if (!std::isfinite(p.x) || !std::isfinite(p.y))
                std::abort();
    }
    if (points > hv::maxShapeFilePoints)
        std::abort();
    for (const hv::Shape& shape : document.shapes) {
        if (shape.size() > 64)
            continue;
        std::vector<hv::ShapeTriangle> fast, plain;
        std::string fastError, plainError;
        const bool ok = hv::triangulateShape(shape, fast, &fastError);
        if (ok != hv::bench::plainTriangulateShape(shape, plain, &plainError) || fastError != plainError ||
            fast.size() != plain.size())
            std::abort();
        for (size_t i = 0; i < fast.size(); ++i)
            if (fast[i].i0 != plain[i].i0 || fast[i].i1 != plain[i].i1 || fast[i].i2 != plain[i].i2)
                std::abort();
    }
    return 0;
}
