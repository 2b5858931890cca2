/*
 * Gives the painter tests map objects held in memory and painters loaded from style files made on
 * the spot. An object hands out the attributes and points it was built with. LoadPainter sends a
 * style through the writer, a file and the painter's own Load, so each test also covers reading
 * the style.
 */
#pragma once
// Test objects and styles of the painter tests.
#include <cstdint>
#include <string>
#include <vector>

#include "mapstyle/map_style_painter.h"
#include "mapstyle/tests/style_fixture.h"

inline mplwriter::Line LineOf(uint16_t id, uint32_t colour, float scale, float detail)
{
    // Fields not set here keep the writer's defaults.
    mplwriter::Line line;
    line.id = id;
    line.colour = colour;
    line.scaleLimit = scale;
    line.detailScaleLimit = detail;
    return line;
}

// A map object of a kind and type with its points.
class TestObject : public MapObjectView {
public:
    TestObject(uint8_t kind, uint16_t type, std::vector<IntPoint> points) : points_(std::move(points))
    {
        attributes_.flags = 0;
        attributes_.typeCode = type;
        attributes_.typeLetter = kind;
    }
    uint8_t GetDirection() const override { return direction; }
    uint16_t GetTypeId() const override { return attributes_.typeCode; }
    const ObjectAttributes& GetAttributes() const override { return attributes_; }
    int32_t GetPointCount() const override { return static_cast<int32_t>(points_.size()); }
    // The index is not checked: it must lie within 0 to GetPointCount() - 1.
    IntPoint GetPoint(int32_t index) const override { return points_[static_cast<size_t>(index)]; }

    ObjectAttributes attributes_;
    uint8_t direction = 0;

private:
    std::vector<IntPoint> points_;
};

class MapStylePainterTest : public StyleFileTest {
protected:
    // Two styles in one test need different names, since one name leads to one file.
    MapStylePainterPtr LoadPainter(const mplwriter::Style& style, const std::string& name = "painter.mpl")
    {
        MapStylePainterPtr painter;
        EXPECT_TRUE(CreateMapStylePainter(painter));
        EXPECT_TRUE(painter->Load(Put(name, mplwriter::BuildMpl(style))));
        return painter;
    }
};
