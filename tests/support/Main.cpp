#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    // Tests never block on a window or a message box.
    setenv("VHT_HEADLESS", "1", 1);
    // Nor on a sound card: OpenAL's default device is its null output, which needs none.
    setenv("ALSOFT_DRIVERS", "null", 0);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
