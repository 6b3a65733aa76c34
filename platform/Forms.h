// What the main window and its controls receive: our own key codes, held-button
// flags and coordinates, translated from the system's events at the border.
#pragma once

#include <exception>
#include <functional>
#include <stdexcept>
#include <string>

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

// Shown in place of an exception of no standard type, which tells nothing of
// itself.
class EUnknownException : public std::runtime_error {
 public:
  EUnknownException() : std::runtime_error("Unknown exception") {}
};

// What the running application offers to its windows and components.
class IApplication {
 public:
  virtual ~IApplication() = default;
  // Ends the message loop after the current handler.
  virtual void Terminate() = 0;
  virtual bool Terminated() const = 0;
  // Shows the exception in the error box; the program goes on.
  virtual void ShowException(const std::exception& e) = 0;
  // Called in a catch (...) block: shows the exception being handled, or
  // EUnknownException for one that is no std::exception.
  void ShowCurrentException();
};

// The application's title, from the program file's name: without its folder,
// without everything from its first full stop on, every letter after the
// first in lower case.
std::string ApplicationTitle(const std::string& programPath);

// The error box's text: the message with a full stop added, unless it already
// ends in one or in a closing parenthesis.
std::string ErrorBoxText(const std::string& message);

}  // namespace dx
