// Archive files as anyone may write them. Bytes taken as a whole file are
// refused or read; bytes taken as the decoded blocks of a file whose framing
// is sound (so that the hashes do not stop the decoders) are refused as
// not valid or read into lines whose names are all known, and what is read
// is written back and read again to the same.
#include <string>
#include <tuple>
#include <vector>

#include "archive/archive_format.h"
#include "fuzz_util.h"

using zedo::fuzz::check;

namespace {

void readBack(const std::string& file) {
    zedo::ArchiveSegment segment;
    if (zedo::decodeSegment(file, segment).ok()) {
        for (const zedo::ArchivedLine& l : segment.lines) {
            const std::uint64_t names = std::uint64_t{segment.firstName} + segment.names.size();
            check(l.map < names && l.victim < names && l.killer < names, "a line names a name not known");
        }
        zedo::ArchiveSegment again;
        check(zedo::decodeSegment(zedo::encodeSegment(segment), again).ok(), "a segment written is not read");
        check(again == segment, "a segment read back differs");
    }
    zedo::ArchiveIndex index;
    if (zedo::decodeIndex(file, index).ok()) {
        zedo::ArchiveIndex again;
        check(zedo::decodeIndex(zedo::encodeIndex(index), again).ok() && again == index, "an index read back differs");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes = zedo::fuzz::asView(data, size);
    readBack(std::string(bytes));
    // As blocks: a kind, then blocks of a type letter, a count and a length
    // byte each, and their bytes.
    if (bytes.empty()) return 0;
    static const char* const kTypes[] = {"INFO", "NAME", "LINE", "TAIL", "SRCS", "SEGS", "END.", "XXXX"};
    const auto kind = (bytes[0] & 1) ? zedo::ArchiveFileKind::kIndex : zedo::ArchiveFileKind::kSegment;
    std::vector<std::tuple<std::string, std::uint32_t, std::string>> blocks;
    size_t at = 1;
    while (at + 3 <= bytes.size() && blocks.size() < 16) {
        const auto type = static_cast<unsigned char>(bytes[at]) % 8;
        const auto count = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1]));
        const size_t length = std::min<size_t>(static_cast<unsigned char>(bytes[at + 2]), bytes.size() - at - 3);
        blocks.emplace_back(kTypes[type], count, std::string(bytes.substr(at + 3, length)));
        at += 3 + length;
    }
    readBack(zedo::archive_detail::frameBlocks(kind, blocks));
    return 0;
}
