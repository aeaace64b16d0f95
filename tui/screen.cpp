#include "tui/screen.h"

#include <cctype>

namespace tui {

void ScreenBuffer::Resize(int width, int height) {
    width_ = width < 0 ? 0 : width;
    height_ = height < 0 ? 0 : height;
    cells_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), Cell{});
}

Canvas::Canvas(ScreenBuffer& buffer, Point origin, Rect clip)
    : buffer_(&buffer), origin_(origin), clip_(clip.Intersect(buffer.Extent())) {}

Canvas Canvas::Sub(const Rect& bounds) const {
    Rect global = bounds.Moved(origin_.x, origin_.y);
    return Canvas(*buffer_, global.a, global.Intersect(clip_));
}

void Canvas::Put(int x, int y, uint8_t ch, uint8_t attr) {
    Point p{origin_.x + x, origin_.y + y};
    if (!clip_.Contains(p)) return;
    buffer_->At(p.x, p.y) = Cell{ch, attr};
}

void Canvas::Fill(const Rect& r, uint8_t ch, uint8_t attr) {
    for (int y = r.a.y; y < r.b.y; ++y) {
        for (int x = r.a.x; x < r.b.x; ++x) Put(x, y, ch, attr);
    }
}

int Canvas::Text(int x, int y, std::string_view text, uint8_t attr) {
    for (size_t i = 0; i < text.size(); ++i) {
        Put(x + static_cast<int>(i), y, static_cast<uint8_t>(text[i]), attr);
    }
    return static_cast<int>(text.size());
}

int Canvas::HotText(int x, int y, std::string_view text, uint8_t attr, uint8_t hot_attr) {
    bool hot = false;
    int n = 0;
    for (char c : text) {
        if (c == '~') {
            hot = !hot;
            continue;
        }
        Put(x + n, y, static_cast<uint8_t>(c), hot ? hot_attr : attr);
        ++n;
    }
    return n;
}

void Canvas::SetAttr(const Rect& r, uint8_t attr) {
    for (int y = r.a.y; y < r.b.y; ++y) {
        for (int x = r.a.x; x < r.b.x; ++x) {
            Point p{origin_.x + x, origin_.y + y};
            if (clip_.Contains(p)) buffer_->At(p.x, p.y).attr = attr;
        }
    }
}

int HotTextLength(std::string_view text) {
    int n = 0;
    for (char c : text) {
        if (c != '~') ++n;
    }
    return n;
}

char HotChar(std::string_view text) {
    size_t pos = text.find('~');
    if (pos == std::string_view::npos || pos + 1 >= text.size() || text[pos + 1] == '~') return 0;
    return static_cast<char>(std::toupper(static_cast<unsigned char>(text[pos + 1])));
}

}  // namespace tui
