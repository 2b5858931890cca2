#pragma once
// The host's serial devices as a test sets them, installed while this lives: what a test finds
// never depends on the ports of the machine that runs it. Pseudo-terminals the test adds as
// port entries are found as ever.
#include <set>
#include <string>
#include <utility>

#include "platform/serial_port.h"

class FakeSerialHost : public plat::SerialHostDevices {
public:
    explicit FakeSerialHost(std::set<std::string> devices = {})
        : devices_(std::move(devices)), previous_(plat::SetSerialHostDevices(this))
    {}
    ~FakeSerialHost() override { plat::SetSerialHostDevices(previous_); }
    FakeSerialHost(const FakeSerialHost&) = delete;
    FakeSerialHost& operator=(const FakeSerialHost&) = delete;

    bool Has(const std::string& path) const override { return devices_.count(path) != 0; }

private:
    std::set<std::string> devices_;
    const plat::SerialHostDevices* previous_;
};
