/*
 * Turns a loaded map style into lookup sets and draws map objects with them. Load reads the file
 * into a temporary CMapStyle, builds the four sets, then the scale limits and line patterns, which
 * depend on those sets. For each object DrawMapObject picks a painter method by the type letter;
 * lines and areas go through a LineBatcher, while DrawPolyline draws runs of points with widths,
 * patterns and arrows. Symbols of low type ids wait in a queue until DrawDeferredSymbols. The line
 * methods share a one-entry width cache, which has to be reset when the width it holds no longer
 * fits the next call.
 */
#include "mapstyle/map_style_painter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <optional>

#include "extcomp/ergl/comps/ergl/code/ergl_screen.h"
#include "extcomp/ergl/comps/ergl/code/ergl_primitive.h"
#include "extcomp/ergl/comps/ergl/code/ergl_texture.h"
#include "mapdata/map_layer.h"
#include "mapstyle/line_batcher.h"
#include "mapstyle/map_renderer.h"
#include "mapstyle/map_view_transform.h"

namespace {

// Size of the process-wide context whose screen makes symbols and line patterns.
constexpr int32_t kSharedContextSize = 32;

std::mutex g_sharedLock; // g_sharedContext, g_sharedHolders
IBitmapContextFPtr g_sharedContext;
int32_t g_sharedHolders = 0;

// Creates the context for the first holder and hands the same one to later holders. Each call must
// be paired with one ReleaseSharedContext.
IBitmapContextFPtr AcquireSharedContext()
{
    std::lock_guard<std::mutex> guard(g_sharedLock);
    if (!g_sharedContext)
        g_sharedContext = CreateIBitmapContext(kSharedContextSize, kSharedContextSize);
    // Counted even when the creation gave nothing, so that the matching release keeps the count
    // right. A later call then tries the creation again.
    ++g_sharedHolders;
    return g_sharedContext;
}

// The holder's own reference goes first, then the count; the last holder also drops the global
// reference, and the next acquire starts with a new context.
void ReleaseSharedContext(IBitmapContextFPtr& held)
{
    std::lock_guard<std::mutex> guard(g_sharedLock);
    held.Reset();
    if (--g_sharedHolders == 0)
        g_sharedContext.Reset(); // others that still hold it keep it alive
}

// 0x00BBGGRR to the graphics library's 0x00RRGGBB.
uint32_t SwapRedBlue(uint32_t colour)
{
    // The outer bytes change places, green stays and the top byte is dropped: 0x00112233 becomes
    // 0x00332211. Applying it twice gives the colour back.
    return (colour & 0xFF) << 16 | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
}

bool IsLabelKindOne(int32_t labelKind)
{
    // Two values mean the same kind: the character '1' (49) and the number 10, written here as
    // '\n'.
    return labelKind == '1' || labelKind == '\n';
}

// Copies the object's points so that the renderer can take them as one array. The result is empty
// for an object without points.
std::vector<IntPoint> PointsOf(const MapObjectView& object)
{
    std::vector<IntPoint> points;
    const int32_t count = object.GetPointCount();
    // A negative count would turn into a huge size in the cast, so it is raised to 0 first; the
    // loop below then does not run either.
    points.reserve(static_cast<size_t>(std::max(count, 0)));
    for (int32_t i = 0; i < count; ++i)
        points.push_back(object.GetPoint(i));
    return points;
}

} // namespace

SymbolItem::SymbolItem(const SymbolStyle& element)
{
    // Without an image the mask is not taken either, and the item keeps its initial size. Drawing
    // code tests image before using it.
    if (!element.image)
        return;
    // The item holds its own references to the pictures, because the CMapStyle they come from is
    // destroyed at the end of Load.
    image = element.image;
    mask = element.mask;
    width = image->GetWidth();
    height = image->GetHeight();
}

// Takes a position in whole pixels, unlike MapStylePainter::DrawSymbol, which works in hundredths;
// the factor 100 converts it for the renderer. A null layer or a missing picture draws nothing.
void SymbolItem::Draw(MapLayer* layer, const IntPoint& position)
{
    CMapRenderer* renderer = layer != nullptr ? layer->GetRenderer() : nullptr;
    if (image && renderer != nullptr)
        renderer->DrawBitmap({position.x * 100, position.y * 100}, image.Get(), 0.0f);
}

FontItem::FontItem(const FontStyle& element)
    : height(element.size > 0.0f ? 0 : static_cast<int32_t>(element.size)),
      weight((element.fontFlags & 1) != 0 ? 700 : 400), italic(static_cast<uint8_t>((element.fontFlags >> 1) & 1)),
      faceName(element.faceName.substr(0, 32)), textColour(element.textColour), outlineColour(element.outlineColour)
{}

// Copies the table's elements into items and makes a dense index from minId to maxId, so that a
// lookup is one array access. The index holds pointers into items_ and to defaultItem, so items_
// must not grow and the set must not move without a new Build.
template <class Item> template <class Element> void StyleItemSet<Item>::Build(const StyleTable<Element>& table)
{
    items_.clear();
    items_.reserve(table.Count());
    defaultItem = Item(table.defaultElement);
    minId = 0xFFFFFFFF;
    maxId = 0;
    for (const auto& element : table.elements) {
        minId = std::min<uint32_t>(minId, element->id);
        maxId = std::max<uint32_t>(maxId, element->id);
    }
    // Gaps point to the default item: ids 1010 and 1013 give four slots, the middle two being the
    // default. An empty table leaves minId at 0xFFFFFFFF and maxId at 0, and the unsigned sum
    // wraps to 2 slots, which Get does not reach because its range test refuses every id.
    index_.assign(static_cast<uint32_t>(maxId - minId + 1), &defaultItem);
    for (const auto& element : table.elements)
        items_.emplace_back(*element);
    // Pointers are taken only after the last emplace_back, when items_ no longer moves. Items are
    // in table order, so position i belongs to element i; of two elements with the same id the
    // later one wins.
    for (size_t i = 0; i < items_.size(); ++i)
        index_[table.elements[i]->id - minId] = &items_[i];
}

// Gives an item for any id: outside the range it is the default item, and a gap inside the range
// already points there.
template <class Item> const Item& StyleItemSet<Item>::Lookup(uint32_t id) const
{
    const Item* item = Get(id);
    return item != nullptr ? *item : defaultItem;
}

// Null only says that the id is outside minId to maxId. A gap inside the range gives the default
// item, so a caller that needs a style of the id's own must also check the item, as Load does with
// id 0xFFFF.
template <class Item> const Item* StyleItemSet<Item>::Get(uint32_t id) const
{
    if (id < minId || id > maxId)
        return nullptr;
    return index_[id - minId];
}

const ObjectAttributes& ShapeObjectView::GetAttributes() const
{
    // One constant object stands in for a record without attributes, so the returned reference
    // stays valid and callers need no null test.
    static const ObjectAttributes unknown;
    return record_.attributes != nullptr ? *record_.attributes : unknown;
}

