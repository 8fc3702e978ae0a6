// Content files that cannot be read (a folder in the file's place reads as EISDIR, as a failing
// disk gives EIO; a FIFO would block a plain open for good) never end or hold the game: each
// reader says which file and why, and the game goes on with its usual fallback (the
// could-not-open dialog for a scene or a prefab, the defaults for the data files).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "TestSupport.h"
#include "platform/core/FileRead.h"
#include "platform/ui/Text.h"

using namespace engine;

namespace game {
namespace {

using engine::Json;

enum class Blocker { Folder, Fifo };

/// While alive, lets go of anyone stuck opening or reading the FIFO at `path`: it opens the
/// write end whenever a reader waits and closes it again, so a reader that blocks gets an
/// empty file (and fails the test on its message) instead of hanging the suite.
class FifoUnblocker {
 public:
  explicit FifoUnblocker(std::filesystem::path path) : path_(std::move(path)), thread_([this] { Run(); }) {}
  ~FifoUnblocker() {
    stop_ = true;
    thread_.join();
  }

 private:
  void Run() {
    while (!stop_) {
      const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (fd >= 0) ::close(fd);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }

  std::filesystem::path path_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

struct UnreadableCase {
  const char* name;
  const char* file;  // under the assets folder
  Blocker blocker;
  /// Played on the damaged copy: "" only starts the engine; "MainMenu" loads that scene;
  /// "Level1" goes from the level list through the garage to level 1.
  const char* play;
  /// Where the player ends up and what the could-not-open dialog says ("" when it stays shut).
  const char* landing;
  const char* notice;
  /// A piece of the error line naming the reader.
  const char* reader;
};

class UnreadableAssetsTest : public testing_support::GameFixture, public ::testing::WithParamInterface<UnreadableCase> {
 protected:
  void Damage(const UnreadableCase& c) {
    std::filesystem::copy(COACHLINE_ASSETS_DIR, assets_.Path(), std::filesystem::copy_options::recursive);
    damaged_ = assets_.Path() / c.file;
    std::filesystem::remove(damaged_);
    if (c.blocker == Blocker::Folder) {
      std::filesystem::create_directory(damaged_);
    } else {
      ASSERT_EQ(::mkfifo(damaged_.c_str(), 0600), 0);
      unblocker_ = std::make_unique<FifoUnblocker>(damaged_);
    }
    UseAssets(assets_.Path());
  }

  std::string NoticeText() {
    engine::GameObject* message = Object("LoadFailedNotice/Dialog/Panel/Message");
    return message ? message->GetComponent<engine::Text>()->text : "<none>";
  }

  testing_support::TempDir assets_;
  std::filesystem::path damaged_;
  std::unique_ptr<FifoUnblocker> unblocker_;
};

TEST_P(UnreadableAssetsTest, TheReaderNamesTheFileAndTheGameFallsBack) {
  const UnreadableCase& c = GetParam();
  Damage(c);
  const std::string why = c.blocker == Blocker::Folder ? "is a folder" : "is not a regular file";
  auto names = [&](const std::vector<std::string>& errors) {
    for (const std::string& line : errors) {
      if (line.find(c.reader) != std::string::npos && line.find(damaged_.string()) != std::string::npos &&
          line.find(why) != std::string::npos) {
        return true;
      }
    }
    return false;
  };
  const std::string play = c.play;
  if (play.empty()) {
    // Read as the game starts: the real game, from its first line of log to the main menu
    // (named at the start: without a build list the game has no first scene and ends at once).
    const auto script = assets_.Path() / "script.txt";
    std::ofstream(script) << "load MainMenu\nframes 2\nstate\nlog\n";
    const testing_support::ProcessResult game =
        testing_support::RunGame("--headless --scene MainMenu --assets '" + assets_.Path().string() + "' --prefs '" +
                                 (assets_.Path() / "prefs.json").string() + "' --script '" + script.string() + "'");
    std::vector<Json> replies;
    std::istringstream lines(game.out);
    for (std::string line; std::getline(lines, line);) replies.push_back(Json::parse(line));
    ASSERT_EQ(replies.size(), 4u) << game.out;
    EXPECT_EQ(replies[2]["scene"], "MainMenu") << "the game plays on";
    std::vector<std::string> errors;
    for (const Json& line : replies[3]["lines"]) errors.push_back(line["text"].get<std::string>());
    EXPECT_TRUE(names(errors)) << "no line of " << c.reader << " naming " << damaged_ << " with '" << why << "'; got "
                               << testing::PrintToString(errors);
    return;
  }
  StartEngine();
  Ok("pref int SelectedMode 2");
  Ok("pref int totalLevels 1");
  if (play == "MainMenu") {
    Load("MainMenu");
    Frames(2);
  } else if (play == "Level1") {
    Load("LevelSelection");
    Frames(1);
    Ok("tap Canvas/Levels/Level1");
    Seconds(6.0f);
    if (Ok("state")["scene"] == "BusSelection") {
      Ok("tap op:BusSelectionScriptNew.SelectButtonClicked");
      Seconds(6.0f);
    }
  }
  const auto errors = DrainErrors();
  EXPECT_TRUE(names(errors)) << "no error of " << c.reader << " naming " << damaged_ << " with '" << why << "'; got "
                             << testing::PrintToString(errors);
  if (std::string(c.landing).empty()) {
    EXPECT_EQ(Ok("state")["scene"], play) << "the game plays on";
    const Json notice = Run("get LoadFailedNotice/Dialog");
    EXPECT_FALSE(notice.value("ok", false) && notice.value("active", false)) << notice.dump();
  } else {
    EXPECT_EQ(Ok("state")["scene"], c.landing);
    ASSERT_TRUE(IsActive("LoadFailedNotice/Dialog"));
    EXPECT_EQ(NoticeText(), c.notice);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnreadableAssetsTest,
    ::testing::Values(
        UnreadableCase{"LevelSceneFolder", "scenes/Level1.json", Blocker::Folder, "Level1", "LevelSelection",
                       "Level 1 could not be opened.", "scene file"},
        UnreadableCase{"LevelSceneFifo", "scenes/Level1.json", Blocker::Fifo, "Level1", "LevelSelection",
                       "Level 1 could not be opened.", "scene file"},
        UnreadableCase{"BusPrefabFolder", "prefabs/Bus01.json", Blocker::Folder, "Level1", "MainMenu",
                       "This screen could not be opened.", "prefab 'Bus01'"},
        UnreadableCase{"BusPrefabFifo", "prefabs/Bus01.json", Blocker::Fifo, "Level1", "MainMenu",
                       "This screen could not be opened.", "prefab 'Bus01'"},
        UnreadableCase{"StoreLinksFolder", "data/store_links.json", Blocker::Folder, "MainMenu", "", "", "store links"},
        UnreadableCase{"StoreLinksFifo", "data/store_links.json", Blocker::Fifo, "MainMenu", "", "", "store links"},
        UnreadableCase{"AdSettingsFolder", "data/ads.json", Blocker::Folder, "", "", "", "ad settings"},
        UnreadableCase{"AdSettingsFifo", "data/ads.json", Blocker::Fifo, "", "", "", "ad settings"},
        UnreadableCase{"BuildListFolder", "scenes/build.json", Blocker::Folder, "", "", "", "build list"},
        UnreadableCase{"BuildListFifo", "scenes/build.json", Blocker::Fifo, "", "", "", "build list"}),
    [](const auto& param) { return std::string(param.param.name); });

// The reader itself, on what a disk can hold at a path.
TEST(ReadRegularFileTest, ReadsOnlyRegularFilesAndNeverBlocks) {
  testing_support::TempDir dir;
  const auto file = dir.Path() / "scene.json";
  const std::string bytes(200000, 'x');  // more than one read's chunk
  {
    std::FILE* out = std::fopen(file.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), out);
    std::fclose(out);
  }
  const engine::FileText read = engine::ReadRegularFile(file);
  EXPECT_FALSE(read.error.has_value());
  EXPECT_EQ(read.bytes, bytes);

  const auto fifo = dir.Path() / "fifo.json";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  FifoUnblocker unblocker(fifo);
  struct Case {
    std::filesystem::path path;
    const char* error;
    bool missing;
  } cases[] = {{dir.Path(), "is a folder", false},
               {fifo, "is not a regular file", false},
               {"/dev/null", "is not a regular file", false},
               {dir.Path() / "none.json", "cannot be opened: No such file or directory", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const engine::FileText result = engine::ReadRegularFile(c.path);
    ASSERT_TRUE(result.error.has_value());
    EXPECT_EQ(*result.error, c.error);
    EXPECT_EQ(result.missing, c.missing);
    EXPECT_TRUE(result.bytes.empty());
  }
}

}  // namespace
}  // namespace game
