#pragma once
// The bytes of a whole file, read in place: a read-only mapping of a plain file, or a copy of
// the bytes where the back end cannot map them (a pack). The bytes stay while the view lives.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace poly {

class FileView {
public:
    FileView() = default;
    // A view of its own copy.
    explicit FileView(std::string bytes) : m_copy(std::move(bytes)) {}
    // A view of `size` bytes at `data`; `release` gives them back when the view ends.
    FileView(const char* data, std::size_t size, std::function<void()> release)
        : m_data(data), m_size(size), m_release(std::move(release)) {}
    ~FileView() {
        if (m_release) {
            m_release();
        }
    }
    FileView(FileView&& other) noexcept { Swap(other); }
    FileView& operator=(FileView&& other) noexcept {
        FileView moved(std::move(other));
        Swap(moved);
        return *this;
    }
    FileView(const FileView&) = delete;
    FileView& operator=(const FileView&) = delete;

    std::string_view Bytes() const { return m_data != nullptr ? std::string_view(m_data, m_size) : m_copy; }

private:
    void Swap(FileView& other) noexcept {
        m_copy.swap(other.m_copy);
        std::swap(m_data, other.m_data);
        std::swap(m_size, other.m_size);
        m_release.swap(other.m_release);
    }

    std::string m_copy;
    const char* m_data = nullptr;
    std::size_t m_size = 0;
    std::function<void()> m_release;
};

}  // namespace poly
