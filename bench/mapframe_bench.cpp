// One frame of the generated town at 800 x 480 in 2D drawn by the map drawing engine, against
// cairo drawing the same geometry (the roads as lines in their style's widths and colours,
// their borders, and the background area) onto an RGB16_565 surface, and the same label texts
// where the frame placed them (cairo's FreeType text in the same face and size, turned the
// same way, with the same eight-copy halo and boxes). SideBySide times both with their labels
// in the same iterations and reports the ratio, SideBySideWithoutLabels both without any
// label; the other cases show where the frame's time goes: the frame without any label, the
// frame looking its labels up but drawing none, and the same lines drawn straight through the
// graphics library without the drawing pass.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "extcomp/ergl/comps/ergl/code/ergl.h"
#include "extcomp/ergl/comps/ergl/code/ergl_linerun.h"
#include "extcomp/ergl/comps/ergl/code/ergl_screen.h"
#include "mapstyle/bitmap_renderer.h"
#include "mapstyle/map_drawer_factory.h"
#include "mapstyle/testsupport/flat_view_transform.h"
#include "mapstyle/label_placer.h"
#include "mapstyle/map_draw_context.h"
#include "mapstyle/screen_map_layer.h"
#include "platform/file.h"
#include "platform/text.h"
#include "platform/text_font.h"
#include "tools/mapgen/map_writer.h"
#include "tools/mplwriter/mpl_writer.h"

namespace {

constexpr int32_t kWidth = 800;
constexpr int32_t kHeight = 480;
constexpr float kResolution = 450.0f; // the town's own level, streets shown

// A label as the frame drew it: its text cell's top-left corner (pixels), turn and font.
struct PlacedLabel {
    std::string text; // UTF-8
    int32_t x = 0;
    int32_t y = 0;
    double angle = 0.0; // radians, counter-clockwise on the screen
    std::string family;
    bool bold = false;
    int32_t size = 13;       // pixels per em
    uint32_t textColour = 0; // 0x00BBGGRR
    uint32_t haloColour = 0;
    bool boxed = false;
    int32_t boxRight = 0;
    int32_t boxBottom = 0;
    uint32_t boxColour = 0;
};

struct Stroke {
    std::vector<IntPoint> points; // hundredths of a pixel
    int32_t width = 1;
    uint32_t colour = 0; // 0x00BBGGRR
    int32_t borderWidth = 0;
    uint32_t borderColour = 0;
};

// The frame's layer; with placed off no label reaches the placement (a point label gets no
// text, as one without a name), so none is drawn.
class FrameLayer : public ScreenMapLayer {
public:
    using ScreenMapLayer::ScreenMapLayer;

    void AddLineLabel(int32_t label, const IntPoint* segment, int32_t count, uint16_t typeId) override
    {
        if (placed)
            ScreenMapLayer::AddLineLabel(label, segment, count, typeId);
    }
    bool AddPointLabel(int32_t label, const IntPoint& position, int32_t offset, uint16_t typeId, const FontItem* font,
                       uint32_t textColour, uint32_t outlineColour, std::vector<std::wstring>& texts,
                       bool& blocked) override
    {
        if (placed)
            return ScreenMapLayer::AddPointLabel(label, position, offset, typeId, font, textColour, outlineColour,
                                                 texts, blocked);
        texts.clear();
        blocked = false;
        return false;
    }
    void AddRoadLabel(int32_t label, const IntPoint* segment, int32_t count, int32_t labelKind,
                      uint16_t typeId) override
    {
        if (placed)
            ScreenMapLayer::AddRoadLabel(label, segment, count, labelKind, typeId);
    }

