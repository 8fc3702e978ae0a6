// Saving as the running game does it: when a scene loads, on the store's writer thread, with the
// file synced before its rename, not for the per-frame mailbox values, and never a half-read
// file written back when the player stops the game during a long load.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "TestSupport.h"
#include "platform/save/PreferenceStore.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;
using Clock = std::chrono::steady_clock;

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The saved int in the file, or nullopt when there is none (no file, or no such key).
std::optional<int> SavedInt(const fs::path& prefs, const std::string& key) {
  const Json file = Json::parse(ReadText(prefs), nullptr, /*allow_exceptions=*/false);
  if (!file.is_object() || !file.contains("ints") || !file["ints"].contains(key)) return std::nullopt;
  return file["ints"][key].get<int>();
}

// The game binary with its standard input and output on pipes: the test writes script lines
// and reads the replies one by one, and may kill it at any moment.
class GameProcess {
 public:
  explicit GameProcess(const std::vector<std::string>& arguments) {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(in[0], STDIN_FILENO);
      dup2(out[1], STDOUT_FILENO);
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, STDERR_FILENO);
      for (int fd : {in[0], in[1], out[0], out[1], null}) close(fd);
      std::vector<char*> argv{const_cast<char*>(COACHLINE_BINARY)};
      for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
      argv.push_back(nullptr);
      execv(COACHLINE_BINARY, argv.data());
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    toGame_ = in[1];
    fromGame_ = out[0];
  }
  ~GameProcess() {
    if (pid_ > 0) Kill();
    if (toGame_ >= 0) close(toGame_);
    if (fromGame_ >= 0) close(fromGame_);
  }

  /// Sends one script line and returns the reply line; empty when none came within 20 s.
  std::string Ask(const std::string& line) {
    const std::string text = line + "\n";
    if (write(toGame_, text.data(), text.size()) != static_cast<ssize_t>(text.size())) return {};
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    while (Clock::now() < deadline) {
      const size_t newline = buffer_.find('\n');
      if (newline != std::string::npos) {
        std::string reply = buffer_.substr(0, newline);
        buffer_.erase(0, newline + 1);
        return reply;
      }
      pollfd readable{fromGame_, POLLIN, 0};
      if (poll(&readable, 1, 100) <= 0) continue;
      char chunk[4096];
      const ssize_t count = read(fromGame_, chunk, sizeof chunk);
      if (count <= 0) return {};
      buffer_.append(chunk, static_cast<size_t>(count));
    }
    return {};
  }

  /// SIGKILL: no handler, no flush, nothing the game can still do.
  void Kill() {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int toGame_ = -1;
  int fromGame_ = -1;
  std::string buffer_;
};

