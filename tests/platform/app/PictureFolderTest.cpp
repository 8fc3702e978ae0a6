// Where the screenshot key writes: the user's pictures folder as the XDG user directories
// give it, and the next free number.
#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "TestSupport.h"
#include "platform/app/PictureFolder.h"

namespace engine {
namespace {

using testing_support::TempDir;

// PictureFolder gets its variables through a lookup function, so each case supplies its own small
// environment while the user-dirs files are real ones in a temporary directory.
TEST(PictureFolderTest, TheEnvironmentThenTheUserDirsFileThenHomePictures) {
  TempDir dir;
  const std::string home = (dir.Path() / "home").string();
  std::filesystem::create_directories(dir.Path() / "home/.config");
  std::filesystem::create_directories(dir.Path() / "cfg");
  // `$HOME` is written literally here; expecting `home + "/Bilder"` checks that it is expanded
  // from the case's HOME and that the comment and desktop lines are passed over.
  std::ofstream(dir.Path() / "home/.config/user-dirs.dirs")
      << "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
  std::ofstream(dir.Path() / "cfg/user-dirs.dirs") << "XDG_PICTURES_DIR=\"/srv/shots\"\n";
  struct Case {
    std::map<std::string, std::string> env;
    std::filesystem::path expected;
  };
  // A relative XDG_PICTURES_DIR is ignored in favour of the file, and with no variables at all the
  // result is an empty path.
  const Case cases[] = {
      {{{"HOME", home}, {"XDG_PICTURES_DIR", "/data/pics"}}, "/data/pics"},
      {{{"HOME", home}}, home + "/Bilder"},
      {{{"HOME", home}, {"XDG_CONFIG_HOME", (dir.Path() / "cfg").string()}}, "/srv/shots"},
      {{{"HOME", "/nowhere"}}, "/nowhere/Pictures"},
      {{{"HOME", home}, {"XDG_PICTURES_DIR", "relative/bad"}}, home + "/Bilder"},
      {{}, ""},
  };
  for (const Case& c : cases) {
    // An unset variable comes back as nullopt, which keeps it distinct from one set to an empty
    // string.
    const auto found = PictureFolder([&](const char* name) -> std::optional<std::string> {
      auto it = c.env.find(name);
      if (it == c.env.end()) return std::nullopt;
      return it->second;
    });
    EXPECT_EQ(found, c.expected);
  }
}

TEST(PictureFolderTest, TheNextNumberSkipsFilesThatExist) {
  TempDir dir;
  int number = 0;
  EXPECT_EQ(NextScreenshotFile(dir.Path(), 0, number), dir.Path() / "Coachline_1.png");
  EXPECT_EQ(number, 1);
  // One byte is enough, since a name counts as taken whatever the file holds.
  std::ofstream(dir.Path() / "Coachline_4.png") << "x";
  std::ofstream(dir.Path() / "Coachline_5.png") << "x";
  // Given 4, with 4 and 5 on disk, the path and `number` must both arrive at 6.
  EXPECT_EQ(NextScreenshotFile(dir.Path(), 4, number), dir.Path() / "Coachline_6.png");
  EXPECT_EQ(number, 6);
}

}  // namespace
}  // namespace engine
