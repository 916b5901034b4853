// The pages of an array made present while it is written: what is written
// meanwhile stays, the rest reads as the fresh memory it was.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "base/memory_pages.h"

namespace {

TEST(PagePopulation, LeavesWhatIsWrittenMeanwhileAndTheRestAsItWas) {
    const size_t bytes = size_t{40} << 20;
    void* map = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(map, MAP_FAILED);
    auto* memory = static_cast<unsigned char*>(map);
    {
        // from an odd byte to an odd end, on threads, while this one writes
        // from the front
        zedo::PagePopulation pages(memory + 3, bytes - 4099, 4);
        for (size_t at = 0; at < bytes; at += 1000) memory[at] = static_cast<unsigned char>(at / 1000 % 251 + 1);
        pages.wait();
    }
    size_t wrong = 0;
    for (size_t at = 0; at < bytes; ++at) {
        const unsigned char want = at % 1000 == 0 ? static_cast<unsigned char>(at / 1000 % 251 + 1) : 0;
        wrong += memory[at] != want;
    }
    EXPECT_EQ(wrong, 0u);
    zedo::PagePopulation none(memory, 0, 4);  // nothing to do
    none.wait();
    ::munmap(map, bytes);
}

// Pieces of the room made present by any thread, never more than the lead
// past what the writer has written, and none once the room is given up.
TEST(PagesAhead, MakesPagesPresentOnlyAsFarAsTheWriterLeads) {
#ifndef MADV_POPULATE_WRITE
    GTEST_SKIP() << "no MADV_POPULATE_WRITE";
#endif
    const auto page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    constexpr size_t kPages = 64;
    void* map = ::mmap(nullptr, kPages * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(map, MAP_FAILED);
    auto* memory = static_cast<unsigned char*>(map);
    auto present = [&] {
        std::vector<unsigned char> pages(kPages);
        EXPECT_EQ(::mincore(map, kPages * page, pages.data()), 0);
        std::string marks;
        for (const unsigned char p : pages) marks += (p & 1) ? 'x' : '.';
        return marks;
    };
    memory[5] = 7;  // page 0 written before
    zedo::PagesAhead ahead(8 * page);
    ahead.offer(memory + 1, kPages * page - 1);  // the whole pages inside: 1 to 63
    ahead.wrote(memory + 2 * page + 10);
    for (int i = 0; i < 20; ++i) ahead.advance(3 * page);
    EXPECT_EQ(present(), std::string(10, 'x') + std::string(kPages - 10, '.'));
    EXPECT_EQ(memory[5], 7);
    EXPECT_EQ(memory[3 * page], 0);
    ahead.offer(nullptr, 0);
    ahead.wrote(memory + kPages * page);
    ahead.advance(kPages * page);
    EXPECT_EQ(present(), std::string(10, 'x') + std::string(kPages - 10, '.'));
    ::munmap(map, kPages * page);
}

}  // namespace
