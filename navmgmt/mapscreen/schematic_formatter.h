#pragma once
// The map screen's schematic field: the next manoeuvre as one or two schematic pictures and
// either the approach to it as a progress bar or the distance to it.
#include <cstdint>

#include "base/text_string.h"
#include "navmgmt/frame/nav_formatter.h"

struct SchematicData {
    uint8_t mainHidden = 1;
    CTextString distanceValue;
    CTextString distanceUnit;
    int32_t layout = 0;    // 0 waiting for a route, 1 no schematic pictures, 2 schematic pictures
    float progress = 0.0f; // 0 to 1
    uint8_t noProgress = 1;
    uint8_t secondaryHidden = 1;
};

// The schematic view drawer's two pictures as the field asks for them: each Lock enters its
// view's lock and tells whether a picture is ready; its Release leaves the lock. By default the
// core's drawer; tests install their own (ServiceSlot).
class ISchematicPictures {
public:
    virtual ~ISchematicPictures() = default;
    virtual bool LockMain() = 0;
    virtual void ReleaseMain() = 0;
    virtual bool LockSecondary() = 0;
    virtual void ReleaseSecondary() = 0;
};

class CSchematicFormatter : public CNavFormatter {
public:
    // False while guidance is not active.
    bool GetData(SchematicData& out);
};
