#include "tui/palette.h"

namespace tui {

char ColourLetter(uint8_t attr) {
    switch (attr) {
        case palette::kDesktop:
            return 'D';
        case palette::kDialogBody:
            return 'g';
        case palette::kFrameActive:
            return 'W';
        case palette::kLabelHot:
            return 'Y';
        case palette::kCloseIcon:
            return 'x';
        case palette::kStatusHot:
            return 'R';
        case palette::kFramePassive:
            return 'p';
        case palette::kButton:
            return 'b';
        case palette::kButtonFocused:
            return 'B';
        case palette::kButtonDefault:
            return 'd';
        case palette::kButtonHot:
            return 'h';
        case palette::kButtonDisabled:
            return 'n';
        case palette::kInputLine:
            return 'i';
        case palette::kInputSelected:
            return 's';
        case palette::kInputArrow:
            return 'a';
        case palette::kListCurrent:
            return 'e';
        case palette::kShadow:
            return 'S';
        case palette::kHistorySides:
            return 'G';
        default:
            return '?';
    }
}

}  // namespace tui
