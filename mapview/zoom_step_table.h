#pragma once
// The auto zoom's steps as the settings give them: per lowest speed, the resolution used while
// the step is selected, the resolution interpolated between the first and last steps, and the
// perspective view settings. Entries run from the highest speed down.
#include <cstdint>
#include <string>
#include <vector>

// The three perspective view parameters. What the map view makes of them is written at
// MapDrawingController::SetViewSettings.
struct ZoomViewSettings {
    int32_t first = 0;
    int32_t second = 0;
    int32_t third = 0;

    bool operator==(const ZoomViewSettings&) const = default;
};

class ZoomStep {
public:
    explicit ZoomStep(double interpolationResolution = 1.0)
        : interpolationResolution_(interpolationResolution), constructionResolution_(interpolationResolution)
    {}
    ZoomStep(int16_t speed, double interpolationResolution, double stepResolution, const ZoomViewSettings& view)
        : speed_(speed), interpolationResolution_(interpolationResolution), stepResolution_(stepResolution),
          viewSettings_(view)
    {}

    int16_t GetSpeed() const { return speed_; }
    double GetInterpolationResolution() const { return interpolationResolution_; }
    double GetStepResolution() const { return stepResolution_; }
    const ZoomViewSettings& GetViewSettings() const { return viewSettings_; }
    // Carried with the entry as the settings keep it (1.0 for parsed entries); the map view
    // reads neither.
    double GetConstructionResolution() const { return constructionResolution_; }
    double GetFactor() const { return factor_; }

private:
    int16_t speed_ = 0; // km/h, the lowest speed of this step
    double interpolationResolution_ = 1.0;
    double stepResolution_ = 1.0;
    ZoomViewSettings viewSettings_;
    double constructionResolution_ = 1.0;
    double factor_ = 0.5;
};

class ZoomStepTable {
public:
    virtual ~ZoomStepTable() = default;

    // One entry per text "speed-interpolation-third-first-second-step" ("%d-%lf-%d-%d-%d-%lf",
    // read in the "C" locale whatever the user's); texts that do not give all six values are
    // skipped. The table is emptied first.
    void Parse(const std::vector<std::wstring>& texts);
    // The step (true) or interpolation (false) resolution of the first or last entry; 0 for
    // an empty table.
    double FirstValue(bool step) const;
    double LastValue(bool step) const;

    const std::vector<ZoomStep>& GetSteps() const { return steps_; }
    std::vector<ZoomStep>& GetSteps() { return steps_; }
    bool IsEmpty() const { return steps_.empty(); }

private:
    static double Value(const ZoomStep& entry, bool step)
    {
        return step ? entry.GetStepResolution() : entry.GetInterpolationResolution();
    }

    std::vector<ZoomStep> steps_;
};
