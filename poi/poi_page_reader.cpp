/*
 * Builds the pages of one POI by formatting element paths and querying them in the current
 * archive's template and data documents. GetPages asks BuildPage for rising page numbers.
 * BuildPage collects blocks, and a block collects its pictures and then its text through the
 * elements' Read or ReadPoiPage. Read starts from the shared template layout and follows its ids
 * into the POI's data, while ReadPoiPage stays in the POI's own page in the data document. The
 * loops find their end by a failed read, so the bool results steer the whole build. The archive
 * must be current beforehand and stay so during a build, since the documents are looked up anew
 * for every query.
 */
#include "poi/poi_page_reader.h"

#include <cstdarg>
#include <cwchar>
#include <new>

#include "mapdata/map_level_profile.h"
#include "poi/poi_info_texts_interface.h"
#include "poi/poi_overmap_documents.h"

namespace {

constexpr int kTemplate = PoiOvermapDocuments::kTemplateDocument;
constexpr int kData = PoiOvermapDocuments::kDataDocument;

// Paths are formatted into 256 wide characters, as the documents' readers always did.
std::wstring FormatPath(const wchar_t* format, ...)
{
    // A path that does not fit with its terminator makes vswprintf return a negative value, and
    // the result is then an empty string, not a cut-off path.
    wchar_t buffer[256];
    va_list args;
    va_start(args, format);
    const int n = std::vswprintf(buffer, 256, format, args);
    va_end(args);
    return n < 0 ? std::wstring() : std::wstring(buffer);
}

// Null when no archive is current; the typed getters then return false, so a read without an
// archive ends as "not found".
TiXmlDocument* Doc(const PoiPageContext& context, int which)
{
    return context.documents.GetDocument(which);
}

bool GetString(const PoiPageContext& context, int which, const std::wstring& path, std::wstring& out)
{
    return PoiOvermapDocuments::GetString(Doc(context, which), path, out);
}

bool GetInt(const PoiPageContext& context, int which, const std::wstring& path, int32_t& out)
{
    return PoiOvermapDocuments::GetInt(Doc(context, which), path, out);
}

} // namespace

bool ReadPoiTextReference(const PoiPageContext& context, int which, const std::wstring& path, int32_t language,
                          std::wstring& text)
{
    int32_t number = 0;
    // An integer settles the reference: the result is true whatever the string table gave, and the
    // Language children are not tried.
    if (GetInt(context, which, path, number)) {
        text = context.texts.GetString(number, language);
        return true;
    }
    if (GetString(context, which, path + FormatPath(L"/Language@ID='%i'", language), text))
        return true;
    // The default language comes from the template's general data even when the path is in the
    // data document. With language 3 and default 1, the path is tried with Language@ID='3' and
    // then with Language@ID='1'.
    const int32_t fallback = context.documents.GetTemplateGeneralData().defaultLanguage;
    return GetString(context, which, path + FormatPath(L"/Language@ID='%i'", fallback), text);
}

// --- text ---

bool PoiTextElement::Read(const PoiPageContext& context, int32_t poi, int32_t page, int32_t language, int32_t block,
                          int32_t /*element*/)
{
    // A POIText id in the template block redirects to the POI's own text: id 7 for POI 12 reads
    // /PoiOvermap/POI@ID='12'/POIText@ID='7'. If that lookup fails, the block's Text is not tried,
    // so the text counts as missing.
    int32_t textId = 0;
    bool found = false;
    if (GetInt(context, kTemplate, FormatPath(L"/PoiOvermap/Page@ID='%i'/Block[%i]/POIText", page, block), textId))
        found = ReadPoiTextReference(
            context, kData, FormatPath(L"/PoiOvermap/POI@ID='%i'/POIText@ID='%i'", poi, textId), language, text);
    else
        found = ReadPoiTextReference(
            context, kTemplate, FormatPath(L"/PoiOvermap/Page@ID='%i'/Block[%i]/Text", page, block), language, text);
    // Without text the tags are not examined and the style stays 0, which differs from kPlain.
    if (!text.empty())
        ApplyStyleTags();
    return found;
}

