/*
 * Decodes one complete buffer of narrowband Speex per call, with a fresh decoder and bit reader
 * each time, so no state carries over between calls. Frames are decoded into a scratch buffer and
 * copied out only when they fit whole.
 */
#include "platform/speex_decoder.h"

#include <speex/speex.h>

#include <algorithm>
#include <climits>
#include <vector>

namespace plat {

int32_t DecodeSpeex(const uint8_t* in, uint32_t inSize, int16_t* out, uint32_t outCapacity, void* /*userData*/)
{
    // The upper limit keeps the size valid for the int that speex_bits_read_from takes.
    if (!in || !out || inSize == 0 || inSize > static_cast<uint32_t>(INT_MAX))
        return -1;
    void* decoder = speex_decoder_init(speex_lib_get_mode(SPEEX_MODEID_NB));
    if (!decoder)
        return -1;
    int frameSize = 0;
    speex_decoder_ctl(decoder, SPEEX_GET_FRAME_SIZE, &frameSize);
    int enhance = 1;
    speex_decoder_ctl(decoder, SPEEX_SET_ENH, &enhance);
    SpeexBits bits;
    speex_bits_init(&bits);
    std::vector<char> data(in, in + inSize);
    speex_bits_read_from(&bits, data.data(), static_cast<int>(data.size()));
    std::vector<spx_int16_t> frame(static_cast<size_t>(std::max(frameSize, 1)));
    int32_t written = 0;
    bool failed = false;
    // A frame needs more than the few padding bits that close the stream.
    while (speex_bits_remaining(&bits) >= 8) {
        const int result = speex_decode_int(decoder, &bits, frame.data());
        if (result == -1)
            break; // the stream's terminator
        if (result != 0) {
            failed = true; // not Speex
            break;
        }
        // With 160-sample frames and a capacity of 400, two frames are stored; the third would
        // need 480, so the call returns -1.
        if (static_cast<uint32_t>(written) + static_cast<uint32_t>(frameSize) > outCapacity) {
            failed = true;
            break;
        }
        std::copy(frame.begin(), frame.end(), out + written);
        written += frameSize;
    }
    // Every way out of the loop comes through here, so failures free both objects too.
    speex_bits_destroy(&bits);
    speex_decoder_destroy(decoder);
    return failed ? -1 : written;
}

} // namespace plat