// The point count is read once, here. An object without points leaves current_ at its initial
// value, so Count has to be checked before the point is used.
MapObjectPointIterator::MapObjectPointIterator(const MapObjectView& object)
    : object_(object), count_(object.GetPointCount())
{
    if (count_ > 0)
        current_ = object.GetPoint(0);
}

void MapObjectPointIterator::Next()
{
    // The position may run past the end; current_ then keeps the last point.
    ++position_;
    if (position_ < count_)
        current_ = object_.GetPoint(position_);
}

MapStylePainter::SharedContextHolder::SharedContextHolder() : context(AcquireSharedContext()) {}

MapStylePainter::SharedContextHolder::~SharedContextHolder()
{
    ReleaseSharedContext(context);
}

MapStylePainter::MapStylePainter() = default;

MapStylePainter::~MapStylePainter()
{
    // The destructor body runs before the members are destroyed, so the patterns go while shared_
    // still holds the context whose screen made them.
    delete linePattern1100_;
    delete linePattern1400_;
}

// Everything is read into a local style first, so a failed load returns before any member has
// changed and the painter goes on with its former style.
bool MapStylePainter::Load(const std::wstring& path)
{
    eRGL_Screen* screen = shared_.context ? shared_.context->GetSurface() : nullptr;
    auto style = std::make_unique<CMapStyle>(screen);
    if (!LoadMapStyle(*style, path))
        return false;

    // The cached width was worked out from the former styles and could be taken for a type id that
    // now has another width.
    ResetWidthCache();
    // The sets come before BuildVisibility, which sizes its table by their id ranges, and before
    // the patterns, which take their colours from them.
    lineStyles_.Build(style->lineStyles);
    symbols_.Build(style->symbols);
    fonts_.Build(style->fonts);
    colours_.Build(style->colours);
    BuildVisibility(*style);
    backgroundColour_ = style->backgroundColour;

    const LineStyleItem* patterned = GetLineStyle(kPatternLine);
    // A gap in the id range gives the default item and not null; the id 0xFFFF that a StyleElement
    // starts with tells it from a real style.
    if (patterned != nullptr && patterned->style.id != 0xFFFF) {
        // A style without colour 2130 in its range takes the default colour, as drawing does.
        const ColourItem& second = colours_.Lookup(kPatternColour);
        ReplacePattern(linePattern1400_, {patterned->GetColour(), second.GetColour()});
    }
    const LineStyleItem* twoPass = GetLineStyle(kTwoPassLine);
    if (twoPass != nullptr && twoPass->style.id != 0xFFFF) {
        // DrawPolyline chooses between its two ways of drawing this type by this flag, so it is
        // set together with the pattern.
        fillWithoutBorder_ = !twoPass->HasBorder();
        const uint32_t c1 = twoPass->GetColour();
        const uint32_t c2 = twoPass->HasBorder() ? twoPass->GetBorderColour() : 0xFFFFFF;
        // Two equal steps of the second colour, then two of the line colour. The second colour is
        // the border's, or white for a style without a border.
        ReplacePattern(linePattern1100_, {c2, c2, c1, c1});
    }
    return true;
}

// The painter owns the pattern, and the parameter is a reference to its member. The old pattern is
// deleted and the member cleared first, so that without a screen it ends up null and not pointing
// to freed memory.
void MapStylePainter::ReplacePattern(eRGL_LinePattern*& pattern, const std::vector<uint32_t>& colours)
{
    delete pattern;
    pattern = nullptr;
    eRGL_Screen* screen = shared_.context ? shared_.context->GetSurface() : nullptr;
    if (screen == nullptr)
        return;
    std::vector<uint32_t> keys;
    // Style colours are 0x00BBGGRR while the pattern takes 0x00RRGGBB.
    for (uint32_t colour : colours)
        keys.push_back(SwapRedBlue(colour));
    pattern = screen->CreateLinePattern(keys.data(), static_cast<uint32_t>(keys.size()), nullptr);
}

// Collects the scale limits of symbols, lines and colours in one table indexed directly by type
// id. Fonts have no entry.
void MapStylePainter::BuildVisibility(const CMapStyle& style)
{
    uint32_t n = 0;
    // For a filled set the sum is one past its highest id: ids from 1010 to 1013 give 1010 + 4 =
    // 1014. The largest of the three sums is therefore enough for every id entered below.
    n = std::max<uint32_t>(n, symbols_.minId + static_cast<uint32_t>(symbols_.IndexSize()));
    n = std::max<uint32_t>(n, lineStyles_.minId + static_cast<uint32_t>(lineStyles_.IndexSize()));
    n = std::max<uint32_t>(n, colours_.minId + static_cast<uint32_t>(colours_.IndexSize()));
    if (visibility_.entries.size() < n)
        visibility_.entries.assign(n, VisibilityEntry{});
    const auto enter = [&](const StyleElement& element, bool symbol) {
        const float s = element.scaleLimit == 0.0f ? 0.0f : element.scaleLimit; // -0.0 becomes 0.0
        const float d = element.detailScaleLimit;
        const VisibilityEntry entry{s, d, 2.0f * d};
        visibility_.entries[element.id] = entry;
        // Symbols with a special label id and a limit other than 0 are kept a second time. A line
        // or colour with the same id overwrites the common entry below, but IsLineLabelShown can
        // still find the symbol's limits here.
        if (symbol && IsSpecialLabelTypeId(element.id) && s != 0.0f)
            visibility_.specialLimits[element.id] = entry;
    };
    // The order decides between equal ids: lines replace symbols, and colours replace both.
    for (const auto& element : style.symbols.elements)
        enter(*element, true);
    for (const auto& element : style.lineStyles.elements)
        enter(*element, false);
    for (const auto& element : style.colours.elements)
        enter(*element, false);
    for (const VisibilityEntry& entry : visibility_.entries)
        visibility_.maxScaleLimit = std::max(visibility_.maxScaleLimit, entry.scaleLimit);
}

void MapStylePainter::FillBackground(MapLayer* layer)
{
    eRGL_Screen* screen = layer->GetScreen();
    if (screen == nullptr)
        return;
    const IntRect r = layer->GetViewRect();
    const uint32_t c = backgroundColour_;
    // The renderer fills only a locked bitmap; a frame's first fill comes before anything else
    // of the frame has locked it.
    const bool lockedHere = !screen->locked;
    if (lockedHere && screen->Lock() == nullptr)
        return;
    // The lowest byte of the colour is red, so the bytes go to MakeColor as red, green, blue.
    screen->FillRect(r.right - r.left, r.bottom - r.top, r.left, r.top,
                     screen->MakeColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF), 0);
    // Only a lock taken here is given back; one that was already there belongs to the caller. The
    // view rectangle excludes its right and bottom edge while Unlock is given the last pixel: a
    // view of 800 by 600 at 0, 0 ends at 799, 599.
    if (lockedHere)
        screen->Unlock(r.left, r.top, r.right - 1, r.bottom - 1);
}

