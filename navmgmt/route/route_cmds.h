#pragma once
// The interface's levers on route calculation, guidance, simulation, speech, the device and
// the add-on module. The calculations and the simulation run as the main object's jobs; these
// commands only check what they need and start them, on the interface thread.
#include <cstdint>
#include <string>

#include "base/text_string.h"
#include "navmgmt/frame/nav_command.h"

// The longest route plan that may be simulated, in metres, and its default.
inline constexpr const wchar_t* kSimulationMaxDistKey = L"/Settings/Simulation/MaxDist";
constexpr int32_t kSimulationMaxDistDefault = 100000;
// "/Settings/Simulation/MaxDist" of the application settings, the default when absent.
int32_t SimulationMaxDist();

// Calculates the session's route plan when it has at least two points; reset flags the first
// point as reached and the others as not reached first.
class CCalculateRouteCmd : public CNavCommand {
public:
    explicit CCalculateRouteCmd(int32_t reset) : m_reset(reset) {}

protected:
    void Execute() override;

private:
    int32_t m_reset;
};

// A new plan from the last map position to the current target, then its calculation.
class CCalculateRouteToTargetCmd : public CNavCommand {
protected:
    void Execute() override;
};

// The map point target (the object at the map's centre) becomes the current target.
class CApplyStoredTargetCmd : public CNavCommand {
protected:
    void Execute() override;
};

class CStopNavigationCmd : public CNavCommand {
public:
    CStopNavigationCmd(CGUICommand* followUp, uint8_t stopSimulation)
        : CNavCommand(followUp), m_stopSimulation(stopSimulation)
    {}

protected:
    void Execute() override;

private:
    uint8_t m_stopSimulation;
};

// Simulates the plan when it has two points or more and is not longer than MaxDist.
class CStartSimulationCmd : public CNavCommand {
protected:
    void Execute() override;
};

class CApplyTMCSelectionCmd : public CNavCommand {
protected:
    void Execute() override;
};

class CSuspendDeviceCmd : public CNavCommand {
public:
    CSuspendDeviceCmd() : CNavCommand(nullptr, Owner::kButton) {}

protected:
    void Execute() override;
};

// Stops what is said, then says the two texts, unless the output is muted.
class CSpeakTextCmd : public CNavCommand {
public:
    CSpeakTextCmd(const CTextString& text, const CTextString& secondText);

protected:
    void Execute() override;

private:
    std::wstring m_text;
    std::wstring m_secondText;
};

class CStopSpeechCmd : public CNavCommand {
public:
    CStopSpeechCmd() : CNavCommand(nullptr, Owner::kButton) {}

protected:
    void Execute() override;
};

// Tells the add-on module which command add-on is active.
class CSetCommandPluginCmd : public CNavCommand {
public:
    explicit CSetCommandPluginCmd(int32_t addOnId) : m_addOnId(addOnId) {}
    int32_t GetAddOnId() const { return m_addOnId; }

protected:
    void Execute() override;

private:
    int32_t m_addOnId;
};

// Hands the value (an information text id) to the current settings category and fires hub
// kind 28.
class CSettingsCategoryNotifyCmd : public CNavCommand {
public:
    explicit CSettingsCategoryNotifyCmd(int32_t value) : m_value(value) {}

protected:
    void Execute() override;

private:
    int32_t m_value;
};
