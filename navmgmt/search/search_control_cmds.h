#pragma once
// The commands the search dialogs post to drive the search session manager: starting a search
// for a list, registering a further listener with the current search, stopping, resuming and
// removing searches, switching the two search modes, and dropping every event subscription of
// a dialog object (which also releases that object's fillers from the searches).
#include <cstdint>
#include <memory>

#include "navmgmt/frame/nav_command.h"

class CSearchResultModel;

// The command takes over the model; the listener (a filler) stays the command handler's.
class CStartSearchCmd : public CNavCommand {
public:
    CStartSearchCmd(std::unique_ptr<CSearchResultModel> model, CGUICommand* listener);
    ~CStartSearchCmd() override;

protected:
    void Execute() override;

private:
    std::unique_ptr<CSearchResultModel> m_model;
    CGUICommand* m_listener;
};

class CRemoveSearchCmd : public CNavCommand {
public:
    explicit CRemoveSearchCmd(uint32_t handle) : m_handle(handle) {}

protected:
    void Execute() override;

private:
    uint32_t m_handle;
};

namespace NavigationManagement {

class CResumeCurSearchCmd : public CNavCommand {
protected:
    void Execute() override;
};

class CStopCurSearchCmd : public CNavCommand {
protected:
    void Execute() override;
};

class CRegisterToCurSearchCmd : public CNavCommand {
public:
    explicit CRegisterToCurSearchCmd(CGUICommand* listener) : m_listener(listener) {}

protected:
    void Execute() override;

private:
    CGUICommand* m_listener;
};

} // namespace NavigationManagement

// 0 recent destinations, 1 favourites; any other value changes nothing.
class CSetSearchModeCmd : public CNavCommand {
public:
    explicit CSetSearchModeCmd(int32_t value) : m_value(value) {}

protected:
    void Execute() override;

private:
    int32_t m_value;
};

// 0 around the vehicle, 1 around the stored centre; any other value changes nothing.
class CSetNearbySearchModeCmd : public CNavCommand {
public:
    explicit CSetNearbySearchModeCmd(int32_t value) : m_value(value) {}

protected:
    void Execute() override;

private:
    int32_t m_value;
};

// Every subscription of the dialog object goes, in every kind.
class CUnsubscribeEventsCmd : public CNavCommand {
public:
    explicit CUnsubscribeEventsCmd(int32_t objectId) : m_objectId(objectId) {}

protected:
    void Execute() override;

private:
    int32_t m_objectId;
};
