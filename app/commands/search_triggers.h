#pragma once
// The search triggers of the destination-input lists and the abstract route's navigate-to
// command. A list owns one trigger (CNavComplexList::SetSearchCommand), sets its text and id
// and posts it on every change of the text; the trigger starts its search with a list filler
// for that list and, when the text is exactly the minimum length long, posts the pending
// command (the search dialog's filler) once more. Built in code only, never streamed.
//
// The pending command is one per process and shared by the triggers that were given it: it
// is removed from the command handler when a different one replaces it or when the last
// trigger holding it goes, so a dialog that wires a list twice (its first trigger deleted by
// the second) keeps it. Interface thread only.
#include <cstdint>

#include "app/controls/search_commands.h"
#include "base/text_string.h"

class CNavSearchTriggerCmd : public CNavSearchTrigger {
public:
    CNavSearchTriggerCmd();
    // Drops this trigger's share of the pending command.
    ~CNavSearchTriggerCmd() override;
    CNavSearchTriggerCmd(const CNavSearchTriggerCmd&) = delete;
    CNavSearchTriggerCmd& operator=(const CNavSearchTriggerCmd&) = delete;

    // The pending-command rule; the derived Do starts the search first.
    void Do() override;

    // The same command again adds this trigger's share; a different one (or none) removes
    // the previous one from the command handler for every trigger.
    virtual void SetPendingCommand(CGUICommand* command);
    void SetTargetId(ui::ObjectId id) override { m_targetId = id; }
    void SetSearchText(const CTextString& text) override { m_searchText = text; }
    virtual CGUICommand* GetPendingCommand();
    virtual void SetMinimumLength(const int32_t& length) { m_minimumLength = length; }

    ui::ObjectId GetTargetId() const { return m_targetId; }
    const CTextString& GetSearchText() const { return m_searchText; }
    int32_t GetMinimumLength() const { return m_minimumLength; }

protected:
    // Cancels the current search of the search session manager, when there is one.
    static void CancelCurrentSearch();

private:
    ui::ObjectId m_targetId{};
    CTextString m_searchText;
    int32_t m_minimumLength = 1;
    uint64_t m_pendingShare = 0; // the generation of the pending command this trigger holds
};

class CNavCountrySearchTriggerCmd : public CNavSearchTriggerCmd {
public:
    explicit CNavCountrySearchTriggerCmd(int32_t batchSize) : m_batchSize(batchSize) {}
    void Do() override;

private:
    int32_t m_batchSize;
};

// Cancels the current search first; a text with a digit searches postal codes.
class CNavCitySearchTriggerCmd : public CNavSearchTriggerCmd {
public:
    explicit CNavCitySearchTriggerCmd(int32_t batchSize) : m_batchSize(batchSize) {}
    void Do() override;

private:
    int32_t m_batchSize;
};

// Cancels the current search first.
class CNavStreetSearchTriggerCmd : public CNavSearchTriggerCmd {
public:
    explicit CNavStreetSearchTriggerCmd(int32_t batchSize) : m_batchSize(batchSize) {}
    void Do() override;

private:
    int32_t m_batchSize;
};

class CNavHouseNumberSearchTriggerCmd : public CNavSearchTriggerCmd {
public:
    explicit CNavHouseNumberSearchTriggerCmd(int32_t batchSize) : m_batchSize(batchSize) {}
    void Do() override;

private:
    int32_t m_batchSize;
};

class CNavCrossingSearchTriggerCmd : public CNavSearchTriggerCmd {
public:
    explicit CNavCrossingSearchTriggerCmd(int32_t batchSize) : m_batchSize(batchSize) {}
    void Do() override;

private:
    int32_t m_batchSize;
};

// POI context: 0 in a country, 1 nearby, 2 in a city.
class CNavPoiCategorySearchTriggerCmd : public CNavSearchTriggerCmd {
public:
    CNavPoiCategorySearchTriggerCmd(int32_t context, int32_t batchSize) : m_context(context), m_batchSize(batchSize) {}
    void Do() override;
    int32_t GetContext() const { return m_context; }

private:
    int32_t m_context;
    int32_t m_batchSize;
};

class CNavPoiSubcategorySearchTriggerCmd : public CNavSearchTriggerCmd {
public:
    CNavPoiSubcategorySearchTriggerCmd(int32_t context, int32_t batchSize) : m_context(context), m_batchSize(batchSize)
    {}
    void Do() override;
    int32_t GetContext() const { return m_context; }

private:
    int32_t m_context;
    int32_t m_batchSize;
};

class CNavPoiSearchTriggerCmd : public CNavSearchTriggerCmd {
public:
    CNavPoiSearchTriggerCmd(int32_t context, int32_t batchSize) : m_context(context), m_batchSize(batchSize) {}
    void Do() override;
    int32_t GetContext() const { return m_context; }

private:
    int32_t m_context;
    int32_t m_batchSize;
};

// The address book or the recent destinations, as the search session manager's search mode
// says when the search runs. The batch size is kept but not used.
class CNavStoredTargetSearchTriggerCmd : public CNavSearchTriggerCmd {
public:
    explicit CNavStoredTargetSearchTriggerCmd(int32_t batchSize) : m_batchSize(batchSize) {}
    void Do() override;

private:
    [[maybe_unused]] int32_t m_batchSize;
};

// List 143 of the load-route dialog: the stored routes of the selected route storage filtered
// by the text. The batch size is kept but not used.
class CNavNearbyResultFilterTriggerCmd : public CNavSearchTriggerCmd {
public:
    explicit CNavNearbyResultFilterTriggerCmd(int32_t batchSize) : m_batchSize(batchSize) {}
    void Do() override;

private:
    [[maybe_unused]] int32_t m_batchSize;
};

// An entry button of the abstract route view: makes the entry's result the destination,
// starts guidance to it from the current position and switches to the map. The button posts
// it on each click; the abstract route filler builds it (destination_command_builders.h).
class CNavNavigateToResultCmd : public CGUICommand {
public:
    explicit CNavNavigateToResultCmd(int32_t resultHandle);
    void Do() override;
    int32_t GetResultHandle() const { return m_resultHandle; }

private:
    int32_t m_resultHandle;
};
