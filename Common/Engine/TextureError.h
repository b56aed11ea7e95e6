#pragma once
// The failure of texture creation, loading and locking: the Direct3D result of the failed call
// (E_FAIL when there was none) and one of the codes below. Thrown by value; deliberately not a
// common::exception.

#include <cstdint>
#include <string>

namespace render {

struct TextureError {
    enum Code : std::int32_t {
        NoErrors = 0,
        ReadError = 1,
        WriteError = 2,
        InvalidLockMode = 3,
        DeviceLockFailed = 4,
        LoadingError = 5,
        SavingError = 6,
        NotSupported = 7,
        MultiLock = 8,
        CreateFailed = 9,
        BadArguments = 10,  // a reserved argument or flags word was set
        UnknownUsage = 11,
    };

    static constexpr std::int32_t E_Fail = static_cast<std::int32_t>(0x80004005u);

    std::int32_t Result = E_Fail;
    std::int32_t Code = NoErrors;
};

// The texts of codes 0 to 9, indexed by code.
extern const std::wstring TextureErrorTexts[10];

}  // namespace render
