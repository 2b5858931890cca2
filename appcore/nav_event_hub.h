#pragma once
// The event hub's registry: for each of the 31 event kinds, the interface commands subscribed
// to it, which every Fire of the kind posts to the command queue. The kind numbers are written
// in dialog files and keep their values.
//
// Ownership: a subscribed command stays the command handler's; the hub hands it to
// CGUICommandHandler::RemoveCommand once, when its last subscription goes, so a command
// subscribed to several kinds lives as long as any of them holds it.
//
// Lock order: the hub lock before the command queue's; the hub never calls the session state
// or the search session manager while it holds its lock.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/listener_list.h"
#include "poi/search_model_services.h"

class CGUICommand;

class CNavEventHub : public ISearchEventHub {
public:
    static constexpr int32_t kKindCount = 31;
    // The registry of the search lists' fillers; never fired.
    static constexpr int32_t kSearchListKind = ISearchEventHub::kSearchEventKind;

    // The process-wide hub, under the accessors' own lock. Create makes a new hub (a second
    // call replaces the first, which lives on in the holders handed out) and installs the
    // accessor as the search models' hub; Instance is empty before Create and after Release.
    static void Create();
    static std::shared_ptr<CNavEventHub> Instance();
    static void Release();

    CNavEventHub() = default;
    // Hands every subscribed command once to the command handler's RemoveCommand.
    ~CNavEventHub() override;
    CNavEventHub(const CNavEventHub&) = delete;
    CNavEventHub& operator=(const CNavEventHub&) = delete;

    // False for a null command, a kind outside 0..30 or a command already subscribed to the
    // kind. An object id other than 0 names the object the command (a filler) fills; it is
    // made persistent. The kinds whose state a new subscriber needs at once post it at once.
    bool Subscribe(int32_t kind, CGUICommand* command, int32_t objectId);
    // Kind -1: every kind. In each kind the first entry of the object goes. False for object
    // id 0, a kind outside -1..30 or when nothing matched. An entry of the search list kind
    // is first released from the search session manager.
    bool UnsubscribeObject(int32_t kind, int32_t objectId);
    // As UnsubscribeObject, matching the command; false for a null command.
    bool UnsubscribeCommand(int32_t kind, CGUICommand* command);
    // Drops the entries whose object is no longer in the interface's tree; entries without an
    // object stay. Without an interface root nothing is dropped.
    void Purge();
    // Posts every command subscribed to the kind, in subscription order; a kind outside 0..30
    // posts nothing.
    void Fire(int32_t kind);

    // The search models' listeners are the search lists' fillers, which are interface
    // commands; anything else is refused.
    bool Unsubscribe(int32_t kind, ISearchResultCommand* command) override;

    // Whether Subscribe posts a command of the kind at once.
    static bool IsPostedAtOnce(int32_t kind);
    size_t GetSubscriberCount(int32_t kind);

private:
    struct Subscription {
        CGUICommand* command;
        int32_t objectId; // 0: none
    };
    struct Taken {
        CGUICommand* command;
        int32_t kind;
    };
    using Removed = std::vector<Taken>;

    // With lock_ held.
    bool IsSubscribedLocked(const CGUICommand* command) const;
    // Takes the first entry of each examined kind that matches out of the table.
    template <class Match>
    Removed TakeFirstMatchesLocked(int32_t kind, Match match);
    // Releases the search list kind's commands from the search session manager (without the
    // lock), then hands each command that has no subscription left to RemoveCommand once.
    void Drop(const Removed& removed, bool releaseSearchListeners);

    CountedMutex lock_;
    std::array<std::vector<Subscription>, kKindCount> subscriptions_; // guarded by lock_
};
