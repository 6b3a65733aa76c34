/*
 * Turns exceptions into text for the user: the one being handled is rethrown to find its type, and
 * a description is built from its class, address and message.
 */
#include "Application.h"

#include <cxxabi.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "Ports.h"

namespace dx {

namespace {

std::string ClassNameOf(const std::exception& e) {
  int status = 0;
  // The demangled name is allocated with malloc, so it must be released with free.
  std::unique_ptr<char, void (*)(void*)> demangled(
      abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &status), std::free);
  std::string name = status == 0 && demangled ? demangled.get() : typeid(e).name();
  const size_t colon = name.rfind("::");
  return colon == std::string::npos ? name : name.substr(colon + 2);
}

}  // namespace

std::string ApplicationTitle(const std::string& programPath) {
  // Without a separator, npos + 1 wraps to 0 and the whole path is kept; "/opt/SCENE.x.bin" ends
  // as "Scene".
  std::string name = programPath.substr(programPath.find_last_of("/\\") + 1);
  name = name.substr(0, name.find('.'));
  for (size_t i = 1; i < name.size(); ++i)
    name[i] = char(std::tolower(static_cast<unsigned char>(name[i])));
  return name;
}

void IApplication::ShowCurrentException() {
  try {
    // Call this only while an exception is being handled; otherwise a bare throw terminates the
    // program.
    throw;
  } catch (const std::exception& e) {
    ShowException(e);
  } catch (...) {
    ShowException(EUnknownException());
  }
}

std::string ErrorBoxText(const std::string& message) {
  // back() needs a non-empty string; an empty message becomes ".".
  if (!message.empty() && (message.back() == '.' || message.back() == ')')) return message;
  return message + ".";
}

std::string ApplicationErrorText(const std::exception& e, const std::string& title) {
  char address[32];
  std::snprintf(address, sizeof address, "%p", static_cast<const void*>(&e));
  return "Exception " + ClassNameOf(e) + " in module " + title + " at " + address + ".\n" +
         ErrorBoxText(e.what());
}

}  // namespace dx