    bool placed = true;
};

// The town written once under a device root of its own, the engine over it and the strokes
// of its roads in the day style.
class Town {
public:
    Town()
    {
        root_ = std::filesystem::temp_directory_path() / ("mapframe_bench." + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(root_);
        plat::SetDeviceRoot(root_);
        network_ = mapgen::MakeTown(5, 200);
        mapgen::MapFiles files;
        mapgen::BuildMapFiles(network_, {}, files);
        mapgen::WriteMapFolder(files, root_ / "Maps" / "Town");
        engine_ = CreateMapDataReader(MapFileCache::Create(4096));
        engine_->Open(L"\\Maps\\Town\\Town.lvl", 0);
        const IntRect b = network_.Bounds();
        centre_ = {(b.left + b.right) / 2, (b.bottom + b.top) / 2};
        scale_ = static_cast<float>(b.right - b.left) / (kWidth - 40);
        instance_ = eRGL_GetInstance();
        screen_ = instance_->CreateScreen(eRGL_FORMAT_RGB565_DEVICE, kWidth, kHeight, 1, &memory_, false);
        view_ = std::make_unique<FlatViewTransform>(centre_, scale_, kWidth, kHeight);
        renderer_ = std::make_unique<BitmapRenderer>(screen_, view_.get(), kResolution);

        const mplwriter::Style style = mplwriter::TownDayStyle();
        background_ = style.background;
        std::map<int16_t, const mplwriter::Line*> lines;
        for (const mplwriter::Line& line : style.lines.elements)
            lines[static_cast<int16_t>(line.id)] = &line;
        for (const mapgen::Road& road : network_.roads) {
            Stroke s;
            for (const IntPoint& p : road.points)
                s.points.push_back(view_->WorldToScreen(p));
            const auto it = lines.find(road.type);
            const mplwriter::Line& line = it != lines.end() ? *it->second : style.lines.defaultElement;
            s.width = line.width;
            s.colour = line.colour;
            s.borderWidth = line.borderWidth;
            s.borderColour = line.borderColour;
            strokes_.push_back(std::move(s));
        }
    }
    ~Town()
    {
        for (auto& row : layers_)
            for (auto& layer : row)
                layer.Reset();
        engine_.Reset();
        renderer_.reset();
        if (screen_ != nullptr)
            screen_->Release();
        eRGL_ReleaseInstance();
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }

    // labels: the special road labels looked up, and any label drawn at all; drawn: without it
    // the labels are looked up but none is drawn. One layer per kind is kept across frames, as
    // the map view keeps its own, so its style holder and font cache outlive the frame.
    bool Frame(bool labels, bool drawn = true)
    {
        six::RefCntPtr<FrameLayer>& layer = layers_[labels][drawn];
        if (!layer) {
            layer = six::RefCntPtr<FrameLayer>(
                new FrameLayer(renderer_.get(), view_.get(), screen_, kResolution, IntRect{0, kHeight, kWidth, 0}));
            layer->Options().labels = labels;
            layer->placed = labels && drawn;
        }
        const bool done = engine_->Draw(six::IntfPtr<MapLayer>(layer), kResolution, nullptr);
        if (labels && drawn && placed_.empty())
            KeepLabels(*layer);
        return done;
    }

    // The strokes straight through the graphics library: the background, every road in its
    // width and colour, then the borders, anti-aliased, as the pass draws them.
    void Lines()
    {
        screen_->Lock();
        screen_->Clear(screen_->MakeColor(background_ & 0xFF, (background_ >> 8) & 0xFF, (background_ >> 16) & 0xFF));
        for (bool border : {false, true})
            for (const Stroke& s : strokes_) {
                const uint32_t rgb = border ? s.borderColour : s.colour;
                const uint32_t colour = screen_->MakeColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
                const int32_t w = (border ? s.borderWidth : s.width) << 16;
                for (size_t i = 1; i < s.points.size(); ++i)
                    screen_->DrawLine({Fixed(s.points[i - 1].x), Fixed(s.points[i - 1].y)},
                                      {Fixed(s.points[i].x), Fixed(s.points[i].y)}, colour, eRGL_DRAW_ANTIALIAS, w, w);
            }
        screen_->Unlock(0, 0, 0, 0);
    }

    const std::vector<Stroke>& Strokes() const { return strokes_; }
    // The labels of the first full frame.
    const std::vector<PlacedLabel>& Labels()
    {
        if (placed_.empty())
            Frame(true);
        return placed_;
    }
    uint32_t Background() const { return background_; }

private:
    // Where and how the frame's label placement drew each label.
    void KeepLabels(FrameLayer& layer)
    {
        LabelPlacer& placer = layer.Context()->Labels();
        for (const MapLabel& label : placer.Labels()) {
            PlacedLabel p;
            p.text = plat::WideToUtf8(label.text);
            const IntPoint c0 = RoundPointToInt(label.corners[0]);
            const IntPoint c2 = RoundPointToInt(label.corners[2]);
            p.angle = label.angle;
            const plat::LogicalFont* font = placer.Fonts().Table().Get(label.fontId);
            p.family = plat::MapFaceName(font != nullptr ? font->Face() : std::wstring());
            p.bold = font != nullptr && font->weight >= 600;
            p.size = font != nullptr && font->height < 0 ? -font->height : 13;
            if ((label.flags & MapLabel::kBoxed) != 0) {
                p.boxed = true;
                p.x = c0.x + 3;
                p.y = c0.y + 1;
                p.boxRight = c2.x;
                p.boxBottom = c2.y;
                p.boxColour = label.boxColor;
                p.textColour = label.boxTextColor;
            } else {
                p.x = c0.x + label.textOffset.x;
                p.y = c0.y + label.textOffset.y;
                p.textColour = label.textColor;
                p.haloColour = label.haloColor;
            }
            placed_.push_back(std::move(p));
        }
    }

    static int32_t Fixed(int32_t hundredths) { return static_cast<int32_t>((int64_t{hundredths} << 16) / 100); }

    std::filesystem::path root_;
    mapgen::RoadNetwork network_;
    six::RefCntPtr<MapDrawingEngine> engine_;
    IntPoint centre_;
    float scale_ = 1.0f;
    eRGL_Instance* instance_ = nullptr;
    void* memory_ = nullptr;
    eRGL_Screen* screen_ = nullptr;
    std::unique_ptr<FlatViewTransform> view_;
    std::unique_ptr<BitmapRenderer> renderer_;
    std::vector<Stroke> strokes_;
    std::vector<PlacedLabel> placed_;
    uint32_t background_ = 0;
    six::RefCntPtr<FrameLayer> layers_[2][2]; // by labels, then drawn
};

// Made on first use and let go before the process's own statics (the painters' shared
// context among them) go away.
std::unique_ptr<Town> g_town;
Town& TheTown()
{
    if (!g_town)
        g_town = std::make_unique<Town>();
    return *g_town;
}

// cairo on an RGB16_565 surface: the same background area, lines and borders.
class CairoCanvas {
public:
    CairoCanvas()
        : surface_(cairo_image_surface_create(CAIRO_FORMAT_RGB16_565, kWidth, kHeight)), cr_(cairo_create(surface_))
    {
        cairo_set_line_cap(cr_, CAIRO_LINE_CAP_BUTT);
        cairo_set_line_join(cr_, CAIRO_LINE_JOIN_MITER);
    }
    ~CairoCanvas()
    {
        cairo_destroy(cr_);
        cairo_surface_destroy(surface_);
    }
    CairoCanvas(const CairoCanvas&) = delete;
    CairoCanvas& operator=(const CairoCanvas&) = delete;

