#pragma once
// The device's power key: off from the program's start until the start-up command switches it
// on. One function-local object, made by the first Instance() call, which the program makes at
// its start: a static object of this library would be made before the program's own start, in
// an order across libraries that nothing fixes.
class CPowerKeySwitch {
public:
    static CPowerKeySwitch& Instance();

    // Switches the key off.
    CPowerKeySwitch();
    CPowerKeySwitch(const CPowerKeySwitch&) = delete;
    CPowerKeySwitch& operator=(const CPowerKeySwitch&) = delete;

    void Activate(bool on);
};
