#pragma once
// A canvas that records what the schematic view drawer hands it, installed as the canvas
// maker for one test; it draws nothing and answers the element count as the real one does.
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "mapview/view_canvas.h"

struct CanvasRecord {
    std::mutex lock;
    std::vector<std::vector<int32_t>> draws; // the element kinds of each drawing
    std::vector<SchematicSize> sizes;        // size1 then size2 of each drawing
    std::vector<std::pair<SchematicStyle, SchematicStyle>> styles;
    int made = 0;
};

class RecordingCanvas : public ViewCanvas {
public:
    explicit RecordingCanvas(std::shared_ptr<CanvasRecord> record) : record_(std::move(record)) {}
    int32_t Draw(const SchematicInfo& info, const IBitmapContextFPtr& out1, SchematicSize size1,
                 const IBitmapContextFPtr& out2, SchematicSize size2) override
    {
        if (!out1 || !out2)
            return 0;
        std::vector<int32_t> kinds;
        for (const SchematicElementPtr& element : info.GetElements())
            kinds.push_back(element->kind);
        std::lock_guard<std::mutex> guard(record_->lock);
        record_->draws.push_back(kinds);
        record_->sizes.push_back(size1);
        record_->sizes.push_back(size2);
        return static_cast<int32_t>(kinds.size());
    }
    void SetStyles(const SchematicStyle& primary, const SchematicStyle& secondary) override
    {
        std::lock_guard<std::mutex> guard(record_->lock);
        record_->styles.emplace_back(primary, secondary);
    }

private:
    std::shared_ptr<CanvasRecord> record_;
};

class RecordingCanvasMaker : public IViewCanvasMaker {
public:
    RecordingCanvasMaker() : record(std::make_shared<CanvasRecord>()) {}
    ViewCanvasPtr CreateViewCanvas() override
    {
        {
            std::lock_guard<std::mutex> guard(record->lock);
            ++record->made;
        }
        return ViewCanvasPtr(new RecordingCanvas(record));
    }
    std::shared_ptr<CanvasRecord> record;
};

// Installs a recording canvas maker for the scope's lifetime.
class ScopedRecordingCanvas {
public:
    ScopedRecordingCanvas() : maker_(std::make_shared<RecordingCanvasMaker>())
    {
        ViewCanvasSlot::InstallObject(maker_);
    }
    ~ScopedRecordingCanvas() { ViewCanvasSlot::Clear(); }
    ScopedRecordingCanvas(const ScopedRecordingCanvas&) = delete;
    ScopedRecordingCanvas& operator=(const ScopedRecordingCanvas&) = delete;
    CanvasRecord& Record() { return *maker_->record; }

private:
    std::shared_ptr<RecordingCanvasMaker> maker_;
};
