#pragma once
// The errors of the file back ends: a path, the system error code (0 when there is none) and
// the kind of failure. The message is "path\nkind", or "path\nkind\nsystem text (code)".

#include <string>

#include "BaseComponents/Exception.h"

namespace common {

class io_error : public exception {
public:
    io_error(std::wstring path, int code);

    std::wstring GetMessage() const override;
    virtual std::wstring GetKindText() const = 0;

    const std::wstring& GetPath() const { return m_path; }
    int GetCode() const { return m_code; }

private:
    std::wstring m_path;
    int m_code;
};

#define COMMON_IO_ERROR_KIND(kind)                       \
    class kind : public io_error {                       \
    public:                                              \
        using io_error::io_error;                        \
        std::wstring GetKindText() const override;       \
    }

COMMON_IO_ERROR_KIND(read_write_error);
COMMON_IO_ERROR_KIND(file_open_error);
COMMON_IO_ERROR_KIND(file_not_found_error);
COMMON_IO_ERROR_KIND(path_not_found_error);
COMMON_IO_ERROR_KIND(access_violation_error);
COMMON_IO_ERROR_KIND(unsupported_error);
COMMON_IO_ERROR_KIND(unknown_error);

#undef COMMON_IO_ERROR_KIND

}  // namespace common
