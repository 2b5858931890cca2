/*
 * Reads a PNG picture from a stream in two stages: opening checks the signature, creates the
 * libpng structures and fixes the output format, and decoding writes the rows into a bitmap and
 * reorders them to B G R A. Errors inside libpng leave through a long jump to the setjmp of the
 * wrapper in progress, which turns them into a false result. The libpng structures live from a
 * successful open until the decode, the next open or the destructor, so each open allows one
 * decode.
 */
#include "extcomp/ergl/comps/erimg/code/erimg_png.h"

#include <png.h>

#include <memory>
#include <new>

#include "base/file_base.h"
#include "extcomp/ergl/comps/ergl/code/ergl_debug.h"

namespace {
constexpr size_t kSignatureSize = 8;
constexpr double kScreenGamma = 1.8;

// libpng must not return from its error function: print the message and go back to the
// recovery point of the call in progress.
[[noreturn]] void OnError(png_structp png, png_const_charp message)
{
    // The message goes through "%s" so that a percent sign in it is not taken for a format.
    eRGL_DebugPrint("%s", message != nullptr ? message : "");
    png_longjmp(png, 1);
}

// Source of all bytes libpng asks for after the signature. png_error does not return, so coming
// back from here means that data was filled completely.
void OnRead(png_structp png, png_bytep data, size_t length)
{
    auto* stream = static_cast<CFileBase*>(png_get_io_ptr(png));
    // A short read is a truncated file; libpng would otherwise decode whatever is in data.
    if (stream == nullptr || length > UINT32_MAX ||
        stream->Read(data, static_cast<uint32_t>(length)) != static_cast<uint32_t>(length))
        png_error(png, "unexpected end of the picture");
}
} // namespace

eRImg_PngDecoder::~eRImg_PngDecoder()
{
    Release();
}

// Frees the libpng structures and may be called repeatedly. The stream is left alone, and the size
// fields keep their values.
void eRImg_PngDecoder::Release()
{
    if (png_ != nullptr)
        png_destroy_read_struct(&png_, info_ != nullptr ? &info_ : nullptr, nullptr);
    png_ = nullptr;
    info_ = nullptr;
}

// The fields are cleared before the first check, so after a failed signature the size reads as 0 x
// 0 and not as that of the previous picture.
bool eRImg_PngDecoder::Open(CFileBase* stream)
{
    Release();
    alpha_ = false;
    width_ = height_ = channels_ = 0;
    stream_ = stream;
    png_byte signature[kSignatureSize];
    if (stream == nullptr || stream->Read(signature, kSignatureSize) != kSignatureSize ||
        png_sig_cmp(signature, 0, kSignatureSize) != 0)
        return false;
    png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, nullptr);
    if (png_ == nullptr)
        return false;
    info_ = png_create_info_struct(png_);
    if (info_ == nullptr || !ReadHeader()) {
        Release();
        return false;
    }
    return true;
}

// The recovery point is valid only while this function is running, which is why ReadRows sets one
// of its own.
bool eRImg_PngDecoder::ReadHeader()
{
    if (setjmp(png_jmpbuf(png_)) != 0)
        return false;
    return ReadHeaderSteps();
}

