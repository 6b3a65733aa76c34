// Program entry in the browser: the page has put the pictures under /Data1
// and the text cells at /text_cells.txt in the file system before this
// runs. Initialise the application, build the main window and hand the
// page's events to it.
#include <cstdio>
#include <memory>
#include <string>

#include "platform/Application.h"
#include "platform/web/WebApplication.h"
#include "platform/web/WebSound.h"
#include "platform/web/WebText.h"
#include "shell/Unit3.h"

int main(int, char** argv) {
  const std::string title = dx::ApplicationTitle(argv[0]);
  dx::WebApplication application(argv[0]);
  dx::WebTextRenderer text("/text_cells.txt");
  std::unique_ptr<shell::TForm1> form1;
  if (!application.CreateForm([&] {
        auto sound = dx::WebSoundDevice::Open();
        // The one word about it: without a device the scene runs as usual.
        if (sound == nullptr)
          std::fprintf(stderr,
                       "Project3: no sound device could be opened; the scene runs "
                       "without sound.\n");
        form1 = std::make_unique<shell::TForm1>(shell::FormServices{
            application, application.Display(), text, application.Clock(), std::move(sound)});
      }))
    return 1;
  application.Run(*form1);
}
