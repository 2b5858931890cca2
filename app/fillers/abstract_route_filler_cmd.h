#pragma once
// The abstract route planning dialog (object 420): the route as a vertical bar with the
// destination, distance and driving time, and up to six points of interest along it, each a
// text button at the height of its place on the route and an apply button that makes it the
// destination. Filled once by the switch to the dialog; the input block ends on every path.
// Beside it, the motoring club's two small fillers that grey out tour and route buttons;
// nothing on screen builds them. Interface thread only.
#include <cstdint>
#include <memory>

#include "app/fillers/filler_cmd.h"
#include "appcore/ui_names.h"
#include "navmgmt/route/abstract_route_formatter.h"

class CRIVOOvermapRouteFormatter;
class CRIVOTourCountFormatter;

class CAbstractRouteFormatterSource : public IFillerDataSource<AbstractRouteData> {
public:
    explicit CAbstractRouteFormatterSource(std::unique_ptr<CAbstractRouteFormatter> formatter)
        : m_formatter(std::move(formatter))
    {}
    bool GetData(AbstractRouteData& record) override { return m_formatter->GetData(record); }

private:
    std::unique_ptr<CAbstractRouteFormatter> m_formatter;
};

class CAbstractRouteFillerCmd : public CFillerCmdOf<AbstractRouteData> {
public:
    static constexpr ui::ObjectId kDialogId = ui::OBJ_ABSTRACT_ROUTE_ROOT;
    static constexpr ui::ObjectId kBarId = ui::OBJ_ABSTRACT_BAR;
    static constexpr ui::ObjectId kTextButtonsId = ui::OBJ_ABSTRACT_POI_TEXTS;
    static constexpr ui::ObjectId kApplyButtonsId = ui::OBJ_ABSTRACT_POI_APPLY;
    // The record holds six entries: a container with more buttons leaves the rest alone.
    static constexpr int32_t kMaxEntries = AbstractRouteData::kPoiCount;

    CAbstractRouteFillerCmd(ui::ObjectId targetId, std::unique_ptr<IFillerDataSource<AbstractRouteData>> formatter);
    CAbstractRouteFillerCmd(ui::ObjectId targetId, std::unique_ptr<CAbstractRouteFormatter> formatter);
    void Do() override;

private:
    void Fill(const AbstractRouteData& record);
};

// The club's content counts: 0 the tours of the tour storage (CRIVOTourCountFormatter), 1 the
// overmap routes of the current destination (CRIVOOvermapRouteFormatter).
class CTourSetCountSource : public IFillerDataSource<int32_t> {
public:
    explicit CTourSetCountSource(std::unique_ptr<CRIVOTourCountFormatter> formatter);
    ~CTourSetCountSource() override;
    bool GetData(int32_t& count) override;

private:
    std::unique_ptr<CRIVOTourCountFormatter> m_formatter;
};

class COvermapRouteCountSource : public IFillerDataSource<int32_t> {
public:
    explicit COvermapRouteCountSource(std::unique_ptr<CRIVOOvermapRouteFormatter> formatter);
    ~COvermapRouteCountSource() override;
    bool GetData(int32_t& count) override;

private:
    std::unique_ptr<CRIVOOvermapRouteFormatter> m_formatter;
};

class CRIVOOvermapRouteFillerCmd : public CFillerCmdOf<int32_t> {
public:
    static constexpr int32_t kTourSetCount = 0;
    static constexpr int32_t kOvermapRouteCount = 1;

    // The type names the count the source gives.
    CRIVOOvermapRouteFillerCmd(ui::ObjectId targetId, std::unique_ptr<IFillerDataSource<int32_t>> formatter,
                               int32_t formatterType);
    void Do() override;

private:
    int32_t m_formatterType;
};

class CRIVOTourSetFillerCmd : public CFillerCmdOf<int32_t> {
public:
    static constexpr int32_t kTourButtonId = 555;

    CRIVOTourSetFillerCmd(ui::ObjectId targetId, std::unique_ptr<IFillerDataSource<int32_t>> formatter);
    void Do() override;

private:
    int32_t m_lastState = 4; // no state the formatter gives
};
