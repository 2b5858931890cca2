/*
 * Runs the drawer from CreateMapDrawer against fake readers, a stub layer and a recording
 * listener, and checks what it forwards, in which order and under which ids. The drawer gets its
 * readers from a factory: the first serves the map, later ones the overmaps. Readers write to a
 * shared log and the listener keeps its own event list, so a test compares the drawing order with
 * the callbacks. Tests clear the log after their setup calls, since each comparison covers the
 * whole log. The remaining cases cover the id and type tags, a drawer link that outlives its
 * drawer, and the wrapping of overmap objects.
 */
#include "mapdata/map_drawer_impl.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "mapdata/map_object.h"
#include "mapdata/overmap_object.h"
#include "mapdata/tests/fake_map_reader.h"

using namespace MapDrawer;

namespace {

// Stands in for the drawing target. What matters to the tests is the style holder, whose use count
// shows who keeps it, and the count of PrepareOvermapPass calls.
class FakeLayer : public MapLayer {
public:
    StyleHolderPtr holder = StyleHolder::Create();
    int prepared = 0;
    StyleHolderPtr GetStyleHolder() override { return holder; }
    // Runs once for a whole Draw, not once for each overmap: with two overmaps loaded, one Draw
    // raises the count by 1.
    void PrepareOvermapPass(int32_t value) override
    {
        EXPECT_EQ(value, 0);
        ++prepared;
    }
    // The drawing operations are not reached by the map drawer itself.
    void SetDayMode(bool) override {}
    void BeginMap() override {}
    void SetSkyPicture(const six::RefCntPtr<IBitmapContext>&) override {}
    void DrawSky() override {}
    void EndMap() override {}
    void ClassPassDone(int32_t, bool) override {}
    void SetNameSource(INameReader*) override {}
    void SetPainter(MapStylePainter*) override {}
    MapStylePainter* GetPainter() override { return nullptr; }
    void SetBackground(bool) override {}
    MapViewTransform* GetView() override { return nullptr; }
    float GetScale() override { return 1.0f; }
    // Read through the holder, so a test that replaces the holder replaces these options with it.
    const StyleHolder::Options& GetDrawOptions() override { return holder->GetOptions(); }
    IntRect GetViewRect() override { return {}; }
    CMapRenderer* GetRenderer() override { return nullptr; }
    CMapRenderer* GetLandmarkRenderer() override { return nullptr; }
    void AddLineLabel(int32_t, const IntPoint*, int32_t, uint16_t) override {}
    bool AddPointLabel(int32_t, const IntPoint&, int32_t, uint16_t, const FontItem*, uint32_t, uint32_t,
                       std::vector<std::wstring>&, bool&) override
    {
        return false;
    }
    void AddRoadLabel(int32_t, const IntPoint*, int32_t, int32_t, uint16_t) override {}
    LineBatcher* GetLineBatcher() override { return nullptr; }
    eRGL_Screen* GetScreen() override { return nullptr; }
    eRGL_Primitive* GetPrimitive() override { return nullptr; }
};

// Writes down the callbacks in the order they arrive. The map and the overmaps report to the same
// listener, so their events end up interleaved in one list.
class RecordingListener : public MapDrawListener {
public:
    // The answer given to OnBegin chooses which later callbacks come. With 0 the drawing still
    // takes place, but no class is reported.
    uint32_t beginAnswer = kBeginWantClasses | kBeginWantEnd;
    std::vector<std::wstring> events;
    uint32_t OnBegin(MapLayer*) override
    {
        events.push_back(L"begin");
        return beginAnswer;
    }
    uint32_t OnClass(MapLayer*, uint32_t key, int32_t&) override
    {
        events.push_back(L"class " + std::to_wstring(key));
        // Returning 0 here and in OnObjectType lets the drawing go on: the log still shows the
        // classes as drawn.
        return 0;
    }
    uint32_t OnObjectType(MapLayer*, uint32_t code) override
    {
        events.push_back(L"type " + std::to_wstring(code));
        return 0;
    }
    void OnEnd(MapLayer*) override { events.push_back(L"end"); }
};

// Gives each test an open drawer with no overmaps. The factory captures this fixture, so the
// readers made and their log can be inspected while the drawer owns them.
class MapDrawerTest : public testing::Test {
protected:
    void SetUp() override
    {
        drawer_ = CreateMapDrawer({}, [this](const MapFileCachePtr&) {
            auto* reader = new FakeMapReader;
            reader->log = logging_ ? &log_ : nullptr;
            // Names count readers in the order of creation and are not overmap indices. If index 0
            // is freed and given to a third overmap, that reader is called overmap2 although its
            // index is 0.
            reader->name = readers_ == 0 ? L"map" : L"overmap" + std::to_wstring(readers_ - 1);
            ++readers_;
            made_.push_back(reader);
            return six::RefCntPtr<IMapDrawerCore>(reader);
        });
        ASSERT_TRUE(drawer_);
        ASSERT_TRUE(drawer_->Open(L"\\Maps\\Town.map", 0));
        // Opening may leave entries of its own; the tests start from an empty log.
        log_.clear();
    }
    const ComponentError* Error() { return GetLastComponentError(); }
    // Looks at the error left by the latest call, so it has to follow that call directly. A failed
    // ASSERT_NE leaves just this helper, and the test carries on.
    void ExpectError(int32_t code, int32_t severity)
    {
        ASSERT_NE(Error(), nullptr);
        EXPECT_EQ(Error()->GetComponent(), kComponentMapDataAccess);
        EXPECT_EQ(Error()->GetCode(), code);
        EXPECT_EQ(Error()->GetSeverity(), severity);
    }