namespace {

// Pictures of exactly this size are drawn by DrawSymbol as they are, with no shadow and no
// perspective scaling.
constexpr int32_t kReferenceSymbolSize = 16;

// Hundredths of a pixel to whole pixels, halves away from zero: 149 gives 1, 150 gives 2 and -150
// gives -2. The sign has to be handled separately because integer division cuts towards zero.
int32_t RoundToPixel(int32_t v)
{
    return v > 0 ? (v + 50) / 100 : (v - 50) / 100;
}

bool IsReferenceSize(int32_t w, int32_t h)
{
    return w == kReferenceSymbolSize && h == kReferenceSymbolSize;
}

// The perspective band, recomputed when the screen height, tilt or horizon change.
struct PerspectiveBand {
    // The starting values match no real screen, so the first call computes the band.
    int32_t height = -1;
    double tilt = -1.0;
    int32_t horizon = -1;
    // Pixels from the horizon down to the bottom of the screen.
    float bandHeight = 0.0f;
    // flatWeight and depthWeight make up the size factor: the first is the factor at the horizon,
    // the sum of both the factor at the bottom of the screen.
    double flatWeight = 1.0;
    double depthWeight = 0.0;
    // The screen row 40 percent of the way down from the horizon; symbols whose top is below it
    // start to fade.
    int32_t bandLine = 0;
};

std::mutex g_bandLock;
PerspectiveBand g_band;

PerspectiveBand CurrentBand(int32_t height, double tilt, int32_t horizon)
{
    std::lock_guard<std::mutex> guard(g_bandLock);
    if (g_band.height != height || g_band.tilt != tilt || g_band.horizon != horizon) {
        g_band.height = height;
        g_band.tilt = tilt;
        g_band.horizon = horizon;
        g_band.bandHeight = static_cast<float>(height - horizon);
        g_band.flatWeight = 1.0 - tilt / 70.0;
        g_band.depthWeight = 1.5 * tilt / 70.0;
        g_band.bandLine = static_cast<int32_t>(0.4 * g_band.bandHeight + horizon);
    }
    return g_band;
}

void FillShadow(CMapRenderer* renderer, uint32_t colour, const IntPoint (&corners)[4])
{
    // Half transparent for the shadow only. The alpha has to go back to 255 at the end, or the
    // symbol drawn next would be half transparent too.
    renderer->SetAlpha(128);
    renderer->SetFillColour(colour);
    renderer->SetLineColour(colour);
    renderer->SetLineWidth(1);
    renderer->FillPolygon(corners, 4, 33);
    renderer->SetAlpha(255);
}

// A rectangle of the symbol's size, moved right and down by offset pixels from its centre p. With
// w 24 and offset 3 the left edge is 18 * 50 = 900 hundredths left of p, 9 pixels instead of 12.
void DrawShadow(CMapRenderer* renderer, int32_t w, int32_t h, const IntPoint& p, uint32_t colour, int32_t offset)
{
    const int32_t left = p.x - (w - 2 * offset) * 50;
    const int32_t top = p.y - (h - 2 * offset) * 50;
    const IntPoint corners[4] = {
        {left, top}, {left + w * 100, top}, {left + w * 100, top + h * 100}, {left, top + h * 100}};
    FillShadow(renderer, colour, corners);
}

// A slanted shadow lying on the ground: its lower edge is 4 pixels right of and below the symbol's
// lower left corner, and its upper edge is moved equally far right and up. For h 20 that shift is
// 1000 * 0.7071, cut to 707 hundredths.
void DrawGroundShadow(CMapRenderer* renderer, int32_t w, int32_t h, const IntPoint& p, uint32_t colour)
{
    const int32_t x0 = p.x - 50 * (w - 8);
    const int32_t y0 = p.y + 50 * (h + 8);
    const auto g = static_cast<int32_t>(static_cast<float>(50 * h) * 0.7071f);
    const IntPoint corners[4] = {{x0, y0}, {x0 + g, y0 - g}, {x0 + g + 100 * w, y0 - g}, {x0 + 100 * w, y0}};
    FillShadow(renderer, colour, corners);
}

} // namespace

// Changes the size and fade of a symbol by the screen row of its top edge. fade is added to, and
// distant is set only when the size changes, so the caller starts them at 0 and false. p is in
// hundredths of a pixel, w and h in pixels.
void MapStylePainter::PerspectiveSymbolSize(const PerspectiveScreen& screen, const IntPoint& p, int32_t& w, int32_t& h,
                                            float& fade, bool& distant)
{
    const int32_t horizon = std::max(0, screen.horizon);
    const PerspectiveBand band = CurrentBand(screen.height, screen.tilt, horizon);
    const int32_t top = RoundToPixel(p.y - h * 100 / 2);
    const int32_t left = RoundToPixel(p.x - w * 100 / 2);
    // A symbol that reaches the horizon gets size 0, which tells DrawSymbol to draw nothing.
    if (top <= horizon) {
        w = h = 0;
        return;
    }
    // A band of no height (the horizon at the bottom) would divide by 0: such symbols keep
    // their size and are not faded by their row.
    if (band.bandHeight > 0.0f) {
        // The factor grows with the square root of the distance below the horizon. With tilt 35
        // and a band of 400, a top 16 rows below the horizon gives 0.5 + 0.75 * 0.2 = 0.65, so a
        // width of 24 becomes 15.
        const auto a = static_cast<float>(
            band.flatWeight +
            band.depthWeight * std::sqrt(static_cast<double>(static_cast<float>(top - horizon) / band.bandHeight)));
        // Factors from 0.8 to 1.8 leave the size alone, so the picture is not resampled for a
        // small change.
        if (a > 1.8f || a < 0.8f) {
            distant = a < 1.0f;
            w = static_cast<int32_t>(static_cast<float>(w) * a);
            h = static_cast<int32_t>(static_cast<float>(h) * a);
        }
        // The rest of the band below the line is 0.6 of its height, so this part grows from 0 at
        // the line to 0.85 at the bottom of the screen.
        if (top > band.bandLine)
            fade += static_cast<float>(
                0.85 * std::sqrt(std::fabs(static_cast<double>(top - band.bandLine)) / (0.6 * band.bandHeight)));
    }
    const int32_t half = screen.width / 2;
    // The distance from the middle adds up to 0.15 at the left and right edges. Together with the
    // row part this can reach 1, where DrawSymbol leaves the symbol out. A screen narrower than 2
    // pixels would divide by 0.
    if (half != 0)
        fade += static_cast<float>(0.15 * std::fabs(static_cast<double>(left - half)) / half);
}

// Half the drawn symbol height plus 2, negated: a height of 16 gives -10, and with a vertical
// scale of 1.5 the height counts as 24 and gives -14.
int32_t MapStylePainter::LabelOffset(MapLayer* layer, const SymbolItem& symbol)
{
    int32_t k = symbol.height;
    CMapRenderer* renderer = layer->GetRenderer();
    if (renderer != nullptr) {
        float sx = 1.0f;
        float sy = 1.0f;
        renderer->GetScale2D(sx, sy);
        if (sx != 1.0f || sy != 1.0f)
            k = static_cast<int32_t>(std::lround(static_cast<float>(symbol.height) * sy));
    }
    return -2 - k / 2;
}

