#pragma once
// The schematic view drawer: draws the next manoeuvres of the current advice with its canvas
// into two pictures, the main view (the first manoeuvre) and the secondary view (the later
// ones), on the thread that delivers the advices, and lends them to the interface under the
// main and secondary locks. Its listeners are told two flags whenever the views change: main
// picture drawn, secondary picture drawn.
//
// Locks: the main lock before the secondary lock, always; the interface takes either alone
// between a Get and its Release, the drawer both for a drawing and for new parameters. The
// listeners are told with neither held, so a listener may fetch a picture.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

#include "base/component_context.h"
#include "base/listener_list.h"
#include "base/ref_cnt_ptr.h"
#include "mapstyle/bitmap_context.h"
#include "mapview/view_canvas.h"

class Advice;

class SchematicViewDrawerImpl : public ListenerTarget {
public:
    explicit SchematicViewDrawerImpl(six::IntfPtr<IComponentContext> context);
    ~SchematicViewDrawerImpl();
    SchematicViewDrawerImpl(const SchematicViewDrawerImpl&) = delete;
    SchematicViewDrawerImpl& operator=(const SchematicViewDrawerImpl&) = delete;

    // With true drops the manoeuvres and both pictures (the map goes); false keeps them.
    void ReleaseData(bool release = true);

    // A main picture of that size, only when there is none; true when one exists.
    bool CreateMain(int32_t width, int32_t height);
    bool CreateSecondary(int32_t width, int32_t height);
    // A new picture only when the size differs; false when it cannot be made.
    bool ResizeMain(int32_t width, int32_t height);
    bool ResizeSecondary(int32_t width, int32_t height);

    // Enters the main lock and lends the picture when the last drawing drew it, else empty.
    // The lock stays entered until ReleaseMain, on the same thread.
    void GetMainBitmap(IBitmapContextFPtr& out);
    void ReleaseMain();
    void GetSecondaryBitmap(IBitmapContextFPtr& out);
    void ReleaseSecondary();

    // Both records reach the canvas, under both locks.
    void SetParams(const SchematicParams& primary, const SchematicParams& secondary);
    // Draws both views from the current manoeuvres; true when the main view was drawn.
    // Needs both pictures made and a canvas.
    bool Draw();

    // An advice of the advice list: its pictograms become the manoeuvres, drawn when they
    // changed. No advice is ignored.
    void OnAdvice(const Advice* advice);

    // Notified with WordAndFlag<bool>{main drawn, secondary drawn}.
    ListenerSlot& GetListeners() { return listeners_; }
    SchematicInfo GetInfo();

private:
    // One of the two views: its lock, the thread that holds it lent, its picture.
    struct View {
        std::mutex lock;
        std::atomic<std::thread::id> lender{};
        IBitmapContextFPtr picture; // under lock
        int32_t width = 0;          // under lock
        int32_t height = 0;
        bool drawn = false; // the last drawing drew it; under lock
    };
    static bool Make(View& view, int32_t width, int32_t height, bool onlyWhenNone);
    static void Lend(View& view, IBitmapContextFPtr& out);
    static void GiveBack(View& view);
    // Under both view locks; the flags after it.
    bool DrawLocked(bool& secondaryDrawn);
    void Tell(bool mainDrawn, bool secondaryDrawn);

    six::IntfPtr<IComponentContext> context_;
    View main_;
    View secondary_;
    ViewCanvasPtr canvas_; // under both view locks
    std::mutex infoLock_;  // innermost: may be taken under the view locks
    SchematicInfo info_;
    ListenerSlot listeners_;
};
