#pragma once
// The demo player's initial filler (object 588): loads the time without input after which the
// demo starts, in milliseconds (0 keeps the demo off). One-shot; the demo player posts it
// when it is first built.
#include <cstdint>
#include <memory>

#include "app/fillers/filler_cmd.h"

class CDemoPlayerInitialFillerCmd : public CFillerCmdOf<int32_t> {
public:
    CDemoPlayerInitialFillerCmd(int32_t targetId, std::unique_ptr<IFillerDataSource<int32_t>> formatter);
    void Do() override;
};

// Fills the builder of CDemoPlayerInitialFillerCmd over the demo inactivity formatter.
void InstallDemoFillerBuilders();