    std::vector<std::wstring> log_;
    // Read when a reader is created. Changing it later does not affect readers that exist already;
    // their log pointer has to be changed one by one.
    bool logging_ = true;
    int readers_ = 0;
    // Plain pointers that hold no reference. Entry 0 is the map's reader and entry n the n-th
    // overmap loaded; an entry dangles once the drawer has let go of its reader.
    std::vector<FakeMapReader*> made_;
    // Declared last, so it is destroyed first, while the log that the readers point to still
    // exists.
    six::RefCntPtr<IMapDrawer> drawer_;
};

TEST(OvermapTagsTest, IdsAndTypeCodes)
{
    struct IdCase {
        uint32_t id;
        bool overmap;
        uint32_t index;
        uint32_t own;
    };
    // Bit 27 marks an overmap id and the top four bits hold the index: 0x18000005 is index 1 with
    // own id 5. 0xFFFFFFFF has the mark bit set too, but has to count as no overmap id.
    const IdCase ids[] = {
        {0xFFFFFFFFu, false, 0, 0}, {0x18000005u, true, 1, 5},  {0x08000000u, true, 0, 0},
        {0x07FFFFFFu, false, 0, 0}, {0xF8000007u, true, 15, 7},
    };
    for (const IdCase& c : ids) {
        EXPECT_EQ(IsOvermapId(c.id), c.overmap) << std::hex << c.id;
        if (c.overmap) {
            EXPECT_EQ(OvermapOfId(c.id), c.index);
            EXPECT_EQ(c.id & kOvermapIdMask, c.own);
            EXPECT_EQ(TagObjectId(c.own, c.index), c.id);
        }
    }
    EXPECT_EQ(TagObjectId(7, 3), 0x38000007u);

    struct TypeCase {
        int32_t code;
        int32_t layer;
    };
    // The same scheme in 16 bits: 0x0800 is the mark and the top four bits are the index, so
    // 0x2805 is code 5 in overmap 2. Without the mark, and for -1, the answer is -1.
    const TypeCase types[] = {{0x2805, 2}, {0x0805, 0}, {0x0005, -1}, {-1, -1}, {0xF805, 15}};
    for (const TypeCase& c : types)
        EXPECT_EQ(LayerOfTypeCode(c.code), c.layer) << std::hex << c.code;
    EXPECT_EQ(TagTypeCode(5, 2), 0x2805u);
}

TEST_F(MapDrawerTest, VersionsAndForwarding)
{
    EXPECT_STREQ(drawer_->GetVersion(), L"6.3.1");
    EXPECT_STREQ(drawer_->GetReaderVersion(), L"6.1.3");
    EXPECT_TRUE(drawer_->IsOpen());
    EXPECT_EQ(drawer_->GetStyleFile(1.0f, true), L"night");
    drawer_->Close();
    EXPECT_FALSE(drawer_->IsOpen());
    // The log was emptied after SetUp, so this also shows that closing reaches the map's reader
    // exactly once.
    EXPECT_EQ(log_, std::vector<std::wstring>{L"map: close"});
}

TEST_F(MapDrawerTest, OvermapIndices)
{
    // The index has four bits in the tagged ids, so 16 overmaps fill the set, numbered from 0 in
    // the order they were added.
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(drawer_->AddOvermap(L"\\Over\\o" + std::to_wstring(i) + L".ovm"), i);
        ExpectError(kOvermapAdded, kSeverityInformation);
    }
    EXPECT_TRUE(drawer_->HasOvermaps());
    EXPECT_EQ(drawer_->AddOvermap(L"\\Over\\seventeen.ovm"), -1);
    ExpectError(kOvermapNoFreeIndex, kSeverityError);

