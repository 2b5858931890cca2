#pragma once
// PoiOvermapDocuments: the loaded POI description archives by path, one of them current,
// and typed queries of element paths ("/PoiOvermap/...") in the current archive's two
// documents: "PoiInfo.xml", the template shared by all POIs, and "PoiData.xml", the data of
// the single POIs. Used by one thread, the POI text store's.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/csfs_file.h"
#include "base/sfs.h"

class IPoiInfoTexts;
class TiXmlDocument;

// One loaded archive.
struct PoiOvermapArchive {
    PoiOvermapArchive();
    ~PoiOvermapArchive();
    PoiOvermapArchive(const PoiOvermapArchive&) = delete;
    PoiOvermapArchive& operator=(const PoiOvermapArchive&) = delete;

    std::wstring folder; // the archive path up to its last separator
    std::wstring path;   // as given to Load
    std::unique_ptr<TiXmlDocument> templateDocument;
    std::unique_ptr<TiXmlDocument> dataDocument;
    SfsMountHandle mount;
    CSfsFile memberFile; // declared after the mount: closed before it is unmounted
};

// "/PoiOvermap/General" of one document.
struct PoiGeneralData {
    int32_t defaultLanguage = 0;
    float version = 0.0f;
    std::wstring stringMode;
    std::vector<int32_t> languages;
};

class PoiOvermapDocuments {
public:
    static constexpr int kTemplateDocument = 0;
    static constexpr int kDataDocument = 1;

    explicit PoiOvermapDocuments(IPoiInfoTexts& texts);
    ~PoiOvermapDocuments();
    PoiOvermapDocuments(const PoiOvermapDocuments&) = delete;
    PoiOvermapDocuments& operator=(const PoiOvermapDocuments&) = delete;

    // Loads the archive, registers it under its path and makes it current. False when it is
    // already loaded, cannot be mounted, lacks a document or their general data; the
    // current archive is then left as it was.
    bool Load(const std::wstring& archivePath);
    // True when the archive was registered and is gone; when it was current, none is.
    bool Remove(const std::wstring& archivePath);
    bool RemoveAll();
    PoiOvermapArchive* Find(const std::wstring& archivePath);
    bool Select(PoiOvermapArchive* record);
    PoiOvermapArchive* GetCurrentArchive() const { return current_; }
    // kTemplateDocument or kDataDocument of the current archive; none otherwise.
    TiXmlDocument* GetDocument(int which) const;

    // The general data of both current documents; true only when both are complete.
    bool ReadGeneralData();
    const PoiGeneralData& GetTemplateGeneralData() const { return templateGeneral_; }
    const PoiGeneralData& GetDataGeneralData() const { return dataGeneral_; }
    // Among the data document's languages.
    bool HasLanguage(int32_t language) const;
    // "/PoiOvermap/Head/Text", -1 when absent.
    static int32_t GetHeadTextId(TiXmlDocument* document);

    // Typed reads of a path; false (out unchanged) for no document or no match.
    static bool GetFloat(TiXmlDocument* document, const std::wstring& path, float& out);
    static bool GetInt(TiXmlDocument* document, const std::wstring& path, int32_t& out);
    static bool GetString(TiXmlDocument* document, const std::wstring& path, std::wstring& out);
    // Appends the texts of every matching element.
    static bool GetStringList(TiXmlDocument* document, const std::wstring& path, std::vector<std::wstring>& out);

    // Version, default language and string mode must be present; languages from index 0 up
    // to the first missing one.
    static bool ReadGeneralData(TiXmlDocument* document, PoiGeneralData& out);

private:
    // Reads the member whole into the document; false when it is missing or empty.
    bool ReadDocument(PoiOvermapArchive& record, const std::wstring& name, TiXmlDocument& document);
    void Discard(std::unique_ptr<PoiOvermapArchive> record);
    void ClearCurrent();

    IPoiInfoTexts& texts_;
    PoiOvermapArchive* current_ = nullptr;
    TiXmlDocument* currentTemplate_ = nullptr;
    TiXmlDocument* currentData_ = nullptr;
    std::map<std::wstring, std::unique_ptr<PoiOvermapArchive>> archives_;
    PoiGeneralData templateGeneral_;
    PoiGeneralData dataGeneral_;
};
