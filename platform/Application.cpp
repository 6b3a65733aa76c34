#include "Application.h"

#include <cctype>

#include "Ports.h"

namespace dx {

std::string ApplicationTitle(const std::string& programPath) {
  std::string name = programPath.substr(programPath.find_last_of("/\\") + 1);
  name = name.substr(0, name.find('.'));
  for (size_t i = 1; i < name.size(); ++i)
    name[i] = char(std::tolower(static_cast<unsigned char>(name[i])));
  return name;
}

void IApplication::ShowCurrentException() {
  try {
    throw;
  } catch (const std::exception& e) {
    ShowException(e);
  } catch (...) {
    ShowException(EUnknownException());
  }
}

std::string ErrorBoxText(const std::string& message) {
  if (!message.empty() && (message.back() == '.' || message.back() == ')')) return message;
  return message + ".";
}

}  // namespace dx
