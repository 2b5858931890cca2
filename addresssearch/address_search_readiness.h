#pragma once
// What the address search gives a result list it starts: whether its data can be searched now.
class AddressSearchReadiness {
public:
    virtual ~AddressSearchReadiness() = default;
    virtual bool IsReady() = 0;
};