// Returns the object's screen position in hundredths of a pixel, which DrawPointObject then uses
// for the label. An object that cannot be projected gives a zero point.
IntPoint MapStylePainter::DrawSymbol(const SymbolItem& symbol, MapLayer* layer, const MapObjectView& object)
{
    IntPoint p;
    CMapRenderer* renderer = layer->GetRenderer();
    if (renderer == nullptr || object.GetPointCount() < 1 || !renderer->MapToScreen(object.GetPoint(0), p, 0))
        return {};
    // A symbol without a picture still has a position, so its label can be placed.
    if (!symbol.image)
        return p;
    int32_t w = symbol.image->GetWidth();
    int32_t h = symbol.image->GetHeight();
    if (renderer->IsPerspective() && !IsReferenceSize(w, h)) {
        float fade = 0.0f;
        bool distant = false;
        MapViewTransform* view = layer->GetView();
        // Without a view the tilt counts as 0, which makes the size factor 1 and so keeps the
        // symbol's size.
        const PerspectiveScreen screen{renderer->GetWidth(), renderer->GetHeight(), renderer->GetHorizonY(),
                                       view != nullptr ? static_cast<double>(view->GetTilt()) : 0.0};
        PerspectiveSymbolSize(screen, p, w, h, fade, distant);
        // Width 0 stands for a symbol at or above the horizon, and a fade of 1 or more for one
        // that has faded out.
        if (fade < 1.0f && w != 0) {
            if (fade < 0.4f)
                DrawGroundShadow(renderer, w, h, p, 0x3C3C3C);
            if (distant)
                DrawShadow(renderer, w, h, p, 0x0F0F0F, 0);
            renderer->DrawBitmapScaled(p, symbol.image.Get(), w, h, fade);
        }
        return p;
    }
    // In the flat view the shadow is the symbol's rectangle moved by 3 pixels. It is drawn first
    // so that the picture covers it.
    if (!IsReferenceSize(w, h))
        DrawShadow(renderer, w, h, p, 0x202020, 3);
    renderer->DrawBitmap(p, symbol.image.Get(), 0.0f);
    return p;
}

// Draws the symbol and its label, or leaves both to DrawDeferredLabel for low type ids. The layer
// must not be null.
void MapStylePainter::DrawPointObject(MapLayer* layer, MapObjectView& object)
{
    CMapRenderer* renderer = layer->GetRenderer();
    if (renderer == nullptr || object.GetPointCount() < 1)
        return;
    const uint16_t typeId = object.GetAttributes().typeCode;
    const SymbolItem& symbol = symbols_.Lookup(typeId);
    if (renderer->IsPerspective()) {
        MapViewTransform* view = layer->GetView();
        // In perspective the type's scale limit becomes a screen row, and objects at or above it
        // are left out. The row is in pixels and p.y in hundredths, hence the factor 100, in 64
        // bits because the product may not fit in 32.
        const int32_t d =
            view != nullptr ? view->DistanceForScale(static_cast<int32_t>(visibility_.Get(typeId).scaleLimit)) : 0;
        IntPoint p;
        if (!renderer->MapToScreen(object.GetPoint(0), p, 0) || !(static_cast<int64_t>(p.y) > int64_t{d} * 100))
            return;
    }
    const bool shown = IsShownAtScale(typeId, layer->GetScale());
    // These symbols are not drawn yet, because the label of a later object may still remove them
    // from the queue.
    if (shown && typeId <= kDeferredSymbolLimit) {
        DrawDeferredLabel(layer, object, symbol);
        return;
    }
    const IntPoint position = DrawSymbol(symbol, layer, object);
    // Beyond its detail limit an object loses only its label; the symbol above is drawn all the
    // same.
    if (!shown)
        return;
    // Null when the id is outside the range of the fonts; the label then gets colour 0 with a
    // white outline.
    const FontItem* font = fonts_.Get(typeId);
    std::vector<std::wstring> texts;
    bool blocked = false;
    layer->AddPointLabel(object.GetAttributes().link, position, LabelOffset(layer, symbol), object.GetTypeId(), font,
                         font != nullptr ? font->textColour : 0, font != nullptr ? font->outlineColour : 0x00FFFFFF,
                         texts, blocked);
}

// Places the label at once but only queues the symbol. DrawPointObject has already made sure that
// there are a renderer and a first point.
void MapStylePainter::DrawDeferredLabel(MapLayer* layer, const MapObjectView& object, const SymbolItem& symbol)
{
    IntPoint p;
    CMapRenderer* renderer = layer->GetRenderer();
    if (!renderer->MapToScreen(object.GetPoint(0), p, 0))
        return;
    const uint16_t typeId = object.GetAttributes().typeCode;
    const FontItem* font = fonts_.Get(typeId);
    std::vector<std::wstring> texts;
    bool blocked = false;
    const bool placed = layer->AddPointLabel(object.GetAttributes().link, p, LabelOffset(layer, symbol),
                                             object.GetTypeId(), font, font != nullptr ? font->textColour : 0,
                                             font != nullptr ? font->outlineColour : 0x00FFFFFF, texts, blocked);
    if (texts.empty())
        return;
    // A label that was placed or blocked has the object's own name as its first text: it is queued
    // with the symbol and taken off the list. Otherwise that name stays in the list and is removed
    // from the queue with the others.
    if (placed || blocked) {
        deferredSymbols_.push_back({typeId, p, texts.front()});
        texts.erase(texts.begin());
    }
    // The names left over lose their queued symbols, one entry for each text. A name that is not
    // in the queue is passed over.
    for (const std::wstring& text : texts) {
        const auto found = std::find_if(deferredSymbols_.begin(), deferredSymbols_.end(),
                                        [&](const DeferredSymbol& entry) { return entry.name == text; });
        if (found != deferredSymbols_.end())
            deferredSymbols_.erase(found);
    }
}

namespace {

// An object with a style of its own is drawn at once: the batches are by type id.
// The border pass of a highlighted line draws the highlight: its border colour and width.
void DrawCustomLine(MapLayer* layer, const MapObjectView& object, const LineStyleItem& item, bool fill, int32_t pass)
{
    CMapRenderer* renderer = layer->GetRenderer();
    if (renderer == nullptr)
        return;
    const std::vector<IntPoint> points = PointsOf(object);
    // An area has no border pass of its own here: it is filled with the item's colour whatever the
    // pass.
    if (fill) {
        renderer->SetFillColour(item.GetColour());
        renderer->FillMapPolygon(points.data(), static_cast<int32_t>(points.size()), 0);
        return;
    }
    if (pass != 0 && item.HasBorder()) {
        renderer->SetLineColour(item.GetBorderColour());
        // Widths below 1 are raised to 1, so the line stays visible.
        renderer->SetLineWidth(std::max<int32_t>(item.GetBorderWidth(), 1));
        renderer->DrawPolyline(points.data(), static_cast<int32_t>(points.size()), CMapRenderer::kAntialias);
        return;
    }
    renderer->SetLineColour(item.GetColour());
    renderer->SetLineWidth(std::max<int32_t>(item.GetWidth(), 1));
    renderer->DrawPolyline(points.data(), static_cast<int32_t>(points.size()), 0);
}

// A divisor of 0 means that labels use the map's scale itself. A divisor of 2 turns scale 500 into
// 250, so labels stay on up to twice the scale of their type's limit.
float LabelScale(float scale, float divisor)
{
    return divisor != 0.0f ? scale / divisor : scale;
}

} // namespace

