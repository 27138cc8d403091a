/*
 * Checks how the settings code picks where the settings file lives: SanitizeFileName and
 * UserSettingsFolder are tested as pure functions over a SettingsEnvironment, and the
 * PortableDecision fixture builds real program and per-user folders in a temporary directory so
 * InitSettingsLocation can be run against real files. The tests pin down the rules between the two
 * places: a marker file, modification-time comparison with a default for ties, lazy creation of
 * the per-user folder, and what happens when folders or the application name are unknown.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/file_io.h"
#include "settings/settings_location.h"
#include "support/temp_dir.h"

namespace vexlor {
namespace {

using testing::TempDir;

// Sets both the access and modification time of path to the same whole second, so the newer-file
// comparison in the tests does not depend on when the files were written.
void SetModificationTime(const std::string& path, std::int64_t seconds) {
  // utimensat reads index 0 as the access time and index 1 as the modification time; the zero flag
  // follows symbolic links.
  const timespec times[2] = {{seconds, 0}, {seconds, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

// mkdir fails if the folder already exists or its parent is missing, so callers create parents
// first and each folder only once.
void Mkdir(const std::string& path) { ASSERT_EQ(::mkdir(path.c_str(), 0755), 0) << path; }

TEST(SettingsLocation, SanitizeFileName) {
  // Each of the nine characters in the second case becomes one underscore, so the length is kept;
  // spaces, parentheses, dots and UTF-8 bytes pass through unchanged.
  EXPECT_EQ(SanitizeFileName("a:b|c"), "a_b_c");
  EXPECT_EQ(SanitizeFileName("\"*/:<>?\\|"), "_________");
  EXPECT_EQ(SanitizeFileName("Vexlor caf\xC3\xA9 (1).x"), "Vexlor caf\xC3\xA9 (1).x");
  EXPECT_EQ(SanitizeFileName(""), "");
}

