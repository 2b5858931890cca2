#pragma once
// The drawing map's links as the routing data set reads them, through a clone of the route
// planner's holder of the map retrieval engine: map objects by id, their points, attribute
// word and type code.
#include "base/ref_cnt_ptr.h"
#include "mapdata/kwa_dataset.h"
#include "mapdata/retrieval_engine.h"

class KwaEngineLinks final : public KwaMapLinks {
public:
    explicit KwaEngineLinks(const six::IntfPtr<IRetrievalEngine>& engine) : engine_(engine) {}
    bool IsOpen() override { return engine_ && engine_->IsOpen(); }
    bool GetLinkGeometry(uint32_t mapLinkId, std::vector<GeoPoint>& points) override;
    bool GetLinkAttributes(uint32_t mapLinkId, uint32_t& attributeWord, uint32_t& typeCode) override;

private:
    six::IntfPtr<IRetrievalEngine> engine_;
};

// OpenKwaDataset over the map's retrieval engine; an empty holder gives a set without one.
six::RefCntPtr<KwaDataset> OpenKwaDataset(const std::wstring& path, const six::IntfPtr<IRetrievalEngine>& engine);