// True when nothing is left to draw for the object. False, which DrawMapObject passes on as 1,
// says that a visible type still has a border to draw; kTwoPassLine is excepted because
// DrawPolyline draws its border together with the line.
bool MapStylePainter::FinishLineObject(uint16_t typeId, float scale) const
{
    if (IsHiddenAtScale(typeId, scale))
        return true;
    return !(lineStyles_.Lookup(typeId).HasBorder() && typeId != kTwoPassLine);
}

bool MapStylePainter::DrawLineObject(MapLayer* layer, MapObjectView& object, int32_t pass, int32_t labelKind)
{
    if (const LineStyleItem* custom = object.GetCustomLineStyle()) {
        DrawCustomLine(layer, object, *custom, false, pass);
        return true;
    }
    MapViewTransform* view = layer->GetView();
    if (view == nullptr || object.GetPointCount() < 2)
        return true;
    const uint16_t typeId = object.GetTypeId();
    IntPoint r[2];
    if (!view->ClipSegment(object.GetPoint(0), object.GetPoint(1), r[0], r[1], 0))
        return true;
    if (r[0].x == r[1].x && r[0].y == r[1].y)
        return true;
    const int32_t tilt = view->GetTilt();
    const StyleHolder::Options& options = layer->GetDrawOptions();
    const float scale = layer->GetScale();
    const float labelScale = LabelScale(scale, options.scaleDivisor);
    // The direction takes the lowest two bits and the pass the bits above: direction 2 in pass 1
    // gives 6.
    const uint32_t flags = (object.GetDirection() & 3u) | (static_cast<uint32_t>(pass) << 2);
    // Every segment of the object is drawn (not only its first), joined by the batcher; the
    // label goes along the first.
    // A batcher of its own only where the layer has none: its reserve is a heap block per object.
    std::optional<LineBatcher> own;
    LineBatcher* batcher = layer->GetLineBatcher();
    if (batcher == nullptr)
        batcher = &own.emplace();
    batcher->AddLine(layer, flags, r[0], r[1], typeId);
    // The flat view projects each point once and clips the projected segments: a point
    // shared by two segments was projected twice.
    const bool flat = tilt == 0;
    IntPoint previous = r[1];
    for (int32_t i = 2; i < object.GetPointCount(); ++i) {
        IntPoint a;
        IntPoint b;
        bool shown = false;
        if (flat) {
            const IntPoint next = view->WorldToScreen(object.GetPoint(i));
            // The last argument is 1 for points that are already projected and 0 for map points,
            // which ClipSegment projects itself.
            shown = view->ClipSegment(previous, next, a, b, 1);
            previous = next;
        } else {
            shown = view->ClipSegment(object.GetPoint(i - 1), object.GetPoint(i), a, b, 0);
        }
        // A segment that shrinks to one point on the screen adds nothing to the line and is left
        // out.
        if (shown && !(a.x == b.x && a.y == b.y))
            batcher->AddLine(layer, flags, a, b, typeId);
    }
    // Only the batcher made here is flushed; the layer's own stays open, so lines of further
    // objects can join it.
    if (own)
        own->Flush(layer, pass);
    // Labels belong to pass 0; a border pass would add them a second time.
    if (pass != 0)
        return true;
    if (tilt <= options.maxLabelTilt) {
        const int32_t label = object.GetAttributes().link;
        // A road label goes before a plain line label, and a segment gets at most one of them. The
        // first is tested with the map's scale, the second with the label scale.
        if (IsLineLabelShown(typeId, scale, labelKind))
            layer->AddRoadLabel(label, r, 2, labelKind, typeId);
        else if (IsShownAtScale(typeId, labelScale))
            layer->AddLineLabel(label, r, 2, typeId);
    }
    return FinishLineObject(typeId, scale);
}

// Works like DrawLineObject but leaves walking the points, clipping and labels to
// LineBatcher::AddArea. The iterator has to stand at the first point.
bool MapStylePainter::DrawAreaObject(MapLayer* layer, MapObjectView& object, MapObjectPointIterator& iterator,
                                     int32_t pass, int32_t labelKind)
{
    if (const LineStyleItem* custom = object.GetCustomLineStyle()) {
        DrawCustomLine(layer, object, *custom, true, pass);
        return true;
    }
    if (iterator.Count() < 2)
        return true;
    MapViewTransform* view = layer->GetView();
    const uint16_t typeId = object.GetTypeId();
    const int32_t tilt = view != nullptr ? view->GetTilt() : 0;
    const StyleHolder::Options& options = layer->GetDrawOptions();
    const float scale = layer->GetScale();
    const float labelScale = LabelScale(scale, options.scaleDivisor);
    const bool labels = pass == 0 && tilt <= options.maxLabelTilt;
    // Both label flags can be set together; they are handed to the batcher, which gets them along
    // with the label kind.
    const bool roadLabel = labels && IsLineLabelShown(typeId, scale, labelKind);
    const bool lineLabel = labels && IsShownAtScale(typeId, labelScale);
    const uint32_t flags = (object.GetDirection() & 3u) | (static_cast<uint32_t>(pass) << 2);
    if (LineBatcher* batcher = layer->GetLineBatcher()) {
        batcher->AddArea(iterator, layer, object, flags, roadLabel, lineLabel, typeId, labelKind);
    } else {
        // Without a batcher the outline is drawn on its own.
        LineBatcher own;
        own.AddArea(iterator, layer, object, flags, roadLabel, lineLabel, typeId, labelKind);
        own.Flush(layer, pass);
    }
    if (pass != 0)
        return true;
    return FinishLineObject(typeId, scale);
}

// A colour set on the object goes before the colour of its type, and a type without a colour of
// its own gets the default colour.
void MapStylePainter::FillColouredObject(MapLayer* layer, MapObjectView& object)
{
    CMapRenderer* renderer = layer->GetRenderer();
    if (renderer == nullptr)
        return;
    const ColourItem* custom = object.GetCustomColour();
    const ColourItem& item = custom != nullptr ? *custom : colours_.Lookup(object.GetTypeId());
    const std::vector<IntPoint> points = PointsOf(object);
    renderer->SetFillColour(item.GetColour());
    renderer->FillMapPolygon(points.data(), static_cast<int32_t>(points.size()), 0);
}

bool MapStylePainter::DrawDot(MapLayer* layer, const IntPoint& map, int32_t radius, uint32_t colour)
{
    CMapRenderer* renderer = layer->GetRenderer();
    if (renderer != nullptr) {
        renderer->SetFillColour(colour);
        renderer->DrawMapDot(map, static_cast<int16_t>(radius), 0x24);
    }
    return true;
}

