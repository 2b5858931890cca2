#pragma once
// Collects what the error trace reports while a test runs.
#include <string>
#include <vector>

#include "extcomp/gui/core/gui_trace.h"

class TraceRecorder : public CGUIObserver {
public:
    TraceRecorder() { CGUITrace::Instance().AddObserver(this); }
    ~TraceRecorder() override { CGUITrace::Instance().RemoveObserver(this); }
    void OnNotification(const char* text) override { texts.emplace_back(text); }
    std::vector<std::string> texts;
};
