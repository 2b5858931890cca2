#pragma once
// The junction picture bank: the pictures of the map's junction views in "JctPngs.bbf", read
// through the archive file system from the map's mounted ".jct" archive. Layout
// (little-endian): "JCTB", version 1 (u32), picture count (u32), then per picture its id
// (i32, strictly ascending), offset from the start of the file (u32) and length (u32, not 0),
// then the pictures (files the image loader reads). The index is read and checked when the
// bank opens; pictures are read when asked for. Not locked: its owner locks.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "mapstyle/bitmap_context.h"

class CSfsFile;
class eRGL_Screen;

// Where the drawer puts the layers: the pictures at (XOffset, YOffset), the sign board at
// (XSignBoardOffset, YSignBoardOffset), pixels from the canvas's top left; the fifth word is
// kept and not used.
struct JunctionViewLayout {
    int32_t XOffset = 0;
    int32_t YOffset = 0;
    int32_t XSignBoardOffset = 0;
    int32_t YSignBoardOffset = 0;
    int32_t reserved = 0;
};

class JunctionPictureBank {
public:
    static constexpr wchar_t kFileName[] = L"JctPngs.bbf";

    JunctionPictureBank();
    ~JunctionPictureBank();
    JunctionPictureBank(const JunctionPictureBank&) = delete;
    JunctionPictureBank& operator=(const JunctionPictureBank&) = delete;

    // False (and closed) when the file is missing or its index is damaged.
    bool Open(const std::wstring& path);
    bool IsOpen() const;
    void Close();
    bool Has(int32_t id) const;
    size_t GetCount() const { return index_.size(); }
    // The picture decoded for the screen, with its alpha mask when it has one; empty when the
    // bank has no such picture or it cannot be read or decoded.
    IBitmapContextFPtr Load(int32_t id, eRGL_Screen* screen);

    void SetLayout(const JunctionViewLayout& layout) { layout_ = layout; }
    const JunctionViewLayout& GetLayout() const { return layout_; }

private:
    struct Entry {
        int32_t id;
        uint32_t offset;
        uint32_t length;
    };
    const Entry* Find(int32_t id) const;

    std::unique_ptr<CSfsFile> file_;
    std::vector<Entry> index_;
    JunctionViewLayout layout_;
};
