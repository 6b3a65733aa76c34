// What the main window and its controls receive: our own key codes, held-button
// flags and coordinates, translated from the system's events at the border.
#pragma once

#include <functional>

namespace dx {

// Held buttons and modifier keys at the moment of an event.
using TShiftState = unsigned;
enum : TShiftState {
  ssShift = 1u << 0,
  ssAlt = 1u << 1,
  ssCtrl = 1u << 2,
  ssLeft = 1u << 3,
  ssRight = 1u << 4,
  ssMiddle = 1u << 5,
  ssDouble = 1u << 6,
};

enum class TMouseButton { mbLeft, mbRight, mbMiddle };

// Virtual key codes.
constexpr int VK_ESCAPE = 27;
constexpr int VK_F1 = 112;
constexpr int VK_F2 = 113;

using TKeyEvent = std::function<void(int& key, TShiftState shift)>;
using TMouseEvent = std::function<void(TMouseButton button, TShiftState shift, int x, int y)>;
using TMouseMoveEvent = std::function<void(TShiftState shift, int x, int y)>;

}  // namespace dx