bool PoiTextElement::ReadPoiPage(const PoiPageContext& context, int32_t poi, int32_t page, int32_t language,
                                 int32_t block, int32_t /*element*/)
{
    const bool found = ReadPoiTextReference(
        context, kData, FormatPath(L"/PoiOvermap/POI@ID='%i'/Page@ID='%i'/Block[%i]/Text", poi, page, block), language,
        text);
    if (!text.empty())
        ApplyStyleTags();
    return found;
}

void PoiTextElement::ApplyStyleTags()
{
    style = 0;
    // The text needs more than the six characters of two tags, so "[b][b]" stays plain and uncut.
    // The first three characters must equal the last three, which means the closing tag has no
    // slash.
    if (text.size() <= 6 || text.compare(0, 3, text, text.size() - 3, 3) != 0) {
        style = kPlain;
        return;
    }
    const std::wstring tag = text.substr(0, 3);
    if (tag == L"[b]")
        style |= kBold;
    else if (tag == L"[u]")
        style |= kUnderlined;
    else if (tag == L"[i]")
        style |= kItalic;
    else {
        // Equal ends that are no known tag belong to the text: "abc-abc" stays whole.
        style = kPlain;
        return;
    }
    // Cuts three characters from both ends: "[b]Hi[b]" has 8, so 2 are kept from index 3, giving
    // "Hi". One pair is removed per call; tags nested inside remain in the text.
    text = text.substr(3, text.size() - 6);
}

// --- picture ---

PoiBitmapElement::~PoiBitmapElement()
{
    // The store is asked by path, not by id, so picturePath must not change while an image is
    // held. An id of 0 means nothing was obtained and nothing is given back.
    if (imageId != 0 && images_)
        images_->ReleaseImageByPath(picturePath);
}

// The comparison is exact, including case: "right" gives kLeft, as does the empty string left by a
// missing Position.
int32_t PoiBitmapElement::ParseAlignment(const std::wstring& position)
{
    if (position == L"Right")
        return kRight;
    if (position == L"Top")
        return kTop;
    if (position == L"Bottom")
        return kBottom;
    return kLeft;
}

bool PoiBitmapElement::Read(const PoiPageContext& context, int32_t poi, int32_t page, int32_t /*language*/,
                            int32_t block, int32_t element)
{
    std::wstring file;
    std::wstring position;
    // A Bitmap names its file in the template and is the same for all POIs. Otherwise a POIBitmap
    // at the same index gives an id whose file is in the POI's data, while its position still
    // comes from the template.
    bool found =
        GetString(context, kTemplate,
                  FormatPath(L"/PoiOvermap/Page@ID='%i'/Block[%i]/Bitmap[%i]/File", page, block, element), file);
    if (found) {
        GetString(context, kTemplate,
                  FormatPath(L"/PoiOvermap/Page@ID='%i'/Block[%i]/Bitmap[%i]/Position", page, block, element),
                  position);
    } else {
        int32_t pictureId = 0;
        if (GetInt(context, kTemplate,
                   FormatPath(L"/PoiOvermap/Page@ID='%i'/Block[%i]/POIBitmap[%i]/ID", page, block, element),
                   pictureId)) {
            found = GetString(context, kData, FormatPath(L"/PoiOvermap/POI@ID='%i'/POIBitmap@ID='%i'", poi, pictureId),
                              file);
            if (found)
                GetString(
                    context, kTemplate,
                    FormatPath(L"/PoiOvermap/Page@ID='%i'/Block[%i]/POIBitmap[%i]/Position", page, block, element),
                    position);
        }
    }
    alignment = ParseAlignment(position);
    if (!file.empty())
        LoadPicture(context, file);
    // Found means that a file entry exists, not that the picture was loaded. A failed load leaves
    // imageId 0, yet the element stays in the block and the search goes on to the next index.
    return found;
}

