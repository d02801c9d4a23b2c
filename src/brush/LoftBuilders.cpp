// The five lofts of the 2D shape document. Each checks its arguments, prepares the shapes, writes its
// polys into a fresh accumulator and finishes the brush with the group "2DLoft", coplanar polys merged.
#include "brush/LoftPolys.h"
#include "brush/ShapeDocument.h"

#include <cmath>

namespace hv {

namespace {

constexpr const char* loftGroup = "2DLoft";
constexpr uint32_t sheetPolyFlags = 0x8; // non-solid

bool fail(std::string* error, const std::string& message) {
    if (error != nullptr)
        *error = message;
    return false;
}

// Prepares the shapes, lets `write` fill the geometry (it may refuse with a message) and finishes the
// brush. A build past the poly limit fails with that limit's text before the brush is touched.
template <class Write>
bool runLoft(const ShapeEditor& document, UObject* actor, std::string* error, Write write) {
    std::vector<LoftShape> shapes;
    // checkShapes fills the list with outlines and triangles, or writes the message itself.
    if (!document.checkShapes(shapes, error))
        return false;
    // The try spans both write and finish, so a poly limit hit in either comes back as false with
    // a message.
    try {
        BuilderGeometry geometry;
        if (!write(geometry, shapes))
            return false;
        return geometry.finish(actor, loftGroup, true, error);
    } catch (const BuilderPolyLimitError& e) {
        return fail(error, e.what());
    }
}

Vector at(double x, double y, double z) {
    // Callers compute in double and the result is narrowed once, here.
    return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
}

// The point turned by theta about the y axis, from +x towards +z.
Vector turned(const ShapePoint& p, double theta) {
    return at(p.x * std::cos(theta), p.y, p.x * std::sin(theta));
}

} // namespace

// Lays every triangle flat at z 0 in its own winding. The result encloses no volume, which is why
// its polys carry the non-solid flag.
bool ShapeEditor::buildSheet(UObject* actor, std::string* error) const {
    return runLoft(*this, actor, error, [](BuilderGeometry& g, const std::vector<LoftShape>& shapes) {
        const std::string sheet = loftName("SHEET");
        for (const LoftShape& shape : shapes)
            for (const ShapeTriangle& t : shape.triangles) {
                const std::vector<ShapePoint>& p = shape.points;
                g.addPoly(sheet.c_str(),
                          {at(p[t.i0].x, p[t.i0].y, 0), at(p[t.i1].x, p[t.i1].y, 0), at(p[t.i2].x, p[t.i2].y, 0)},
                          sheetPolyFlags);
            }
        return true;
    });
}

bool ShapeEditor::buildExtrude(UObject* actor, double depth, std::string* error) const {
    if (depth <= 0)
        return fail(error, "The depth must be greater than 0");
    return runLoft(*this, actor, error, [depth](BuilderGeometry& g, const std::vector<LoftShape>& shapes) {
        // The value is negative, so −half is the upper cap: a depth of 64 gives 32 for the top and
        // −32 for the end, centred on z 0.
        const double half = depth * -0.5;
        for (const LoftShape& shape : shapes) {
            loftCapPolys(g, shape, -half, 1, half);
            loftSidePolys(g, shape, -half, 1, half);
        }
        return true;
    });
}

// Makes a pyramid over each shape, with the base at z 0 and its sides meeting in one point at the
// depth.
bool ShapeEditor::buildExtrudeToPoint(UObject* actor, double depth, std::string* error) const {
    if (depth <= 0)
        return fail(error, "The depth must be greater than 0");
    return runLoft(*this, actor, error, [depth](BuilderGeometry& g, const std::vector<LoftShape>& shapes) {
        const std::string end = loftName("END"), side = loftName("SIDE");
        // The apex stands over the document's origin, not over the shape's middle, so a shape
        // drawn off to one side leans. All shapes share this one point.
        const Vector apex = at(0, 0, depth);
        for (const LoftShape& shape : shapes) {
            const std::vector<ShapePoint>& p = shape.points;
            // The base is wound in reverse so that it faces away from the apex.
            for (const ShapeTriangle& t : shape.triangles)
                g.addPoly(end.c_str(),
                          {at(p[t.i2].x, p[t.i2].y, 0), at(p[t.i1].x, p[t.i1].y, 0), at(p[t.i0].x, p[t.i0].y, 0)});
            for (size_t i = 0; i < p.size(); ++i) {
                // The remainder joins the last point to the first and closes the outline.
                const ShapePoint& b = p[(i + 1) % p.size()];
                g.addPoly(side.c_str(), {at(p[i].x, p[i].y, 0), at(b.x, b.y, 0), apex});
            }
        }
        return true;
    });
}

bool ShapeEditor::buildExtrudeToBevel(UObject* actor, double depth, double capHeight, std::string* error) const {
    if (depth <= 0)
        return fail(error, "The depth must be greater than 0");
    // A cap at the full depth would have scale 0 and shrink to a point.
    if (capHeight <= 0 || capHeight >= depth)
        return fail(error, "The cap height must be greater than 0 and less than the depth");
    return runLoft(*this, actor, error, [&](BuilderGeometry& g, const std::vector<LoftShape>& shapes) {
        // The top is where a plane at capHeight cuts the pyramid that buildExtrudeToPoint would
        // make: depth 128 and cap 32 give 0.75. The scaling is about the origin, so an off-centre
        // shape also shifts towards it.
        const double scale = 1 - capHeight / depth;
        for (const LoftShape& shape : shapes) {
            loftCapPolys(g, shape, capHeight, scale, 0);
            loftSidePolys(g, shape, capHeight, scale, 0);
        }
        return true;
    });
}

// Sweeps the shapes about the y axis in flat segments, sides of them out of sidesPer360 for a full
// turn. The outlines must lie on one side of the axis, as the sweep would otherwise pass through
// itself.
bool ShapeEditor::buildRevolve(UObject* actor, int32_t sidesPer360, int32_t sides, std::string* error) const {
    if (sidesPer360 < 3)
        return fail(error, "There must be at least 3 sides per 360 degrees");
    if (sides <= 0 || sides > sidesPer360)
        return fail(error, "The number of sides must be between 1 and the sides per 360 degrees");
    return runLoft(*this, actor, error, [&](BuilderGeometry& g, const std::vector<LoftShape>& shapes) {
        // Points this close to the axis count for neither side, so a shape may touch it.
        constexpr double axisTolerance = 1e-6;
        bool positive = false, negative = false;
        for (const LoftShape& shape : shapes)
            for (const ShapePoint& q : shape.points) {
                positive = positive || q.x > axisTolerance;
                negative = negative || q.x < -axisTolerance;
            }
        // Equal flags mean either points on both sides or none off the axis, and both are refused.
        // The flags cover all shapes together, so two shapes on opposite sides are refused as
        // well.
        if (positive == negative)
            return fail(error, "Origin must be completely to the left or right side of the shape.");
        // A full turn in radians over the segments: 8 per turn makes each 45 degrees, and 2 sides
        // then sweep 90.
        const double step = 6.283185307179586 / sidesPer360;
        // The angle of the closing cap. When sides equals sidesPer360 the ring closes on itself
        // and both caps are left out.
        const double sweep = sides * step;
        const std::string end = loftName("END"), top = loftName("TOP"), side = loftName("SIDE");
        for (const LoftShape& shape : shapes) {
            const std::vector<ShapePoint>& p = shape.points;
            // On the negative side every poly is wound the other way, so that it still faces out.
            if (sides != sidesPer360)
                for (const ShapeTriangle& t : shape.triangles) {
                    const ShapePoint& f = p[positive ? t.i0 : t.i2];
                    const ShapePoint& m = p[t.i1];
                    const ShapePoint& l = p[positive ? t.i2 : t.i0];
                    // The end cap stays in the starting plane and the top cap is turned by the
                    // whole sweep; their orders are opposite because they face opposite ways.
                    g.addPoly(end.c_str(), {at(l.x, l.y, 0), at(m.x, m.y, 0), at(f.x, f.y, 0)});
                    g.addPoly(top.c_str(), {turned(f, sweep), turned(m, sweep), turned(l, sweep)});
                }
            for (int32_t k = 1; k <= sides; ++k) {
                // Angles are multiplied out, not added up, so one segment's end is exactly the
                // next one's start and the last equals the sweep of the top cap.
                const double theta0 = (k - 1) * step, theta1 = k * step;
                for (size_t i = 0; i < p.size(); ++i) {
                    const ShapePoint& a = p[positive ? i : (i + 1) % p.size()];
                    const ShapePoint& b = p[positive ? (i + 1) % p.size() : i];
                    // One quad per outline edge and segment: a four-sided shape with 8 sides gives
                    // 32.
                    g.addPoly(side.c_str(), {turned(a, theta0), turned(b, theta0), turned(b, theta1), turned(a, theta1)});
                }
            }
        }
        return true;
    });
}

} // namespace hv
