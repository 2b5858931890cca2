/*
 * An advice becomes a SchematicInfo, which the canvas draws into the two pictures, and the
 * listeners are then told the result. The interface fetches a picture and holds that view's lock
 * until it gives it back, so a drawing waits for it. A thread that holds a picture must not draw,
 * resize, release the data or set parameters, since each of these takes the same non-recursive
 * lock.
 */
#include "mapview/schematic_view_drawer.h"

#include <utility>

#include "advisor/advice.h"

SchematicViewDrawerImpl::SchematicViewDrawerImpl(six::IntfPtr<IComponentContext> context) : context_(std::move(context))
{
    ListenerList::Create(listeners_);
}

SchematicViewDrawerImpl::~SchematicViewDrawerImpl()
{
    // Advices arrive on another thread: none may run into the members below.
    DisconnectAll();
    ListenerList::Delete(listeners_);
}

void SchematicViewDrawerImpl::ReleaseData(bool release)
{
    if (!release)
        return;
    bool changed = false;
    {
        std::lock_guard<std::mutex> mainGuard(main_.lock);
        std::lock_guard<std::mutex> secondaryGuard(secondary_.lock);
        changed = main_.drawn || secondary_.drawn;
        // Only the flags are dropped: the pictures stay allocated for the next drawing, but are no
        // longer lent.
        main_.drawn = false;
        secondary_.drawn = false;
        std::lock_guard<std::mutex> infoGuard(infoLock_);
        // Forgetting the manoeuvres also lets the same advice draw again, since OnAdvice compares
        // with this value.
        info_ = SchematicInfo();
    }
    if (changed)
        Tell(false, false);
}

bool SchematicViewDrawerImpl::Make(View& view, int32_t width, int32_t height, bool onlyWhenNone)
{
    if (width <= 0 || height <= 0)
        return false;
    std::lock_guard<std::mutex> guard(view.lock);
    // With a picture of 200 by 100, a Create call for 300 by 100 keeps it and returns true, while
    // a Resize call makes a new one.
    if (view.picture && (onlyWhenNone || (view.width == width && view.height == height)))
        return true;
    IBitmapContextFPtr picture = CreateIBitmapContext(width, height);
    if (!picture)
        return false;
    // Reached only once the new picture exists, so a failure leaves the old one with its size and
    // flag in place.
    view.picture = std::move(picture);
    view.width = width;
    view.height = height;
    // The new picture is not lent until a drawing fills it. Repeated advices do not redraw, so
    // Draw has to be called after a resize.
    view.drawn = false;
    return true;
}

bool SchematicViewDrawerImpl::CreateMain(int32_t width, int32_t height)
{
    return Make(main_, width, height, true);
}

bool SchematicViewDrawerImpl::CreateSecondary(int32_t width, int32_t height)
{
    return Make(secondary_, width, height, true);
}

bool SchematicViewDrawerImpl::ResizeMain(int32_t width, int32_t height)
{
    return Make(main_, width, height, false);
}

bool SchematicViewDrawerImpl::ResizeSecondary(int32_t width, int32_t height)
{
    return Make(secondary_, width, height, false);
}

void SchematicViewDrawerImpl::Lend(View& view, IBitmapContextFPtr& out)
{
    // The lock stays held on return even when out is empty, so every Get needs its Release. A
    // second Get of the same view on one thread before that would lock the mutex twice.
    view.lock.lock();
    view.lender.store(std::this_thread::get_id());
    out = view.drawn ? view.picture : IBitmapContextFPtr();
}

void SchematicViewDrawerImpl::GiveBack(View& view)
{
    // A release without its Get, or from another thread, leaves nothing: the lock is not ours.
    std::thread::id lender = std::this_thread::get_id();
    // Matches only when this thread is the lender, and clears the id in the same step. This must
    // come before the unlock: cleared afterwards, it could wipe the id of the next borrower.
    if (!view.lender.compare_exchange_strong(lender, std::thread::id()))
        return;
    view.lock.unlock();
}

