#pragma once
// Inside the window layer: the icons and cursors behind HICON / HCURSOR values.

#include <memory>
#include <vector>

#include "Platform/win32/CursorFile.h"
#include "Platform/win32/Window.h"

struct SDL_Cursor;
struct SDL_Window;

namespace win32 {

// An icon or cursor: its frames (one for a still image) or one of SDL's system cursors.
struct IconObject {
    CursorImage image;
    int systemCursor = -1;  // an SDL_SystemCursor, or -1 for the image
    bool shared = false;    // the system's own: destroying it does nothing
    // Made when the cursor is first shown: one per frame, or the system cursor.
    std::vector<SDL_Cursor*> sdlCursors;
};

HICON AddIcon(std::unique_ptr<IconObject> icon);
IconObject* FindIcon(HICON icon);

// The window's icon in the title bar and task list.
void SetSdlWindowIcon(SDL_Window* window, HICON icon);

// Steps the current animated cursor to the frame its rates give for the time now. The pump
// calls it.
void AnimateCursor();

}  // namespace win32
