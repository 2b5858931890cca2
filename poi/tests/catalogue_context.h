#pragma once
// A component context whose core hands out one POI category catalogue, as the real core does.
#include "base/tests/fake_component_context.h"
#include "poi/poi_category_table.h"

class CatalogueCore : public INaviLibCoreComponents {
public:
    six::RefCntPtr<IGPSManager> GetGPSManager() override { return {}; }
    six::RefCntPtr<ITmcLanguage> GetTMCManager() override { return {}; }
    bool HasMapFunctionality() override { return true; }
    six::RefCntPtr<IPoiCategoryTable> GetPoiCategories() override { return table; }
    void SetSpeechOutputType(int32_t) override {}
    six::RefCntPtr<IPoiCategoryTable> table;
};

class CatalogueContext : public FakeComponentContext {
public:
    CatalogueContext() : FakeComponentContext(true) {}
    INaviLibCoreComponents* GetCore() override { return &core; }
    CatalogueCore core;
};