bool PoiBitmapElement::ReadPoiPage(const PoiPageContext& context, int32_t poi, int32_t page, int32_t /*language*/,
                                   int32_t block, int32_t element)
{
    std::wstring file;
    std::wstring position;
    const bool found = GetString(
        context, kData,
        FormatPath(L"/PoiOvermap/POI@ID='%i'/Page@ID='%i'/Block[%i]/Bitmap[%i]/File", poi, page, block, element), file);
    if (found)
        GetString(context, kData,
                  FormatPath(L"/PoiOvermap/POI@ID='%i'/Page@ID='%i'/Block[%i]/Bitmap[%i]/Position", poi, page, block,
                             element),
                  position);
    alignment = ParseAlignment(position);
    if (!file.empty())
        LoadPicture(context, file);
    return found;
}

void PoiBitmapElement::LoadPicture(const PoiPageContext& context, const std::wstring& file)
{
    // On an early return imageId and picturePath are left untouched, so for a new element the
    // destructor has nothing to release.
    const PoiOvermapArchive* archive = context.documents.GetCurrentArchive();
    // The name comes from the archive's documents: it must stay inside the archive's folder.
    if (!archive || !MapLevelProfile::IsSafeRelativePath(file))
        return;
    picturePath = archive->folder + L"\\" + file;
    // The store is kept in the element because the destructor gets no context to release the image
    // through.
    images_ = context.images;
    if (images_)
        imageId = images_->LoadImageFromArchive(picturePath);
}

// --- block ---

bool PoiBlockElement::Read(const PoiPageContext& context, int32_t poi, int32_t page, int32_t language, int32_t block,
                           int32_t /*element*/)
{
    return ReadElements(context, false, poi, page, language, block);
}

bool PoiBlockElement::ReadPoiPage(const PoiPageContext& context, int32_t poi, int32_t page, int32_t language,
                                  int32_t block, int32_t /*element*/)
{
    return ReadElements(context, true, poi, page, language, block);
}

// Shared by both read forms; ownPage selects which one the child elements use. Picture indices run
// from 0 to the first one not found, so pictures behind a gap are not reached. A failed allocation
// ends the loop in the same way.
bool PoiBlockElement::ReadElements(const PoiPageContext& context, bool ownPage, int32_t poi, int32_t page,
                                   int32_t language, int32_t block)
{
    elements.clear();
    for (int32_t i = 0;; ++i) {
        six::RefCntPtr<PoiOvermapElement> picture(new (std::nothrow) PoiBitmapElement);
        if (!picture)
            break;
        const bool found = ownPage ? picture->ReadPoiPage(context, poi, page, language, block, i)
                                   : picture->Read(context, poi, page, language, block, i);
        if (!found)
            break;
        elements.push_back(picture);
    }
    // The text is added after the pictures to keep the order that the elements list promises.
    six::RefCntPtr<PoiOvermapElement> text(new (std::nothrow) PoiTextElement);
    if (text) {
        const bool found = ownPage ? text->ReadPoiPage(context, poi, page, language, block, 0)
                                   : text->Read(context, poi, page, language, block, 0);
        if (found)
            elements.push_back(text);
    }
    // An empty block counts as not found, which is how BuildPage recognises the end of a block
    // sequence.
    return !elements.empty();
}

// --- pages ---

PoiPageReader::PoiPageReader(PoiOvermapDocuments& documents, IPoiInfoTexts& texts, six::IntfPtr<IPoiImageStore> images)
    : context_{documents, texts, std::move(images)}
{}

// Numbers start at 1 and the first page that cannot be built ends the list: with pages 1, 2 and 4,
// only 1 and 2 are returned. Earlier contents of the vector are dropped, unlike in GetRouteFiles,
// which appends.
bool PoiPageReader::GetPages(int32_t poi, int32_t language, std::vector<six::RefCntPtr<PoiPage>>& pages)
{
    pages.clear();
    for (int32_t number = 1;; ++number) {
        six::RefCntPtr<PoiPage> page;
        if (!BuildPage(poi, number, language, page))
            break;
        pages.push_back(page);
    }
    return !pages.empty();
}

