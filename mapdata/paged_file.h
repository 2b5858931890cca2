#pragma once
// A bounded number of fixed-size pages of one routing file in memory, found by page number
// through a 256-bucket hash and recycled least recently used first. The store has no lock
// of its own: its level guards the lookups. Records are read from a page after the lookup,
// so a page's bytes can be pinned: a pinned buffer is never overwritten, a recycled page
// reads into a new buffer instead and the pinned one goes with its last pin.
#include <cstdint>
#include <memory>

#include "mapdata/kwa_file.h"
#include "mapdata/kwa_graph.h"

class CPagedFile;

class PagedFilePage {
public:
    ~PagedFilePage() = default;
    PagedFilePage(const PagedFilePage&) = delete;
    PagedFilePage& operator=(const PagedFilePage&) = delete;

    // The page's bytes from offset on; offsets inside a page are 16 bits wide. Valid until
    // the store's next request unless pinned.
    uint8_t* GetData(uint16_t offset = 0) const { return data_.get() + offset; }
    // Keeps the current bytes valid and unchanged while held, whatever the store does.
    KwaPagePin Pin() const { return data_; }
    uint32_t GetSize() const { return size_; }
    // -1 while the page holds nothing.
    int32_t GetNumber() const { return number_; }

private:
    friend class CPagedFile;
    PagedFilePage() = default;

    int32_t number_ = -1;
    std::shared_ptr<uint8_t[]> data_;
    uint32_t size_ = 0;
    PagedFilePage* hashNext_ = nullptr;
    PagedFilePage* hashPrev_ = nullptr;
    PagedFilePage* older_ = nullptr;
    PagedFilePage* newer_ = nullptr;
};

class CPagedFile {
public:
    // expand: every page read is rewritten into the working layout of node records.
    CPagedFile(uint32_t pageSize, bool expand);
    virtual ~CPagedFile();
    CPagedFile(const CPagedFile&) = delete;
    CPagedFile& operator=(const CPagedFile&) = delete;

    // Takes the file and its length as the file size. False (the file is kept, the size 0)
    // when the length cannot be told.
    bool Attach(std::unique_ptr<KwaFile> file);
    // Closes and destroys an attached open file; a file that is not open stays attached.
    void Detach();
    // The page with its contents, or nullptr when it holds no records: no memory for a page,
    // a page that could not be read after three attempts, or a page that is damaged.
    PagedFilePage* GetPage(uint16_t number);
    // Drops every page.
    void Clear();
    // Also drops the oldest pages while more are held than the new limit.
    void SetMaxPages(uint32_t count);

    uint32_t GetPageSize() const { return pageSize_; }
    uint32_t GetFileSize() const { return fileSize_; }
    uint32_t GetPageCount() const { return pageCount_; }
    uint32_t GetMaxPages() const { return maxPages_; }
    KwaFile* GetFile() const { return file_.get(); }

private:
    struct Bucket {
        PagedFilePage* head = nullptr;
        PagedFilePage* tail = nullptr;
    };

    void AddToHash(PagedFilePage* page);
    void DropPage(PagedFilePage* page);
    bool ReadPage(PagedFilePage* page, uint16_t number);
    PagedFilePage* NewPage();
    // A buffer of the page's own that no pin shares; false without memory.
    bool OwnBuffer(PagedFilePage* page);
    void Unlink(PagedFilePage* page);
    void AppendNewest(PagedFilePage* page);
    void PrependOldest(PagedFilePage* page);

    const uint32_t pageSize_;
    const bool expand_;
    uint32_t fileSize_ = 0;
    uint32_t pageCount_ = 0; // pages alive
    uint32_t maxPages_ = 0;
    Bucket buckets_[256];
    PagedFilePage* newest_ = nullptr;
    PagedFilePage* oldest_ = nullptr;
    std::unique_ptr<KwaFile> file_;
};
