#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "BaseComponents/Singleton.h"
#include "support/TempDir.h"

namespace {

struct Service {
    Service() { ++created; }
    ~Service() { std::printf("destroyed %d\n", ++destroyed); }
    int value = 7;
    static inline int created = 0;
    static inline int destroyed = 0;
};

using ServiceHolder = common::Singleton<Service>;

// Registered before the service exists, so it runs after the service's destroyer.
void UseAfterDestruction() {
    try {
        ServiceHolder::Instance();
        std::printf("no error\n");
    } catch (const std::logic_error& e) {
        std::printf("threw: %s\n", e.what());
    }
    const int value = ServiceHolder::Instance().value;
    std::printf("fresh value %d, created %d\n", value, Service::created);
}

TEST(Singleton, OneInstanceUntilExitThenDeadReferenceOnce) {
    const auto child = testsupport::RunInChild([] {
        std::atexit(UseAfterDestruction);
        Service& first = ServiceHolder::Instance();
        first.value = 8;
        if (&ServiceHolder::Instance() != &first || Service::created != 1) {
            return 2;
        }
        return 0;
    });
    ASSERT_EQ(child.exitCode, 0) << child.output;
    // Destroyed at exit; the next use throws once, and the one after builds a fresh instance,
    // which is destroyed in turn.
    EXPECT_EQ(child.output,
              "destroyed 1\n"
              "threw: Dead Reference Detected\n"
              "fresh value 7, created 2\n"
              "destroyed 2\n");
}

// A service holding cache-line aligned members, as the map does, gets storage aligned for it.
struct alignas(64) WideService {
    char bytes[64] = {};
};

TEST(Singleton, StorageIsAlignedForTheService) {
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(&common::Singleton<WideService>::Instance()) % 64, 0u);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(&common::FinalSingleton<WideService>::Instance()) % 64, 0u);
}

}  // namespace
