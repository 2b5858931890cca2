/*
 * Keeps pages of a file in memory in two orders at once: hash chains to find a page by number, and
 * an age list from oldest_ to newest_ to choose which one to reuse. GetPage looks in the hash,
 * otherwise takes a new or the oldest page, makes sure no pin shares its buffer and fills it
 * through ReadPage. After a failed load the page stays on the age list with number -1 and in no
 * chain, a spare at the oldest end that is next in line for reuse.
 */
#include "mapdata/paged_file.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>
#include <new>

#include "mapdata/kwa_message_box.h"
#include "mapdata/kwa_page.h"
#include "platform/clock.h"

namespace {

constexpr int kReadAttempts = 3;
constexpr uint32_t kRetryPauseMs = 1000;

} // namespace

CPagedFile::CPagedFile(uint32_t pageSize, bool expand) : pageSize_(pageSize), expand_(expand) {}

CPagedFile::~CPagedFile()
{
    Clear();
    Detach();
    file_.reset();
}

bool CPagedFile::Attach(std::unique_ptr<KwaFile> file)
{
    file_ = std::move(file);
    fileSize_ = 0;
    if (!file_ || !file_->Seek(0, kKwaSeekEnd))
        return false;
    const uint32_t size = file_->Tell();
    // An unknown length must not pass for a file of 4 GB whose every page looks present.
    if (size == kKwaNoFilePosition)
        return false;
    fileSize_ = size;
    return true;
}

void CPagedFile::Detach()
{
    if (file_ && file_->IsOpen()) {
        file_->Close();
        file_.reset();
    }
}

void CPagedFile::AddToHash(PagedFilePage* page)
{
    // The low 8 bits pick the chain, so pages 35 and 291 share bucket 35. number_ must be set
    // before the call.
    Bucket& bucket = buckets_[page->number_ & 0xFF];
    page->hashPrev_ = nullptr;
    page->hashNext_ = bucket.head;
    if (bucket.head)
        bucket.head->hashPrev_ = page;
    else
        bucket.tail = page;
    bucket.head = page;
}

void CPagedFile::DropPage(PagedFilePage* page)
{
    // Only the hash chain is undone here; the age list is left to Unlink. A spare page is in no
    // chain, and going on with its -1 would empty bucket 255.
    if (page->number_ < 0)
        return;
    Bucket& bucket = buckets_[page->number_ & 0xFF];
    if (page->hashPrev_)
        page->hashPrev_->hashNext_ = page->hashNext_;
    else
        bucket.head = page->hashNext_;
    if (page->hashNext_)
        page->hashNext_->hashPrev_ = page->hashPrev_;
    else
        bucket.tail = page->hashPrev_;
    page->hashNext_ = page->hashPrev_ = nullptr;
    page->number_ = -1;
}

void CPagedFile::Unlink(PagedFilePage* page)
{
    if (page->older_)
        page->older_->newer_ = page->newer_;
    else
        oldest_ = page->newer_;
    if (page->newer_)
        page->newer_->older_ = page->older_;
    else
        newest_ = page->older_;
    page->older_ = page->newer_ = nullptr;
}

void CPagedFile::AppendNewest(PagedFilePage* page)
{
    page->older_ = newest_;
    page->newer_ = nullptr;
    if (newest_)
        newest_->newer_ = page;
    else
        oldest_ = page;
    newest_ = page;
}

void CPagedFile::PrependOldest(PagedFilePage* page)
{
    page->newer_ = oldest_;
    page->older_ = nullptr;
    if (oldest_)
        oldest_->older_ = page;
    else
        newest_ = page;
    oldest_ = page;
}

