#pragma once
// A picture assembled from textured pieces, one per item of its resource; the window's own
// texture is not drawn. Presses are consumed without effect.

#include <vector>

#include "Engine/Texture.h"
#include "GUI/UVRect.h"
#include "GUI/Window.h"

namespace gui {

class CompositePicture : public Window {
public:
    struct Piece {
        render::TexturePtr Texture;
        Rect Rectangle;  // relative to the window's screen top-left
        UVRect Coords;
    };

    GUI_DECLARE_MESSAGE_MAP();

    void Draw(float step) override;
    // Exchanges piece lists with a CompositePicture template.
    void Assign(Window* source) override;

    void AddPiece(const Piece& piece) { m_pieces.push_back(piece); }
    const std::vector<Piece>& GetPieces() const { return m_pieces; }

private:
    std::vector<Piece> m_pieces;
};

}  // namespace gui
