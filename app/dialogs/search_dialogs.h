#pragma once
// The seven search dialogs: plain composites of streamed children (complex search lists,
// buttons, menus) that add the dialog filler, built with the dialog's object ids and a
// navigation-management formatter, posted when the dialog comes into being and removed when it
// goes. The filler resolves the dialog's objects, fills the lists and the options menu and sets
// the focus; the dialog switch commands hand it to the dialog's complex lists. Interface thread
// only.
#include <cstdint>
#include <memory>

#include "app/dialogs/search_dialog_ids.h"
#include "extcomp/gui/core/gui_command.h"
#include "extcomp/gui/core/gui_composite_object.h"
#include "appcore/ui_names.h"

class CGUIBehaviour;
class CNavSearchDialogFiller;
class CNavSearchItemRequester;

// What every search dialog shares: the filler it built, removed when the dialog goes, and the
// stream read that builds it again.
class CNavListDialogBase : public CGUICompositeObject {
public:
    CNavListDialogBase() = default;
    CNavListDialogBase(int32_t x, int32_t y, int32_t width, int32_t height, CGUICompositeObject* parent,
                       CGUIBehaviour* behaviour, int32_t id);
    // Removes the filler from the command handler, which deletes it once it is idle.
    ~CNavListDialogBase() override;
    // The dialog's filler; none before it is built.
    virtual CNavSearchDialogFiller* GetFiller() { return m_filler; }

protected:
    // The list dialogs compare the stream's class version signed; the location dialogs
    // unsigned, so that a negative version is refused too. Each has its own wording.
    enum class VersionCheck { kSigned, kUnsigned };
    // Builds the filler of target from the formatter and the ids and posts it.
    void Fill(ui::ObjectId target, std::unique_ptr<CNavSearchItemRequester> formatter, const SearchDialogIds& ids);
    // The version, then the composite part.
    void ReadDialog(const char* className, VersionCheck check);

    CNavSearchDialogFiller* m_filler = nullptr; // the command handler's
};

// The address book, recent destinations and stored route dialogs, and the target input
// dialog: their filler stays until the dialog goes, which removes it.
class CNavAddressbookDialog : public CNavListDialogBase {
public:
    static constexpr ui::ObjectId kTarget = ui::OBJ_ADDRESS_BOOK_ROOT;
    CNavAddressbookDialog() = default;
    // Builds and posts the filler.
    CNavAddressbookDialog(int32_t x, int32_t y, int32_t width, int32_t height, CGUICompositeObject* parent,
                          CGUIBehaviour* behaviour, int32_t id);
    void CreateFiller();
    // Version, the composite part, then the filler.
    void ReadFromStream() override;
};

// Its filler runs again at every event of kind 27; the dialog ends the subscriptions of
// object 479 instead of removing the filler itself.
class CNavLoadRouteDialog : public CNavListDialogBase {
public:
    static constexpr ui::ObjectId kTarget = ui::OBJ_LOAD_ROUTE_ROOT;
    CNavLoadRouteDialog() = default;
    CNavLoadRouteDialog(int32_t x, int32_t y, int32_t width, int32_t height, CGUICompositeObject* parent,
                        CGUIBehaviour* behaviour, int32_t id);
    ~CNavLoadRouteDialog() override;
    void CreateFiller();
    void ReadFromStream() override;
};

class CNavRecentDestinationsDialog : public CNavListDialogBase {
public:
    static constexpr ui::ObjectId kTarget = ui::OBJ_RECENT_TARGETS_ROOT;
    CNavRecentDestinationsDialog() = default;
    CNavRecentDestinationsDialog(int32_t x, int32_t y, int32_t width, int32_t height, CGUICompositeObject* parent,
                                 CGUIBehaviour* behaviour, int32_t id);
    void CreateFiller();
    void ReadFromStream() override;
};

// No filler until the switch command chooses the input order.
class CNavTargetInputDialog : public CNavListDialogBase {
public:
    // The lists of the target input dialog.
    static constexpr ui::ObjectId kCityList = ui::OBJ_CITY_LIST;
    static constexpr ui::ObjectId kStreetList = ui::OBJ_STREET_LIST;
    static constexpr ui::ObjectId kHouseNumberList = ui::OBJ_HOUSE_NUMBER_LIST;
    static constexpr ui::ObjectId kCrossingList = ui::OBJ_CROSSING_LIST;
    CNavTargetInputDialog() = default;
    CNavTargetInputDialog(int32_t x, int32_t y, int32_t width, int32_t height, CGUICompositeObject* parent,
                          CGUIBehaviour* behaviour, int32_t id);
    // Street first: the street list is complex list 1 and the city list complex list 4;
    // otherwise the city list comes first and the crossing list last. The dialog's own id is
    // the target.
    void CreateFiller(bool streetFirst);
    void ReadFromStream() override;
};

// The three location dialogs post only a filler that was built.
class CNavInACityDialog : public CNavListDialogBase {
public:
    static constexpr ui::ObjectId kTarget = ui::OBJ_POI_IN_CITY_ROOT;
    CNavInACityDialog() = default;
    CNavInACityDialog(int32_t x, int32_t y, int32_t width, int32_t height, CGUICompositeObject* parent,
                      CGUIBehaviour* behaviour, int32_t id);
    void CreateFiller();
    void ReadFromStream() override;
};

class CNavInACountryDialog : public CNavListDialogBase {
public:
    static constexpr ui::ObjectId kTarget = ui::OBJ_POI_IN_COUNTRY_ROOT;
    CNavInACountryDialog() = default;
    CNavInACountryDialog(int32_t x, int32_t y, int32_t width, int32_t height, CGUICompositeObject* parent,
                         CGUIBehaviour* behaviour, int32_t id);
    void CreateFiller();
    void ReadFromStream() override;
};

// Its lines wait for the position (a valid fix, or the target around the stored centre): a
// watch on the GPS state event fills the dialog again once a fill without one has the position
// back. The dialog ends the watch when it goes.
class CNavNearbyDialog : public CNavListDialogBase {
public:
    static constexpr ui::ObjectId kTarget = ui::OBJ_NEARBY_ROOT;
    CNavNearbyDialog() = default;
    CNavNearbyDialog(int32_t x, int32_t y, int32_t width, int32_t height, CGUICompositeObject* parent,
                     CGUIBehaviour* behaviour, int32_t id);
    ~CNavNearbyDialog() override;
    void CreateFiller();
    void ReadFromStream() override;
    // Posts the filler when its last fill lacked the position and the position is back.
    void RefillWhenPositionReturned();

private:
    CGUICommand* m_watch = nullptr; // the hub's
};

// The nearby dialog's watch: each GPS state event asks the dialog, when it is shown, for a
// refill. The hub holds it; the dialog's unsubscription ends it.
class CNavNearbyPositionWatchCmd : public CGUICommand {
public:
    CNavNearbyPositionWatchCmd() : CGUICommand(0) {}
    void Do() override;
};