// Gives one object a highlight: line and area types get a border in the colour, coloured areas a
// new fill. Other kinds, such as points, return false and stay unchanged.
bool MapStylePainter::AddCustomStyle(int32_t, MapObjectView& object, uint32_t colour, int16_t borderWidth)
{
    // The style of the next thousand above the type: its own item when the style has one,
    // else a new style. It travels with the object; the painter's items and the object's type
    // stay as they are, so one highlight never restyles other types.
    const uint32_t id = (object.GetTypeId() / 1000u + 1u) * 1000u;
    const uint8_t kind = object.GetAttributes().typeLetter;
    if (kind >= 'l' && kind <= 'p') {
        LineStyleItem item;
        if (const LineStyleItem* found = GetLineStyle(static_cast<uint16_t>(id))) {
            item = *found;
        } else {
            item.style.id = static_cast<uint16_t>(id);
            item.style.aux2 = 100;
            item.style.scaleLimit = item.style.detailScaleLimit = 10000.0f;
            item.style.width = 1;
        }
        // Set even when the copied item had no border, since DrawCustomLine draws the highlight
        // only for an item that has one.
        item.hasBorder = true;
        item.style.borderColour = colour;
        item.style.borderWidth = borderWidth;
        object.SetCustomLineStyle(item);
        return true;
    }
    if (kind == 'y') {
        ColourItem item;
        if (const ColourItem* found = GetColourStyle(static_cast<uint16_t>(id)))
            item = *found;
        item.colour = colour;
        object.SetCustomColour(item);
        return true;
    }
    return false;
}

const LineStyleItem& MapStylePainter::LineItem(uint16_t typeId) const
{
    return lineStyles_.Lookup(typeId);
}

// Gives the width and colour for a line of the type at the layer's scale. Below the reference
// scale widths grow by reference / scale: with reference 200 and scale 50 a width of 3 becomes 3 *
// 4 + 0.5, cut to 12.
void MapStylePainter::ComputeLineWidth(MapLayer* layer, uint16_t typeId, int32_t& width, uint32_t& colour) const
{
    const LineStyleItem& item = LineItem(typeId);
    colour = item.GetColour();
    const StyleHolder::Options& options = layer->GetDrawOptions();
    const float scale = layer->GetScale();
    const bool hidden = IsHiddenAtScale(typeId, scale);
    // A scale of 0 (or below) would make the factor infinite: such a view keeps the style's
    // width.
    if (options.scaleWidths && scale > 0.0f && scale < options.referenceScale && !hidden) {
        const float factor = options.referenceScale / scale;
        const auto scaled = [&](int32_t w) {
            return static_cast<int32_t>(std::min(static_cast<double>(w) * factor + 0.5, 32767.0));
        };
        if (item.HasBorder()) {
            // Only the border width grows; the difference between the two widths stays in pixels.
            // Width 4 with border 6 and factor 4 gives 24 - 2 = 22, so the visible edge stays as
            // thin as in the style.
            const auto rest = static_cast<int16_t>(item.GetWidth() - item.GetBorderWidth());
            width = scaled(item.GetBorderWidth()) + rest;
        } else {
            width = scaled(item.GetWidth());
        }
        return;
    }
    // A type beyond its detail limit is drawn as a thin line and not left out.
    width = hidden ? 1 : item.GetWidth();
}

// Takes the width from the cache when the last line had the same type. The cache knows only the
// id, neither the scale nor who stored the width, so it has to be reset when either changes. Id 0
// stands for an empty cache.
void MapStylePainter::DrawStyledLine(MapLayer* layer, uint16_t typeId, const std::vector<IntPoint>& points)
{
    int32_t width = 0;
    uint32_t colour = 0;
    if (typeId == widthCacheId_ && widthCacheId_ != 0) {
        width = widthCacheValue_;
        colour = LineItem(typeId).GetColour();
    } else {
        ComputeLineWidth(layer, typeId, width, colour);
        widthCacheId_ = typeId;
        widthCacheValue_ = width;
    }
    CMapRenderer* renderer = layer->GetRenderer();
    if (renderer == nullptr)
        return;
    renderer->SetLineWidth(width);
    renderer->SetLineColour(colour);
    renderer->DrawPolyline(points.data(), static_cast<int32_t>(points.size()), 0x34);
}

// Returns false for a type without a border, which keeps DrawPolyline from drawing arrows on it.
// It shares the width cache with DrawStyledLine, so a width left there for the same type would be
// used for the border.
bool MapStylePainter::DrawBorderLine(MapLayer* layer, uint16_t typeId, const std::vector<IntPoint>& points)
{
    const LineStyleItem& item = LineItem(typeId);
    if (!item.HasBorder())
        return false;
    int32_t width = 0;
    if (typeId == widthCacheId_ && widthCacheId_ != 0) {
        width = widthCacheValue_;
    } else {
        widthCacheId_ = typeId;
        // A newly stored border width is the style's own, without the scaling of ComputeLineWidth.
        widthCacheValue_ = item.GetBorderWidth();
        width = widthCacheValue_;
    }
    if (CMapRenderer* renderer = layer->GetRenderer()) {
        renderer->SetLineWidth(width);
        renderer->SetLineColour(item.GetBorderColour());
        renderer->DrawPolyline(points.data(), static_cast<int32_t>(points.size()), 0x14);
    }
    return true;
}

// Switches patterned drawing on for all lines that follow on this screen, so each call needs a
// ClearLinePattern after the line. The phase is set to 0 so that the pattern starts afresh.
void MapStylePainter::SetLinePattern(MapLayer* layer, uint16_t which)
{
    eRGL_Screen* screen = layer->GetScreen();
    eRGL_RenderState* states = screen != nullptr ? screen->RenderStates() : nullptr;
    if (states == nullptr)
        return;
    eRGL_LinePattern* pattern = which == kPatternLine ? linePattern1400_ : linePattern1100_;
    states->SetInt(eRGL_RS_LINE_PATTERN_ENABLE, 1);
    states->SetPointer(eRGL_RS_LINE_PATTERN, pattern);
    screen->SetProperty(eRGL_RS_LINE_PATTERN_LENGTH, which == kPatternLine ? 0x140000 : 0x280000);
    states->SetInt(eRGL_RS_LINE_PATTERN_PHASE, 0);
}

// Only the switch is turned off; the pattern pointer stays set but has no effect until
// SetLinePattern turns it on again.
void MapStylePainter::ClearLinePattern(MapLayer* layer)
{
    eRGL_Screen* screen = layer->GetScreen();
    if (eRGL_RenderState* states = screen != nullptr ? screen->RenderStates() : nullptr)
        states->SetInt(eRGL_RS_LINE_PATTERN_ENABLE, 0);
}

