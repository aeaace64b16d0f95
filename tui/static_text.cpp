#include "tui/static_text.h"

#include "tui/palette.h"

namespace tui {
namespace {

constexpr char kCentre = 3;

}  // namespace

std::vector<std::string> WrapText(std::string_view text, int width) {
    std::vector<std::string> lines;
    if (width <= 0) return lines;
    if (!text.empty() && text[0] == kCentre) text.remove_prefix(1);
    const auto w = static_cast<size_t>(width);
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view para = text.substr(start, end - start);
        size_t pos = 0;
        do {
            if (para.size() - pos <= w) {
                lines.emplace_back(para.substr(pos));
                break;
            }
            // Break at the last space that keeps the line within the width.
            size_t brk = para.rfind(' ', pos + w);
            if (brk == std::string_view::npos || brk <= pos) {
                lines.emplace_back(para.substr(pos, w));
                pos += w;
            } else {
                size_t line_end = brk;
                while (line_end > pos && para[line_end - 1] == ' ') --line_end;
                lines.emplace_back(para.substr(pos, line_end - pos));
                pos = brk;
                while (pos < para.size() && para[pos] == ' ') ++pos;
            }
        } while (pos < para.size());
        start = end + 1;
    }
    return lines;
}

StaticText::StaticText(const Rect& bounds, std::string text)
    : View(bounds), text_(std::move(text)) {}

void StaticText::Draw(Canvas& canvas) {
    canvas.Fill(Extent(), ' ', palette::kStaticText);
    const bool centred = !text_.empty() && text_[0] == kCentre;
    const int w = Size().x;
    const std::vector<std::string> lines = WrapText(text_, w);
    for (size_t row = 0; row < lines.size() && static_cast<int>(row) < Size().y; ++row) {
        const auto len = static_cast<int>(lines[row].size());
        const int x = centred ? (w - len) / 2 : 0;
        canvas.Text(x, static_cast<int>(row), lines[row], palette::kStaticText);
    }
}

}  // namespace tui
