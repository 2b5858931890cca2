#pragma once
// The junction view drawer: composes the picture of the junction view that the current advice
// selects from the map's junction picture bank, on the thread that delivers the advices, into
// a canvas of its own, and lends the finished picture to the interface. Its listeners are told
// two flags whenever the selection changes: picture available (both item ids set) and junction
// present (the active item set).
//
// The picture: the canvas filled with the background's colour, the first layer, the second
// layer (not with the backgrounds 4 and 5, nor when -1), the arrow (mirrored when the record
// says so) at the layout's offsets, then the fourth layer (the sign board, unless -1) at the
// sign board offsets. Without the first layer or the arrow there is no picture.
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "base/component_context.h"
#include "base/listener_list.h"
#include "base/ref_cnt_ptr.h"
#include "mapdata/junction_view_info.h"
#include "mapstyle/bitmap_context.h"
#include "mapview/junction_picture_bank.h"

class Advice;

class JunctionViewDrawerImpl : public ListenerTarget {
public:
    // mapPath answers the current map's path ("\Maps\Town.map"): the bank is "JctPngs.bbf" in
    // its "JunctionView" folder, else in its "RealityView" folder, where the map's ".jct"
    // archive is mounted.
    JunctionViewDrawerImpl(six::IntfPtr<IComponentContext> context, std::function<std::wstring()> mapPath);
    ~JunctionViewDrawerImpl();
    JunctionViewDrawerImpl(const JunctionViewDrawerImpl&) = delete;
    JunctionViewDrawerImpl& operator=(const JunctionViewDrawerImpl&) = delete;

    // A new reference to the current picture, or empty.
    void GetBitmap(IBitmapContextFPtr& out);
    // Hands the layout to the bank; false (nothing kept) while the bank is not open.
    bool SetLayout(const JunctionViewLayout& layout);
    // Opens the bank when needed and makes the canvas when the size changed; true when the
    // drawer can draw (bank open, canvas made).
    bool SetSize(int32_t width, int32_t height);
    // Drops the current picture and closes the bank (the map goes).
    void ReleasePictures();
    // After a map switch: closes the bank and opens the new map's; the current selection is
    // drawn again when redraw is set.
    void Reload(bool redraw);

    // The junction picture selection of the current advice; on the advice thread.
    void OnJunctionView(const JunctionViewInfo& info);
    // An advice of the advice list: the selection is read from the record it refers to, as one
    // copy taken under the record's lock while the advisor may be writing it. No advice, or
    // one without a record, is ignored.
    void OnAdvice(const Advice* advice);

    // Notified with WordAndFlag<bool>{picture available, junction present}.
    ListenerSlot& GetListeners() { return listeners_; }
    // The selection last handed over.
    JunctionViewInfo GetSelection();

private:
    // Under the bank lock.
    bool OpenBank();
    void Compose(const JunctionViewInfo& info);
    // Replaces the picture; the old one goes under the library's lock, which the caller holds.
    void SwapPicture(IBitmapContextFPtr picture);

    six::IntfPtr<IComponentContext> context_;
    std::function<std::wstring()> mapPath_;
    // Locks in this order: the bank lock, the library's drawing lock, the picture lock. The
    // interface may hold the library's lock (its frame) when it asks for the picture, so the
    // picture lock is never held while the library's lock is taken.
    std::mutex bankLock_;
    JunctionPictureBank bank_;
    int32_t width_ = 0;
    int32_t height_ = 0;
    IBitmapContextFPtr canvas_; // made by SetSize; every picture gets a canvas of that size
    std::mutex lock_;
    IBitmapContextFPtr picture_; // the finished picture, never drawn into again
    JunctionViewInfo info_;
    ListenerSlot listeners_;
};