TEST(SavingInTheGameTest, ProgressIsOnDiskJustAfterASceneChange) {
  TempDir dir;
  const fs::path prefs = dir.Path() / "preferences.json";
  GameProcess game({"--headless", "--scene", "MainMenu", "--prefs", prefs.string(), "--script", "-"});
  ASSERT_NE(game.Ask("pref int UserCash 4321").find("\"ok\": true"), std::string::npos);
  ASSERT_NE(game.Ask("load ModeSelection").find("\"ok\": true"), std::string::npos);
  // The game now waits for the next line and runs no frame, so no autosave can come: only the
  // save of the scene change can bring the cash to the disk. It is written on the store's own
  // thread; give it the time a slow disk needs, then kill the game hard.
  const auto deadline = Clock::now() + std::chrono::seconds(10);
  while (SavedInt(prefs, "UserCash") != 4321 && Clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  game.Kill();
  EXPECT_EQ(SavedInt(prefs, "UserCash"), 4321);
}

// One system call of an strace line: the thread, the call's name, its first argument text and
// its result.
struct TracedCall {
  std::string thread;
  std::string name;
  std::string arguments;
  std::string result;
};

std::vector<TracedCall> ReadTrace(const fs::path& file) {
  // "1234  openat(AT_FDCWD, \"...\", ...) = 3", and calls split by another thread's:
  // "1234  fsync(3 <unfinished ...>" ... "1234  <... fsync resumed>) = 0".
  static const std::regex kWhole(R"(^(\d+)\s+(\w+)\((.*)\)\s+=\s+(-?\d+).*$)");
  static const std::regex kStart(R"(^(\d+)\s+(\w+)\((.*) <unfinished \.\.\.>$)");
  static const std::regex kEnd(R"(^(\d+)\s+<\.\.\. (\w+) resumed>(.*)\)\s+=\s+(-?\d+).*$)");
  std::vector<TracedCall> calls;
  std::map<std::string, size_t> unfinished;  // thread -> index in `calls`
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    std::smatch m;
    if (std::regex_match(line, m, kWhole)) {
      calls.push_back({m[1], m[2], m[3], m[4]});
    } else if (std::regex_match(line, m, kStart)) {
      unfinished[m[1]] = calls.size();
      calls.push_back({m[1], m[2], m[3], ""});
    } else if (std::regex_match(line, m, kEnd) && unfinished.count(m[1])) {
      TracedCall& call = calls[unfinished[m[1]]];
      call.arguments += m[3];
      call.result = m[4];
      unfinished.erase(m[1]);
    }
  }
  return calls;
}

