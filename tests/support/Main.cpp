#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
// The leak checker of this compiler's address sanitizer records each dynamic TLS block that it
// sees __tls_get_addr hand out, and guesses its bounds from a header that only an old C library
// put in front of a block: a block that the sanitizer's allocator placed 16 bytes past a page (as
// happened to one of the GL driver's, by where the environment shifted the heap) yields a range
// read from the allocator's own chunk header, and the checker's tracer faults on it at exit. Those
// blocks are heap chunks that each thread's block vector points to, so the checker still finds
// what they hold without watching __tls_get_addr; leaks are reported as before.
constexpr const char kSanitizerOptions[] = "intercept_tls_get_addr=0";
extern "C" const char* __asan_default_options() { return kSanitizerOptions; }
#endif

int main(int argc, char** argv) {
    // Tests never block on a window or a message box.
    setenv("VHT_HEADLESS", "1", 1);
    // Nor on a sound card: OpenAL's default device is its null output, which needs none.
    setenv("ALSOFT_DRIVERS", "null", 0);
#if defined(__SANITIZE_ADDRESS__)
    // The programs the tests start (the game, the peers) run with the same options; the caller's
    // own come after them and so win.
    const char* given = std::getenv("ASAN_OPTIONS");
    const std::string options = std::string(kSanitizerOptions) + (given != nullptr && *given != '\0' ? ":" : "") +
                                (given != nullptr ? given : "");
    setenv("ASAN_OPTIONS", options.c_str(), 1);
#endif
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
