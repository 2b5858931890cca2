// Result chains in their stored text form (favourites, recent destinations, stored routes):
// the text read as a chain, written again and read once more; the second reading must give
// the same text, whatever was read.
// Input: the text in UTF-16LE.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_support.h"
#include "platform/text.h"
#include "poi/result_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::Start();
    const std::wstring text = plat::DecodeUtf16LE(data, size / 2);
    ResultItemPtr chain = ParseResultChain({}, text, 0);
    if (!chain)
        return 0;
    for (ResultItemPtr item = chain; item; item = item->GetNext()) {
        item->GetName();
        item->GetPayload();
    }
    const std::wstring written = AsResultItemImpl(chain)->ChainToText();
    ResultItemPtr again = ParseResultChain({}, written, 0);
    if (!again || AsResultItemImpl(again)->ChainToText() != written)
        std::abort();
    return 0;
}
