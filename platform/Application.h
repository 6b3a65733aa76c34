// What the application object shows the user: its title, and the text of
// its error box.
#pragma once

#include <exception>
#include <stdexcept>
#include <string>

namespace dx {

// Shown in place of an exception of no standard type, which tells nothing of
// itself.
class EUnknownException : public std::runtime_error {
 public:
  EUnknownException() : std::runtime_error("Unknown exception") {}
};

// The application's title, from the program file's name: without its folder,
// without everything from its first full stop on, every letter after the
// first in lower case.
std::string ApplicationTitle(const std::string& programPath);

// The error box's text: the message with a full stop added, unless it already
// ends in one or in a closing parenthesis.
std::string ErrorBoxText(const std::string& message);

// The text of the "Application Error" box shown when building the main
// window fails: the exception's class, the module (the application's
// title), the exception's address and its message as the error box writes it.
std::string ApplicationErrorText(const std::exception& e, const std::string& title);

}  // namespace dx
