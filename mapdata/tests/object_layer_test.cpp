#include <gtest/gtest.h>

#include <algorithm>

#include "mapdata/object_layer.h"
#include "mapdata/tests/object_fixture.h"

TEST(RectTestsTest, TouchingEdgesMeetOnlyForOverlaps)
{
    struct Case {
        const char* name;
        IntRect a;
        IntRect b;
        bool intersects;
        bool overlaps;
    };
    const Case cases[] = {
        {"shared edge", {0, 0, 10, 10}, {10, 0, 20, 10}, false, true},
        {"shared corner", {0, 0, 10, 10}, {10, 10, 20, 20}, false, true},
        {"same left, zero width", {5, 0, 5, 10}, {5, 2, 8, 4}, true, true},
        {"inside", {0, 0, 10, 10}, {2, 2, 3, 3}, true, true},
        {"apart", {0, 0, 10, 10}, {11, 0, 20, 10}, false, false},
        {"apart vertically", {0, 0, 10, 10}, {0, 12, 10, 20}, false, false},
        {"crossing", {0, 4, 10, 6}, {4, 0, 6, 10}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RectIntersects(c.a, c.b), c.intersects);
        EXPECT_EQ(RectIntersects(c.b, c.a), c.intersects);
        EXPECT_EQ(RectOverlaps(c.a, c.b), c.overlaps);
        EXPECT_EQ(RectOverlaps(c.b, c.a), c.overlaps);
    }
}

TEST(ShapeRecordTest, CopiesAreDeepAndEmptySourcesGetDefaultAttributes)
{
    ObjectAttributes attributes;
    attributes.typeCode = 42;
    attributes.link = 9;
    IntPoint points[2] = {{1, 2}, {3, 4}};
    ShapeRecord view;
    view.attributes = &attributes;
    view.points = points;
    view.pointCount = 2;
    view.objectId = 300;
    view.rect = {1, 2, 3, 4};
    ShapeRecord copy(view);
    points[0].x = 99;
    attributes.typeCode = 7;
    EXPECT_TRUE(copy.ownsMemory);
    EXPECT_NE(copy.points, points);
    EXPECT_EQ(copy.points[0].x, 1);
    EXPECT_EQ(copy.attributes->typeCode, 42);
    EXPECT_EQ(copy.objectId, 300);
    ShapeRecord again;
    again = copy;
    EXPECT_EQ(again.points[1].y, 4);
    EXPECT_NE(again.points, copy.points);

    ShapeRecord empty;
    ShapeRecord fromEmpty(empty);
    ASSERT_NE(fromEmpty.attributes, nullptr);
    EXPECT_EQ(*fromEmpty.attributes, ObjectAttributes{});
    EXPECT_EQ(fromEmpty.attributes->flags, 0xFFFFFFFFu);
    EXPECT_EQ(fromEmpty.pointCount, 0);
}

using ObjectLayerTest = ObjectIndexTest;

TEST_F(ObjectLayerTest, IteratorYieldsTheObjectsMeetingTheRectangle)
{
    ASSERT_TRUE(Write(RandomObjects(2500, 21)));
    ASSERT_TRUE(Open());
    std::mt19937 rng(2);
    std::uniform_int_distribution<int32_t> at(-50000000, 50000000);
    for (int q = 0; q < 30; ++q) {
        const int32_t x = at(rng);
        const int32_t y = at(rng) / 2;
        const IntRect rect{x, y, x + 6000000, y + 3000000};
        RectObjectIterator it;
        MapObjectLayer::QueryRect(index, it, rect);
        std::vector<int32_t> seen;
        while (it.HasMore()) {
            ASSERT_TRUE(it.GetShape());
            const ObjectShape& shape = *it.GetShape();
            EXPECT_TRUE(RectOverlaps(*shape.GetBoundingRect(), rect));
            EXPECT_EQ(shape.GetTypeCode(), it.GetAttributes().typeCode);
            seen.push_back(shape.GetObjectId());
            it.Next();
        }
        EXPECT_FALSE(it.GetShape());
        EXPECT_EQ(it.GetAttributes(), ObjectAttributes{}); // the default record at the end
        std::vector<int32_t> expected;
        for (size_t i = 0; i < files.ids.size(); ++i)
            if (RectOverlaps(files.rects[i], rect))
                expected.push_back(files.ids[i]);
        std::sort(seen.begin(), seen.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(seen, expected) << q;
    }
}

TEST_F(ObjectLayerTest, ObjectsByIdAndUnknownIds)
{
    auto objects = RandomObjects(200, 4);
    ASSERT_TRUE(Write(objects));
    ASSERT_TRUE(Open());
    ObjectShapePtr shape;
    MapObjectLayer::CreateObject(index, shape, files.ids[1]);
    ASSERT_TRUE(shape);
    EXPECT_EQ(shape->GetObjectId(), files.ids[1]);
    EXPECT_EQ(size_t(shape->GetPointCount()), objects[1].points.size());
    EXPECT_EQ(shape->GetPoint(0)->x, objects[1].points[0].x);
    EXPECT_EQ(shape->GetPoint(shape->GetPointCount()), nullptr);
    EXPECT_EQ(shape->GetFlags(), objects[1].flags);
    EXPECT_EQ(shape->Intersects(*shape->GetBoundingRect()), true);

    MapObjectLayer::CreateObject(index, shape, 1 << 7 | 127);
    ASSERT_TRUE(shape);
    EXPECT_EQ(shape->GetPointCount(), 0);
    EXPECT_EQ(shape->GetFlags(), 0xFFFFFFFFu);

    ObjectAttributes attributes;
    MapObjectLayer::GetObjectAttributes(index, attributes, files.ids[2]);
    EXPECT_EQ(attributes.typeCode, objects[2].typeCode);
    MapObjectLayer::GetObjectAttributes(index, attributes, -1);
    EXPECT_EQ(attributes, ObjectAttributes{});

    // A closed index answers with no objects.
    index.Close();
    RectObjectIterator it;
    MapObjectLayer::QueryRect(index, it, {-1000000, -1000000, 1000000, 1000000});
    EXPECT_FALSE(it.HasMore());
}
