#pragma once
// What the application services call in the layers above them (navigation management, the
// application frame and its fillers). Those layers implement these and install them
// (ServiceSlot); until then the calls are skipped.
class CGUICommand;

// The dialog fillers: a filler made persistent stays registered with the command handler
// after each run instead of leaving it.
class IFillerPersistence {
public:
    virtual ~IFillerPersistence() = default;
    // Does nothing for a command that is no filler.
    virtual void SetPersistent(CGUICommand* command, bool persistent) = 0;
};

// The search session manager, as far as the event hub uses it.
class ISearchListenerRelease {
public:
    virtual ~ISearchListenerRelease() = default;
    // The search result model the command listens to forgets it.
    virtual void ReleaseListener(CGUICommand* command) = 0;
};