TEST(SavingInTheGameTest, EverySaveSyncsTheFileBeforeItsRenameAndTheFolderAfter) {
  if (std::system("strace -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "strace is not installed (scripts/setup.sh)";
  TempDir dir;
  const fs::path prefs = dir.Path() / "preferences.json";
  const fs::path script = dir.Path() / "script.txt";
  const fs::path trace = dir.Path() / "trace.txt";
  // Two saves: the scene change's (on the writer thread) and the one at quit.
  std::ofstream(script) << "pref int UserCash 5\nload ModeSelection\npref int UserCash 6\nquit\n";
  // LeakSanitizer cannot run under a tracer; the sanitizer build's leak check is off for this run.
  const std::string command =
      "ASAN_OPTIONS=detect_leaks=0 strace -f -qq -e trace=openat,fsync,fdatasync,rename,renameat,renameat2 -o " +
      trace.string() + " " + COACHLINE_BINARY + " --headless --scene MainMenu --prefs " + prefs.string() +
      " --script " + script.string() + " >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  ASSERT_EQ(SavedInt(prefs, "UserCash"), 6);

  const std::vector<TracedCall> calls = ReadTrace(trace);
  const std::string quotedPrefs = "\"" + prefs.string() + "\"";
  const std::string quotedFolder = "\"" + dir.Path().string() + "\"";
  int renames = 0;
  for (size_t i = 0; i < calls.size(); ++i) {
    const TracedCall& rename = calls[i];
    if (rename.name.rfind("rename", 0) != 0 || rename.arguments.find(quotedPrefs) == std::string::npos) continue;
    ++renames;
    SCOPED_TRACE("rename " + rename.arguments);
    EXPECT_EQ(rename.result, "0");
    // The first argument, quoted: the temporary file.
    const size_t open = rename.arguments.find('"');
    const std::string temp = rename.arguments.substr(open, rename.arguments.find('"', open + 1) + 1 - open);
    // Back on the same thread: the temporary file's open, then a sync of that descriptor.
    std::optional<std::string> fd;
    bool synced = false;
    for (size_t j = i; j-- > 0;) {
      const TracedCall& call = calls[j];
      if (call.thread != rename.thread) continue;
      if ((call.name == "fsync" || call.name == "fdatasync") && call.result == "0") {
        if (!fd) fd = call.arguments;
      }
      if (call.name == "openat" && call.arguments.find(temp) != std::string::npos) {
        synced = fd.has_value() && *fd == call.result;
        break;
      }
    }
    EXPECT_TRUE(synced) << "the temporary file " << temp << " was renamed without a sync of its own";
    // After it: the folder opened and synced, so the rename itself lasts.
    bool folderSynced = false;
    std::optional<std::string> folderFd;
    for (size_t j = i + 1; j < calls.size() && !folderSynced; ++j) {
      const TracedCall& call = calls[j];
      if (call.thread != rename.thread) continue;
      if (call.name == "openat" && call.arguments.find(quotedFolder + ",") != std::string::npos &&
          call.arguments.find("O_DIRECTORY") != std::string::npos) {
        folderFd = call.result;
      }
      if (call.name == "fsync" && folderFd && call.arguments == *folderFd) folderSynced = true;
    }
    EXPECT_TRUE(folderSynced) << "the folder was not synced after the rename";
  }
  EXPECT_EQ(renames, 2) << "one save at the scene change and one at quit";
}

// Waits (10 s at most) until process `pid` catches `signal`, as /proc/PID/status tells.
void WaitUntilCatching(pid_t pid, int signal) {
  const auto deadline = Clock::now() + std::chrono::seconds(10);
  const unsigned long long bit = 1ull << (signal - 1);
  while (Clock::now() < deadline) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
      if (line.rfind("SigCgt:", 0) == 0 && (std::stoull(line.substr(7), nullptr, 16) & bit) != 0) return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

TEST(SavingInTheGameTest, AStopSignalDuringALongLoadEndsTheGameAndLeavesTheFileAsItWas) {
  TempDir dir;
  const fs::path prefs = dir.Path() / "preferences.json";
  // Valid, and far larger than any real progress: some 30 MB, a second or so to read.
  {
    std::ofstream out(prefs, std::ios::binary);
    out << R"({"format": 1, "ints": {"UserCash": 77)";
    for (int i = 0; i < 1'000'000; ++i) out << ", \"Key" << i << "\": " << i;
    out << "}}";
  }
  const std::string before = ReadText(prefs);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    execl(COACHLINE_BINARY, COACHLINE_BINARY, "--headless", "--scene", "MainMenu", "--prefs", prefs.c_str(), nullptr);
    _exit(127);
  }
  // Signalled once the game has its handler in place (a sanitizer build starts slowly) and is
  // into the long load.
  WaitUntilCatching(pid, SIGTERM);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  kill(pid, SIGTERM);
  int status = 0;
  const auto deadline = Clock::now() + std::chrono::seconds(20);
  pid_t done = 0;
  while ((done = waitpid(pid, &status, WNOHANG)) == 0 && Clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (done == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  ASSERT_NE(done, 0) << "the game did not end after SIGTERM";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_TRUE(ReadText(prefs) == before) << "the file changed";
}

// The game's own store on a file, as a player runs it.
class SavingWhileDrivingTest : public testing_support::GameFixture {};

TEST_F(SavingWhileDrivingTest, DrivingALevelWritesNoSaveForTheMailboxValues) {
  TempDir dir;
  const fs::path prefs = dir.Path() / "preferences.json";
  StartEngine(prefs);
  Load("Level1");
  Ok("tap HUD/ObjectiveDialog/Panel/OkButton");
  Ok("autopilot on");
  Seconds(5.0f);
  Preferences::SetInt("UserCash", 10);  // real progress: saved
  ASSERT_TRUE(Preferences::Store().Flush());
  struct stat before {};
  ASSERT_EQ(stat(prefs.c_str(), &before), 0);
  // "BusSpeed" changes every physics step; the store holds it, but writes nothing for it.
  Seconds(12.0f);
  Preferences::Store().WaitForWrites();
  EXPECT_NE(Preferences::GetFloat("BusSpeed"), 0.0f) << "the bus drives";
  struct stat after {};
  ASSERT_EQ(stat(prefs.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino) << "a save replaced the file while only the mailbox values changed";
  EXPECT_TRUE(DrainErrors().empty());
}

}  // namespace
}  // namespace engine