    // The index freed last is taken first.
    EXPECT_TRUE(drawer_->RemoveOvermap(3));
    // 0x10007 & 0xFFFF is 7. As 7 is freed after 3, the next two additions get 7 and then 3.
    EXPECT_TRUE(drawer_->RemoveOvermap(0x10007)); // only the low 16 bits count
    EXPECT_EQ(drawer_->AddOvermap(L"\\Over\\a.ovm"), 7);
    EXPECT_EQ(drawer_->AddOvermap(L"\\Over\\b.ovm"), 3);

    // A full set refuses before it looks at the paths.
    EXPECT_EQ(drawer_->AddOvermap(L"\\Over\\a.ovm"), -1);
    ExpectError(kOvermapNoFreeIndex, kSeverityError);
    // A path loaded already answers its index; letter case does not count.
    EXPECT_TRUE(drawer_->RemoveOvermap(0));
    EXPECT_EQ(drawer_->AddOvermap(L"\\OVER\\A.OVM"), 7);
    ExpectError(kOvermapAlreadyLoaded, kSeverityWarning);

    EXPECT_FALSE(drawer_->RemoveOvermap(0));
    EXPECT_TRUE(drawer_->RemoveOvermapByPath(L"\\over\\b.ovm"));
    EXPECT_FALSE(drawer_->RemoveOvermapByPath(L"\\over\\b.ovm"));
    ExpectError(kOvermapNotFound, kSeverityWarning);

    drawer_->RemoveAllOvermaps();
    EXPECT_FALSE(drawer_->HasOvermaps());
    // With everything removed the numbering begins at 0 again, as in a new drawer.
    EXPECT_EQ(drawer_->AddOvermap(L"\\Over\\c.ovm"), 0);
}

TEST_F(MapDrawerTest, OvermapThatFailsOrMapClosed)
{
    EXPECT_EQ(drawer_->AddOvermap(L"\\Over\\bad.ovm"), -1);
    ASSERT_NE(Error(), nullptr);
    // A load failure keeps a component other than the drawer's own kComponentMapDataAccess; the
    // index that was tried is put in front of the text.
    EXPECT_EQ(Error()->GetComponent(), kComponentMapStyles);
    EXPECT_EQ(Error()->GetCode(), 6);
    EXPECT_EQ(Error()->GetText(), L"Overmap Id:0 no level");
    EXPECT_EQ(drawer_->AddOvermap(L"\\Over\\good.ovm"), 0); // the index stayed free

    drawer_->Close();
    // The factory counts every reader it makes, so an unchanged count proves that a closed drawer
    // refuses before creating one.
    const int made = readers_;
    EXPECT_EQ(drawer_->AddOvermap(L"\\Over\\late.ovm"), -1);
    EXPECT_EQ(readers_, made); // nothing loaded
    // Loaded overmaps stay across close and open.
    ASSERT_TRUE(drawer_->Open(L"\\Maps\\Town.map", 0));
    EXPECT_TRUE(drawer_->HasOvermaps());
}