bool PoiPageReader::BuildPage(int32_t poi, int32_t number, int32_t language, six::RefCntPtr<PoiPage>& out)
{
    six::RefCntPtr<PoiPage> page(new (std::nothrow) PoiPage);
    if (!page)
        return false;
    // The result is ignored because sound is optional; soundFile then stays empty.
    GetPageSoundFile(poi, number, language, page->soundFile);
    if (const PoiOvermapArchive* archive = context_.documents.GetCurrentArchive())
        page->archivePath = archive->path;
    page->title = GetPageTitle(poi, number, language);
    // Template blocks come first, then the POI's own blocks, counted from 0 again. With template
    // blocks 0 and 1 and one own block, the page holds three blocks in that order. When the
    // template has no such page, block 0 fails at once and the whole page comes from the POI's
    // data.
    for (int32_t b = 0;; ++b) {
        six::RefCntPtr<PoiOvermapElement> block(new (std::nothrow) PoiBlockElement);
        if (!block)
            break;
        if (block->Read(context_, poi, number, language, b, 0)) {
            page->blocks.push_back(block);
            continue;
        }
        // The rest of the page is the POI's own.
        for (int32_t own = 0;; ++own) {
            six::RefCntPtr<PoiOvermapElement> ownBlock(new (std::nothrow) PoiBlockElement);
            if (!ownBlock || !ownBlock->ReadPoiPage(context_, poi, number, language, own, 0))
                break;
            page->blocks.push_back(ownBlock);
        }
        // The template sequence is over once a block fails; going on would add the POI's own
        // blocks again.
        break;
    }
    // A title or a sound alone does not make a page. On failure out is not touched.
    if (page->blocks.empty())
        return false;
    out = page;
    return true;
}

// An integer Title in the template page is the id of one of the POI's texts; without it the title
// of the POI's own page is read. A title that cannot be found comes back empty and does not stop
// the page.
std::wstring PoiPageReader::GetPageTitle(int32_t poi, int32_t page, int32_t language)
{
    std::wstring title;
    int32_t textId = 0;
    if (GetInt(context_, kTemplate, FormatPath(L"/PoiOvermap/Page@ID='%i'/Title", page), textId))
        ReadPoiTextReference(context_, kData, FormatPath(L"/PoiOvermap/POI@ID='%i'/POIText@ID='%i'", poi, textId),
                             language, title);
    else
        ReadPoiTextReference(context_, kData, FormatPath(L"/PoiOvermap/POI@ID='%i'/Page@ID='%i'/Title", poi, page),
                             language, title);
    return title;
}

bool PoiPageReader::GetRouteFiles(int32_t poi, std::vector<std::wstring>& files)
{
    return PoiOvermapDocuments::GetStringList(Doc(context_, kData),
                                              FormatPath(L"/PoiOvermap/POI@ID='%i'/POIRoute/File", poi), files);
}

bool PoiPageReader::GetPageSoundFile(int32_t poi, int32_t page, int32_t language, std::wstring& file)
{
    // A sound file named in the template page wins over anything in the POI's data.
    if (GetString(context_, kTemplate, FormatPath(L"/PoiOvermap/Page@ID='%i'/Sound/File", page), file))
        return true;
    int32_t soundId = 0;
    // A POISound id is looked up in the POI's data for the language, then for the template's
    // default language. Once the id exists, that result is final: the Sound of the POI's own page
    // is read only for pages without either template entry.
    if (GetInt(context_, kTemplate, FormatPath(L"/PoiOvermap/Page@ID='%i'/POISound/ID", page), soundId)) {
        if (GetString(context_, kData,
                      FormatPath(L"/PoiOvermap/POI@ID='%i'/POISound@ID='%i'/File@LC='%i'", poi, soundId, language),
                      file))
            return true;
        const int32_t fallback = context_.documents.GetTemplateGeneralData().defaultLanguage;
        return GetString(context_, kData,
                         FormatPath(L"/PoiOvermap/POI@ID='%i'/POISound@ID='%i'/File@LC='%i'", poi, soundId, fallback),
                         file);
    }
    return GetString(context_, kData, FormatPath(L"/PoiOvermap/POI@ID='%i'/Page@ID='%i'/Sound/File", poi, page), file);
}
