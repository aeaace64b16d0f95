#include "tui/desktop.h"

#include "tui/palette.h"

namespace tui {

Desktop::Desktop(const Rect& bounds) : Group(bounds) { SetOptions(kSelectable, true); }

void Desktop::DrawBackground(Canvas& canvas) {
    canvas.Fill(Extent(), palette::kDesktopChar, palette::kDesktop);
}

MenuBar::MenuBar(const Rect& bounds) : View(bounds) {}

void MenuBar::Draw(Canvas& canvas) { canvas.Fill(Extent(), ' ', palette::kMenuBar); }

}  // namespace tui
