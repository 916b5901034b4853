// The spellings of the players' names as the chunks of one thread note them:
// each player's first record in a chunk, and only the records whose name's
// bytes differ from the player's spelling on its record before.
#include "reader/name_spellings.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace {

using zedo::ChunkSpellings;
using zedo::SpellingNote;

using Note = std::tuple<std::uint32_t, int, std::string>;

std::vector<Note> notes(const std::vector<SpellingNote>& list) {
    std::vector<Note> out;
    for (const SpellingNote& n : list) out.emplace_back(n.record, n.player, n.name);
    return out;
}

TEST(ChunkSpellings, NotesFirstRecordsAndChangesOfBytesOnly) {
    // 40 bytes that differ from each other only past their 32nd byte
    const std::string longA = "Garfen_3054_with_a_long_tail_of_bytes_aa";
    const std::string longB = "Garfen_3054_with_a_long_tail_of_bytes_aB";
    ChunkSpellings s;
    s.note(0, 0, "Zorki");
    s.note(0, 2, "Dotan_2576");
    s.note(1, 0, "Zorki");  // the same bytes: no note
    s.note(2, 0, "ZORKI");
    s.note(3, 0, "ZORKI");
    s.note(4, 0, "Zorki");  // back to a spelling met before
    s.note(5, 1, longA);
    s.note(6, 1, longA);
    s.note(7, 1, longB);
    s.note(8, 2, "Dotan_2576");
    ChunkSpellings::Result first = s.take();
    EXPECT_EQ(notes(first.firsts), (std::vector<Note>{{0, 0, "Zorki"}, {0, 2, "Dotan_2576"}, {5, 1, longA}}));
    EXPECT_EQ(notes(first.changes), (std::vector<Note>{{2, 0, "ZORKI"}, {4, 0, "Zorki"}, {7, 1, longB}}));

    // The next chunk of the thread: every player seen again is a first,
    // spelled as it is there, whatever the chunk before said.
    s.startChunk();
    s.note(0, 1, longB);
    s.note(1, 0, "zorki");
    s.note(2, 1, longA);
    ChunkSpellings::Result second = s.take();
    EXPECT_EQ(notes(second.firsts), (std::vector<Note>{{0, 1, longB}, {1, 0, "zorki"}}));
    EXPECT_EQ(notes(second.changes), (std::vector<Note>{{2, 1, longA}}));
}

}  // namespace