// The transformations have to be requested after png_read_info, which supplies the header, and
// before png_read_update_info, which fixes the output format.
bool eRImg_PngDecoder::ReadHeaderSteps()
{
    png_set_read_fn(png_, stream_, OnRead);
    // Open has already taken the 8 signature bytes from the stream; without this call libpng would
    // look for them again.
    png_set_sig_bytes(png_, kSignatureSize);
    png_read_info(png_, info_);

    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int depth = 0;
    int colourType = 0;
    png_get_IHDR(png_, info_, &width, &height, &depth, &colourType, nullptr, nullptr, nullptr);
    if (depth == 16)
        png_set_strip_16(png_);
    // Turns palette indexes into RGB, stretches grey of 1, 2 or 4 bits to 8 and makes an alpha
    // channel out of a tRNS chunk.
    if (colourType == PNG_COLOR_TYPE_PALETTE || depth < 8 || png_get_valid(png_, info_, PNG_INFO_tRNS) != 0)
        png_set_expand(png_);
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png_);
    // Taken from the file's own colour type, before the second png_get_IHDR overwrites the
    // variable. Grey with alpha therefore counts as having none.
    alpha_ = colourType == PNG_COLOR_TYPE_RGB_ALPHA;
    png_color_16p background = nullptr;
    // Blending onto the background removes the alpha channel, so an RGBA file with a bKGD chunk
    // arrives with 3 channels. The 1 asks libpng to expand the background colour, which is stored
    // in the file's own format.
    if (png_get_bKGD(png_, info_, &background) != 0 && background != nullptr)
        png_set_background(png_, background, PNG_BACKGROUND_GAMMA_FILE, 1, 1.0);
    double fileGamma = 0.0;
    if (png_get_gAMA(png_, info_, &fileGamma) != 0)
        png_set_gamma(png_, kScreenGamma, fileGamma);
    png_set_interlace_handling(png_);
    png_read_update_info(png_, info_);

    png_get_IHDR(png_, info_, &width, &height, &depth, &colourType, nullptr, nullptr, nullptr);
    // The delivered rows decide the layout: a background or transparency changes the
    // channel count that the header's colour type suggests.
    const png_byte channels = png_get_channels(png_, info_);
    // The width limit keeps a row of 4 bytes per pixel within int32_t. The row size check makes
    // sure libpng writes just width * channels bytes: 15 for 5 pixels of 3 channels.
    if (width == 0 || height == 0 || width > INT32_MAX / 4 || height > INT32_MAX || depth != 8 ||
        (channels != 3 && channels != 4) || png_get_rowbytes(png_, info_) != size_t{width} * channels)
        return false;
    width_ = width;
    height_ = height;
    channels_ = channels;
    return true;
}

bool eRImg_PngDecoder::ReadRows(uint8_t** rows)
{
    if (setjmp(png_jmpbuf(png_)) != 0)
        return false;
    ReadRowsSteps(rows);
    return true;
}

void eRImg_PngDecoder::ReadRowsSteps(uint8_t** rows)
{
    // png_read_end reads the chunks after the image, so damage there makes the decode fail as
    // well.
    png_read_image(png_, rows);
    png_read_end(png_, nullptr);
}

// Uses up the opened picture: every path past the first check releases the libpng structures, and
// a second call returns false until Open succeeds again.
bool eRImg_PngDecoder::Decode(eRGL_Bitmap* bitmap)
{
    if (png_ == nullptr)
        return false;
    // The row table belongs to this function, above the frames a long jump skips, so it is freed
    // on failure too.
    std::unique_ptr<uint8_t*[]> rows(new (std::nothrow) uint8_t*[height_]);
    uint8_t* pixels = rows != nullptr ? eRImg_LockWorkBitmap(bitmap, GetWidth(), GetHeight()) : nullptr;
    if (pixels == nullptr) {
        Release();
        return false;
    }
    // Rows are placed by the bitmap's pitch, which may exceed width * 4.
    for (uint32_t i = 0; i < height_; ++i)
        rows[i] = pixels + static_cast<size_t>(i) * bitmap->pitch;
    const bool ok = ReadRows(rows.get());
    if (ok) {
        for (uint32_t i = 0; i < height_; ++i) {
            uint8_t* row = rows[i];
            if (channels_ == 4) {
                // R G B A in memory becomes B G R A.
                for (uint32_t x = 0; x < width_; ++x, row += 4) {
                    const uint8_t red = row[0];
                    row[0] = row[2];
                    row[2] = red;
                    if (!alpha_)
                        row[3] = 0;
                }
            } else {
                // Widened in place from the last pixel, so no source byte is overwritten early;
                // a picture with alpha whose alpha went into a background is opaque.
                const uint8_t alpha = alpha_ ? 255 : 0;
                // With 2 pixels, x = 1 reads bytes 3 to 5 and writes 4 to 7, then x = 0 reads 0 to
                // 2 and writes 0 to 3. Going forwards, x = 0 would overwrite byte 3, the red of
                // the next pixel.
                for (uint32_t x = width_; x-- > 0;) {
                    const uint8_t red = row[3 * x];
                    const uint8_t green = row[3 * x + 1];
                    const uint8_t blue = row[3 * x + 2];
                    row[4 * x] = blue;
                    row[4 * x + 1] = green;
                    row[4 * x + 2] = red;
                    row[4 * x + 3] = alpha;
                }
            }
        }
    }
    // Reached after a failed read as well, since the jump ends in ReadRows and not here; the
    // bitmap never stays locked.
    bitmap->Unlock(0, 0, GetWidth() - 1, GetHeight() - 1);
    Release();
    return ok;
}