// The environment's fields are listed in aggregate order: two base folders (tested as local and
// appdata), then xdg_config_home, home, program_folder and style.
TEST(SettingsLocation, UserSettingsFolder) {
  struct Case {
    std::string name;
    SettingsEnvironment environment;
    bool roaming_first;
    std::string company;
    std::string expected;
  };
  const PathStyle win = PathStyle::Windows;
  const PathStyle posix = PathStyle::Posix;
  // Windows style collapses repeated slashes, turns them into backslashes and adds a trailing one,
  // and it never uses xdg or home; Posix tries local, then appdata, then an absolute xdg folder,
  // then home plus .config, and a home of "/" gives "/.config/Vexlor/" with no doubled slash.
  const std::vector<Case> cases = {
      {"slashes",
       {"C:/Users/x/AppData/Local//", "", "", "", "", win},
       false,
       "",
       "C:\\Users\\x\\AppData\\Local\\Vexlor\\"},
      {"local first", {"C:\\L", "C:\\R", "", "", "", win}, false, "", "C:\\L\\Vexlor\\"},
      {"roaming first", {"C:\\L", "C:\\R", "", "", "", win}, true, "", "C:\\R\\Vexlor\\"},
      {"appdata alone", {"", "C:\\R\\", "", "", "", win}, false, "", "C:\\R\\Vexlor\\"},
      {"roaming falls back", {"C:\\L", "", "", "", "", win}, true, "", "C:\\L\\Vexlor\\"},
      {"company", {"C:\\L", "", "", "", "", win}, false, "A:B", "C:\\L\\A_B\\Vexlor\\"},
      {"windows has no xdg", {"", "", "/x", "/home/u", "", win}, false, "", ""},
      {"posix local first",
       {"/home/x/.local//", "/r", "/x", "/home/u", "", posix},
       false,
       "",
       "/home/x/.local/Vexlor/"},
      {"posix appdata", {"", "/r", "/x", "/home/u", "", posix}, false, "", "/r/Vexlor/"},
      {"xdg", {"", "", "/home/u/cfg//", "/home/u", "", posix}, false, "", "/home/u/cfg/Vexlor/"},
      {"home", {"", "", "", "/home/u/", "", posix}, false, "", "/home/u/.config/Vexlor/"},
      {"relative xdg ignored",
       {"", "", "cfg", "/home/u", "", posix},
       false,
       "",
       "/home/u/.config/Vexlor/"},
      {"root home", {"", "", "", "/", "", posix}, false, "", "/.config/Vexlor/"},
      {"nothing", {"", "", "", "", "", posix}, false, "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UserSettingsFolder("Vexlor", c.company, c.roaming_first, c.environment), c.expected)
        << c.name;
  }
}

// A program folder and a per-user base folder, both real.
class PortableDecision : public ::testing::Test {
 protected:
  // Only config is created, not config/Vexlor, so the per-user folder is absent until a test
  // writes settings there or asks for the folder for writing.
  PortableDecision() {
    Mkdir(program_folder());
    Mkdir(dir_.File("config"));
    environment_.xdg_config_home = dir_.File("config");
    environment_.program_folder = dir_.File("program");
    environment_.style = PathStyle::Posix;
  }

  std::string program_folder() const { return dir_.File("program"); }
  // The user folder keeps its trailing slash while program_folder() has none, which is why callers
  // append "/" or "/vexlor.ini" to it.
  std::string user_folder() const { return dir_.File("config/Vexlor/"); }

  // Every test that uses this helper expects InitSettingsLocation to succeed; tests that expect
  // failure call it directly.
  SettingsLocation Decide(const SettingsLocationOptions& options = {}) {
    SettingsLocation location;
    EXPECT_TRUE(InitSettingsLocation(location, options, environment_));
    return location;
  }

  // Creates the Vexlor folder, so it can run only once per test because Mkdir would fail a second
  // time.
  void WriteUserSettings(std::int64_t time) {
    Mkdir(user_folder());
    dir_.Write("config/Vexlor/vexlor.ini", {});
    SetModificationTime(user_folder() + "vexlor.ini", time);
  }

  void WriteProgramSettings(std::int64_t time) {
    dir_.Write("program/vexlor.ini", {});
    SetModificationTime(program_folder() + "/vexlor.ini", time);
  }

  TempDir dir_;
  SettingsEnvironment environment_;
};

TEST_F(PortableDecision, FillsTheRecord) {
  const SettingsLocation location = Decide();
  EXPECT_EQ(location.app_name, "Vexlor");
  EXPECT_EQ(location.settings_file_name, "vexlor.ini");
  EXPECT_EQ(location.user_folder, user_folder());
  // The record's program folder gains a trailing slash that the environment value lacked.
  EXPECT_EQ(location.program_folder, program_folder() + "/");
  EXPECT_EQ(location.marker_name, "portable.dat");
  EXPECT_FALSE(location.marker_found);
  EXPECT_FALSE(location.portable);
}

TEST_F(PortableDecision, MarkerFileInAnyCaseSelectsPortable) {
  // Each spelling is written, checked and removed again, so exactly one marker exists in each
  // pass.
  for (const char* name : {"portable.dat", "PORTABLE.DAT", "Portable.Dat"}) {
    const std::string marker = std::string("program/") + name;
    dir_.Write(marker, {});
    const SettingsLocation location = Decide();
    EXPECT_TRUE(location.marker_found) << name;
    EXPECT_TRUE(location.portable) << name;
    EXPECT_EQ(SettingsFolder(location, true), program_folder() + "/") << name;
    ASSERT_EQ(std::remove(dir_.File(marker).c_str()), 0);
  }
  EXPECT_FALSE(IsExistingFolder(user_folder()));  // portable mode creates nothing
}

TEST_F(PortableDecision, MarkerBeatsANewerUserFile) {
  dir_.Write("program/portable.dat", {});
  // A user file at two billion seconds is far newer than the absent program file, yet the marker
  // still decides.
  WriteUserSettings(2'000'000'000);
  EXPECT_TRUE(Decide().portable);
}

TEST_F(PortableDecision, FolderNamedLikeTheMarkerDoesNotCount) {
  Mkdir(program_folder() + "/portable.dat");
  const SettingsLocation location = Decide();
  EXPECT_FALSE(location.marker_found);
  EXPECT_FALSE(location.portable);
}

TEST_F(PortableDecision, NewerSettingsFileWins) {
  struct Case {
    std::int64_t user_time;  // 0: no file
    std::int64_t program_time;
    bool portable_default;
    bool portable;
  };
  // With a user time of 1'500'000'000 and a program time of 1'500'000'001, the program file is
  // newer, so portable is true.
  const std::vector<Case> cases = {
      {0, 0, false, false},
      {0, 0, true, true},
      {0, 1'500'000'000, false, true},  // a missing file counts as time 0
      {1'500'000'000, 0, true, false},
      {1'500'000'000, 1'500'000'001, false, true},
      {1'500'000'001, 1'500'000'000, false, false},
      {1'500'000'000, 1'500'000'000, false, false},  // equal times: per-user folder
      {1'500'000'000, 1'500'000'000, true, true},    // ... unless portable is the default
  };
  for (const Case& c : cases) {
    // A fresh temporary tree per case keeps files from earlier cases out of the time comparison;
    // environment_ is pointed at it before each Decide.
    TempDir fresh;
    environment_.xdg_config_home = fresh.File("config");
    environment_.program_folder = fresh.File("program");
    Mkdir(fresh.File("program"));
    if (c.user_time) {
      Mkdir(fresh.File("config"));
      Mkdir(fresh.File("config/Vexlor"));
      fresh.Write("config/Vexlor/vexlor.ini", {});
      SetModificationTime(fresh.File("config/Vexlor/vexlor.ini"), c.user_time);
    }
    if (c.program_time) {
      fresh.Write("program/vexlor.ini", {});
      SetModificationTime(fresh.File("program/vexlor.ini"), c.program_time);
    }
    SettingsLocationOptions options;
    options.portable_default = c.portable_default;
    EXPECT_EQ(Decide(options).portable, c.portable)
        << c.user_time << " vs " << c.program_time << " default " << c.portable_default;
  }
}

TEST_F(PortableDecision, PerUserFolderIsCreatedOnlyForWriting) {
  const SettingsLocation location = Decide();
  EXPECT_EQ(SettingsFilePath(location, false), user_folder() + "vexlor.ini");
  EXPECT_FALSE(IsExistingFolder(user_folder()));
  EXPECT_EQ(SettingsFolder(location, true), user_folder());
  EXPECT_TRUE(IsExistingFolder(user_folder()));
}

TEST_F(PortableDecision, FolderIsReturnedEvenWhenItCannotBeCreated) {
  // A plain file stands where the xdg folder should be, so blocker/Vexlor cannot be created
  // beneath it.
  dir_.Write("blocker", {});
  environment_.xdg_config_home = dir_.File("blocker");
  const SettingsLocation location = Decide();
  EXPECT_EQ(SettingsFolder(location, true), dir_.File("blocker/Vexlor/"));
  EXPECT_FALSE(IsExistingFolder(dir_.File("blocker/Vexlor/")));
}

// With neither xdg nor home set on Posix, no per-user folder exists, so initialisation reports
// failure and the marker is not honoured.
TEST_F(PortableDecision, UnknownFoldersLeaveTheBareFileName) {
  environment_.xdg_config_home.clear();
  environment_.home.clear();
  dir_.Write("program/portable.dat", {});
  SettingsLocation location;
  EXPECT_FALSE(InitSettingsLocation(location, {}, environment_));
  EXPECT_FALSE(location.portable);
  EXPECT_EQ(location.user_folder, "");
  EXPECT_EQ(SettingsFilePath(location, true), "vexlor.ini");
}

// Without a program folder the decision falls back to the per-user folder even though
// initialisation reports failure.
TEST_F(PortableDecision, UnknownProgramFolderKeepsThePerUserFolder) {
  environment_.program_folder.clear();
  WriteUserSettings(1'500'000'000);
  SettingsLocation location;
  EXPECT_FALSE(InitSettingsLocation(location, {}, environment_));
  EXPECT_FALSE(location.portable);
  EXPECT_EQ(SettingsFolder(location, false), user_folder());
}

// An empty application name makes InitSettingsLocation return before touching any field of the
// record.
TEST_F(PortableDecision, EmptyApplicationNameChangesNothing) {
  SettingsLocation location;
  location.user_folder = "kept/";
  SettingsLocationOptions options;
  options.app_name = "";
  EXPECT_FALSE(InitSettingsLocation(location, options, environment_));
  EXPECT_EQ(location.user_folder, "kept/");
}

// Reads the real process environment rather than a fixture, so only properties that hold on any
// machine are checked.
TEST(SettingsEnvironment, ReadsTheProgramFolder) {
  const SettingsEnvironment environment = ReadSettingsEnvironment();
  ASSERT_FALSE(environment.program_folder.empty());
  EXPECT_EQ(environment.program_folder.back(), '/');
  EXPECT_TRUE(IsExistingFolder(environment.program_folder));
}

}  // namespace
}  // namespace vexlor
