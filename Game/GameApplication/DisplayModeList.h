#pragma once
// The display modes the settings screen offers: collected from Direct3D when the global renderer
// is the Direct3D renderer, else from the system's display settings, filtered against a reference
// mode, sorted, reduced to distinct modes and shown as text.

#include <cstdint>
#include <string>
#include <vector>

namespace d3d9 {
class IDirect3D9;
}

class DisplayModeList {
public:
    // Filter bits; the same bits choose the parts of a mode's text.
    enum Flags : std::int32_t {
        SameSize = 1,      // text: "%d x %d "
        AtLeastSize = 2,
        SameFormat = 4,    // text: "(%s) " with the format's name
        SameRefresh = 8,   // text: "@ %dHz"; enumerations keep refresh rates only with this bit
        SameDepth = 0x10,  // in place of SameFormat; text: "x %d " with the depth in bits
    };

    struct Mode {
        Mode() = default;
        // BytesPerPixel from the format.
        Mode(std::int32_t width, std::int32_t height, std::int32_t format, std::int32_t refreshRate);

        // The parts of the text that `flags` selects, in the order of the flags' table.
        std::wstring ToString(std::int32_t flags) const;

        std::int32_t Width = 0;
        std::int32_t Height = 0;
        std::int32_t Format = 51;  // a renderer format id
        std::int32_t BytesPerPixel = 0;
        std::int32_t RefreshRate = 0;
    };

    // Empties the list, collects the modes that pass the filter and sorts them by width, height,
    // depth and refresh rate.
    void Enumerate(std::int32_t flags, const Mode& reference);
    // Drops every mode equal to the one kept before it: same size, and same depth with SameDepth,
    // same refresh rate with SameRefresh.
    void RemoveDuplicates(std::int32_t flags);

    const std::vector<Mode>& GetModes() const { return m_modes; }
    std::size_t size() const { return m_modes.size(); }
    const Mode& operator[](std::size_t index) const { return m_modes[index]; }

private:
    void EnumerateDirect3D(d3d9::IDirect3D9& d3d, std::int32_t flags, const Mode& reference);
    void EnumerateSystem(std::int32_t flags, const Mode& reference);
    void FilterAndAppend(const Mode& candidate, std::int32_t flags, const Mode& reference);

    std::vector<Mode> m_modes;
};
