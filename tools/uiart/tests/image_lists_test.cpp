// Each block's image list read back by the resource manager, and every picture it names
// decoded by the graphics wrapper over the image loader.
#include <set>
#include <string>

#include "extcomp/gui/core/gui_resource_manager.h"
#include "extcomp/gui/core/tests/support/memory_screen_gfx_wrap.h"
#include "tools/uiart/tests/ui_art_fixture.h"

namespace {

using ImageLists = GeneratedPackFixture;

TEST_F(ImageLists, EveryImageSymbolHasARecipe)
{
    std::set<std::string> drawn;
    for (const uiart::Recipe& r : ui->recipes)
        drawn.insert(r.symbol);
    for (const auto& [symbol, id] : ui->tables.images)
        EXPECT_TRUE(drawn.count(symbol)) << symbol << " " << id;
}

TEST_F(ImageLists, EveryPictureIsRegisteredAndDecodesAtItsBlockSizeWithTheListedSize)
{
    std::map<int32_t, const uiart::Recipe*> byId;
    for (const uiart::Recipe& r : ui->recipes)
        byId[r.id] = &r;
    const int32_t first = byId.begin()->first, last = byId.rbegin()->first;
    ASSERT_LT(last, uires::kFirstDynamicImage);
    for (const uires::Block& block : ui->tables.blocks) {
        SCOPED_TRACE(block.resolution);
        CGUIResourceManager::CreateInstance();
        CGUIResourceManager* resources = CGUIResourceManager::GetInstance();
        resources->RegisterImageResourcesFromFile(CTextString((block.Folder() + uiart::kImageListName).c_str()));
        MemoryScreenGfxWrap gfx;
        ASSERT_TRUE(gfx.Init());
        ASSERT_TRUE(gfx.CreateScreen(64, 64));
        for (int32_t id = first; id <= last; ++id) {
            const std::string path = resources->GetImagePath(id).GetData();
            const auto it = byId.find(id);
            if (it == byId.end()) {
                EXPECT_EQ(path, "") << id;
                continue;
            }
            const uiart::Recipe& r = *it->second;
            const bool start = path.rfind(uires::kStartDialogFolder, 0) == 0;
            EXPECT_EQ(path, uiart::PicturePath(r.symbol, start ? nullptr : &block));
            uint32_t width = r.width, height = r.height;
            if (!start)
                uiart::SizeInBlock(r, block, width, height);
            gfx.LoadImg(resources->GetImagePath(id), id);
            EXPECT_EQ(gfx.GetImgWidth(id), static_cast<int32_t>(width)) << r.symbol;
            EXPECT_EQ(gfx.GetImgHeight(id), static_cast<int32_t>(height)) << r.symbol;
            EXPECT_EQ(resources->GetImageSize(id), gfx.ComputeImageSize(id)) << r.symbol;
            EXPECT_GT(resources->GetImageSize(id), 0u) << r.symbol;
            gfx.UnloadImg(id);
        }
        // Nothing past the last id: the dynamic images stay the program's own.
        EXPECT_EQ(std::string(resources->GetImagePath(uires::kFirstDynamicImage).GetData()), "");
        gfx.DeInit();
        CGUIResourceManager::DeleteInstance();
    }
}

} // namespace
