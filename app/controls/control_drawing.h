#pragma once
// What the application's buttons share when they draw: images at their own size under the
// image scale factors, and the focus look that only key navigation shows. Interface thread
// only.
#include <cstdint>

class CGUIObject;

// Blits the image with its top-left corner at (x, y) (16.16 screen position), at its pixel
// size times the horizontal and vertical image scale factors. Id 0 draws nothing.
void BlitAtImageScale(int32_t imageId, int32_t x, int32_t y);
// Blits the image stretched over the object's on-screen rectangle. Id 0 draws nothing.
void BlitOverObject(int32_t imageId, CGUIObject& object);
// The object has the focus and the user moves it with the keys: after a pointer event a
// focused control looks as if it had none.
bool ShowsFocusLook(CGUIObject& object);
// Accepted text ids of labels set in code: -1 (a string label) and above.
bool IsLabelTextId(int32_t textId);
// An image id a control holds, counted with the resource manager; id 0 is none. Gives it back.
void FreeHeldImage(int32_t imageId);
// Holds the new image and gives the old one back; the same id again changes nothing.
void ReplaceHeldImage(int32_t& held, int32_t imageId);