TEST_F(MapDrawerTest, DrawTellsOvermapsOnlyTheirClassTenWithTaggedTypes)
{
    ASSERT_EQ(drawer_->AddOvermap(L"\\o0.ovm"), 0);
    ASSERT_EQ(drawer_->AddOvermap(L"\\o1.ovm"), 1);
    ASSERT_TRUE(drawer_->RemoveOvermap(0));
    ASSERT_EQ(drawer_->AddOvermap(L"\\o2.ovm"), 0); // drawn after overmap 1: list order
    // The plain pointer is for looking at the fake; layerPtr on the next line owns it.
    auto* layer = new FakeLayer;
    six::IntfPtr<MapLayer> layerPtr(six::RefCntPtr<FakeLayer>{layer});
    RecordingListener listener;
    log_.clear();
    EXPECT_TRUE(drawer_->Draw(layerPtr, 2.0f, &listener));
    EXPECT_EQ(layer->prepared, 1);
    // The overmaps come after the map has announced class 196863 but before it draws it, which is
    // why a lone type 5 follows them. Each overmap has its own begin and end. Type 6149 is 0x1805,
    // code 5 tagged with index 1; 2053 is 0x0805, the same code tagged with index 0.
    const std::vector<std::wstring> expected = {
        L"begin", L"class 3", L"type 5", L"class 10", L"type 5", L"class 65542", L"type 5", L"class 196863",
        // overmap 1, then the one with index 0
        L"begin", L"class 10", L"type 6149", L"end", L"begin", L"class 10", L"type 2053", L"end", L"type 5", L"end"};
    EXPECT_EQ(listener.events, expected);
    EXPECT_EQ(log_, (std::vector<std::wstring>{L"map: drew class 3", L"map: drew class 10", L"map: drew class 65542",
                                               L"overmap1: drew class 10", L"overmap2: drew class 10",
                                               L"map: drew class 196863"}));

    // A listener that wants no classes still gets the overmaps drawn, but hears no class.
    RecordingListener quiet;
    quiet.beginAnswer = 0;
    log_.clear();
    EXPECT_TRUE(drawer_->Draw(layerPtr, 2.0f, &quiet));
    EXPECT_EQ(layer->prepared, 2);
    // Four classes of the map and one for each of the two overmaps.
    EXPECT_EQ(log_.size(), 6u);
    // Without a listener the draw goes on as well.
    EXPECT_TRUE(drawer_->Draw(layerPtr, 2.0f, nullptr));
    EXPECT_EQ(layer->prepared, 3);
}

TEST_F(MapDrawerTest, StyleCacheOfTheLastDrawIsClearedWhenOvermapsGoAndReleasedOnClose)
{
    // Counts how often the drawer asks for the style cache to be cleared. The counter belongs to
    // the test, since the context itself is handed over to the holder.
    struct CountingContext : IStyleDrawContext {
        int* clears;
        explicit CountingContext(int* c) : clears(c) {}
        void ClearStyleCache() override { ++*clears; }
        void ApplyDrawOffset(int32_t, int32_t) override {}
        void Configure(int32_t, int32_t, const StyleDrawSettings&) override {}
        void GetState(StyleDrawState&, int32_t&, int32_t&) const override {}
    };
    int clears = 0;
    auto* layer = new FakeLayer;
    layer->holder = StyleHolder::Create(std::make_unique<CountingContext>(&clears));
    six::IntfPtr<MapLayer> layerPtr(six::RefCntPtr<FakeLayer>{layer});
    ASSERT_EQ(drawer_->AddOvermap(L"\\o0.ovm"), 0);
    drawer_->RemoveOvermap(0);
    // The drawer learns of a style holder through Draw; before the first one there is nothing to
    // clear.
    EXPECT_EQ(clears, 0); // no holder yet
    drawer_->Draw(layerPtr, 1.0f, nullptr);
    // One reference is the layer's, the other is kept by the drawer after the draw.
    EXPECT_EQ(layer->holder.UseCount(), 2);
    drawer_->RemoveOvermap(0);
    drawer_->RemoveOvermapByPath(L"\\none");
    drawer_->RemoveAllOvermaps();
    // None of the three calls found an overmap to remove, yet each cleared the cache.
    EXPECT_EQ(clears, 3);
    drawer_->Close();
    EXPECT_EQ(layer->holder.UseCount(), 1);
}

