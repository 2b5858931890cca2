#pragma once
// The wait-for-GPS box's cancel command as the wait-for-GPS filler reaches it: once a fix is
// there the filler sets the run flag and clicks the box's left button, so that the follow-up
// runs when the box has closed. The GUI commands above this library implement it.
class IWaitForGpsCancel {
public:
    virtual void SetRunFollowUp() = 0;

protected:
    ~IWaitForGpsCancel() = default;
};