void SchematicViewDrawerImpl::GetMainBitmap(IBitmapContextFPtr& out)
{
    Lend(main_, out);
}

void SchematicViewDrawerImpl::ReleaseMain()
{
    GiveBack(main_);
}

void SchematicViewDrawerImpl::GetSecondaryBitmap(IBitmapContextFPtr& out)
{
    Lend(secondary_, out);
}

void SchematicViewDrawerImpl::ReleaseSecondary()
{
    GiveBack(secondary_);
}

void SchematicViewDrawerImpl::SetParams(const SchematicParams& primary, const SchematicParams& secondary)
{
    const SchematicStyle primaryStyle = ToSchematicStyle(primary);
    const SchematicStyle secondaryStyle = ToSchematicStyle(secondary);
    std::lock_guard<std::mutex> mainGuard(main_.lock);
    std::lock_guard<std::mutex> secondaryGuard(secondary_.lock);
    // Made by whichever comes first, this or a drawing. If making it fails, the next call tries
    // again.
    if (!canvas_)
        canvas_ = CreateViewCanvas();
    if (canvas_)
        canvas_->SetStyles(primaryStyle, secondaryStyle);
}

bool SchematicViewDrawerImpl::DrawLocked(bool& secondaryDrawn)
{
    secondaryDrawn = false;
    if (!canvas_)
        canvas_ = CreateViewCanvas();
    SchematicInfo info;
    {
        // Drawing from a copy keeps infoLock_ free meanwhile, so GetInfo need not wait for the
        // canvas.
        std::lock_guard<std::mutex> infoGuard(infoLock_);
        info = info_;
    }
    int32_t drawn = 0;
    // The canvas needs both outputs; an empty list draws nothing and the views show none.
    if (canvas_ && main_.picture && secondary_.picture && !info.IsEmpty())
        drawn = canvas_->Draw(info, main_.picture, {main_.width, main_.height}, secondary_.picture,
                              {secondary_.width, secondary_.height});
    // The canvas returns how many views it drew: 0 neither, 1 the main view only, 2 both. The
    // secondary view is thus never marked drawn without the main one.
    main_.drawn = drawn >= 1;
    secondary_.drawn = drawn >= 2;
    secondaryDrawn = secondary_.drawn;
    return main_.drawn;
}

bool SchematicViewDrawerImpl::Draw()
{
    bool mainDrawn = false;
    bool secondaryDrawn = false;
    {
        std::lock_guard<std::mutex> mainGuard(main_.lock);
        std::lock_guard<std::mutex> secondaryGuard(secondary_.lock);
        // Remembered before DrawLocked overwrites the flags. If a picture was shown and now none
        // is, the listeners are still told, with false and false, so that they can remove it.
        const bool before = main_.drawn || secondary_.drawn;
        mainDrawn = DrawLocked(secondaryDrawn);
        if (!mainDrawn && !before)
            return false; // nothing shown before or now: no change to tell
    }
    // Uses the local copies, because the locks are released by now and the members may change.
    Tell(mainDrawn, secondaryDrawn);
    return mainDrawn;
}

void SchematicViewDrawerImpl::OnAdvice(const Advice* advice)
{
    if (advice == nullptr)
        return;
    SchematicInfo info = SchematicInfo::FromPictograms(advice->base.pictograms);
    {
        // Every position repeats the current advice: only a new manoeuvre redraws.
        std::lock_guard<std::mutex> infoGuard(infoLock_);
        if (info == info_)
            return;
        // Stored before Draw, which reads it back. The guard's scope must end first, since Draw
        // takes infoLock_ again, and takes the view locks before it.
        info_ = std::move(info);
    }
    Draw();
}

SchematicInfo SchematicViewDrawerImpl::GetInfo()
{
    std::lock_guard<std::mutex> infoGuard(infoLock_);
    return info_;
}

void SchematicViewDrawerImpl::Tell(bool mainDrawn, bool secondaryDrawn)
{
    const WordAndFlag<bool> event{mainDrawn, secondaryDrawn};
    NotifyListeners(listeners_, event);
}