TEST_F(MapDrawerTest, HighlightAndNightStyleReachTheOvermaps)
{
    ASSERT_EQ(drawer_->AddOvermap(L"\\o0.ovm"), 0);
    ASSERT_EQ(drawer_->AddOvermap(L"\\o1.ovm"), 1);
    log_.clear();
    // The first id decides who receives the list. Here it names overmap 1, which gets 9 with the
    // tag taken off; the untagged 4 is dropped.
    const uint32_t overmapIds[] = {TagObjectId(9, 1), 4};
    EXPECT_TRUE(drawer_->HighlightObjects(overmapIds, 2, 0, 1));
    // No overmap has index 5, so the call fails and no reader is asked.
    const uint32_t missing[] = {TagObjectId(9, 5)};
    EXPECT_FALSE(drawer_->HighlightObjects(missing, 1, 0, 1));
    // With an untagged id in front the map gets the whole list unchanged: 402653193 is 0x18000009,
    // still tagged.
    const uint32_t baseIds[] = {4, TagObjectId(9, 1)};
    EXPECT_TRUE(drawer_->HighlightObjects(baseIds, 2, 0, 1));
    EXPECT_TRUE(drawer_->SetNightStyle(1.0f, true));
    EXPECT_EQ(log_, (std::vector<std::wstring>{L"overmap1: highlight 9", L"map: highlight 4 402653193",
                                               L"overmap0: night 1", L"overmap1: night 1", L"map: night 1"}));

    // The first overmap that fails stops the change, the map keeps its style.
    made_[1]->failNight = true;
    log_.clear();
    EXPECT_FALSE(drawer_->SetNightStyle(1.0f, false));
    EXPECT_EQ(log_, std::vector<std::wstring>{L"overmap0: night 0"});
    ASSERT_NE(Error(), nullptr);
    EXPECT_EQ(Error()->GetText(), L"Overmap Id:0 style");
    EXPECT_EQ(Error()->GetCode(), 5);
}

// The list is changed on the interface thread while the drawing thread walks it.
TEST_F(MapDrawerTest, OvermapRemovedWhileItIsDrawnLivesUntilTheWalkEnds)
{
    ASSERT_EQ(drawer_->AddOvermap(L"\\o0.ovm"), 0);
    ASSERT_EQ(drawer_->AddOvermap(L"\\o1.ovm"), 1);
    // Runs inside the first overmap's draw, on the drawing thread. The drawer therefore must not
    // hold a lock during the walk that removing overmaps would wait for.
    made_[1]->onDraw = [this] { drawer_->RemoveAllOvermaps(); };
    RecordingListener listener;
    six::IntfPtr<MapLayer> layerPtr(six::RefCntPtr<FakeLayer>{new FakeLayer});
    log_.clear();
    EXPECT_TRUE(drawer_->Draw(layerPtr, 1.0f, &listener));
    EXPECT_FALSE(drawer_->HasOvermaps());
    // Both overmaps of the walk were drawn although they left the list during it.
    EXPECT_EQ(log_.size(), 6u);

    // Drawing and changing from two threads at once.
    logging_ = false;
    made_[0]->log = nullptr; // the overmaps' readers are gone
    log_.clear();
    std::atomic<bool> stop{false};
    std::thread changer([&] {
        for (int round = 0; round < 200; ++round) {
            // Five paths in turn, so many additions meet a path that is loaded already, and
            // removals often name a free index. The results vary with the timing and are not
            // checked.
            drawer_->AddOvermap(L"\\t" + std::to_wstring(round % 5) + L".ovm");
            drawer_->RemoveOvermap(round % 16);
            if (round % 50 == 0)
                drawer_->RemoveAllOvermaps();
        }
        stop = true;
    });
    int frames = 0;
    // At least one frame is drawn even if the other thread finishes first.
    while (!stop || frames == 0) {
        // EXPECT, not ASSERT: returning from here would destroy a thread that has not been joined,
        // which ends the program.
        EXPECT_TRUE(drawer_->Draw(layerPtr, 1.0f, nullptr));
        const uint32_t ids[] = {TagObjectId(1, frames % 16)};
        drawer_->HighlightObjects(ids, 1, 0, 0);
        ++frames;
    }
    changer.join();
}

} // namespace

namespace {

// Objects of overmaps reach their drawer through its link; once the drawer is gone they are
// told so instead of calling into freed memory.
TEST(DrawerLinkTest, AnswersNoDrawerOnceTheDrawerIsGone)
{
    six::RefCntPtr<IMapDrawer> drawer =
        CreateMapDrawer({}, [](const MapFileCachePtr&) { return six::RefCntPtr<IMapDrawerCore>(new FakeMapReader); });
    ASSERT_TRUE(drawer);
    // The link is held separately from the drawer, so it can still be asked after the drawer is
    // destroyed.
    DrawerLinkPtr link = static_cast<MapDrawerImpl*>(drawer.Get())->GetLink();
    bool reached = false;
    EXPECT_TRUE(link->With([&](MapDrawerImpl& impl) { reached = impl.GetVersion() != nullptr; }));
    EXPECT_TRUE(reached);
    drawer.Reset();
    reached = false;
    // The return value tells whether the callback was run; with the drawer gone it is skipped
    // altogether.
    EXPECT_FALSE(link->With([&](MapDrawerImpl&) { reached = true; }));
    EXPECT_FALSE(reached);
}

} // namespace

