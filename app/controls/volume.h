#pragma once
// The volume bar of the volume popup: a stack of segments showing the loudness in whole steps
// (segment 0 lowest), with a louder button (id 146), a quieter button (id 147) and a mute
// toggle (id 148) among its children. A click posts the volume or mute command and restarts
// the popup's countdown; the level itself follows the stored volume through the volume
// filler. Lengths are 16.16 screen pixels, the segment gap whole pixels. Interface thread only.
#include <array>
#include <cstdint>

#include "extcomp/gui/core/gui_composite_object.h"

class CGUICommand;
class CNavGenericButtonToggle;

class CNavVolume : public CGUICompositeObject {
public:
    using ButtonImages = std::array<int32_t, 5>; // normal, focused, pressed, icon, pressed icon
    // The toggle's background images and icon images, in the toggle's setter orders.
    struct ToggleImages {
        std::array<int32_t, 7>
            background{}; // off normal, off focused, off pressed, on normal, on focused, on pressed, disabled
        std::array<int32_t, 5> icons{}; // off, off pressed, on, on pressed, disabled
    };

    // The factory's form: no children, no images, 0 steps at level 0.
    CNavVolume();
    // Builds the louder and quieter buttons and the mute toggle (children 0, 1 and 2), each
    // the size of its first image, and takes the size the stack needs. Steps below 1 make a
    // bar whose louder and quieter clicks do nothing.
    CNavVolume(int32_t x, int32_t y, CGUICompositeObject* parent, int32_t id, int16_t steps, int32_t backgroundImage,
               const ButtonImages& louder, const ButtonImages& quieter, int32_t onImage, int32_t offImage,
               int32_t segmentGap, int16_t level, const ToggleImages& toggle);
    CNavVolume(const CNavVolume&) = delete;
    CNavVolume& operator=(const CNavVolume&) = delete;
    ~CNavVolume() override;

    // Levels outside 0..steps are ignored.
    void SetLevel(int16_t level);
    void SetMuteState(bool mute);
    // One level up or down within 0..steps; always consumed.
    bool Increase();
    bool Decrease();

    // Decided by the pressed child's id; always consumed. Object 305 (the countdown) must
    // exist, and for the mute click object 154 (the close button): a missing one is thrown.
    bool DoClick(int32_t x, int32_t y) override;
    bool DoDecrease() override { return Decrease(); }
    bool DoIncrease() override { return Increase(); }
    bool DoDraw() override;
    // Version, steps, images, gap, level, then the composite part. Steps below 1, fewer than
    // three children or a third child that is no toggle make no working bar: streaming error.
    void ReadFromStream() override;

    int16_t GetLevel() const { return m_level; }
    int16_t GetSteps() const { return m_steps; }
    CGUIObject* GetFirstChild() const { return m_first; }
    CGUIObject* GetSecondChild() const { return m_second; }
    CNavGenericButtonToggle* GetToggle() const { return m_toggle; }

protected:
    // Hands the command to the handler, to be deleted once it has run.
    virtual void Post(CGUICommand* command);

private:
    // The images the bar itself holds: background, quieter normal, on, off.
    void RequestOwnImages();
    void FreeOwnImages() noexcept;

    CGUIObject* m_first = nullptr;               // child 0
    CGUIObject* m_second = nullptr;              // child 1
    CNavGenericButtonToggle* m_toggle = nullptr; // child 2
    int16_t m_steps = 0;
    int32_t m_backgroundImage = 0;
    ButtonImages m_louderImages{};
    ButtonImages m_quieterImages{};
    int32_t m_onImage = 0;
    int32_t m_offImage = 0;
    int32_t m_segmentGap = 0; // whole pixels
    int16_t m_level = 0;
};
