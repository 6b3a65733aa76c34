// The application's title and the text of the error box.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/Application.h"
#include "support/NamedCases.h"

namespace {

using testing_support::CaseName;
using testing_support::PrintTo;

// Checks two text functions, dx::ApplicationTitle and dx::ErrorBoxText, by table. Both suites
// share this row type, and each has a single test body that passes in to its function and expects
// exactly want.
struct TextCase {
  const char* name;
  std::string in;
  std::string want;
};

class ApplicationTitle : public ::testing::TestWithParam<TextCase> {};

// Without folder, without everything from the first full stop on, every
// letter after the first in lower case; the first letter stays as it is.
TEST_P(ApplicationTitle, FromProgramPath) {
  EXPECT_EQ(dx::ApplicationTitle(GetParam().in), GetParam().want);
}

// The steps show in "C:\\Dir\\pRoJ.exe": without its folder it is "pRoJ.exe", cut at the stop
// "pRoJ", and in lower case after the first letter "proj". The folder has to go first, or
// "/opt/v1.2/Project3" would be cut inside "v1.2". Both kinds of slash end a folder.
INSTANTIATE_TEST_SUITE_P(
    Table, ApplicationTitle,
    ::testing::Values(TextCase{"UnixPath", "/usr/bin/Project3", "Project3"},
                      TextCase{"UpperCaseWithExtension", "PROJECT3.EXE", "Project3"},
                      TextCase{"CutAtFirstFullStop", "my.app.exe", "my"},
                      TextCase{"WindowsPathMixedCase", "C:\\Dir\\pRoJ.exe", "proj"},
                      TextCase{"FullStopInFolderOnly", "/opt/v1.2/Project3", "Project3"},
                      TextCase{"RelativePath", "./build-core/Project3", "Project3"},
                      TextCase{"NameOnly", "Project3", "Project3"},
                      TextCase{"DigitsAndSignsKept", "/x/A-B_C9.exe", "A-b_c9"},
                      TextCase{"Empty", "", ""}, TextCase{"FolderOnly", "/usr/bin/", ""}),
    CaseName());

// A class of its own despite the same row type, because GoogleTest runs each test of a suite on
// all rows instantiated for that suite.
class ErrorBoxText : public ::testing::TestWithParam<TextCase> {};

TEST_P(ErrorBoxText, FullStopAddedUnlessEndsInStopOrParenthesis) {
  EXPECT_EQ(dx::ErrorBoxText(GetParam().in), GetParam().want);
}

// Only the last character decides, so the stop inside "DDraw.dll" does not count. An empty message
// has no last character and becomes a lone stop.
INSTANTIATE_TEST_SUITE_P(
    Table, ErrorBoxText,
    ::testing::Values(
        TextCase{"FileMessageGetsStop", "Cannot open file Data1\\C1.bmp",
                 "Cannot open file Data1\\C1.bmp."},
        TextCase{"PlainMessageGetsStop", "Stream read error", "Stream read error."},
        TextCase{"EndsInStopUnchanged", "Exception EFoo in module Project3 at 0040A1B2.",
                 "Exception EFoo in module Project3 at 0040A1B2."},
        TextCase{"EndsInParenthesisUnchanged", "Display mode cannot be changed (800x600 16bit)",
                 "Display mode cannot be changed (800x600 16bit)"},
        TextCase{"StopInsideStillAdded", "DDraw.dll not loaded", "DDraw.dll not loaded."},
        TextCase{"EmptyGetsStop", "", "."}),
    CaseName());

}  // namespace
