#pragma once
// CPoiInfoTexts: the process-wide store behind the POI information pages of additional POI
// data sets. It owns the loaded description documents and the page reader, mounts the data
// sets' archives, reads their members and language string tables ("Lang_<language>.dat")
// through its one file, fills the page lists with the pages' titles and head picture, and
// keeps the head pictures it loaded until it goes. Interface thread only: no lock, and the
// single file allows one reader at a time (every operation opens, reads and closes).
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/csfs_file.h"
#include "base/ref_cnt_ptr.h"
#include "base/sfs.h"
#include "base/text_string.h"
#include "extcomp/gui/core/gui_subject.h"
#include "navilib/route_storage.h"
#include "poi/poi_info_texts_interface.h"
#include "poi/poi_overmap_documents.h"
#include "poi/poi_page_reader.h"

// One line of a POI information page list.
struct PoiPageEntry {
    uint32_t headPictureId = 0; // 0: none
    CTextString lineText;
    CTextString title;
};

// The page list the pages dialog shows; its observers hear of every entry added.
class CPoiPageList : public CGUISubject {
public:
    void Clear() { m_entries.clear(); }
    void Add(const PoiPageEntry& entry)
    {
        m_entries.push_back(entry);
        NotifyObservers();
    }
    const std::vector<PoiPageEntry>& GetEntries() const { return m_entries; }

private:
    std::vector<PoiPageEntry> m_entries;
};

class CPoiInfoTexts : public IPoiInfoTexts {
public:
    // The store, made on the first call.
    static CPoiInfoTexts* Instance();
    // Deletes the store when it exists (at shutdown).
    static void Release();

    CPoiInfoTexts();
    virtual ~CPoiInfoTexts();
    CPoiInfoTexts(const CPoiInfoTexts&) = delete;
    CPoiInfoTexts& operator=(const CPoiInfoTexts&) = delete;

    // Sets the record's path and folder (the path up to its last separator) and mounts the
    // archive at the path with the record's handle; false for an empty path or a failed mount.
    bool MountDataSet(const std::wstring& path, PoiOvermapArchive& record);
    // Opens the record's folder + "\" + name into the store's file; its size, 0 when it
    // cannot be opened.
    uint32_t OpenDataSetFile(const std::wstring& name, PoiOvermapArchive& record);
    // The count of bytes read at the offset of the open file; 0 without one.
    uint32_t ReadAt(void* buffer, uint32_t length, uint32_t offset);
    void CloseFile();

    // String number (from 1) of the selected data set's table of the language; empty when
    // the table is missing or damaged, the number outside it or the string not UTF-8.
    std::wstring GetLanguageString(int32_t language, int32_t number);

    // Selects the loaded data set of the key (its path), or loads it; whether it is complete.
    bool SelectDataSet(const std::wstring& key);
    // The pages of a POI of the data set in the interface language: one entry per page with
    // the data set's head picture and title. False when the data set cannot be selected or has
    // no PoiInfo document.
    bool FillPage(const std::wstring& key, int32_t poi, CPoiPageList& list);
    // The blocks of one page of a POI.
    bool GetPageBlock(const std::wstring& key, int32_t poi, int32_t page, six::RefCntPtr<PoiPage>& out);
    // The POI's route file names (the entries of its tour).
    bool GetPoiTexts(const std::wstring& key, int32_t poi, std::vector<std::wstring>& list);
    void UnloadAll();
    // The route storage of the first registered POI package of kind 2 or 3, on its category
    // file; empty when none qualifies or the core does not exist.
    std::shared_ptr<IRouteStorage> GetTourStorage();

    const PoiPageEntry& GetCurrentEntry() const { return m_current; }

    // IPoiInfoTexts: what the description documents and the page reader call back.
    bool MountArchive(PoiOvermapArchive& record, const std::wstring& archivePath) override;
    uint32_t OpenMember(PoiOvermapArchive& record, const std::wstring& name) override;
    uint32_t ReadMember(PoiOvermapArchive& record, uint32_t position, void* buffer, uint32_t count) override;
    void CloseMember(PoiOvermapArchive& record) override;
    void UnmountArchives(PoiOvermapArchive& record) override;
    std::wstring GetString(int32_t number, int32_t language) override;

private:
    // The interface language, or the data set's default when the data set does not offer it.
    int32_t PageLanguage() const;
    bool ReadExactly(void* buffer, uint32_t length, uint32_t offset);

    PoiPageEntry m_current;
    SfsMountHandle m_mounts;
    CSfsFile m_file;
    std::unique_ptr<PoiOvermapDocuments> m_documents;
    std::unique_ptr<PoiPageReader> m_pages;
    std::vector<std::pair<std::wstring, int32_t>> m_headPictures; // path, picture id
};
