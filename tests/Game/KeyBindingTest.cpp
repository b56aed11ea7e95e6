/*
 * Checks key bindings from their text to the actions they fire. Texts and tables are added to a
 * UserInput and read back as parsed bindings, the key names and the default actions are checked
 * against the same parser and lookups, and the last tests press keys on the shared DirectInput
 * feed and poll. What a poll reports depends on the poll before it, so the order of key changes
 * and polls is itself the input under test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/Input/KeyNames.h"
#include "Game/Input/PlayerInput.h"
#include "InputTestSupport.h"
#include "Platform/dinput/InputFeed.h"

using input::GameAction;
using input::KeyState;
using input::KeyStroke;
using input::UserInput;
using inputtest::PollTest;
using inputtest::Record;

namespace {

// One parsed alternative. A key's low 16 bits are its code and the bits above tell the prefix: 1
// for a backslash or none, 2 for a slash, 3 for an underscore, so "\\Z" is 0x1002C and "_CTRL"
// 0x30081. Keys are listed in ascending order, whatever their order in the text. A modifier's
// state is the prefix number of its stroke, or 0 if it is not named. The mode character "^" makes
// the binding exact, "!" does not.
struct ExpectedBinding {
    std::vector<std::uint32_t> keys;
    int shift, ctrl, alt;
    bool exact;
};

// A text counts as accepted once its first alternative parses, even if a later one is rejected, so
// the bindings have to be compared as well.
struct ParseCase {
    const wchar_t* text;
    bool accepted;
    std::vector<ExpectedBinding> bindings;
};

}  // namespace

TEST(KeyBindingText, ParsesAlternativesChordsPrefixesAndModifierStates) {
    const ParseCase cases[] = {
        {L"^_CTRL+\\Z", true, {{{0x1002C, 0x30081}, 0, 3, 0, true}}},
        {L"^\\SPACE|!\\JBUTTON8", true, {{{0x10039}, 0, 0, 0, true}, {{0x1010C}, 0, 0, 0, false}}},
        {L"!\\`", true, {{{0x10029}, 0, 0, 0, false}}},
        {L"^JOYLX+JOYLY", true, {{{0x10100, 0x10101}, 0, 0, 0, true}}},
        // The last stroke of a family gives its state, sided or generic.
        {L"!/LSHIFT+_RSHIFT+\\A", true, {{{0x1001E, 0x2002A, 0x30036}, 3, 0, 0, false}}},
        {L"^_CTRL+_R+\\E", true, {{{0x10012, 0x30013, 0x30081}, 0, 3, 0, true}}},
        {L"^_ALT+\\ENTER", true, {{{0x1001C, 0x30082}, 0, 0, 3, true}}},
        {L"^\\A+", true, {{{0x1001E}, 0, 0, 0, true}}},  // a trailing "+" is ignored
        {L"^", true, {{{}, 0, 0, 0, true}}},             // no keys: matches every poll
        {L"!res", true, {{{0x10000}, 0, 0, 0, false}}},  // "res" is code 0
        // Rejected: the mode character, unknown names, empty tokens, a lone prefix.
        {L"\\SPACE", false, {}},
        {L"SPACE", false, {}},
        {L"", false, {}},
        {L"^\\NOSUCHKEY", false, {}},
        {L"^\\space", false, {}},  // names are case-sensitive
        {L"^+A", false, {}},
        {L"^A++B", false, {}},
        {L"^\\", false, {}},
        {L"^_", false, {}},
        // A rejected later alternative ends the text; those before it stay.
        {L"^\\A|^\\NOSUCHKEY|^\\B", true, {{{0x1001E}, 0, 0, 0, true}}},
        {L"^\\A|\\B|^\\C", true, {{{0x1001E}, 0, 0, 0, true}}},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "text \"" << std::string(c.text, c.text + std::wcslen(c.text)) << "\"");
        // A new input for each text, so the bindings read back are this text's alone.
        UserInput input(nullptr, false);
        EXPECT_EQ(input.AddBinding(7, c.text), c.accepted);
        const auto bindings = input.GetBindings();
        // Stops the test on a mismatch, as the loop below indexes both lists with one counter.
        ASSERT_EQ(bindings.size(), c.bindings.size());
        for (std::size_t i = 0; i < bindings.size(); ++i) {
            std::vector<std::uint32_t> keys;
            for (KeyStroke stroke : bindings[i].Keys) {
                keys.push_back(stroke.Value);
            }
            EXPECT_EQ(keys, c.bindings[i].keys);
            EXPECT_EQ(bindings[i].Shift, c.bindings[i].shift);
            EXPECT_EQ(bindings[i].Ctrl, c.bindings[i].ctrl);
            EXPECT_EQ(bindings[i].Alt, c.bindings[i].alt);
            EXPECT_EQ(bindings[i].Exact, c.bindings[i].exact);
            EXPECT_EQ(bindings[i].ActionId, 7);
        }
    }
}

TEST(KeyBindingText, TablesStopAtTheFirstRejectedRowAndRemovalTakesEveryAlternative) {
    UserInput input(nullptr, false);
    const UserInput::ActionBinding rows[] = {
        {101, L"^_CTRL+_R+\\E"}, {102, L"^\\X|!\\Y"}, {103, L"bad"}, {104, L"^\\Z"}};
    // Row 101 gives one binding and row 102 two; the bad row 103 then ends the table, so 104 is
    // not added and three bindings remain.
    EXPECT_FALSE(input.AddBindings(std::begin(rows), std::end(rows)));
    ASSERT_EQ(input.GetBindings().size(), 3u);
    EXPECT_TRUE(input.AddBindings(rows, rows + 2));
    EXPECT_EQ(input.GetBindings().size(), 6u);  // the same text twice: both fire
    // Action 102 has two alternatives from each of the two adds, so four of the six bindings go
    // and the two of 101 are left.
    input.RemoveBindings(102);
    const auto left = input.GetBindings();
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0].ActionId, 101);
    EXPECT_EQ(left[1].ActionId, 101);
}

TEST(KeyNames, TableHasTheDocumentedCodes) {
    EXPECT_EQ(input::FindKeyCode(L"res"), 0);
    EXPECT_EQ(input::FindKeyCode(L"ESCAPE"), 1);
    EXPECT_EQ(input::FindKeyCode(L"`"), 41);
    EXPECT_EQ(input::FindKeyCode(L"PADENTER"), 156);
    EXPECT_EQ(input::FindKeyCode(L"APPS"), 221);
    EXPECT_EQ(input::FindKeyCode(L"AXISZ"), 239);
    EXPECT_EQ(input::FindKeyCode(L"DBLCLICK7"), 255);
    EXPECT_EQ(input::FindKeyCode(L"JBUTTON15"), 275);
    EXPECT_EQ(input::FindKeyCode(L"JPOV270"), 279);
    EXPECT_EQ(input::FindKeyCode(L"Escape"), -1);
    int named = 0;
    for (std::uint16_t code = 0; code < input::key::Count; ++code) {
        // "res" is the name shared by the codes without one of their own, and looking it up gives
        // only 0, so the way back from name to code is checked for the other names alone.
        if (std::wstring(input::KeyName(code)) != L"res") {
            ++named;
            EXPECT_EQ(input::FindKeyCode(input::KeyName(code)), code);
        }
    }
    EXPECT_EQ(named, 112 + 43);  // keyboard keys, then axes, buttons, clicks, sticks and hat
    EXPECT_STREQ(input::KeyName(84), L"res");
    EXPECT_STREQ(input::KeyName(280), L"res");
}

TEST(PlayerInputDefaults, EighteenActionsInTableOrderWithTheirIdsAndValidTexts) {
    PlayerInput keys;
    ASSERT_EQ(keys.Actions.size(), 18u);
    EXPECT_EQ(keys.Actions[0].ActionName, L"Pause");
    EXPECT_EQ(keys.Actions[0].ActionString, L"^\\SPACE|!\\JBUTTON8");
    EXPECT_EQ(keys.Actions[0].ActionId, 122);
    EXPECT_EQ(keys.Actions[11].ActionName, L"Mine");
    EXPECT_EQ(keys.Actions[11].ActionString, L"^_CTRL+\\Z");
    EXPECT_EQ(keys.Actions[17].ActionName, L"Switch minimap mode");
    EXPECT_EQ(keys.Actions[17].ActionId, 209);
    UserInput input(nullptr, false);
    for (const auto& action : keys.Actions) {
        EXPECT_EQ(PlayerInput::FindActionId(action.ActionName), action.ActionId);
        // Every default text has to pass the parser, otherwise its action could not be bound.
        EXPECT_TRUE(input.AddBinding(action.ActionId, action.ActionString)) << action.ActionId;
    }
    // Action names are case-sensitive too, and an unknown one gives 0, not the -1 of the key
    // lookup.
    EXPECT_EQ(PlayerInput::FindActionId(L"pause"), 0);

    keys.Actions.clear();
    keys.SetDefaults();
    EXPECT_EQ(keys.Actions.size(), 18u);
}

// Matching, through the DirectInput reader fed by hand.

class BindingMatch : public PollTest {};

TEST_F(BindingMatch, ExactChordFiresWithItsKeysRepeatedAndFailsWithExtraModifiers) {
    Attach();
    m_input.AddBinding(195, L"^_CTRL+\\Z");
    auto& feed = dinput::InputFeed::Instance();
    feed.Key(0x1D, true);  // left control
    Poll();
    feed.Key(0x2C, true);  // Z
    // Z was just pressed and is reported with ID 3; control, held since the last poll, comes with
    // ID 5 as the left key 29 and as the generic 129. Then follows action 195, and after it the
    // chord's own two keys once more, marked with 195 and flags 5. The left key is not repeated
    // because the binding names the generic one.
    const std::vector<Record> expected = {
        {3, 44, 0, 4},   {5, 29, 0, 4},    {5, 129, 0, 4},
        {195, 0, 0, 0},  {3, 44, 195, 5},  {5, 129, 195, 5},
    };
    EXPECT_EQ(Poll(), expected);

    // Z is let go and polled so that its next press counts as new; only the held shift is then
    // left to stop the exact chord.
    feed.Key(0x2C, false);
    Poll();
    feed.Key(0x2A, true);  // and shift
    Poll();
    feed.Key(0x2C, true);
    for (const Record& r : Poll()) {
        EXPECT_NE(std::get<0>(r), 195);
    }
}

TEST_F(BindingMatch, ExactNeedsNoOtherHeldKeyLooseIgnoresThem) {
    auto& feed = dinput::InputFeed::Instance();
    using dinput::JoystickAxis;
    // The pad is plugged in before the reader is attached with joysticks on.
    const int pad = feed.AttachJoystick(
        {L"Pad", {JoystickAxis::X, JoystickAxis::Y, JoystickAxis::Z, JoystickAxis::Rz}, 16, 1});
    Attach(input::UserInput::DirectInputReader, true);
    m_input.AddBinding(122, L"^\\SPACE|!\\JBUTTON8");
    // Each call polls once, so it also moves the key states on; the calls whose result is dropped
    // are there to take in a press or a release.
    auto fired = [this] {
        int count = 0;
        for (const Record& r : Poll()) {
            count += std::get<0>(r) == 122;
        }
        return count;
    };

    feed.Key(0x39, true);
    EXPECT_EQ(fired(), 1);
    EXPECT_EQ(fired(), 0);  // held now, not pressed
    feed.Key(0x39, false);
    fired();

    feed.Key(0x1E, true);  // A held ...
    fired();
    feed.Key(0x39, true);  // ... while space goes down
    // The first alternative is exact, so the held A keeps space from firing.
    EXPECT_EQ(fired(), 0);
    feed.Key(0x1E, false);
    feed.Key(0x39, false);
    fired();

    feed.JoystickButton(pad, 8, true);
    // Fires the same action through the second alternative.
    EXPECT_EQ(fired(), 1);
}

TEST_F(BindingMatch, KeylessBindingFiresOnEveryQuietPoll) {
    Attach();
    m_input.AddBinding(150, L"^");
    // No key is down, so the action is the poll's only record, and it comes again on the next poll
    // because there is no key press to wait for.
    const std::vector<Record> expected = {{150, 0, 0, 0}};
    EXPECT_EQ(Poll(), expected);
    EXPECT_EQ(Poll(), expected);
}