void MapStylePainter::DrawPolyline(MapLayer* layer, uint16_t typeId, bool borderPass, uint8_t direction,
                                   const std::vector<IntPoint>& points)
{
    if (points.size() < 2)
        return;
    if (borderPass) {
        // Arrows need a border that was drawn and a one-way direction, 1 or 2. They come after it
        // so that they lie on top.
        if (DrawBorderLine(layer, typeId, points) && arrowsEnabled_ && (direction == 1 || direction == 2))
            DrawArrows(layer, direction, points);
        return;
    }
    if (typeId == kPatternLine || typeId == kPatternLine2) {
        SetLinePattern(layer, kPatternLine);
        StyleHolder::Options& options = const_cast<StyleHolder::Options&>(layer->GetDrawOptions());
        const bool scaleWidths = options.scaleWidths;
        // Width scaling is switched off in the layer's own options, because ComputeLineWidth reads
        // them there; other lines use the same options, so the old value is put back right after
        // the line.
        options.scaleWidths = false;
        DrawStyledLine(layer, typeId, points);
        options.scaleWidths = scaleWidths;
        ClearLinePattern(layer);
        return;
    }
    if (typeId == kTwoPassLine && !IsHiddenAtScale(kTwoPassLine, layer->GetScale())) {
        // Without a border the line is drawn at full width and then again with the pattern at 0.8
        // of it, so the edge of the first shows as a border.
        if (fillWithoutBorder_) {
            DrawStyledLine(layer, typeId, points);
            // 0.8 of the width, rounded, in 16.16.
            const int64_t reduced = (static_cast<int64_t>(widthCacheValue_) << 16) * 8 / 10;
            // The reduced width is passed to the next DrawStyledLine through the cache, which the
            // first call has just filled for this type. A width of 10 gives 8, and 7 gives 5.6,
            // rounded to 6.
            widthCacheValue_ = static_cast<int32_t>((reduced + 0x8000) >> 16);
            SetLinePattern(layer, kTwoPassLine);
            DrawStyledLine(layer, typeId, points);
            ClearLinePattern(layer);
            // The next line of this type would otherwise start from the reduced width.
            ResetWidthCache();
        } else {
            DrawStyledLine(layer, typeId, points);
            // Without this reset DrawBorderLine would find the line's width in the cache and use
            // it for the border; the reset at the end keeps the border's width from the next line.
            ResetWidthCache();
            SetLinePattern(layer, kTwoPassLine);
            DrawBorderLine(layer, typeId, points);
            ClearLinePattern(layer);
            ResetWidthCache();
        }
        return;
    }
    DrawStyledLine(layer, typeId, points);
}

// Adds up squared segment lengths, not lengths, so many short segments reach the spacing later
// than one long one: two of 30 pixels give 18 million, one of 60 gives 36 million. A segment gets
// at most one arrow, however long it is, and the sum then starts again at 0.
void MapStylePainter::DrawArrows(MapLayer* layer, uint8_t direction, const std::vector<IntPoint>& points)
{
    InvalidateWidthCache();
    // In 64 bits: squared lengths in hundredths of a pixel overflow 32 bits beyond 463 pixels.
    int64_t sum = 0;
    for (size_t i = 1; i < points.size(); ++i) {
        const int64_t dx = static_cast<int64_t>(points[i].x) - points[i - 1].x;
        const int64_t dy = static_cast<int64_t>(points[i].y) - points[i - 1].y;
        sum += dx * dx + dy * dy;
        if (sum < kArrowSpacing)
            continue;
        // Direction 1 points along the order of the points, direction 2 against it. The fill is
        // white and the outline black.
        DrawArrow(layer->GetScreen(), layer->GetPrimitive(), RoundPointToInt(points[i - 1]), RoundPointToInt(points[i]),
                  direction == 1, 0x00FFFFFF, 0);
        sum = 0;
    }
}

void MapStylePainter::DrawArrow(eRGL_Screen* screen, eRGL_Primitive* primitive, const IntPoint& from,
                                const IntPoint& to, bool forward, uint32_t fillColour, uint32_t outlineColour)
{
    if (screen == nullptr || primitive == nullptr)
        return;
    // Half the opening angle of the head, in radians times 65536 like t below: 20588 / 65536 is
    // about 0.314, or 18 degrees.
    constexpr int32_t kHalfAngle = 20588;
    const int32_t mx = eRGL_FixDiv(static_cast<int16_t>(from.x + to.x) * eRGL_ONE, 2 * eRGL_ONE);
    const int32_t my = eRGL_FixDiv(static_cast<int16_t>(from.y + to.y) * eRGL_ONE, 2 * eRGL_ONE);
    const auto dx = static_cast<double>(static_cast<int64_t>(to.x) - from.x);
    const auto dy = static_cast<double>(static_cast<int64_t>(to.y) - from.y);
    const auto t = static_cast<int32_t>(static_cast<float>(std::atan2(dy, dx)) * 65536.0f);
    const int32_t cosT = eRGL_FixCos(t);
    const int32_t sinT = eRGL_FixSin(t);
    const int32_t cosA = eRGL_FixCos(t - kHalfAngle);
    const int32_t sinA = eRGL_FixSin(t - kHalfAngle);
    const int32_t cosB = eRGL_FixCos(t + kHalfAngle);
    const int32_t sinB = eRGL_FixSin(t + kHalfAngle);
    // The sign turns the whole shape round the tip, so both directions share the same corner list.
    const int32_t s = forward ? 1 : -1;
    const auto at = [&](int32_t along, int32_t across) {
        // M - s*along*dir + s*across*n, n = (-sin, cos)
        return eRGL_Vec2{mx - s * along * cosT - s * across * sinT, my - s * along * sinT + s * across * cosT};
    };
    primitive->Resize(7);
    auto* data = static_cast<uint8_t*>(primitive->Lock(BT_COORD, eRGL_LOCK_WRITE));
    if (data == nullptr)
        return;
    // Round the outline: tail, shaft, head corner, tip, and back along the other side. The shaft
    // is 4 pixels wide and runs from 20 to 10 pixels behind the tip. The head's sides are 12
    // pixels long, so its corners lie about 11.4 pixels back, a little behind the end of the
    // shaft.
    const eRGL_Vec2 vertices[7] = {at(20, 2),
                                   at(10, 2),
                                   {mx - s * 12 * cosA, my - s * 12 * sinA},
                                   {mx, my},
                                   {mx - s * 12 * cosB, my - s * 12 * sinB},
                                   at(10, -2),
                                   at(20, -2)};
    const uint32_t stride = primitive->GetElementSize(BT_COORD);
    for (const eRGL_Vec2& v : vertices) {
        std::memcpy(data, &v, sizeof v);
        // The primitive decides how far apart its coordinates lie, so the step is its element size
        // and not the size of eRGL_Vec2.
        data += stride;
    }
    // The coordinates are unlocked before the screen is locked, so the return on a failed screen
    // lock leaves no lock behind.
    primitive->Unlock(BT_COORD);
    eRGL_RenderState* states = screen->RenderStates();
    if (screen->Lock() == nullptr)
        return;
    const auto native = [&](uint32_t c) { return screen->MakeColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); };
    states->SetInt(eRGL_RS_COLOR, static_cast<int32_t>(native(fillColour)));
    screen->DrawPreparedPrimitive(primitive, 0x10104);
    states->SetInt(eRGL_RS_LINE_WIDTH, eRGL_ONE);
    states->SetInt(eRGL_RS_COLOR, static_cast<int32_t>(native(outlineColour)));
    // The outline uses the same seven corners and comes second, so that the fill does not cover
    // it.
    screen->DrawPreparedPrimitive(primitive, 0x1000A);
    screen->Unlock(0, 0, static_cast<int32_t>(screen->width) - 1, static_cast<int32_t>(screen->height) - 1);
}

