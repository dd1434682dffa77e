// The ID3v2 reader on any head of a file. The input's first 8 bytes (when there are that many)
// give how much longer than the head the file claims to be; the rest is the head.

#include "FuzzCheck.h"
#include "base/TextCodec.h"
#include "core/library/Id3v2Tag.h"

#include <cstring>

using namespace zephorn;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::uint64_t beyond = 0;
    if (size >= sizeof beyond) {
        std::memcpy(&beyond, data, sizeof beyond);
        beyond %= std::uint64_t{1} << 40;
        data += sizeof beyond;
        size -= sizeof beyond;
    }
    const std::string_view head = fuzz::AsText(data, size);
    const auto names = ReadId3v2Names(head, head.size() + beyond);
    if (!names) {
        return 0;
    }
    FUZZ_CHECK(head.starts_with("ID3"));
    for (const std::string& name : {names->title, names->artist}) {
        FUZZ_CHECK(IsValidUtf8(name));
        // Control characters become blanks, so a name is one line of text.
        for (const char c : name) {
            FUZZ_CHECK(static_cast<unsigned char>(c) >= 0x20);
        }
    }
    return 0;
}
