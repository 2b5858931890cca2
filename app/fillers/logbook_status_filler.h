#pragma once
// The logbook status popup's text (object 570 of popup dialog 44): the running trip's
// comment, mileage and purpose under text 301. One-shot; the logbook's opening sets it as the
// follow-up of the popup's load while a trip is logged. Interface thread only.
#include <cstdint>
#include <memory>

#include "app/fillers/filler_cmd.h"
#include "navmgmt/device/sound_device_cmds.h"

class CGUICommand;

class CLogbookStatusFillerCmd : public CFillerCmdOf<LogBookTripData> {
public:
    static constexpr auto kStatusObjectId = ui::ObjectId(570);

    CLogbookStatusFillerCmd(ui::ObjectId targetId, std::unique_ptr<IFillerDataSource<LogBookTripData>> formatter);
    void Do() override;

    // The text id of a purpose index; 0 for an index outside 0 to 7.
    static int32_t PurposeTextId(int32_t purpose);
};

// The filler on the target over a new CLogBookTripFormatter, for the logbook opening's builder.
CGUICommand* NewLogbookStatusFillerCmd(ui::ObjectId targetId);