namespace {

bool NewBuffer(std::shared_ptr<uint8_t[]>& buffer, uint32_t size)
{
    uint8_t* raw = new (std::nothrow) uint8_t[size ? size : 1];
    if (!raw)
        return false;
    try {
        buffer.reset(raw); // frees raw itself when the count cannot be made
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

} // namespace

PagedFilePage* CPagedFile::NewPage()
{
    auto* page = new (std::nothrow) PagedFilePage;
    if (!page)
        return nullptr;
    if (!NewBuffer(page->data_, pageSize_)) {
        delete page; // never hand out a page without data
        return nullptr;
    }
    page->size_ = pageSize_;
    ++pageCount_;
    return page;
}

bool CPagedFile::OwnBuffer(PagedFilePage* page)
{
    if (page->data_.use_count() == 1) {
        // Pins are dropped on any thread; their last reads come before this page is rewritten.
        std::atomic_thread_fence(std::memory_order_acquire);
        return true;
    }
    std::shared_ptr<uint8_t[]> fresh;
    if (!NewBuffer(fresh, pageSize_))
        return false;
    page->data_ = std::move(fresh);
    return true;
}

PagedFilePage* CPagedFile::GetPage(uint16_t number)
{
    PagedFilePage* page = buckets_[number & 0xFF].head;
    while (page && page->number_ != number)
        page = page->hashNext_;
    if (page && page == newest_)
        return page;

    bool listed = page != nullptr;
    if (!page) {
        // With nothing on the list a page is made whatever the limit, so a limit of 0 still works
        // with one page. If a new page cannot be allocated, the oldest is reused instead.
        if (pageCount_ < maxPages_ || !oldest_)
            page = NewPage();
        if (!page && oldest_) {
            page = oldest_;
            DropPage(page);
            listed = true;
        }
        if (!page) {
            KwaMessageBox(L"No Memory", L"Error");
            return nullptr;
        }
    }
    // A new page is on no list and has no neighbours: Unlink would take it for the only page and
    // set oldest_ and newest_ to null, losing the others.
    if (listed)
        Unlink(page);
    AppendNewest(page);

    // True for new and recycled pages, whose number is -1; a hash hit already has its contents.
    if (page->number_ != number) {
        if (!OwnBuffer(page)) {
            DropPage(page);
            Unlink(page);
            PrependOldest(page);
            KwaMessageBox(L"No Memory", L"Error");
            return nullptr;
        }
        page->number_ = number;
        AddToHash(page);
        if (!ReadPage(page, number)) {
            // Stale bytes must never pass for the requested page: it holds no records, and the
            // next request reads it again.
            DropPage(page);
            Unlink(page);
            PrependOldest(page);
            return nullptr;
        }
    }
    return page;
}

bool CPagedFile::ReadPage(PagedFilePage* page, uint16_t number)
{
    const uint64_t offset = uint64_t(number) * pageSize_;
    uint8_t* data = page->data_.get();
    if (offset < fileSize_) {
        // The last page of a file that ends inside it is read as far as the file goes.
        const uint32_t want = static_cast<uint32_t>(std::min<uint64_t>(pageSize_, fileSize_ - offset));
        bool ok = false;
        // Seek is given a signed 32-bit offset, so a page starting beyond 2147483647 is not tried
        // and counts as a failed read.
        if (offset <= uint64_t(std::numeric_limits<int32_t>::max())) {
            for (int attempt = 0; attempt < kReadAttempts && !ok; ++attempt) {
                if (attempt > 0)
                    plat::Sleep(kRetryPauseMs);
                ok = file_ && file_->Seek(static_cast<int32_t>(offset), kKwaSeekBegin) && file_->Read(data, want);
            }
        }
        if (!ok) {
            // Together with the two pauses between attempts, a page that fails all three reads
            // holds its caller up for at least 3 seconds before the message.
            plat::Sleep(kRetryPauseMs);
            KwaMessageBox(L"ERROR: Reading data failed", L"Routing");
            return false;
        }
        // With 4096-byte pages and a 10000-byte file, page 2 starts at 8192: 1808 bytes are read
        // and the other 2288 zeroed, so nothing of the buffer's earlier page remains.
        std::memset(data + want, 0, pageSize_ - want);
    } else {
        // Past the end: the file grows to cover the page, which holds nothing yet.
        fileSize_ = static_cast<uint32_t>(std::min<uint64_t>(uint64_t(pageSize_) * (number + 1u), 0xFFFFFFFFu));
        std::memset(data, 0, pageSize_);
    }
    // Zero-filled pages go through the expansion too; a false from it makes GetPage discard the
    // page.
    if (expand_)
        return ExpandKwaPage(data, static_cast<uint32_t>(offset), pageSize_);
    return true;
}

void CPagedFile::Clear()
{
    while (oldest_) {
        PagedFilePage* page = oldest_;
        // The page must leave both structures before it is deleted. Unlink also advances oldest_,
        // which ends the loop. A pinned buffer outlives its page.
        DropPage(page);
        Unlink(page);
        delete page;
    }
    pageCount_ = 0;
}

void CPagedFile::SetMaxPages(uint32_t count)
{
    // The limit starts at 0, so until this is called GetPage runs on a single page.
    maxPages_ = count;
    while (pageCount_ > maxPages_ && oldest_) {
        PagedFilePage* page = oldest_;
        DropPage(page);
        Unlink(page);
        delete page;
        --pageCount_;
    }
}
