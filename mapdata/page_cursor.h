#pragma once
// A cursor on one page of a map file: it holds the page's block by reference and points into
// it, so readers walk records in place without copying pages.
#include <cstdint>

#include "base/block_cache.h"
#include "mapdata/map_file.h"

class PageCursor {
public:
    static constexpr uint32_t kNone = 0xFFFFFFFFu; // no page, no position

    PageCursor() = default;
    explicit PageCursor(const MapFilePtr& file);
    // On the page (empty when it cannot be loaded or lies past the page count).
    PageCursor(const MapFilePtr& file, uint32_t page);
    PageCursor(const PageCursor& other);
    PageCursor& operator=(const PageCursor& other);
    // Hands the page over without touching the block's count; the source is left empty.
    PageCursor(PageCursor&& other) noexcept;
    PageCursor& operator=(PageCursor&& other) noexcept;
    ~PageCursor();

    void ReleasePage();
    // Past the file's page count the cursor is left empty; a page that cannot be loaded
    // leaves it empty too (with a component error raised). The grow flag is not used.
    void SeekPage(uint32_t page, bool grow = false);
    // Position kNone: page 0, offset 0, false. Otherwise true when the page is held and the
    // 16-bit little-endian word at the position is not 0 (a record starts there).
    bool Seek(uint32_t position);
    // A cursor on the file at the position; without a file an empty cursor with offset kNone.
    static PageCursor At(const MapFilePtr& file, uint32_t position);

    bool IsEmpty() const { return pagePointer_ == nullptr; }
    const MapFilePtr& GetFile() const { return file_; }
    const BlockPtr& GetBlock() const { return block_; }
    uint32_t GetPage() const { return page_; }
    uint32_t GetOffset() const { return offset_; }
    uint32_t GetPageSize() const { return pageSize_; }
    uint32_t GetPagesPerBlock() const { return pagesPerBlock_; }
    // Start of the current page inside the block; nullptr when empty. The page is
    // GetPageSize() bytes long.
    uint8_t* GetPagePointer() const { return pagePointer_; }
    // Page pointer + offset; nullptr when empty.
    uint8_t* GetRecord() const { return pagePointer_ ? pagePointer_ + offset_ : nullptr; }

private:
    void ComputeGeometry();

    BlockPtr block_;
    MapFilePtr file_;
    uint32_t page_ = kNone;
    uint8_t* pagePointer_ = nullptr;
    uint32_t pagesPerBlock_ = 1;
    uint32_t pageSize_ = 0;
    uint32_t offset_ = 0;
};
