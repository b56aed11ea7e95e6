// Slots of one size taken past the point where their blocks become large ones.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "GameComponents/GameObjects/core/Slots.h"

namespace {

using objects::SlotBlocks;

// Each slot is whole and the record's own (every byte of it written, then read back once all
// were taken), starts as its size allows, and slots taken one after another lie one after
// another but where a block ends; given back, a slot serves the next record first.
TEST(SlotBlocks, SlotsPastTheLargeBlocksStayWholeApartAndInOrder) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "under the address sanitizer no record lies in slots, and blocks are never given back";
#endif
    constexpr std::size_t kSmallBlock = 64 * 1024;
    const std::size_t sizes[] = {32, 64, 1216, 8192};
    for (const std::size_t size : sizes) {
        SCOPED_TRACE(size);
        SlotBlocks slots(size, kSmallBlock);
        // Into the second large block.
        const std::size_t count = (SlotBlocks::kLargeAfterBytes + SlotBlocks::kLargeBlockBytes + kSmallBlock) / size;
        std::vector<unsigned char*> taken;
        for (std::size_t i = 0; i < count; ++i) {
            taken.push_back(static_cast<unsigned char*>(slots.Take()));
            std::memset(taken.back(), static_cast<int>(i % 251), size);
        }
        std::size_t breaks = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(taken[i]);
            ASSERT_EQ(at % std::min<std::size_t>(size, 64), 0u) << i;
            const unsigned char pattern = static_cast<unsigned char>(i % 251);
            ASSERT_TRUE(std::all_of(taken[i], taken[i] + size, [pattern](unsigned char b) { return b == pattern; }))
                << i;
            breaks += i > 0 && taken[i] != taken[i - 1] + size ? 1 : 0;
        }
        EXPECT_LE(breaks, SlotBlocks::kLargeAfterBytes / kSmallBlock + 1);
        std::vector<unsigned char*> sorted = taken;
        std::sort(sorted.begin(), sorted.end());
        for (std::size_t i = 1; i < count; ++i) {
            ASSERT_GE(sorted[i] - sorted[i - 1], static_cast<std::ptrdiff_t>(size));
        }
        slots.Give(taken[7]);
        slots.Give(taken[count - 1]);
        EXPECT_EQ(slots.Take(), taken[count - 1]);
        EXPECT_EQ(slots.Take(), taken[7]);
    }
}

}  // namespace