    void Frame(const std::vector<Stroke>& strokes, uint32_t background)
    {
        SetColour(background);
        cairo_rectangle(cr_, 0, 0, kWidth, kHeight);
        cairo_fill(cr_);
        for (bool border : {false, true})
            for (const Stroke& s : strokes) {
                SetColour(border ? s.borderColour : s.colour);
                cairo_set_line_width(cr_, border ? s.borderWidth : s.width);
                for (size_t i = 0; i < s.points.size(); ++i) {
                    const double x = s.points[i].x / 100.0;
                    const double y = s.points[i].y / 100.0;
                    if (i == 0)
                        cairo_move_to(cr_, x, y);
                    else
                        cairo_line_to(cr_, x, y);
                }
                cairo_stroke(cr_);
            }
        cairo_surface_flush(surface_);
    }

    // The frame's label texts on top: a box with its outline, or eight halo copies one pixel
    // around the text, then the text.
    void Labels(const std::vector<PlacedLabel>& labels)
    {
        for (const PlacedLabel& l : labels) {
            cairo_select_font_face(cr_, l.family.c_str(), CAIRO_FONT_SLANT_NORMAL,
                                   l.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
            cairo_set_font_size(cr_, l.size);
            cairo_font_extents_t extents;
            cairo_font_extents(cr_, &extents);
            if (l.boxed) {
                cairo_rectangle(cr_, l.x - 3, l.y - 1, l.boxRight - l.x + 3, l.boxBottom - l.y + 1);
                SetColour(l.boxColour);
                cairo_fill_preserve(cr_);
                SetColour(l.textColour);
                cairo_set_line_width(cr_, 1);
                cairo_stroke(cr_);
            } else {
                SetColour(l.haloColour);
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        if (dx != 0 || dy != 0)
                            Text(l, l.x + dx, l.y + dy, extents.ascent);
            }
            SetColour(l.textColour);
            Text(l, l.x, l.y, extents.ascent);
        }
        cairo_surface_flush(surface_);
    }

private:
    void Text(const PlacedLabel& l, int32_t x, int32_t y, double ascent)
    {
        cairo_save(cr_);
        cairo_translate(cr_, x, y);
        cairo_rotate(cr_, -l.angle);
        cairo_move_to(cr_, 0, ascent);
        cairo_show_text(cr_, l.text.c_str());
        cairo_restore(cr_);
    }

    void SetColour(uint32_t bgr)
    {
        cairo_set_source_rgb(cr_, (bgr & 0xFF) / 255.0, ((bgr >> 8) & 0xFF) / 255.0, ((bgr >> 16) & 0xFF) / 255.0);
    }

    cairo_surface_t* surface_;
    cairo_t* cr_;
};

void BM_MapFrame(benchmark::State& state)
{
    Town& town = TheTown();
    for (auto _ : state)
        benchmark::DoNotOptimize(town.Frame(true));
}
BENCHMARK(BM_MapFrame)->Unit(benchmark::kMillisecond);

void BM_MapFrameWithoutLabels(benchmark::State& state)
{
    Town& town = TheTown();
    for (auto _ : state)
        benchmark::DoNotOptimize(town.Frame(false));
}
BENCHMARK(BM_MapFrameWithoutLabels)->Unit(benchmark::kMillisecond);

void BM_ErglLinesOnly(benchmark::State& state)
{
    Town& town = TheTown();
    for (auto _ : state)
        town.Lines();
}
BENCHMARK(BM_ErglLinesOnly)->Unit(benchmark::kMillisecond);

void BM_CairoFrame(benchmark::State& state)
{
    Town& town = TheTown();
    CairoCanvas canvas;
    for (auto _ : state)
        canvas.Frame(town.Strokes(), town.Background());
}
BENCHMARK(BM_CairoFrame)->Unit(benchmark::kMillisecond);

void BM_MapFrameNoLabelsDrawn(benchmark::State& state)
{
    Town& town = TheTown();
    for (auto _ : state)
        benchmark::DoNotOptimize(town.Frame(true, false));
}
BENCHMARK(BM_MapFrameNoLabelsDrawn)->Unit(benchmark::kMillisecond);

void BM_CairoFrameWithLabels(benchmark::State& state)
{
    Town& town = TheTown();
    const std::vector<PlacedLabel>& labels = town.Labels();
    CairoCanvas canvas;
    for (auto _ : state) {
        canvas.Frame(town.Strokes(), town.Background());
        canvas.Labels(labels);
    }
    state.counters["labels"] = static_cast<double>(labels.size());
}
BENCHMARK(BM_CairoFrameWithLabels)->Unit(benchmark::kMillisecond);

// Both in every iteration; the counters give each one's mean time and the frame's time over
// cairo's.
void SideBySide(benchmark::State& state, bool labels)
{
    Town& town = TheTown();
    const std::vector<PlacedLabel>& placed = town.Labels();
    CairoCanvas canvas;
    using Clock = std::chrono::steady_clock;
    double ours = 0.0;
    double theirs = 0.0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(town.Frame(labels));
        const auto t1 = Clock::now();
        canvas.Frame(town.Strokes(), town.Background());
        if (labels)
            canvas.Labels(placed);
        const auto t2 = Clock::now();
        ours += std::chrono::duration<double, std::milli>(t1 - t0).count();
        theirs += std::chrono::duration<double, std::milli>(t2 - t1).count();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["frame_ms"] = ours / n;
    state.counters["cairo_ms"] = theirs / n;
    state.counters["frame_over_cairo"] = theirs > 0.0 ? ours / theirs : 0.0;
}

void BM_SideBySide(benchmark::State& state)
{
    SideBySide(state, true);
}
BENCHMARK(BM_SideBySide)->Unit(benchmark::kMillisecond);

void BM_SideBySideWithoutLabels(benchmark::State& state)
{
    SideBySide(state, false);
}
BENCHMARK(BM_SideBySideWithoutLabels)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_town.reset();
    return 0;
}
