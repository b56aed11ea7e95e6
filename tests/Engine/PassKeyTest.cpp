// A pass's key: what it compares, and the order in which it lets go of what it held.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BaseComponents/Counted.h"
#include "Engine/PassKey.h"

namespace {

struct Logged : common::basic_counted {
    Logged(std::vector<std::string>& log, std::string name) : Log(log), Name(std::move(name)) {}
    ~Logged() override { Log.push_back(Name); }
    std::vector<std::string>& Log;
    std::string Name;
};

TEST(PassKeyTest, KeysCompareByEveryByteAndLetGoOfWhatTheyHeldLastFirst) {
    render::PassKey a;
    render::PassKey b;
    a.Add(1);
    a.Add(2.5f);
    b.Add(1);
    b.Add(2.5f);
    EXPECT_TRUE(a == b);
    b.Add(0);
    EXPECT_FALSE(a == b);

    // A texture's handle, its data and its implementation, written in that order: the
    // implementation may read its data as it goes, so it goes first.
    std::vector<std::string> gone;
    for (const bool cleared : {true, false}) {
        gone.clear();
        {
            render::PassKey key;
            for (const char* name : {"handle", "data", "implementation"}) {
                key.AddHeld(new Logged(gone, name));
            }
            const render::PassKey copy = key;
            render::PassKey assigned;
            assigned = copy;
            EXPECT_TRUE(assigned == key);
            if (cleared) {
                key.Clear();
                EXPECT_TRUE(gone.empty()) << "the copies still hold them";
            }
        }
        EXPECT_EQ(gone, (std::vector<std::string>{"implementation", "data", "handle"}))
            << (cleared ? "cleared" : "destroyed");
    }
}

}  // namespace
