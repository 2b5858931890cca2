#pragma once
// The demo player's fillers (object 588), both one-shot. The initial one loads the time without
// input after which the demo starts, in milliseconds (0 keeps the demo off); the demo player
// posts it when it is first built. The frame one hands the player the next slide each time
// its timer fires.
#include <cstdint>
#include <memory>

#include "app/fillers/filler_cmd.h"
#include "navmgmt/mapscreen/map_state_formatters.h"

class CDemoPlayerInitialFillerCmd : public CFillerCmdOf<int32_t> {
public:
    CDemoPlayerInitialFillerCmd(ui::ObjectId targetId, std::unique_ptr<IFillerDataSource<int32_t>> formatter);
    void Do() override;
};

class CDemoPlayerFillerCmd : public CFillerCmdOf<DemoFrameData> {
public:
    CDemoPlayerFillerCmd(ui::ObjectId targetId, std::unique_ptr<IFillerDataSource<DemoFrameData>> formatter);
    void Do() override;
};

// Fills the builders of CDemoPlayerInitialFillerCmd over the demo inactivity formatter and of
// CDemoPlayerFillerCmd over a new demo frame formatter.
void InstallDemoFillerBuilders();
