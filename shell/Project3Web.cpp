// Program entry in the browser: the page has put the pictures under /Data1
// and the text cells at /text_cells.txt in the file system before this
// runs. Initialise the application, build the main window and hand the
// page's events to it.
#include <memory>

#include "platform/web/WebApplication.h"
#include "platform/web/WebText.h"
#include "shell/Unit3.h"

int main(int, char** argv) {
  dx::WebApplication application(argv[0]);
  dx::WebTextRenderer text("/text_cells.txt");
  std::unique_ptr<shell::TForm1> form1;
  // No sound device yet: the scene runs silently, as it does natively
  // without one.
  if (!application.CreateForm([&] {
        form1 = std::make_unique<shell::TForm1>(shell::FormServices{
            application, application.Display(), text, application.Clock(), nullptr});
      }))
    return 1;
  application.Run(*form1);
}
