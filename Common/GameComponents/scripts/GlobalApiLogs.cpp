// The on-screen log and the debug log of the global API. Each line also goes to the game's log
// with the function's prefix; none raises an error, and a text that is not a string does
// nothing at all. With no renderer only the log lines are written.

#include "BaseComponents/Log.h"
#include "BaseComponents/math/Truncate.h"
#include "BaseComponents/scripts/LuaState.h"
#include "Engine/Renderer.h"
#include "Engine/ScreenLog.h"
#include "GameComponents/scripts/DebugLog.h"
#include "GameComponents/scripts/GlobalApiFunctions.h"

namespace scripts::api {
namespace {

// The text of argument 1 with its log line written; false for a value that is not a string.
bool ReadLine(LuaState& state, const wchar_t* prefix, std::wstring& text) {
    if (!state.IsString(1)) {
        return false;
    }
    text = state.ToWString(1);
    debug::WriteLogLine(prefix + text);
    return true;
}

std::int32_t ChannelArgument(LuaState& state, std::int32_t fallback) {
    return state.IsNumber(2) ? math::TruncateToInt32(state.ToNumber(2)) : fallback;
}

}  // namespace

int ScreenLog(LuaState& state) {
    std::wstring text;
    if (ReadLine(state, L"ScreenLog: ", text) && render::g_renderer != nullptr) {
        render::g_renderer->AddScreenLogLine(text);
    }
    return 0;
}

int ScreenError(LuaState& state) {
    std::wstring text;
    if (ReadLine(state, L"ScreenError: ", text) && render::g_renderer != nullptr) {
        render::g_renderer->AddScreenLogError(text);
    }
    return 0;
}

int ScreenWarning(LuaState& state) {
    std::wstring text;
    if (ReadLine(state, L"ScreenWarning: ", text) && render::g_renderer != nullptr) {
        render::g_renderer->AddScreenLogWarning(text);
    }
    return 0;
}

// The screen log drops a line of a channel outside 0..5.
int ScreenLogUser(LuaState& state) {
    std::wstring text;
    if (ReadLine(state, L"ScreenLogUser: ", text) && render::g_renderer != nullptr) {
        render::g_renderer->AddScreenLogLineIn(text, ChannelArgument(state, render::ScreenLog::ChannelNormal));
    }
    return 0;
}

int DebugLog(LuaState& state) {
    std::wstring text;
    if (!ReadLine(state, L"DebugLog: ", text) || !IsDebugLogEnabled() || render::g_renderer == nullptr) {
        return 0;
    }
    std::int32_t channel = ChannelArgument(state, render::ScreenLog::ChannelUser1);
    if (channel < 0 || channel >= render::ScreenLog::ChannelCount) {
        channel = render::ScreenLog::ChannelUser1;
    }
    render::g_renderer->AddScreenLogLineIn(text, channel);
    return 0;
}

int EnableDebugLog(LuaState& state) {
    SetDebugLogEnabled(state.GetTop() < 1 || state.ToBoolean(1));
    return 0;
}

int EnableScreenLog(LuaState& state) {
    if (state.IsBoolean(1) && render::g_renderer != nullptr) {
        render::g_renderer->EnableScreenLog(state.ToBoolean(1));
    }
    return 0;
}

int SetupScreenLog(LuaState& state) {
    if (!state.IsNumber(1) || !state.IsNumber(2) || render::g_renderer == nullptr) {
        return 0;
    }
    const float timeToLive = state.IsNumber(3) ? static_cast<float>(state.ToNumber(3)) : 3.0f;
    render::g_renderer->SetScreenLogPlacement(math::TruncateToInt32(state.ToNumber(1)),
                                              math::TruncateToInt32(state.ToNumber(2)), timeToLive);
    return 0;
}

}  // namespace scripts::api
