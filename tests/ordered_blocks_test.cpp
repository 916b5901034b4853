// Blocks formatted side by side and handed on in their order: the same text
// for every number of threads and blocks, and a failure that stops the rest.
#include "stats/ordered_blocks.h"

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using zedo::stats::writeBlocksInOrder;

namespace {

// Block b is its number and a tail of b % 5 letters; the early blocks take
// longer, so that later ones are done first on many threads.
void formatBlock(size_t b, std::string& text) {
    if (b < 3) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    text += std::to_string(b);
    text.append(b % 5, 'x');
    text += ';';
}

std::string joined(size_t count, int threads, std::vector<size_t>* order = nullptr) {
    std::string out;
    writeBlocksInOrder(count, threads, formatBlock, [&](std::string_view piece) {
        if (order) order->push_back(out.size());
        out += piece;
    });
    return out;
}

}  // namespace

TEST(OrderedBlocks, TheTextIsTheSameOnEveryNumberOfThreads) {
    for (const size_t count : {size_t{0}, size_t{1}, size_t{2}, size_t{7}, size_t{100}}) {
        std::string expected;
        for (size_t b = 0; b < count; ++b) formatBlock(b, expected);
        std::vector<size_t> order;
        EXPECT_EQ(joined(count, 1, &order), expected) << count << " blocks";
        EXPECT_EQ(order.size(), count) << "one piece per block";
        for (const int threads : {2, 3, 8, 64, 1000})
            EXPECT_EQ(joined(count, threads), expected) << count << " blocks, " << threads << " threads";
    }
}

// The copy, handed on from a thread of its own, gets the same text, also
// when it lags a window of blocks behind or runs ahead.
TEST(OrderedBlocks, TheCopyGetsTheSameText) {
    std::string expected;
    for (size_t b = 0; b < 60; ++b) formatBlock(b, expected);
    for (const int threads : {1, 2, 3, 8}) {
        for (const bool copyLags : {true, false}) {
            std::string out, copy;
            auto slow = [&](size_t b) {
                if (b % 16 == 15) std::this_thread::sleep_for(std::chrono::milliseconds(3));
            };
            writeBlocksInOrder(
                60, threads, formatBlock,
                [&](std::string_view piece) {
                    if (!copyLags) slow(out.size());
                    out += piece;
                },
                [&](std::string_view piece) {
                    if (copyLags) slow(copy.size());
                    copy += piece;
                });
            EXPECT_EQ(out, expected) << threads << " threads";
            EXPECT_EQ(copy, expected) << threads << " threads";
        }
    }
}

TEST(OrderedBlocks, AFailureStopsTheWorkAndIsRethrown) {
    for (const int threads : {1, 4}) {
        size_t emitted = 0;
        // a block that fails: the blocks before it are handed on, none after
        EXPECT_THROW(writeBlocksInOrder(
                         50, threads,
                         [](size_t b, std::string& text) {
                             if (b == 20) throw std::runtime_error("block");
                             text += 'b';
                         },
                         [&](std::string_view) { ++emitted; }),
                     std::runtime_error)
            << threads << " threads";
        EXPECT_EQ(emitted, 20u);
        // the writing fails: nothing more is handed on, and no thread is left waiting
        emitted = 0;
        EXPECT_THROW(writeBlocksInOrder(
                         50, threads, [](size_t, std::string& text) { text += 'b'; },
                         [&](std::string_view) {
                             if (++emitted == 5) throw std::length_error("write");
                         }),
                     std::length_error)
            << threads << " threads";
        EXPECT_EQ(emitted, 5u);
    }
}
