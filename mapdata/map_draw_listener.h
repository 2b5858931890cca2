#pragma once
// Told about a frame of the map while it is drawn. Every operation of this base does nothing
// and answers 0, so it also serves as the listener of a caller that passes none.
#include <cstdint>

#include "base/ref_cnt_ptr.h"

class MapLayer;
class MapObject;

class MapDrawListener {
public:
    // Answers of OnBegin.
    static constexpr uint32_t kBeginCancel = 0x1;
    static constexpr uint32_t kBeginWantEnd = 0x2;
    static constexpr uint32_t kBeginWantClasses = 0x4;
    // Answers of OnClass.
    static constexpr uint32_t kClassSkip = 0x1;
    static constexpr uint32_t kClassWantEnd = 0x2;
    static constexpr uint32_t kClassWantObjects = 0x8;
    static constexpr uint32_t kClassWantTypes = 0x10;
    // Answer of OnObjectType and OnObject.
    static constexpr uint32_t kObjectSkip = 0x1;

    // Class key: object group * 65536 + draw class; the low byte 255 ends a map.
    static constexpr uint32_t kClassKeyRoads = 65542;
    static constexpr uint32_t kClassKeyEnd = 196863;

    virtual ~MapDrawListener() = default;
    virtual uint32_t OnBegin(MapLayer* /*layer*/) { return 0; }
    virtual uint32_t OnClass(MapLayer* /*layer*/, uint32_t /*classKey*/, int32_t& /*filter*/) { return 0; }
    virtual uint32_t OnObjectType(MapLayer* /*layer*/, uint32_t /*typeCode*/) { return 0; }
    virtual uint32_t OnObject(MapLayer* /*layer*/, const six::RefCntPtr<MapObject>& /*object*/) { return 0; }
    virtual void OnClassEnd(MapLayer* /*layer*/, uint32_t /*classKey*/) {}
    virtual void OnEnd(MapLayer* /*layer*/) {}
    virtual bool IsCancelled() { return false; }
};
