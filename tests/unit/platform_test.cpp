/*
 * Tests the Linux platform layer against real files: choosing a private temporary folder, running
 * a program from an argument vector with a time limit, replacing and copying files atomically,
 * reading files, and deleting recorded temporaries. Every test works inside its own TempDir, and
 * several end by counting the folder's entries to show that no temporary file was left behind. Two
 * helpers create conditions the code must refuse. ActsAsAnUnprivilegedUser runs a check as a user
 * without root rights, and SetImmutable toggles the immutable flag, so the test can be skipped
 * where the flag is unavailable.
 */
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>

#include "platform/file_io.h"
#include "platform/private_temp_folder.h"
#include "platform/run_program.h"
#include "platform/temp_file_set.h"
#include "support/temp_dir.h"

namespace vexlor {
namespace {

using testing::TempDir;

TEST(PrivateTempFolder, UsesASafeRuntimeFolderElseMakesOneOfItsOwn) {
  TempDir dir;
  const std::string runtime = dir.File("runtime");
  ASSERT_EQ(::mkdir(runtime.c_str(), 0700), 0);
  // A runtime folder with mode 0700 is used as it is, with a trailing slash added.
  EXPECT_EQ(PrivateTempFolderFrom(runtime.c_str(), dir.path().c_str()), runtime + "/");

  // A runtime folder others can read is not used; nor is a symbolic link to a private one.
  ASSERT_EQ(::chmod(runtime.c_str(), 0755), 0);
  // The fallback folder sits inside the second argument's folder and is named after the effective
  // user ID.
  const std::string own = dir.path() + "/vexlor-" + std::to_string(::geteuid()) + "/";
  EXPECT_EQ(PrivateTempFolderFrom(runtime.c_str(), dir.path().c_str()), own);
  struct stat info {};
  ASSERT_EQ(::lstat(own.c_str(), &info), 0);
  // lstat does not follow a link, so this checks the created folder itself, which must have mode
  // 0700.
  EXPECT_EQ(info.st_mode & 0777, 0700u);

  TempDir other;
  const std::string link = other.File("vexlor-" + std::to_string(::geteuid()));
  ASSERT_EQ(::symlink(own.c_str(), link.c_str()), 0);
  // In a fresh parent the fallback name already exists as a link to a private folder. With no
  // runtime folder either, nothing is returned and the link is not followed.
  EXPECT_FALSE(PrivateTempFolderFrom(nullptr, other.path().c_str()));
}

TEST(PrivateTempFolder, ARuntimeLinkIsRefusedHoweverItIsSpelled) {
  TempDir dir;
  const std::string runtime = dir.File("runtime");
  ASSERT_EQ(::mkdir(runtime.c_str(), 0700), 0);
  const std::string link = dir.File("link");
  ASSERT_EQ(::symlink(runtime.c_str(), link.c_str()), 0);
  const std::string own = dir.path() + "/vexlor-" + std::to_string(::geteuid()) + "/";
  struct Case {
    std::string runtime_dir;
    std::string expected;
  };
  // Extra trailing slashes are accepted for the real folder. Any spelling that reaches it through
  // the link, and a ".." path through a missing subfolder, falls back to the user's own folder.
  const Case cases[] = {
      {runtime + "/", runtime + "/"},
      {runtime + "//", runtime + "/"},
      {link, own},
      {link + "/", own},
      {link + "//", own},
      {link + "/.", own},
      {runtime + "/sub/..", own},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PrivateTempFolderFrom(c.runtime_dir.c_str(), dir.path().c_str()), c.expected)
        << c.runtime_dir;
  }
}

TEST(RunProgram, StartsWithAnArgumentVectorAndWaits) {
  TempDir dir;
  // The name holds characters a shell would act on. Exactly this file appears only because the
  // arguments go straight to the program.
  const std::string target = dir.File("made by touch; echo not a shell");
  EXPECT_TRUE(RunProgramAndWait("touch", {target}));
  EXPECT_TRUE(IsExistingFile(target));
  // A program that cannot be started reports failure.
  EXPECT_FALSE(RunProgramAndWait("vexlor-no-such-program", {}));
}

TEST(RunProgram, KillsAProgramThatRunsPastItsLimit) {
  const auto start = std::chrono::steady_clock::now();
  // The 200 ms limit ends the 30-second sleep, and the call still reports true. The elapsed-time
  // check shows that it did not wait out the sleep.
  EXPECT_TRUE(RunProgramAndWait("sleep", {"30"}, std::chrono::milliseconds(200)));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

TEST(FileIo, AtomicWriteReplacesOrLeavesTheOldFile) {
  TempDir dir;
  const std::string path = dir.File("settings.ini");
  const std::uint8_t first[] = {'o', 'l', 'd'};
  const std::uint8_t second[] = {'n', 'e', 'w', '!'};
  ASSERT_TRUE(WriteFileAtomically(path, first));
  ASSERT_TRUE(WriteFileAtomically(path, second));
  // The shorter first content leaves no tail behind the second write.
  EXPECT_EQ(testing::ReadBytes(path),
            std::vector<std::uint8_t>(std::begin(second), std::end(second)));
  // A target that is a folder cannot be replaced; nothing is left behind.
  const std::string folder = dir.File("folder");
  std::filesystem::create_directory(folder);
  EXPECT_FALSE(WriteFileAtomically(folder, first));
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  // Only the file and the folder remain, so the failed write left no temporary file.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
}

TEST(FileIo, CopyReplacesTheTargetOnlyWithACompleteCopy) {
  TempDir dir;
  const std::uint8_t content[] = {'i', 'm', 'a', 'g', 'e'};
  const std::uint8_t old[] = {'o', 'l', 'd'};
  const std::string source = dir.Write("source.jpg", content);
  const std::string target = dir.Write("target.jpg", old);
  // Mode 0640 lets the check below show that the replacement keeps the target's permissions.
  ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
  EXPECT_TRUE(CopyFileAtomically(source, target));
  EXPECT_EQ(testing::ReadBytes(target), testing::ReadBytes(source));
  struct stat info {};
  ASSERT_EQ(::stat(target.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
  EXPECT_TRUE(CopyFileAtomically(source, dir.File("new.jpg")));
  EXPECT_EQ(testing::ReadBytes(dir.File("new.jpg")).size(), 5u);

  // Onto itself, also through a link, or from what is not a file: refused, nothing touched.
  const std::string link = dir.File("link.jpg");
  ASSERT_EQ(::symlink(source.c_str(), link.c_str()), 0);
  // IsSameFile follows the link to its target, and it is false when one side is missing.
  EXPECT_TRUE(IsSameFile(source, link));
  EXPECT_FALSE(IsSameFile(source, target));
  EXPECT_FALSE(IsSameFile(source, dir.File("missing")));
  EXPECT_FALSE(CopyFileAtomically(source, source));
  EXPECT_FALSE(CopyFileAtomically(link, source));
  EXPECT_FALSE(CopyFileAtomically(dir.File("missing"), target));
  EXPECT_FALSE(CopyFileAtomically(dir.path(), target));
  EXPECT_EQ(testing::ReadBytes(source).size(), 5u);
  EXPECT_EQ(testing::ReadBytes(target), testing::ReadBytes(source));
  // The four entries are source, target, new.jpg and the link, so no refused copy left a partial
  // file.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 4);
}

// The files a user protects are protected from that user, not from root: run as root, `act`
// runs in a child process as the user "nobody" (65534), who owns `folder` for it.
bool ActsAsAnUnprivilegedUser(const std::string& folder, const std::function<bool()>& act) {
  // Without root, the check runs in this process as it is.
  if (::geteuid() != 0) return act();
  constexpr uid_t kNobody = 65534;
  // The folder must belong to the unprivileged user, or the free file could not be written in it.
  if (::chown(folder.c_str(), kNobody, kNobody) != 0) return false;
  const pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    // Supplementary groups go first, then the group ID, then the user ID, because after setuid the
    // process can no longer change the other two.
    const bool dropped =
        ::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0;
    ::_exit(dropped && act() ? 0 : 1);
  }
  int status = 0;
  // Success needs a reaped child that exited normally with status 0.
  return ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Sets or clears the immutable attribute; false where the file system does not keep it or
// the user may not set it.
bool SetImmutable(const std::string& path, bool on) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  int flags = 0;
  // The flags are read first so that only the immutable bit changes, and a failed read skips the
  // write.
  bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
  done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  ::close(fd);
  return done;
}

TEST(FileIo, AFileTheUserMayNotWriteIsNotReplaced) {
  const std::uint8_t kept[] = {'k', 'e', 'p', 't'};
  const std::uint8_t other[] = {'o', 't', 'h', 'e', 'r'};
  TempDir dir;
  const std::string source = dir.Write("source.jpg", other);
  const std::string protected_file = dir.Write("photo.jpg", kept);
  // Mode 0444 gives no one write permission on the file.
  ASSERT_EQ(::chmod(protected_file.c_str(), 0444), 0);
  const std::string free_file = dir.File("free.jpg");
  // Each write runs as the user; whatever it returns, the file must be as it was.
  EXPECT_TRUE(ActsAsAnUnprivilegedUser(dir.path(), [&] {
    // True only if both changes to the protected file are refused while a new file in the same
    // folder can be written. That shows the user can write in the folder at all.
    return !WriteFileAtomically(protected_file, other) &&
           !CopyFileAtomically(source, protected_file) && WriteFileAtomically(free_file, other);
  }));
  EXPECT_EQ(testing::ReadBytes(protected_file),
            std::vector<std::uint8_t>(std::begin(kept), std::end(kept)));
  EXPECT_EQ(testing::ReadBytes(free_file).size(), sizeof other);
  // Only the three files: no new file was left beside the protected one.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 3);
}

TEST(FileIo, AnImmutableFileIsNotReplacedEvenByRoot) {
  const std::uint8_t kept[] = {'k', 'e', 'p', 't'};
  const std::uint8_t other[] = {'o', 't', 'h', 'e', 'r'};
  TempDir dir;
  const std::string path = dir.Write("photo.png", kept);
  // Setting the flag needs privileges and file system support, so without them the test is skipped
  // rather than failed.
  if (!SetImmutable(path, true)) GTEST_SKIP() << "the immutable attribute cannot be set here";
  const bool written = WriteFileAtomically(path, other);
  // The flag is cleared before the checks, so a failed expectation still leaves a removable file.
  SetImmutable(path, false);
  EXPECT_FALSE(written);
  EXPECT_EQ(testing::ReadBytes(path), std::vector<std::uint8_t>(std::begin(kept), std::end(kept)));
}

TEST(FileIo, WritingThroughALinkReplacesItsTargetAndKeepsTheLink) {
  const std::uint8_t old_bytes[] = {'o', 'l', 'd'};
  const std::uint8_t new_bytes[] = {'n', 'e', 'w', '!'};
  TempDir dir;
  std::filesystem::create_directory(dir.File("photos"));
  const std::string target = dir.Write("photos/real.png", old_bytes);
  ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
  // A relative link to a link, as a second name for the same file.
  ASSERT_EQ(::symlink("photos/real.png", dir.File("first.png").c_str()), 0);
  // second.png points at first.png, which points at the real file, both relative to the folder.
  ASSERT_EQ(::symlink("first.png", dir.File("second.png").c_str()), 0);
  ASSERT_TRUE(WriteFileAtomically(dir.File("second.png"), new_bytes));
  for (const char* link : {"first.png", "second.png"}) {
    // Both links survive, so the write reached the final target instead of replacing a link with a
    // regular file.
    EXPECT_TRUE(std::filesystem::is_symlink(dir.File(link))) << link;
  }
  EXPECT_EQ(testing::ReadBytes(target),
            std::vector<std::uint8_t>(std::begin(new_bytes), std::end(new_bytes)));
  struct stat info {};
  ASSERT_EQ(::stat(target.c_str(), &info), 0);
  // The target keeps its 0640 mode after the replacement.
  EXPECT_EQ(info.st_mode & 0777, 0640u);
  // A copy through the link lands in the target too; a link that names nothing makes its file.
  const std::string source = dir.Write("source.png", old_bytes);
  ASSERT_TRUE(CopyFileAtomically(source, dir.File("first.png")));
  EXPECT_EQ(testing::ReadBytes(target), testing::ReadBytes(source));
  ASSERT_EQ(::symlink("photos/made.png", dir.File("dangling.png").c_str()), 0);
  // Writing through a dangling link creates the file the link names.
  ASSERT_TRUE(WriteFileAtomically(dir.File("dangling.png"), new_bytes));
  EXPECT_TRUE(std::filesystem::is_symlink(dir.File("dangling.png")));
  EXPECT_EQ(testing::ReadBytes(dir.File("photos/made.png")).size(), sizeof new_bytes);
}

TEST(FileIo, FileReaderReadsPartsAndStopsAtTheEnd) {
  TempDir dir;
  const std::uint8_t content[] = {1, 2, 3, 4, 5, 6};
  auto file = FileReader::Open(dir.Write("f", content));
  ASSERT_TRUE(file);
  EXPECT_EQ(file->Size(), 6u);
  std::uint8_t out[4] = {};
  // ReadAt returns the number of bytes read: 4 from offset 1 (the values 2 to 5), only 2 from
  // offset 4 of the 6-byte file, and 0 at the end.
  EXPECT_EQ(file->ReadAt(1, out), 4u);
  EXPECT_EQ(out[0], 2);
  EXPECT_EQ(out[3], 5);
  EXPECT_EQ(file->ReadAt(4, out), 2u);
  EXPECT_EQ(out[1], 6);
  EXPECT_EQ(file->ReadAt(6, out), 0u);
  // An offset at the largest 64-bit value also gives 0.
  EXPECT_EQ(file->ReadAt(~std::uint64_t(0), out), 0u);
  EXPECT_FALSE(FileReader::Open(dir.File("missing")));
  EXPECT_FALSE(FileReader::Open(dir.path()));
  // Opening fails for a missing path, a folder and an empty path.
  EXPECT_FALSE(FileReader::Open(""));
}

TEST(FileIo, ReadWholeFileRefusesFoldersAndMissingFiles) {
  TempDir dir;
  EXPECT_FALSE(ReadWholeFile(dir.path()));
  EXPECT_FALSE(ReadWholeFile(dir.File("missing")));
  EXPECT_FALSE(ReadWholeFile(""));
  const std::uint8_t bytes[] = {1, 2, 3};
  const std::string file = dir.Write("f", bytes);
  EXPECT_EQ(ReadWholeFile(file)->size(), 3u);
  // ReadFilePrefix returns at most the count asked for, or the whole file when it is shorter.
  EXPECT_EQ(*ReadFilePrefix(file, 2), (std::vector<std::uint8_t>{1, 2}));
  EXPECT_EQ(ReadFilePrefix(file, 8)->size(), 3u);
  EXPECT_FALSE(ReadFilePrefix(dir.path(), 2));
}

TEST(TempFileSet, DeletesEveryRecordedFileAndToleratesMissingOnes) {
  TempDir dir;
  const std::uint8_t bytes[] = {1};
  TempFileSet set;
  set.Add(dir.Write("a.tmp", bytes));
  // A path that was never written is recorded too, and DeleteAll still removes the real file.
  set.Add(dir.File("never-written.tmp"));
  set.DeleteAll();
  EXPECT_FALSE(IsExistingFile(dir.File("a.tmp")));
}

}  // namespace
}  // namespace vexlor
