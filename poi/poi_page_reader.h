#pragma once
// POI pages: the description of a point of interest as pages of blocks, each block pictures
// and one text, built for a POI, a page number and a language from the current description
// archive. The template document gives the page layouts shared by all POIs, the data
// document each POI's texts, pictures, sounds, route files and its own pages. Texts come
// from the archive's string tables or from the documents and may carry one style tag;
// pictures are loaded into the named image store and shown by their image id.
#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "base/ref_cnt_ptr.h"
#include "poi/poi_overmap_data.h"

class IPoiInfoTexts;
class PoiOvermapDocuments;

// What the elements read through while a page is built.
struct PoiPageContext {
    PoiOvermapDocuments& documents;
    IPoiInfoTexts& texts;
    six::IntfPtr<IPoiImageStore> images;
};

class PoiOvermapElement {
public:
    enum : uint16_t { kText = 1, kBitmap = 2, kBlock = 3 };

    explicit PoiOvermapElement(uint16_t kind) : kind_(kind) {}
    virtual ~PoiOvermapElement() = default;
    PoiOvermapElement(const PoiOvermapElement&) = delete;
    PoiOvermapElement& operator=(const PoiOvermapElement&) = delete;

    uint16_t GetKind() const { return kind_; }
    // Reads the element of the template page; whether it was found. The element index
    // counts pictures; texts are read with 0.
    virtual bool Read(const PoiPageContext& context, int32_t poi, int32_t page, int32_t language, int32_t block,
                      int32_t element) = 0;
    // The same from the POI's own page in the data document.
    virtual bool ReadPoiPage(const PoiPageContext& context, int32_t poi, int32_t page, int32_t language, int32_t block,
                             int32_t element) = 0;

private:
    uint16_t kind_;
};

using PoiElementList = std::list<six::RefCntPtr<PoiOvermapElement>>;

class PoiTextElement : public PoiOvermapElement {
public:
    enum : uint16_t { kBold = 1, kItalic = 2, kUnderlined = 4, kPlain = 8 };

    PoiTextElement() : PoiOvermapElement(kText) {}
    bool Read(const PoiPageContext& context, int32_t poi, int32_t page, int32_t language, int32_t block,
              int32_t element) override;
    bool ReadPoiPage(const PoiPageContext& context, int32_t poi, int32_t page, int32_t language, int32_t block,
                     int32_t element) override;

    // A tag at both ends ("[b]", "[i]", "[u]", the same at the start and the end) sets the
    // style and is cut off; any other text is plain.
    void ApplyStyleTags();

    std::wstring text;
    uint16_t style = 0;
};

class PoiBitmapElement : public PoiOvermapElement {
public:
    enum : int32_t { kLeft = 1, kRight = 2, kTop = 3, kBottom = 4 };

    PoiBitmapElement() : PoiOvermapElement(kBitmap) {}
    // Gives its picture back to the store.
    ~PoiBitmapElement() override;
    bool Read(const PoiPageContext& context, int32_t poi, int32_t page, int32_t language, int32_t block,
              int32_t element) override;
    bool ReadPoiPage(const PoiPageContext& context, int32_t poi, int32_t page, int32_t language, int32_t block,
                     int32_t element) override;

    // "Left", "Right", "Top", "Bottom"; anything else left.
    static int32_t ParseAlignment(const std::wstring& position);

    int32_t alignment = kLeft;
    int32_t imageId = 0; // 0 while not loaded
    std::wstring picturePath;

private:
    // A picture file of the current archive's folder into the store.
    void LoadPicture(const PoiPageContext& context, const std::wstring& file);

    six::IntfPtr<IPoiImageStore> images_;
};

class PoiBlockElement : public PoiOvermapElement {
public:
    PoiBlockElement() : PoiOvermapElement(kBlock) {}
    bool Read(const PoiPageContext& context, int32_t poi, int32_t page, int32_t language, int32_t block,
              int32_t element) override;
    bool ReadPoiPage(const PoiPageContext& context, int32_t poi, int32_t page, int32_t language, int32_t block,
                     int32_t element) override;

    PoiElementList elements; // pictures first, then at most one text

private:
    bool ReadElements(const PoiPageContext& context, bool ownPage, int32_t poi, int32_t page, int32_t language,
                      int32_t block);
};

struct PoiPage {
    PoiElementList blocks;
    std::wstring archivePath;
    std::wstring soundFile; // empty without sound
    std::wstring title;
};

class PoiPageReader {
public:
    PoiPageReader(PoiOvermapDocuments& documents, IPoiInfoTexts& texts, six::IntfPtr<IPoiImageStore> images);

    // Pages 1, 2, ... until one cannot be built; true when at least one was.
    bool GetPages(int32_t poi, int32_t language, std::vector<six::RefCntPtr<PoiPage>>& pages);
    bool BuildPage(int32_t poi, int32_t page, int32_t language, six::RefCntPtr<PoiPage>& out);
    std::wstring GetPageTitle(int32_t poi, int32_t page, int32_t language);
    // Appends the POI's route files; false when it has none.
    bool GetRouteFiles(int32_t poi, std::vector<std::wstring>& files);
    bool GetPageSoundFile(int32_t poi, int32_t page, int32_t language, std::wstring& file);

private:
    PoiPageContext context_;
};

// A text reference: an integer at the path is a string-table number, otherwise the path's
// "Language" child of the language, else of the template's default language. Whether the
// last lookup found a value.
bool ReadPoiTextReference(const PoiPageContext& context, int which, const std::wstring& path, int32_t language,
                          std::wstring& text);
