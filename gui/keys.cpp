// Key presses of a canvas turned into the codes its K_ANY action receives.
//
//   a printable character, as typed (Shift and Caps Lock already applied by the keyboard
//   layout; the keypad's + and - included): its Latin-1 code, 32..126 or 160..255;
//   the arrows: 328 up, 331 left, 333 right, 336 down, plus 1000 with Shift, 2000 with Ctrl
//   and 4000 with Alt held (so a modified arrow is never a plain arrow);
//   any other key, and a character typed with Ctrl or Alt held: kOtherKey plus Qt's key
//   code (above 65535, outside every code above);
//   a modifier key pressed alone: no call.
#include <QKeyEvent>

#include "gui/internal.h"

namespace gui {
namespace detail {
namespace {

constexpr int kOtherKey = 0x10000;
constexpr int kShiftArrow = 1000;
constexpr int kCtrlArrow = 2000;
constexpr int kAltArrow = 4000;

int arrowCode(int qtKey) {
    switch (qtKey) {
        case Qt::Key_Up: return kKeyUp;
        case Qt::Key_Left: return kKeyLeft;
        case Qt::Key_Right: return kKeyRight;
        case Qt::Key_Down: return kKeyDown;
        default: return -1;
    }
}

bool isModifierKey(int qtKey) {
    switch (qtKey) {
        case Qt::Key_Shift: case Qt::Key_Control: case Qt::Key_Alt: case Qt::Key_Meta:
        case Qt::Key_AltGr: case Qt::Key_CapsLock: case Qt::Key_NumLock:
        case Qt::Key_ScrollLock: case Qt::Key_Super_L: case Qt::Key_Super_R:
        case Qt::Key_Hyper_L: case Qt::Key_Hyper_R:
            return true;
        default:
            return false;
    }
}

}  // namespace

int keyCode(int qtKey, unsigned modifiers, const QString& text) {
    if (isModifierKey(qtKey)) return -1;
    if (int arrow = arrowCode(qtKey); arrow >= 0) {
        if (modifiers & Qt::ShiftModifier) arrow += kShiftArrow;
        if (modifiers & Qt::ControlModifier) arrow += kCtrlArrow;
        if (modifiers & Qt::AltModifier) arrow += kAltArrow;
        return arrow;
    }
    bool chord = modifiers & (Qt::ControlModifier | Qt::AltModifier);
    if (!chord && text.size() == 1) {
        char16_t c = text.at(0).unicode();
        if ((c >= 32 && c < 127) || (c >= 160 && c <= 255)) return c;
    }
    return kOtherKey + (qtKey & 0x0fffffff);
}

}  // namespace detail
}  // namespace gui
