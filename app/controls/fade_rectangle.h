#pragma once
// Dims the screen behind a popup or menu: image 72 drawn full screen with an alpha that grows
// on the timer. Fully faded in, it freezes the dimmed screen into a snapshot under a dynamic
// image id and hides the siblings below it, so the dialog beneath is not redrawn while the
// popup is open; fading out shows them again and frees the snapshot. Without a free dynamic
// id it takes no snapshot and keeps drawing image 72 over the dialog. Interface thread only.
#include <cstdint>
#include <vector>

#include "extcomp/gui/core/gui_object.h"
#include "appcore/ui_names.h"

class CNavFadeRectangle : public CGUIObject {
public:
    static constexpr int32_t kDimmingImageId = ui::IMG_FADE;

    // The factory's form; not focusable.
    CNavFadeRectangle();
    // Also passive and invisible. The duration is in milliseconds.
    CNavFadeRectangle(int32_t x, int32_t y, int32_t width, int32_t height, CGUICompositeObject* parent, int32_t id,
                      uint8_t maximumAlpha, int32_t fadeDuration);
    ~CNavFadeRectangle() override;

    bool DoDraw() override;
    void DoAnimate(int32_t elapsed) override;
    // The rectangle never takes the focus.
    bool SetFocus() override { return false; }
    void SetFocusable(bool /*value*/) override {}
    void ReadFromStream() override;

    // Ignored while a fade-in is running or done.
    void StartFadeIn();
    // Ignored without a fade-in.
    void StartFadeOut();
    // A frozen rectangle moved in the draw order covers other objects now: what it hid shows
    // again and the next draw takes the snapshot anew. Nothing while not frozen.
    void Refreeze();
    // An object hidden for good while covered: the fade-out leaves it hidden.
    void Uncover(CGUIObject* object);
    // A negative duration is ignored; otherwise the current one is kept for the restore.
    void SetFadeDuration(int32_t milliseconds);
    // Puts back the kept duration when it is above 0.
    void RestoreFadeDuration();

    uint8_t GetAlpha() const { return m_alpha; }
    uint8_t GetMaximumAlpha() const { return m_maximumAlpha; }
    int32_t GetFadeDuration() const { return m_fadeDuration; }
    bool IsFadingIn() const { return m_fadingIn; }
    bool IsFrozen() const { return m_freeze; }
    int32_t GetSnapshotImageId() const { return m_snapshotImageId; }

private:
    void Register();
    void Unregister();
    void DrawImage(int32_t imageId, uint8_t alpha);
    // False when no dynamic id is free or there is no library screen.
    bool TakeSnapshot();
    void ReleaseSnapshot();
    void HideCoveredObjects();
    void ShowCoveredObjects();

    uint8_t m_maximumAlpha = 0;
    uint8_t m_alpha = 0;
    int32_t m_fadeDuration = 0; // ms
    int32_t m_savedFadeDuration = 0;
    bool m_fadingIn = false;
    bool m_freeze = false;
    // One try per freeze: without a free id the next draws do not report again.
    bool m_snapshotTried = false;
    int32_t m_snapshotImageId = 0; // the wrapper owns the snapshot's holder under this id
    // Siblings hidden while frozen; only compared, never followed, since a sibling may go
    // while the popup is open.
    std::vector<CGUIObject*> m_covered;
};
