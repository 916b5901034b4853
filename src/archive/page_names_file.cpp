// The archive's file of the player pages' names.
#include "archive/page_names_file.h"

#include <algorithm>
#include <cstdint>
#include <tuple>
#include <vector>

namespace zedo {

namespace {

// Writes seven bits a byte, lowest first, with the high bit set on every byte but the last: 300
// becomes 0xAC 0x02, and 0 still takes one byte. The cast drops the bits above the low byte, which
// later rounds write.
void putVar(std::string& out, std::uint64_t v) {
    while (v >= 0x80) {
        out.push_back(static_cast<char>(v | 0x80));
        v >>= 7;
    }
    out.push_back(static_cast<char>(v));
}

// Puts the number together lowest byte first, so the result doesn't depend on the machine's byte
// order. The caller must make sure that four bytes exist at `at`, as the index is not checked.
std::uint32_t u32At(std::string_view file, size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(file[at + static_cast<size_t>(i)]);
    return v;
}

constexpr size_t kFileHeader = 24;
constexpr size_t kBlockHeader = 24;

ArchiveRead malformed(std::uint32_t version, std::string detail) {
    ArchiveRead r;
    r.fault = ArchiveFault::kMalformed;
    r.version = version;
    r.detail = std::move(detail);
    return r;
}

// A page name as the book gives them: letters a-z, digits, '-' and '_',
// nothing else (no slash, no dot), and not too long.
bool pageNameSound(std::string_view page) {
    if (page.empty() || page.size() > 2 * kReadableMax) return false;
    for (const char c : page) {
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_')) return false;
    }
    return true;
}

}  // namespace

// Players and pages are paired by position alone, so both blocks of a round are filled in one loop
// and carry the same count.
std::string encodePageNames(const PageNameBook& book) {
    const auto& given = book.given();
    std::vector<std::tuple<std::string, std::uint32_t, std::string>> blocks;
    // The last pair of blocks may be shorter: 70000 names give one pair of 65536 and one of 4464.
    for (size_t from = 0; from < given.size(); from += kPageNamesPerBlock) {
        const size_t to = std::min(given.size(), from + kPageNamesPerBlock);
        std::string players, pages;
        for (size_t i = from; i < to; ++i) {
            putVar(players, given[i].first.size());
            players += given[i].first;
            putVar(pages, given[i].second.size());
            pages += given[i].second;
        }
        const auto count = static_cast<std::uint32_t>(to - from);
        blocks.emplace_back("PLYR", count, std::move(players));
        blocks.emplace_back("ADDR", count, std::move(pages));
    }
    return archive_detail::frameBlocks(kPageNamesFileKind, blocks);
}

// Fills a local book and moves it to `out` at the very end, so a fault found halfway leaves `out`
// as it was.
ArchiveRead decodePageNames(std::string_view file, PageNameBook& out) {
    ArchiveRead result = checkArchiveFile(file, kPageNamesFileKind);
    if (!result.ok()) return result;
    if (result.version != 1) return malformed(result.version, "no reader for this format");
    PageNameBook book;
    std::vector<std::string> players, pages;
    bool wantPlayers = true;
    // The check above found every block whole, up to the end block.
    for (size_t at = kFileHeader; at + kBlockHeader <= file.size();) {
        const std::string_view type = file.substr(at, 4);
        const std::uint32_t count = u32At(file, at + 4);
        const std::uint32_t stored = u32At(file, at + 8);
        if (type == "END.") break;
        archive_detail::BlockRef ref;
        ref.kind = archive_detail::BlockRef::kNames;
        ref.count = count;
        ref.at = at;
        const bool players_block = type == "PLYR";
        // A PLYR block must come when players are wanted and an ADDR block when not; a block of an
        // unknown type fails in either state.
        if (players_block != wantPlayers || (!players_block && type != "ADDR"))
            return malformed(result.version, "blocks out of order at byte " + std::to_string(at));
        if (!archive_detail::decodeNamesBlock(file, ref, result.version, players_block ? players : pages))
            return malformed(result.version, "cannot decode the block at byte " + std::to_string(at));
        if (!players_block) {
            // The counts must agree before the loop below uses one index for both lists.
            if (pages.size() != players.size())
                return malformed(result.version, "the block at byte " + std::to_string(at) + " has another count");
            for (size_t i = 0; i < pages.size(); ++i) {
                if (!pageNameSound(pages[i]))
                    return malformed(result.version, "a page name with a byte that page names never hold");
                // A refused pair ends the whole read, so no book with only some of the names gets
                // out.
                if (!book.restore(players[i], pages[i]))
                    return malformed(result.version, "a player or a page name twice");
            }
        }
        wantPlayers = !players_block;
        // The stored size leaves out the block's own header, so both are added to reach the next
        // block.
        at += kBlockHeader + stored;
    }
    // Catches a file whose last block before the end is a PLYR block, which the order check in the
    // loop can't see.
    if (!wantPlayers) return malformed(result.version, "players without their page names");
    out = std::move(book);
    return result;
}

}  // namespace zedo