namespace {

// An object of no data set with an id and a type code.
MapObjectPtr LooseObject(int32_t id, uint16_t typeCode)
{
    ObjectAttributes attributes;
    attributes.typeCode = typeCode;
    ShapeRecord record;
    record.attributes = &attributes;
    record.objectId = id;
    return MapObjectPtr(new MapObject(DatasetLinkPtr(), 0, record));
}

TEST_F(MapDrawerTest, FindObjectAsksTheOvermapsFirstAndTagsWhatTheyFind)
{
    // Entry 0 is the map's reader, so overmap i has entry i + 1 in this test.
    made_[0]->found = LooseObject(9, 5);
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(drawer_->AddOvermap(L"\\o" + std::to_wstring(i) + L".ovm"), i);
    MapObjectPtr out;
    drawer_->FindObject(out, GeoRect{}, 1.0f, 0);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->GetObjectId(), 9); // no overmap found one: the map's, untagged
    EXPECT_EQ(out->GetTypeCode(), 5);

    // The reader of overmap 3 finds object 7.
    made_[4]->found = LooseObject(7, 5);
    drawer_->FindObject(out, GeoRect{}, 1.0f, 0);
    ASSERT_TRUE(out);
    EXPECT_EQ(static_cast<uint32_t>(out->GetObjectId()), 0x38000007u);
    EXPECT_EQ(out->GetTypeCode(), 0x3805);
    // What an overmap finds comes back in a wrapper that carries the index; the id list holds the
    // tagged id as well, not the reader's 7.
    auto* wrapped = dynamic_cast<OvermapObject*>(out.Get());
    ASSERT_NE(wrapped, nullptr);
    EXPECT_EQ(wrapped->GetOvermapIndex(), 3u);
    EXPECT_EQ(*wrapped->GetIdList(), std::vector<uint32_t>{0x38000007u});

    // In list order: overmap 1 before overmap 3.
    made_[2]->found = LooseObject(4, 6);
    drawer_->FindObject(out, GeoRect{}, 1.0f, 0);
    ASSERT_TRUE(out);
    EXPECT_EQ(static_cast<uint32_t>(out->GetObjectId()), TagObjectId(4, 1));
}

TEST_F(MapDrawerTest, WrappedObjectOfNoMapAnswersAsWithoutAMap)
{
    MapObjectPtr wrapped;
    // No overmap with index 3 is loaded; wrapping needs just the object and the index.
    drawer_->WrapOvermapObject(wrapped, LooseObject(7, 5), 3);
    ASSERT_TRUE(wrapped);
    EXPECT_EQ(static_cast<uint32_t>(wrapped->GetObjectId()), 0x38000007u);
    // The map's reader has no data set: the lookups at the object's point find nothing.
    EXPECT_EQ(wrapped->GetAreaKey(), -1);
    EXPECT_EQ(wrapped->GetPostalCode(), L"");
    EXPECT_EQ(wrapped->GetCountryNumber(), 0);
    auto* object = dynamic_cast<IOvermapObject*>(wrapped.Get());
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetTypeName(), L"");
    std::vector<ObjectResultEntryPtr> entries;
    object->GetResultEntries(entries);
    ASSERT_EQ(entries.size(), 1u);
    // The entry carries the tagged id, so whoever picks it can be led back to the overmap.
    EXPECT_EQ(entries[0]->GetValue(), 0x38000007u);
    EXPECT_EQ(entries[0]->GetKind(), 3);

    // An id of an overmap that is not loaded gives nothing.
    MapObjectPtr none;
    drawer_->GetObject(none, TagObjectId(7, 3));
    EXPECT_FALSE(none);
    drawer_->GetWrappedObject(none, TagObjectId(7, 3));
    EXPECT_FALSE(none);
}

} // namespace
