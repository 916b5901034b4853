// The pages of an array made present while it is written: what is written
// meanwhile stays, the rest reads as the fresh memory it was.
#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cstdint>
#include <cstring>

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

}  // namespace
