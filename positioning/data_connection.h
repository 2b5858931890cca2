#pragma once
// A byte source that another component owns, such as the data connection of a combined GPS
// and TMC receiver. The positioner configuration carries a reference to it so that the
// sensor reading GPS sentences from it can be made.
#include <cstdint>

class IDataConnection {
public:
    virtual ~IDataConnection() = default;
    // Bytes read into the buffer; 0 or less when nothing could be read.
    virtual int32_t Read(uint8_t* buffer, int32_t size) = 0;
};
