/*
 * Keeps a list of states and shows the image of the current one. AddState fills two parallel
 * lists, OnClick advances the index and announces the new value, and Draw looks up the image
 * through the state's ImageIndex.
 */
#include "GUI/MultiButton.h"

#include "GUI/ControlHelpers.h"
#include "GUI/WindowManager.h"

namespace gui {

void MultiButton::Image::SetImage(render::TexturePtr texture, const Rect& texels) {
    Texture = std::move(texture);
    // The strip holds five frames side by side, so one 100 texels wide gives frames of 20.
    Width = texels.Width() * 0.2f;
    Height = texels.Height();
    CutFrames(Texture, texels, 0.2f, 5, Frames);
}

void MultiButton::Draw(float step) {
    if (m_states.empty()) {
        return;
    }
    const Image& image = m_images[static_cast<std::size_t>(m_states[static_cast<std::size_t>(m_current)].ImageIndex)];
    const Rect client = GetClientRect();
    // Drawn at the frame's own size, not stretched to the client area. The two low state bits
    // choose among frames 0 to 3.
    DrawTexture(image.Texture, Rect(client.Left, client.Top, client.Left + image.Width, client.Top + image.Height),
                GetDepth(step), image.Frames[m_stateBits & 3]);
}

void MultiButton::Assign(Window* source) {
    Window::Assign(source);
    if (const auto* button = dynamic_cast<const MultiButton*>(source)) {
        m_states = button->m_states;
        m_images = button->m_images;
        // The copied list may be shorter than the old one, and Draw indexes it unchecked.
        if (m_current >= GetStateCount()) {
            m_current = 0;
        }
    }
}

void MultiButton::OnClick() {
    if (!m_states.empty()) {
        // Advanced before the broadcast so that the new value is sent; with three states, index 2
        // wraps to 0.
        m_current = (m_current + 1) % static_cast<int>(m_states.size());
        PostBroadcast(m_states[static_cast<std::size_t>(m_current)].Value);
    }
    Notify(0);
    ButtonBase::OnClick();
}

int MultiButton::AddState(int value, const Image& image) {
    m_images.push_back(image);
    m_states.push_back(StateEntry{value, static_cast<int>(m_images.size()) - 1});
    return static_cast<int>(m_states.size()) - 1;
}

void MultiButton::SetCurrentIndex(int index) {
    if (index >= 0 && index < GetStateCount()) {
        m_current = index;
    }
}

int MultiButton::GetCurrentValue() const {
    return m_states.empty() ? 0 : m_states[static_cast<std::size_t>(m_current)].Value;
}

}  // namespace gui
