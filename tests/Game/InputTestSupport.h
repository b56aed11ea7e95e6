#pragma once
// Shared pieces of the input tests: a front end without its thread, read by hand through the
// DirectInput feed, and records boiled down to what the tests compare.

#include <gtest/gtest.h>

#include <list>
#include <ostream>
#include <tuple>
#include <vector>

#include "BaseComponents/input/GameAction.h"
#include "Game/Input/UserInput.h"
#include "Platform/win32/WindowInput.h"

namespace inputtest {

inline win32::HWND const kWindow = reinterpret_cast<win32::HWND>(0x2000);

// {ID, Key, GeneratedActionID, Flags}
using Record = std::tuple<int, int, int, unsigned>;

inline Record Summary(const input::GameAction& a) {
    return {a.ID, a.Key, a.GeneratedActionID, a.Flags};
}

class PollTest : public ::testing::Test {
protected:
    PollTest() { win32::SetFocus(kWindow); }

    void Attach(int kind = input::UserInput::DirectInputReader, bool joystick = false) {
        m_input.SetHandler(kWindow, kind, kWindow, joystick);
    }

    std::vector<input::GameAction> PollActions(double elapsed = 0.01) {
        m_input.Poll(elapsed);
        std::list<input::GameAction> taken;
        m_input.TakeActions(taken);
        return {taken.begin(), taken.end()};
    }

    std::vector<Record> Poll(double elapsed = 0.01) {
        std::vector<Record> records;
        for (const input::GameAction& a : PollActions(elapsed)) {
            records.push_back(Summary(a));
        }
        return records;
    }

    input::UserInput m_input{kWindow, false};
};

}  // namespace inputtest
