// Program entry: initialise the application, build the main window, run the
// message loop.
#include <memory>

#include "platform/sdl/SdlApplication.h"
#include "platform/sdl/SdlSound.h"
#include "platform/sdl/SdlText.h"
#include "shell/Unit3.h"

int main(int, char** argv) {
  dx::SdlApplication application(argv[0]);
  application.Initialize();
  dx::SdlTextRenderer text;
  std::unique_ptr<shell::TForm1> form1;
  if (!application.CreateForm([&] {
        form1 = std::make_unique<shell::TForm1>(
            shell::FormServices{application, application.Display(), text, application.Clock(),
                                dx::SdlSoundDevice::Open()});
      }))
    return 1;
  return application.Run(*form1);
}
