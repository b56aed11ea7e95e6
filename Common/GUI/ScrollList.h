#pragma once
// A strip of image items laid side by side (or one under the other) from its first item, as
// many as fit the client area, with hover tracking and single or multiple selection. An item's
// state bits (1 hover, 2 selected, 4 disabled) choose its image frame and caption colour. A
// press is notification 5, a double click notification 6.

#include <cstdint>
#include <string>
#include <vector>

#include "Engine/RenderTypes.h"
#include "GUI/MultiButton.h"
#include "GUI/Window.h"

namespace gui {

class ScrollList : public Window {
public:
    static constexpr std::uint32_t Multiselect = 0x100000;
    static constexpr std::uint32_t Vertical = 0x200000;  // one under the other
    static constexpr std::uint32_t HoverTracking = 0x400000;

    enum ItemBits : int { ItemHover = 1, ItemSelected = 2, ItemDisabled = 4 };

    using Image = MultiButton::Image;

    struct Item {
        int ImageIndex = 0;
        std::wstring Caption;
        int State = 0;
        Point CaptionOffset;
        Point Position;  // relative to the client area's top-left, from LayoutItems
    };

    GUI_DECLARE_MESSAGE_MAP();

    // The items from the first to before the end item: each image frame, then its caption.
    void Draw(float step) override;
    // Leaving clears the hover item's hover bit.
    void SetHover(bool hover) override;
    void OnMove() override;
    // Drops the items and images with the texture.
    void ReleaseTexture() override;
    void OnLButtonDown(const Message& message) override;
    void OnMouseMove(const Message& message) override;
    void OnLButtonDblClk(const Message& message);
    // From a ScrollList template the five item colours.
    void Assign(Window* source) override;

    int AddImage(const Image& image);
    // Returns the item's index; the items are laid out again.
    int AddItem(int imageIndex, const std::wstring& caption = std::wstring(), const Point& captionOffset = Point());
    int GetItemCount() const { return static_cast<int>(m_items.size()); }
    const Item& GetItem(int index) const { return m_items[static_cast<std::size_t>(index)]; }
    void SetItemDisabled(int index, bool disabled);
    // The first item whose rectangle (edges included) holds the point (client coordinates) among
    // those laid out, else -1.
    int ItemAtPoint(const Point& p) const;
    // Nothing for -1, an index beyond the items or a disabled item.
    void SetItemSelected(int index, bool selected);
    // The items first to last - 1, disabled ones left alone.
    void SetRangeSelected(int first, int last, bool selected);
    void LayoutItems();
    int GetFirstItem() const { return m_first; }
    // Clamped to the items; laid out again.
    void SetFirstItem(int first);
    int GetEndItem() const { return m_end; }
    int GetAnchorItem() const { return m_anchor; }
    int GetHoverItem() const { return m_hover; }
    // The colour of the captions of items in that state (0 to 4).
    void SetItemColor(int state, const render::ColorValue& color) { m_colors[state] = color; }

private:
    // The image frame and colour index of a state: disabled, else the hover and selected bits.
    static int FrameOf(int state) { return (state & ItemDisabled) ? 4 : (state & 3); }
    // The frame size of an item's image; none for an image index out of range.
    Size ItemSize(const Item& item) const;
    bool IsUsable(int index) const;

    render::ColorValue m_colors[5] = {};
    std::vector<Image> m_images;
    std::vector<Item> m_items;
    int m_first = 0;
    int m_end = 0;
    int m_anchor = -1;
    int m_hover = -1;
};

}  // namespace gui
