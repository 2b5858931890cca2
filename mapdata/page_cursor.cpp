/*
 * Moves a cursor over the pages of a map file, which hands out blocks of one or more pages each.
 * Seek splits a file position into page and offset, SeekPage turns the page into a pointer inside
 * its block, and another block is fetched only when the page lies outside the one held. That
 * pointer is raw and good only while block_ keeps its reference, so the two must be set and
 * cleared together.
 */
#include "mapdata/page_cursor.h"

#include <utility>

PageCursor::PageCursor(const MapFilePtr& file) : file_(file)
{
    ComputeGeometry();
}

PageCursor::PageCursor(const MapFilePtr& file, uint32_t page) : file_(file)
{
    ComputeGeometry();
    SeekPage(page);
}

// The copied raw pointer stays good because the copied block_ refers to the same block; both
// cursors then see the same bytes.
PageCursor::PageCursor(const PageCursor& other)
    : block_(other.block_), file_(other.file_), page_(other.page_), pagePointer_(other.pagePointer_),
      offset_(other.offset_)
{
    ComputeGeometry();
}

PageCursor& PageCursor::operator=(const PageCursor& other)
{
    if (this != &other) {
        block_ = other.block_;
        file_ = other.file_;
        page_ = other.page_;
        pagePointer_ = other.pagePointer_;
        offset_ = other.offset_;
        ComputeGeometry();
    }
    return *this;
}

PageCursor::PageCursor(PageCursor&& other) noexcept
    : block_(std::move(other.block_)), file_(std::move(other.file_)), page_(other.page_),
      pagePointer_(other.pagePointer_), pagesPerBlock_(other.pagesPerBlock_), pageSize_(other.pageSize_),
      offset_(other.offset_)
{
    other.page_ = kNone;
    other.pagePointer_ = nullptr;
    other.pagesPerBlock_ = 1;
    other.pageSize_ = 0;
    other.offset_ = 0;
}

PageCursor& PageCursor::operator=(PageCursor&& other) noexcept
{
    if (this != &other) {
        ReleasePage();
        block_ = std::move(other.block_);
        file_ = std::move(other.file_);
        page_ = other.page_;
        pagePointer_ = other.pagePointer_;
        pagesPerBlock_ = other.pagesPerBlock_;
        pageSize_ = other.pageSize_;
        offset_ = other.offset_;
        other.page_ = kNone;
        other.pagePointer_ = nullptr;
        other.pagesPerBlock_ = 1;
        other.pageSize_ = 0;
        other.offset_ = 0;
    }
    return *this;
}

PageCursor::~PageCursor()
{
    // Without this call file_ would go before block_, since members are destroyed in reverse order
    // of declaration.
    ReleasePage();
    file_.Reset();
}

void PageCursor::ComputeGeometry()
{
    pagesPerBlock_ = 1;
    pageSize_ = 0;
    if (!file_)
        return;
    pageSize_ = file_->GetPageSize();
    if (pageSize_ > 0) {
        const uint32_t blockSize = file_->GetBlockSize();
        // Rounds up: 4096-byte blocks with 512-byte pages give 8, and a block smaller than a page
        // gives 1. The result must not stay 0, because SeekPage divides by it.
        pagesPerBlock_ = blockSize / pageSize_ + (blockSize % pageSize_ != 0 ? 1 : 0);
        if (pagesPerBlock_ == 0)
            pagesPerBlock_ = 1;
    }
}

void PageCursor::ReleasePage()
{
    block_.Reset();
    pagePointer_ = nullptr;
}

void PageCursor::SeekPage(uint32_t page, bool)
{
    // The number alone is not enough, as ReleasePage leaves page_ set.
    if (pagePointer_ && page == page_)
        return;
    // Has to be worked out before page_ is overwritten. With 8 pages per block, going from page 17
    // to 19 stays in block 2 and only moves the pointer to 3 * pageSize_.
    const bool blockChanges = !block_ || page_ == kNone || page / pagesPerBlock_ != page_ / pagesPerBlock_;
    page_ = page;
    if (!file_ || pageSize_ == 0 || page >= file_->GetPageCount()) {
        ReleasePage();
        return;
    }
    if (blockChanges) {
        block_.Reset();
        block_ = file_->GetBlock(page);
    }
    pagePointer_ = block_ ? block_->GetData() + pageSize_ * (page % pagesPerBlock_) : nullptr;
}

bool PageCursor::Seek(uint32_t position)
{
    if (position == kNone) {
        SeekPage(0);
        offset_ = 0;
        return false;
    }
    if (pageSize_ == 0) {
        ReleasePage();
        offset_ = 0;
        return false;
    }
    // With 512-byte pages, position 1300 is page 2, offset 276.
    offset_ = position % pageSize_;
    SeekPage(position / pageSize_);
    if (!block_ || !pagePointer_)
        return false;
    // A word cut by the page's end reads its missing byte as 0.
    const uint8_t* p = pagePointer_ + offset_;
    const uint16_t low = p[0];
    const uint16_t high = offset_ + 1 < pageSize_ ? p[1] : 0;
    return (low | (high << 8)) != 0;
}

PageCursor PageCursor::At(const MapFilePtr& file, uint32_t position)
{
    if (!file) {
        PageCursor empty;
        empty.offset_ = kNone;
        return empty;
    }
    PageCursor cursor(file);
    cursor.Seek(position);
    return cursor;
}