// Both this test and IsHiddenAtScale are strict: with a limit of 200 a type is shown at 199 and
// hidden at 201, but at exactly 200 it is neither, so it loses its label while its line keeps the
// full width.
bool MapStylePainter::IsShownAtScale(uint16_t typeId, float scale) const
{
    return visibility_.Get(typeId).detailScaleLimit > scale;
}

bool MapStylePainter::IsHiddenAtScale(uint16_t typeId, float scale) const
{
    return visibility_.Get(typeId).detailScaleLimit < scale;
}

// Decides on road labels. Both kinds need a scale above 2 and below the type's detail limit, but
// they differ in the types they accept and in the upper bound.
bool MapStylePainter::IsLineLabelShown(uint16_t typeId, float scale, int32_t labelKind) const
{
    if (IsLabelKindOne(labelKind)) {
        if (!(scale > 2.0f) || !IsSpecialLabelTypeId(typeId))
            return false;
        // The limits of the symbol go before the common entry, which a line or colour of the same
        // id may have overwritten.
        const auto special = visibility_.specialLimits.find(typeId);
        const VisibilityEntry& entry =
            special != visibility_.specialLimits.end() ? special->second : visibility_.Get(typeId);
        return entry.detailScaleLimit > scale;
    }
    // Other kinds accept every id from 1010 to 1030, also those in between such as 1015, but not
    // 1040, and stop at scale 500.
    return visibility_.Get(typeId).detailScaleLimit > scale && typeId >= 1010 && typeId <= 1030 && scale > 2.0f &&
           scale < 500.0f;
}

// To be called after the frame's point objects, since each of them may still remove queued
// symbols. Emptying the queue keeps the symbols out of the next frame.
void MapStylePainter::DrawDeferredSymbols(MapLayer* layer)
{
    for (const DeferredSymbol& entry : deferredSymbols_) {
        SymbolItem& symbol = const_cast<SymbolItem&>(symbols_.Lookup(entry.typeId));
        // SymbolItem::Draw takes whole pixels, so the queued position is rounded from hundredths
        // first; 1250 becomes 13.
        symbol.Draw(layer, {RoundToPixel(entry.position.x), RoundToPixel(entry.position.y)});
    }
    deferredSymbols_.clear();
}

// With no memory for the painter, out is left empty and the result is false.
bool CreateMapStylePainter(MapStylePainterPtr& out)
{
    out = MapStylePainterPtr(new (std::nothrow) MapStylePainter);
    return static_cast<bool>(out);
}

LevelStyleFactory MapStylePainters()
{
    // The factory captures nothing, so each call makes a separate painter. It returns an empty
    // pointer when the creation fails, which the caller has to check.
    return []() -> six::RefCntPtr<ILevelStyle> {
        MapStylePainterPtr painter;
        CreateMapStylePainter(painter);
        return painter;
    };
}

bool IsSpecialLabelTypeId(uint32_t typeId)
{
    return typeId == 1020 || typeId == 1010 || typeId == 1030 || typeId == 1040;
}

// Sends an object to the painter by its type letter: t is a point, l to o a line, p an area, y a
// coloured area; other letters draw nothing. Returns 1 only when a line or area still needs its
// border pass, otherwise 0.
int32_t DrawMapObject(MapLayer* layer, MapObjectView& object, int32_t pass, int32_t labelKind)
{
    MapStylePainter* painter = layer != nullptr ? layer->GetPainter() : nullptr;
    const ObjectAttributes& attributes = object.GetAttributes();
    // A set top bit in the flags makes the signed value negative and keeps the object from being
    // drawn.
    if (painter == nullptr || static_cast<int32_t>(attributes.flags) < 0)
        return 0;
    const uint8_t kind = attributes.typeLetter;
    if (kind == 't') {
        painter->DrawPointObject(layer, object);
        return 0;
    }
    if (kind >= 'l' && kind <= 'o')
        return painter->DrawLineObject(layer, object, pass, labelKind) ? 0 : 1;
    if (kind == 'p') {
        MapObjectPointIterator points(object);
        return painter->DrawAreaObject(layer, object, points, pass, labelKind) ? 0 : 1;
    }
    if (kind == 'y')
        painter->FillColouredObject(layer, object);
    return 0;
}

namespace {

// In 64 bits: hundredths of a pixel far off screen overflow 32-bit differences.
int64_t ApproxDistance64(int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    const int64_t dx = std::llabs(static_cast<int64_t>(x1) - x0);
    const int64_t dy = std::llabs(static_cast<int64_t>(y1) - y0);
    // The longer side plus a third of the shorter, which saves the square root: 300 and 400 give
    // exactly 500, while 300 and 300 give 400 instead of about 424.
    return dx < dy ? dy + dx / 3 : dx + dy / 3;
}

} // namespace

int32_t ApproxDistance(int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    // The sum can exceed 32 bits for points far apart; it is then held at the largest value and
    // does not turn negative.
    return static_cast<int32_t>(std::min<int64_t>(ApproxDistance64(x0, y0, x1, y1), INT32_MAX));
}

// Finds whether the foot of the perpendicular from P lies between A and B. If so the result is the
// distance to the line, otherwise the distance to the nearer end. It is approximate, since the
// lengths come from ApproxDistance64.
int32_t ApproxDistanceToSegment(int32_t px, int32_t py, int32_t ax, int32_t ay, int32_t bx, int32_t by)
{
    // Differences of hundredths of a pixel need 33 bits and their products 66: the tests are
    // exact in 128 bits, the distance in double.
    using Wide = __int128;
    const Wide pxA = Wide{px} - ax;
    const Wide pyA = Wide{py} - ay;
    const Wide pxB = Wide{px} - bx;
    const Wide pyB = Wide{py} - by;
    const Wide abx = Wide{bx} - ax;
    const Wide aby = Wide{by} - ay;
    // The signs of two dot products tell where P lies: on A's side of B, and on B's side of A.
    const bool beforeB = pxB * -abx + pyB * -aby > 0;
    const bool afterA = pyA * aby + pxA * abx > 0;
    if (beforeB && afterA) {
        const double cross = std::fabs(static_cast<double>(pyA) * static_cast<double>(abx) -
                                       static_cast<double>(pxA) * static_cast<double>(aby));
        // The length cannot be 0 here: with A equal to B both products are 0, both tests fail and
        // the distance to B is returned. For A (0, 0), B (400, 300) and P (100, 200) the result is
        // 50000 / 500 = 100.
        const auto length = static_cast<double>(ApproxDistance64(bx, by, ax, ay));
        return static_cast<int32_t>(std::min(cross / length, static_cast<double>(INT32_MAX)));
    }
    if (beforeB)
        return ApproxDistance(px, py, ax, ay);
    return ApproxDistance(px, py, bx, by);
}

// The bodies of the templates are in this source file, so the four sets are instantiated here for
// other sources to link against. Build is a template itself and is not covered by these lines; the
// calls in Load instantiate it.
template class StyleItemSet<LineStyleItem>;
template class StyleItemSet<SymbolItem>;
template class StyleItemSet<FontItem>;
template class StyleItemSet<ColourItem>;
