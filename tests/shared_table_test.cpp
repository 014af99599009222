// Collections into one results table at the same time: each adds its whole
// block on a line of its own, one that fails takes out only its own bytes,
// and the table that was opened is the one written, whatever its name
// names meanwhile.  A collection is held between opening the table and
// writing to it by an analysis output that is a FIFO whose writer has sent
// nothing yet.  A collection waits a while for any lock on the table but
// that of the program that started it, and fails when the lock stays.
#include <fcntl.h>
#include <signal.h>
#include <sched.h>
#include <stdio.h>
#include <sys/types.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "bad_input_fixtures.hpp"
#include "program_runner.hpp"

namespace {

using namespace bad_input_fixtures;
using testing_support::Invocation;
using testing_support::Outcome;
using testing_support::TempDir;
using Clock = std::chrono::steady_clock;

constexpr std::chrono::seconds kTimeout{10};

// The analysis output of a run at forward speed `u`: every run block it
// gives differs from that of another speed.
std::string analysis_at(int u) {
  std::string text = kAnalysisOutput;
  const std::string speed = "50.000";
  text.replace(text.find(speed), speed.size(), fixed("%6.3f", u));
  return text;
}

Invocation collection(const TempDir& dir, const std::string& analysis, const std::string& table = "results") {
  Invocation run{PERTCOLLECT_PATH, {"job", table}, dir.path(), {{"FORT99", analysis}}, ""};
  run.timeout = kTimeout;
  return run;
}

std::future<Outcome> start(const Invocation& run) {
  return std::async(std::launch::async, [run] { return testing_support::run(run); });
}

// The block that a collection of `analysis` adds to a table.
std::string block_of(const std::string& analysis) {
  TempDir scratch;
  scratch.write("analysis.out", analysis);
  const Outcome outcome = testing_support::run(collection(scratch, "analysis.out"));
  if (outcome.status != 0) throw std::runtime_error("collection failed: " + outcome.err);
  return scratch.read("results");
}

std::string report(const std::string& words, const std::string& path) {
  return words + ", unit 98, file " + path + "\n";
}

testing::AssertionResult ended_by_itself(const Outcome& outcome) {
  if (outcome.timed_out) return testing::AssertionFailure() << "killed when its time ran out";
  if (outcome.signal != 0) return testing::AssertionFailure() << "ended by signal " << outcome.signal;
  return testing::AssertionSuccess();
}

void make_fifo(const std::string& path) {
  if (::mkfifo(path.c_str(), 0600) != 0) throw std::runtime_error("mkfifo " + path);
}

// An analysis output on a FIFO whose writer the test holds open: the
// collection reading it has gone past its openings and waits for the text
// until it is sent.
class HeldAnalysis {
 public:
  HeldAnalysis(const TempDir& dir, const std::string& name) : path_(dir.file(name)) { make_fifo(path_); }
  ~HeldAnalysis() {
    if (fd_ >= 0) ::close(fd_);
  }
  HeldAnalysis(const HeldAnalysis&) = delete;
  HeldAnalysis& operator=(const HeldAnalysis&) = delete;

  // Once the collection has opened the FIFO for reading.
  void wait_for_reader() {
    const auto end = Clock::now() + kTimeout;
    while ((fd_ = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)) < 0) {
      if (errno != ENXIO || Clock::now() >= end) throw std::runtime_error("no reader of " + path_);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }

  // The whole text, then the end of the FIFO.  It fits in the FIFO's
  // buffer, so the write never waits.
  void send(const std::string& text) {
    const bool whole = ::write(fd_, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd_);
    fd_ = -1;
    if (!whole) throw std::runtime_error("cannot send to " + path_);
  }

 private:
  std::string path_;
  int fd_ = -1;
};

// The processes of the machine other than the test's own, once for each
// descriptor they hold of the file `path` names.
std::vector<pid_t> processes_holding(const std::string& path) {
  struct stat table {};
  if (::stat(path.c_str(), &table) != 0) throw std::runtime_error("stat " + path);
  std::vector<pid_t> holders;
  std::error_code ignored;
  for (std::filesystem::directory_iterator process("/proc", ignored), none; process != none;
       process.increment(ignored)) {
    const std::string name = process->path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const pid_t pid = std::stoi(name);
    if (pid == ::getpid()) continue;
    for (std::filesystem::directory_iterator fd(process->path() / "fd", ignored); fd != none;
         fd.increment(ignored)) {
      struct stat status {};
      if (::stat(fd->path().c_str(), &status) == 0 && status.st_dev == table.st_dev &&
          status.st_ino == table.st_ino) {
        holders.push_back(pid);
      }
    }
  }
  return holders;
}

// Waits until the other processes of the machine hold `count` descriptors
// of the file `path` names, so that the test knows when collections have
// their table open; the processes, once for each descriptor.
std::vector<pid_t> wait_until_open(const std::string& path, std::size_t count) {
  const auto end = Clock::now() + kTimeout;
  for (;;) {
    std::vector<pid_t> holders = processes_holding(path);
    if (holders.size() >= count) return holders;
    if (Clock::now() >= end) throw std::runtime_error("the table was not opened in time");
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

// The run blocks that follow `before` in a table, five lines each (two
// rotors, the fuselage, all), sorted; empty when the table does not start
// with `before`.
std::vector<std::string> blocks_after(const std::string& table, const std::string& before) {
  if (!table.starts_with(before)) return {};
  std::vector<std::string> blocks;
  const std::vector<std::string> rows = testing_support::split_lines(table.substr(before.size()));
  for (std::size_t first = 0; first < rows.size(); first += 5) {
    const auto end = rows.begin() + static_cast<std::ptrdiff_t>(std::min(first + 5, rows.size()));
    blocks.push_back(lines(std::vector<std::string>(rows.begin() + static_cast<std::ptrdiff_t>(first), end)));
  }
  std::sort(blocks.begin(), blocks.end());
  return blocks;
}

const std::string kEarlierBlocks = kResultsTable;

// ---- a failing collection takes out only its own block ----------------------

// Collection A opens the table and waits for its analysis output; B
// collects meanwhile; then A's block cannot be written.  B's block stays.
struct LateFailure {
  std::string table;       // the table's name in the directory
  std::string before;      // what it holds before either collection
  Invocation failing;      // collection A, which cannot write its block
  std::string words;       // of A's report
  std::function<void()> then_no_room = [] {};  // once B has collected
};

void expect_only_the_failed_block_gone(const TempDir& dir, const LateFailure& c) {
  HeldAnalysis analysis_a(dir, "a.out");
  dir.write("b.out", analysis_at(70));
  auto a = start(c.failing);
  analysis_a.wait_for_reader();
  wait_until_open(dir.file(c.table), 1);
  const Outcome b = testing_support::run(collection(dir, "b.out", c.table));
  ASSERT_TRUE(ended_by_itself(b));
  EXPECT_EQ(b.status, 0) << b.err;
  c.then_no_room();
  analysis_a.send(analysis_at(60));
  const Outcome outcome = a.get();
  ASSERT_TRUE(ended_by_itself(outcome));
  EXPECT_EQ(outcome.status, 32);
  EXPECT_EQ(outcome.err, report(c.words, dir.file(c.table)));
  EXPECT_EQ(dir.read(c.table), c.before + block_of(analysis_at(70)));
}

TEST(SharedTable, FailedBlockBeyondTheFileSizeLimitTakesOutOnlyItsOwn) {
  TempDir dir;
  dir.write("results", kEarlierBlocks);
  Invocation failing = collection(dir, "a.out");
  // Room for B's block, not for A's after it.
  failing.file_size_limit = static_cast<long long>(kEarlierBlocks.size() + block_of(analysis_at(70)).size() + 100);
  expect_only_the_failed_block_gone(dir, {"results", kEarlierBlocks, failing, "cannot write file (File too large)"});
}

// A small file system that every program the test starts from now on
// sees, mounted in a mount namespace of the test's own.
class SharedSmallDisk {
 public:
  static constexpr std::size_t kSize = 64 * 1024;

  explicit SharedSmallDisk(const std::string& target) : target_(target) {
    if (::unshare(CLONE_NEWNS) != 0) {
      why_not_ = "cannot enter a mount namespace of its own";
    } else if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
      why_not_ = "cannot make its mounts private";
    } else if (::mount("tmpfs", target.c_str(), "tmpfs", 0, ("size=" + std::to_string(kSize)).c_str()) != 0) {
      why_not_ = "cannot mount a tmpfs";
    }
  }
  ~SharedSmallDisk() {
    if (!why_not_) ::umount2(target_.c_str(), MNT_DETACH);
  }
  SharedSmallDisk(const SharedSmallDisk&) = delete;
  SharedSmallDisk& operator=(const SharedSmallDisk&) = delete;

  const std::optional<std::string>& why_not() const { return why_not_; }

  // Takes every free byte.
  void fill() const {
    const std::string chunk(4096, 'x');
    const int fd = ::open((target_ + "/filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    while (fd >= 0 && ::write(fd, chunk.data(), chunk.size()) > 0) {
    }
    if (fd >= 0) ::close(fd);
  }

 private:
  std::string target_;
  std::optional<std::string> why_not_;
};

TEST(SharedTable, FailedBlockOnAFullDiskTakesOutOnlyItsOwn) {
  TempDir dir;
  ::mkdir(dir.file("disk").c_str(), 0700);
  const SharedSmallDisk disk(dir.file("disk"));
  if (disk.why_not()) GTEST_SKIP() << "needs to mount a small file system: " << *disk.why_not();
  // Earlier lines that end just short of a page once B's block follows
  // them, so that A's block needs a page that the full disk no longer has.
  const std::size_t b_block = block_of(analysis_at(70)).size();
  std::string before;
  while (before.size() + b_block + 40 < 4096) before += "an earlier line\n";
  dir.write("disk/results", before);
  expect_only_the_failed_block_gone(dir, {"disk/results", before, collection(dir, "a.out", "disk/results"),
                                          "cannot write file (No space left on device)", [&] { disk.fill(); }});
}

// Ten collections open the table before any writes; every other one meets
// the file size limit.
TEST(SharedTable, CollectionsAtOnceKeepEveryBlockThatEndedWell) {
  TempDir dir;
  dir.write("results", kEarlierBlocks);
  constexpr int kCollections = 10;
  std::vector<std::unique_ptr<HeldAnalysis>> analyses;
  std::vector<std::future<Outcome>> running;
  for (int k = 0; k < kCollections; ++k) {
    const std::string name = "run" + std::to_string(k) + ".out";
    analyses.push_back(std::make_unique<HeldAnalysis>(dir, name));
    Invocation run = collection(dir, name);
    if (k % 2 == 1) run.file_size_limit = static_cast<long long>(kEarlierBlocks.size() + 1);
    running.push_back(start(run));
  }
  for (auto& analysis : analyses) analysis->wait_for_reader();
  wait_until_open(dir.file("results"), kCollections);
  for (int k = 0; k < kCollections; ++k) analyses[k]->send(analysis_at(51 + k));
  std::vector<std::string> kept;
  for (int k = 0; k < kCollections; ++k) {
    SCOPED_TRACE("collection " + std::to_string(k));
    const Outcome outcome = running[k].get();
    ASSERT_TRUE(ended_by_itself(outcome));
    EXPECT_EQ(outcome.status, k % 2 == 1 ? 32 : 0) << outcome.err;
    if (outcome.status == 0) kept.push_back(block_of(analysis_at(51 + k)));
  }
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(blocks_after(dir.read("results"), kEarlierBlocks), kept);
}

// ---- how the last line ends is looked at while the block is written ---------

TEST(SharedTable, UnendedLastLineGetsOneLineFeedFromCollectionsAtOnce) {
  const std::string unended = kEarlierBlocks.substr(0, kEarlierBlocks.size() - 1);
  TempDir dir;
  dir.write("results", unended);
  HeldAnalysis first(dir, "first.out");
  HeldAnalysis second(dir, "second.out");
  auto a = start(collection(dir, "first.out"));
  auto b = start(collection(dir, "second.out"));
  first.wait_for_reader();
  second.wait_for_reader();
  wait_until_open(dir.file("results"), 2);
  first.send(analysis_at(60));
  second.send(analysis_at(70));
  EXPECT_EQ(a.get().status, 0);
  EXPECT_EQ(b.get().status, 0);
  std::vector<std::string> both = {block_of(analysis_at(60)), block_of(analysis_at(70))};
  std::sort(both.begin(), both.end());
  EXPECT_EQ(blocks_after(dir.read("results"), kEarlierBlocks), both);
}

// ---- the table that was opened is the one written --------------------------

const std::string kUnendedTable = "an earlier run block\n   with its rows";
const std::string kOtherFile = "another file, its last line ended\n";

// What becomes of the table's name while the collection reads its
// analysis output, and what the files hold once it has written.
struct NameChange {
  const char* name;
  std::function<void(const TempDir&)> change;
  std::vector<std::pair<std::string, std::string>> files_after;
};

// A table moved to another name keeps the block; one removed gets it in a
// new table under its name.
TEST(SharedTable, TableRenamedOrRemovedWhileTheCollectionWaitsGetsTheBlock) {
  const std::string block = block_of(analysis_at(60));
  const NameChange cases[] = {
      {"moved, another file under the name",
       [](const TempDir& dir) {
         ASSERT_EQ(::rename(dir.file("results").c_str(), dir.file("results.old").c_str()), 0);
         dir.write("results", kOtherFile);
       },
       {{"results.old", kUnendedTable + "\n" + block}, {"results", kOtherFile}}},
      {"removed", [](const TempDir& dir) { ASSERT_EQ(::unlink(dir.file("results").c_str()), 0); },
       {{"results", block}}},
  };
  for (const NameChange& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.write("results", kUnendedTable);
    HeldAnalysis analysis(dir, "analysis.out");
    auto running = start(collection(dir, "analysis.out"));
    analysis.wait_for_reader();
    wait_until_open(dir.file("results"), 1);
    c.change(dir);
    analysis.send(analysis_at(60));
    const Outcome outcome = running.get();
    ASSERT_TRUE(ended_by_itself(outcome));
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    for (const auto& [name, text] : c.files_after) EXPECT_EQ(dir.read(name), text) << name;
  }
}

// Swaps two names over and over until it goes.
class NameSwapper {
 public:
  NameSwapper(const std::string& a, const std::string& b) {
    thread_ = std::thread([this, a, b] {
      while (!stop_) ::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE);
    });
  }
  ~NameSwapper() {
    stop_ = true;
    thread_.join();
  }
  NameSwapper(const NameSwapper&) = delete;
  NameSwapper& operator=(const NameSwapper&) = delete;

 private:
  std::atomic<bool> stop_ = false;
  std::thread thread_;
};

// The table's name and another file's swap places while collections open
// the table: whichever file a collection opened gets its block, on a line
// of its own, and the other is untouched.
TEST(SharedTable, TableSwappedWithAnotherFileWhileBeingOpenedGetsTheBlock) {
  TempDir probe;
  probe.write("a", "");
  probe.write("b", "");
  if (::renameat2(AT_FDCWD, probe.file("a").c_str(), AT_FDCWD, probe.file("b").c_str(), RENAME_EXCHANGE) != 0) {
    GTEST_SKIP() << "the file system cannot swap two names";
  }
  const std::string block = block_of(analysis_at(60));
  for (int attempt = 0; attempt < 30; ++attempt) {
    SCOPED_TRACE("attempt " + std::to_string(attempt));
    TempDir dir;
    dir.write("analysis.out", analysis_at(60));
    dir.write("results", kUnendedTable);
    dir.write("other", kOtherFile);
    Outcome outcome;
    {
      const NameSwapper swapper(dir.file("results"), dir.file("other"));
      outcome = testing_support::run(collection(dir, "analysis.out"));
    }
    ASSERT_TRUE(ended_by_itself(outcome));
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    std::vector<std::string> left = {dir.read("results"), dir.read("other")};
    std::sort(left.begin(), left.end());
    std::vector<std::string> into_table = {kUnendedTable + "\n" + block, kOtherFile};
    std::vector<std::string> into_other = {kUnendedTable, kOtherFile + block};
    std::sort(into_table.begin(), into_table.end());
    std::sort(into_other.begin(), into_other.end());
    ASSERT_TRUE(left == into_table || left == into_other) << left[0] << "\n----\n" << left[1];
  }
}

// Collection C waits for the reader of its FIFO table; B's regular table
// is renamed and the FIFO takes its name before B writes.  B's look at its
// own table's last line is no reader of C's FIFO.
TEST(SharedTable, CollectionWaitingForAFifoTableIsNotReleasedByAnother) {
  TempDir dir;
  dir.write("results", kEarlierBlocks);
  dir.write("c.out", analysis_at(80));
  make_fifo(dir.file("pipe"));
  HeldAnalysis analysis_b(dir, "b.out");
  auto b = start(collection(dir, "b.out"));
  analysis_b.wait_for_reader();
  wait_until_open(dir.file("results"), 1);
  auto c = start(collection(dir, "c.out", "pipe"));
  // C opens its analysis output just before its table, where it waits; a
  // program that has only begun to start (slowly, on a loaded machine)
  // would find the FIFO's name gone and create a file in its place.
  wait_until_open(dir.file("c.out"), 1);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ASSERT_EQ(::rename(dir.file("results").c_str(), dir.file("results.old").c_str()), 0);
  ASSERT_EQ(::rename(dir.file("pipe").c_str(), dir.file("results").c_str()), 0);
  analysis_b.send(analysis_at(70));
  const Outcome outcome_b = b.get();
  EXPECT_EQ(outcome_b.status, 0) << outcome_b.err;
  EXPECT_EQ(dir.read("results.old"), kEarlierBlocks + block_of(analysis_at(70)));
  EXPECT_EQ(c.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout) << "C no longer waits";
  testing_support::FifoReader reader(dir.file("results"), kTimeout);
  EXPECT_EQ(reader.take(), block_of(analysis_at(80)));
  const Outcome outcome_c = c.get();
  ASSERT_TRUE(ended_by_itself(outcome_c));
  EXPECT_EQ(outcome_c.status, 0) << outcome_c.err;
}

// Where /proc is not mounted, the last line is looked at through the
// table's name.
TEST(SharedTable, UnendedLastLineIsEndedWithoutProc) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizers read the program's memory map through /proc";
#endif
  const std::vector<testing_support::Mount> no_proc = {{"tmpfs", "/proc", "size=4k", true}};
  if (const auto why = testing_support::cannot_mount(no_proc)) GTEST_SKIP() << "needs to hide /proc: " << *why;
  TempDir dir;
  dir.write("analysis.out", analysis_at(60));
  dir.write("results", kUnendedTable);
  Invocation run = collection(dir, "analysis.out");
  run.mounts = no_proc;
  const Outcome outcome = testing_support::run(run);
  ASSERT_TRUE(ended_by_itself(outcome));
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(dir.read("results"), kUnendedTable + "\n" + block_of(analysis_at(60)));
}

// ---- the lock is held for the writing only ---------------------------------

TEST(SharedTable, CollectionWaitingForItsAnalysisHoldsUpNoOther) {
  TempDir dir;
  dir.write("results", kEarlierBlocks);
  dir.write("b.out", analysis_at(70));
  HeldAnalysis analysis_a(dir, "a.out");
  auto a = start(collection(dir, "a.out"));
  analysis_a.wait_for_reader();
  wait_until_open(dir.file("results"), 1);
  Invocation b = collection(dir, "b.out");
  b.timeout = std::chrono::seconds(3);
  const Outcome outcome_b = testing_support::run(b);
  EXPECT_FALSE(outcome_b.timed_out) << "held up by a collection that has not written";
  EXPECT_EQ(outcome_b.status, 0) << outcome_b.err;
  analysis_a.send(analysis_at(60));
  EXPECT_EQ(a.get().status, 0);
  EXPECT_EQ(dir.read("results"), kEarlierBlocks + block_of(analysis_at(70)) + block_of(analysis_at(60)));
}

// ---- the locks of others ----------------------------------------------------

// A lock of the first `length` bytes of a file, or of the whole file when
// that is 0.
struct flock lock_range(short type, off_t length = 0) {
  struct flock range {};
  range.l_type = type;
  range.l_whence = SEEK_SET;
  range.l_len = length;
  return range;
}

// The environment of a collection that a child of the test starts itself:
// the test's own, with FORT99 naming the analysis output.
class CollectionEnvironment {
 public:
  CollectionEnvironment() : variables_{"FORT99=analysis.out"} {
    for (char** variable = environ; *variable != nullptr; ++variable) variables_.emplace_back(*variable);
    for (std::string& variable : variables_) pointers_.push_back(variable.data());
    pointers_.push_back(nullptr);
  }
  char* const* envp() const { return pointers_.data(); }

 private:
  std::vector<std::string> variables_;
  std::vector<char*> pointers_;
};

// Who holds a lock on the whole table for the test.
enum class Holder {
  kTestProcess,     // a process lock (fcntl, lockf) of the test process, which starts the collection
  kOpenFile,        // a lock of an open file description, such as a collection takes
  kAnotherProcess,  // a process lock of a process that the collection does not descend from
};

// A lock on the whole table, held until the object goes.
class TableLock {
 public:
  // A lock of the first `length` bytes, or of the whole table when that
  // is 0.
  TableLock(const std::string& path, Holder holder, short type, off_t length = 0) {
    const int flags = (type == F_RDLCK ? O_RDONLY : O_WRONLY) | O_CLOEXEC;
    const struct flock range = lock_range(type, length);
    if (holder == Holder::kAnotherProcess) {
      hold_in_another_process(path, flags, range);
      return;
    }
    fd_ = ::open(path.c_str(), flags);
    if (fd_ < 0 || ::fcntl(fd_, holder == Holder::kOpenFile ? F_OFD_SETLK : F_SETLK, &range) != 0) {
      throw std::runtime_error("cannot lock " + path);
    }
  }
  ~TableLock() {
    if (fd_ >= 0) ::close(fd_);
    if (process_ > 0) ::waitpid(process_, nullptr, 0);
  }
  TableLock(const TableLock&) = delete;
  TableLock& operator=(const TableLock&) = delete;

 private:
  // A child of the test that takes the lock, says so, and keeps it until
  // the test closes its end of the pipe that `fd_` holds.  The child keeps
  // none of the test's descriptors, so that the test's own locks of open
  // files go when the test lets them go.  Between the fork and its end it
  // makes only system calls, as a child of a process of many threads must.
  void hold_in_another_process(const std::string& path, int flags, const struct flock& range) {
    int taken[2], release[2];
    if (::pipe2(taken, O_CLOEXEC) != 0 || ::pipe2(release, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    const char* name = path.c_str();
    process_ = ::fork();
    if (process_ == 0) {
      if (::dup2(release[0], 0) < 0 || ::dup2(taken[1], 1) < 0) ::_exit(1);
      ::close_range(3, ~0U, 0);
      const int table = ::open(name, flags);
      if (table < 0 || ::fcntl(table, F_SETLK, &range) != 0 || ::write(1, "l", 1) != 1) ::_exit(1);
      char ignored;
      (void)!::read(0, &ignored, 1);
      ::_exit(0);
    }
    ::close(taken[1]);
    ::close(release[0]);
    fd_ = release[1];
    char said = 0;
    const bool locked = process_ > 0 && ::read(taken[0], &said, 1) == 1;
    ::close(taken[0]);
    if (!locked) throw std::runtime_error("no other process could lock " + path);
  }

  int fd_ = -1;
  pid_t process_ = -1;
};

// The exclusive lock of the whole table held by the program that starts
// the collections one after the other is never waited for: that program
// is the collection's parent, or further up, with shells in between.  A
// process name may hold what its entry under /proc uses to end the name.
TEST(SharedTable, ProcessLockOfTheCallerIsNotWaitedFor) {
  // Each shell runs a command after the collection, so that it does not
  // become the collection itself.
  const std::string through_a_shell = "\"$0\" \"$@\"; exit $?";
  const std::string through_two_shells = "\"$1\" -c '" + through_a_shell + "' \"$0\" job results; exit $?";
  struct Case {
    const char* name;
    short type;
    std::vector<std::string> shell_arguments;  // none: the test starts the collection itself
  };
  const Case cases[] = {
      {"exclusive", F_WRLCK, {}},
      {"exclusive, through sh -c", F_WRLCK, {"-c", through_a_shell, PERTCOLLECT_PATH, "job", "results"}},
      {"exclusive, through sh -c and a shell named 'sh) 7 8'",
       F_WRLCK,
       {"-c", through_two_shells, PERTCOLLECT_PATH, "./sh) 7 8"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.write("results", kEarlierBlocks);
    dir.write("analysis.out", analysis_at(60));
    std::filesystem::create_symlink("/bin/sh", dir.file("sh) 7 8"));
    const TableLock caller(dir.file("results"), Holder::kTestProcess, c.type);
    Invocation run = collection(dir, "analysis.out");
    if (!c.shell_arguments.empty()) {
      run.program = "/bin/sh";
      run.arguments = c.shell_arguments;
    }
    run.timeout = std::chrono::seconds(5);
    const Outcome outcome = testing_support::run(run);
    ASSERT_TRUE(ended_by_itself(outcome)) << "held up by its caller's lock";
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(dir.read("results"), kEarlierBlocks + block_of(analysis_at(60)));
  }
}

// A wrapper that locks the table and then becomes the collection: the
// lock is that of the collection's own process, and is not waited for.
// Between the fork and the exec the child makes only system calls, as a
// child of a process of many threads must.
TEST(SharedTable, LockOfTheCollectionsOwnProcessIsNotWaitedFor) {
  TempDir dir;
  dir.write("results", kEarlierBlocks);
  dir.write("analysis.out", analysis_at(60));
  const std::string table = dir.file("results");
  const char* const argv[] = {PERTCOLLECT_PATH, "job", "results", nullptr};
  const CollectionEnvironment environment;
  const struct flock whole = lock_range(F_WRLCK);
  const auto started = Clock::now();
  const pid_t wrapper = ::fork();
  ASSERT_GE(wrapper, 0);
  if (wrapper == 0) {
    // Kept open across the exec: closing any descriptor of the file lets
    // a process lock go.
    const int fd = ::open(table.c_str(), O_WRONLY);
    if (::chdir(dir.path().c_str()) != 0 || fd < 0 || ::fcntl(fd, F_SETLK, &whole) != 0) ::_exit(101);
    ::execve(argv[0], const_cast<char* const*>(argv), environment.envp());
    ::_exit(102);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(wrapper, &status, 0), wrapper);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_LT(Clock::now() - started, std::chrono::seconds(5)) << "held up by its own lock";
  EXPECT_EQ(dir.read("results"), kEarlierBlocks + block_of(analysis_at(60)));
}

// A run in a pid namespace of its own whose /proc is still that of the
// test's namespace, so that its numbers name other processes there.  The
// namespace's first process starts one that locks the whole table (pid 2)
// and keeps the lock for a second, then a shell (pid 3) that starts the
// collection.  On this machine's /proc, pid 3 is a process whose parent is
// pid 2, as it is wherever the kernel's threads come first.  Between the
// forks and their ends the processes make only system calls, as children
// of a process of many threads must.
struct NamespacedRun {
  std::optional<std::string> why_not;  // why no pid namespace could be made
  int status = -1;                     // of the shell, which is the collection's
  off_t table_size_while_locked = -1;
};

NamespacedRun collect_beside_a_holder_in_a_pid_namespace(const TempDir& dir) {
  const std::string table = dir.file("results");
  const std::string through_a_shell = "\"$0\" \"$@\"; exit $?";
  const char* const argv[] = {"/bin/sh", "-c", through_a_shell.c_str(), PERTCOLLECT_PATH, "job", "results", nullptr};
  const CollectionEnvironment environment;
  const struct flock whole = lock_range(F_WRLCK);
  constexpr int kNoNamespace = 100;
  int sizes[2], locked[2];
  if (::pipe2(sizes, O_CLOEXEC) != 0 || ::pipe2(locked, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  const pid_t outside = ::fork();
  if (outside == 0) {
    if (::unshare(CLONE_NEWPID) != 0 && ::unshare(CLONE_NEWUSER | CLONE_NEWPID) != 0) ::_exit(kNoNamespace);
    const pid_t first = ::fork();
    if (first != 0) {
      int status = 0;
      ::_exit(first > 0 && ::waitpid(first, &status, 0) == first && WIFEXITED(status) ? WEXITSTATUS(status) : 101);
    }
    const pid_t holder = ::fork();
    if (holder == 0) {
      const int fd = ::open(table.c_str(), O_WRONLY | O_CLOEXEC);
      if (fd < 0 || ::fcntl(fd, F_SETLK, &whole) != 0 || ::write(locked[1], "l", 1) != 1) ::_exit(1);
      const struct timespec second = {1, 0};
      ::nanosleep(&second, nullptr);
      struct stat status {};
      const off_t size = ::fstat(fd, &status) == 0 ? status.st_size : -1;
      ::_exit(::write(sizes[1], &size, sizeof size) == sizeof size ? 0 : 1);
    }
    char said = 0;
    if (holder != 2 || ::read(locked[0], &said, 1) != 1) ::_exit(102);
    const pid_t shell = ::fork();
    if (shell == 0) {
      if (::chdir(dir.path().c_str()) == 0) ::execve(argv[0], const_cast<char* const*>(argv), environment.envp());
      ::_exit(103);
    }
    int status = 0;
    if (shell != 3 || ::waitpid(shell, &status, 0) != shell || !WIFEXITED(status)) ::_exit(104);
    ::waitpid(holder, nullptr, 0);
    ::_exit(WEXITSTATUS(status));
  }
  ::close(sizes[1]);
  ::close(locked[0]);
  ::close(locked[1]);
  NamespacedRun run;
  int status = 0;
  if (outside < 0 || ::waitpid(outside, &status, 0) != outside || !WIFEXITED(status)) {
    throw std::runtime_error("the run in a pid namespace did not end by itself");
  }
  if (WEXITSTATUS(status) == kNoNamespace) run.why_not = "unshare(CLONE_NEWPID) is refused here";
  run.status = WEXITSTATUS(status);
  if (::read(sizes[0], &run.table_size_while_locked, sizeof(off_t)) != sizeof(off_t)) run.table_size_while_locked = -1;
  ::close(sizes[0]);
  return run;
}

// The holder's lock is another's, not the caller's: the collection waits
// for it, and writes once it goes.
TEST(SharedTable, LockOfAnotherIsWaitedForWhereProcIsOfAnotherPidNamespace) {
  TempDir dir;
  dir.write("results", kEarlierBlocks);
  dir.write("analysis.out", analysis_at(60));
  const NamespacedRun run = collect_beside_a_holder_in_a_pid_namespace(dir);
  if (run.why_not) GTEST_SKIP() << "needs a pid namespace of its own: " << *run.why_not;
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.table_size_while_locked, static_cast<off_t>(kEarlierBlocks.size())) << "written beside the lock";
  EXPECT_EQ(dir.read("results"), kEarlierBlocks + block_of(analysis_at(60)));
}

struct OthersLock {
  const char* name;
  Holder holder;
  short type;
  off_t length = 0;  // of the part locked; 0 for the whole table
};

// Every lock but the caller's: another collection's, a reader's, and a
// process lock of a process that is not the caller.
const OthersLock kOthersLocks[] = {
    {"another collection", Holder::kOpenFile, F_WRLCK},
    {"a reader", Holder::kOpenFile, F_RDLCK},
    {"another process, exclusive", Holder::kAnotherProcess, F_WRLCK},
    {"another process, shared", Holder::kAnotherProcess, F_RDLCK},
};

// The caller's locks that leave room for another lock beside them: a
// shared one, which a reader may share, and one of a part of the table.
const OthersLock kCallersLocksBesideOthers[] = {
    {"the caller, shared", Holder::kTestProcess, F_RDLCK},
    {"the caller, exclusive, of a part", Holder::kTestProcess, F_WRLCK, 10},
};

// Each lock on a table of its own, all held at once, with a collection
// started into each table.  The test process keeps its own process locks
// only until it opens and closes their table, which it does only once
// their collection has ended.
struct HeldTables {
  HeldTables(const TempDir& dir, std::span<const OthersLock> kinds) {
    dir.write("analysis.out", analysis_at(60));
    for (const OthersLock& lock : kinds) {
      const std::string table = table_of(locks.size());
      dir.write(table, kEarlierBlocks);
      locks.push_back(std::make_unique<TableLock>(dir.file(table), lock.holder, lock.type, lock.length));
      Invocation run = collection(dir, "analysis.out", table);
      run.timeout = std::chrono::seconds(20);
      running.push_back(start(run));
    }
  }
  // The table of the `k`th lock.
  static std::string table_of(std::size_t k) { return "results" + std::to_string(k); }

  std::vector<std::unique_ptr<TableLock>> locks;
  std::vector<std::future<Outcome>> running;
};

TEST(SharedTable, LockOfAnotherIsWaitedForUntilItGoes) {
  TempDir dir;
  const auto started = Clock::now();
  HeldTables held(dir, kOthersLocks);
  for (std::size_t k = 0; k < held.running.size(); ++k) {
    SCOPED_TRACE(kOthersLocks[k].name);
    EXPECT_EQ(held.running[k].wait_until(started + std::chrono::seconds(1)), std::future_status::timeout)
        << "did not wait";
    EXPECT_EQ(dir.read(HeldTables::table_of(k)), kEarlierBlocks);
  }
  held.locks.clear();
  for (std::size_t k = 0; k < held.running.size(); ++k) {
    SCOPED_TRACE(kOthersLocks[k].name);
    const Outcome outcome = held.running[k].get();
    ASSERT_TRUE(ended_by_itself(outcome));
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_LT(Clock::now() - started, std::chrono::seconds(5)) << "waited on after the lock went";
    EXPECT_EQ(dir.read(HeldTables::table_of(k)), kEarlierBlocks + block_of(analysis_at(60)));
  }
}

// The end of a collection that still met another's lock at the bound of
// its wait, `waited` after it started into `table`.
void expect_refused_at_the_bound(const Outcome& outcome, Clock::duration waited, const std::string& table) {
  ASSERT_TRUE(ended_by_itself(outcome));
  EXPECT_EQ(outcome.status, 32);
  EXPECT_EQ(outcome.err, report("cannot write file (still locked by another after 10 s)", table));
  EXPECT_GE(waited, std::chrono::milliseconds(9900));
  EXPECT_LT(waited, std::chrono::seconds(15));
}

// A lock that is never let go fails the collection after ten seconds, and
// the table is as it was.
void expect_each_refused_at_the_bound(std::span<const OthersLock> kinds) {
  TempDir dir;
  const auto started = Clock::now();
  HeldTables held(dir, kinds);
  for (std::size_t k = 0; k < held.running.size(); ++k) {
    SCOPED_TRACE(kinds[k].name);
    const std::string table = HeldTables::table_of(k);
    const Outcome outcome = held.running[k].get();
    expect_refused_at_the_bound(outcome, Clock::now() - started, dir.file(table));
    EXPECT_EQ(dir.read(table), kEarlierBlocks);
  }
}

TEST(SharedTable, LockNeverLetGoFailsTheCollectionAfterTenSeconds) { expect_each_refused_at_the_bound(kOthersLocks); }

// Beside such a lock of the caller another may hold a lock, so it is
// waited for like any other.
TEST(SharedTable, SharedOrPartLockOfTheCallerIsWaitedForLikeAnyOther) {
  expect_each_refused_at_the_bound(kCallersLocksBesideOthers);
}

// The wait leaves the signals as they are: SIGALRM ends a waiting
// collection as it ends any program, before it has written.
TEST(SharedTable, SignalEndsACollectionWaitingForALock) {
  TempDir dir;
  dir.write("results", kEarlierBlocks);
  dir.write("analysis.out", analysis_at(60));
  const TableLock other(dir.file("results"), Holder::kOpenFile, F_WRLCK);
  auto running = start(collection(dir, "analysis.out"));
  const pid_t waiting = wait_until_open(dir.file("results"), 1).front();
  ASSERT_EQ(running.wait_for(std::chrono::milliseconds(500)), std::future_status::timeout) << "did not wait";
  ASSERT_EQ(::kill(waiting, SIGALRM), 0);
  const Outcome outcome = running.get();
  EXPECT_FALSE(outcome.timed_out);
  EXPECT_EQ(outcome.signal, SIGALRM) << "status " << outcome.status << ": " << outcome.err;
  EXPECT_EQ(dir.read("results"), kEarlierBlocks);
}

// ---- a table replaced or removed meanwhile ---------------------------------

// What another puts under the table's name while it holds the lock of the
// table that the collection opened.
struct Replacement {
  const char* name;
  std::function<void(const TempDir&)> put;
  int status;
  std::string table_after;  // what the name names then holds
  std::string err;
};

// Another locks the table; the collection waits for the lock, and the
// file it opened loses its name before the lock goes.  The block goes
// under the name, and never into a file that the run reads.
TEST(SharedTable, TableReplacedWhileTheCollectionWaitsGetsTheBlockUnderItsName) {
  const std::string analysis = analysis_at(60);
  const Replacement cases[] = {
      {"a new copy renamed over it",
       [](const TempDir& dir) {
         dir.write("results.new", kOtherFile);
         ASSERT_EQ(::rename(dir.file("results.new").c_str(), dir.file("results").c_str()), 0);
       },
       0, kOtherFile + block_of(analysis), ""},
      {"the analysis output linked in its place",
       [](const TempDir& dir) {
         ASSERT_EQ(::unlink(dir.file("results").c_str()), 0);
         ASSERT_EQ(::link(dir.file("analysis.out").c_str(), dir.file("results").c_str()), 0);
       },
       30, analysis, "cannot replace the file read on unit 99"},
  };
  for (const Replacement& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.write("results", kEarlierBlocks);
    dir.write("analysis.out", analysis);
    auto other = std::make_unique<TableLock>(dir.file("results"), Holder::kOpenFile, F_WRLCK);
    auto running = start(collection(dir, "analysis.out"));
    wait_until_open(dir.file("results"), 1);
    ASSERT_EQ(running.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout) << "did not wait";
    c.put(dir);
    other.reset();
    const Outcome outcome = running.get();
    ASSERT_TRUE(ended_by_itself(outcome));
    EXPECT_EQ(outcome.status, c.status) << outcome.err;
    EXPECT_EQ(outcome.err, c.err.empty() ? "" : report(c.err, dir.file("results")));
    EXPECT_EQ(dir.read("results"), c.table_after);
    EXPECT_EQ(dir.read("analysis.out"), analysis);
  }
}

// A FIFO that takes the name of a table waited for is written as one
// named at the first opening is, once it has a reader.
TEST(SharedTable, FifoPutInPlaceOfATableWaitedForGetsTheBlock) {
  TempDir dir;
  dir.write("results", kEarlierBlocks);
  dir.write("analysis.out", analysis_at(60));
  auto other = std::make_unique<TableLock>(dir.file("results"), Holder::kOpenFile, F_WRLCK);
  auto running = start(collection(dir, "analysis.out"));
  wait_until_open(dir.file("results"), 1);
  ASSERT_EQ(running.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout) << "did not wait";
  ASSERT_EQ(::unlink(dir.file("results").c_str()), 0);
  make_fifo(dir.file("results"));
  testing_support::FifoReader reader(dir.file("results"), kTimeout);
  other.reset();
  EXPECT_EQ(reader.take(), block_of(analysis_at(60)));
  const Outcome outcome = running.get();
  ASSERT_TRUE(ended_by_itself(outcome));
  EXPECT_EQ(outcome.status, 0) << outcome.err;
}

// Puts a new copy of the table under its name every `each`, `copies`
// times, the first at once.  Each copy is locked as another collection
// would lock it before it takes the name, and let go only once the next
// has taken it; the last is let go `each` after it took the name.  The
// copies stay open, so that what each holds can be read at the end.
class TableReplacer {
 public:
  TableReplacer(const TempDir& dir, int copies, std::chrono::milliseconds each)
      : table_(dir.file("results")), next_(dir.file("results.next")) {
    put_copy();
    thread_ = std::thread([this, copies, each] {
      for (int copy = 1; copy < copies; ++copy) {
        std::this_thread::sleep_for(each);
        put_copy();
        let_go(copy_fds_[copy - 1]);
      }
      std::this_thread::sleep_for(each);
      let_go(copy_fds_.back());
    });
  }
  ~TableReplacer() {
    if (thread_.joinable()) thread_.join();
    for (const int fd : copy_fds_) ::close(fd);
  }
  TableReplacer(const TableReplacer&) = delete;
  TableReplacer& operator=(const TableReplacer&) = delete;

  // Once every copy is let go: what each holds.
  std::vector<std::string> copies() {
    thread_.join();
    std::vector<std::string> held;
    for (const int fd : copy_fds_) {
      std::string text(kEarlierBlocks.size() + 4096, '\0');
      const ssize_t got = ::pread(fd, text.data(), text.size(), 0);
      text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
      held.push_back(text);
    }
    return held;
  }

 private:
  void put_copy() {
    const int fd = ::open(next_.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const struct flock whole = lock_range(F_WRLCK);
    const auto size = static_cast<ssize_t>(kEarlierBlocks.size());
    if (fd < 0 || ::write(fd, kEarlierBlocks.data(), kEarlierBlocks.size()) != size ||
        ::fcntl(fd, F_OFD_SETLK, &whole) != 0 || ::rename(next_.c_str(), table_.c_str()) != 0) {
      throw std::runtime_error("cannot put a copy of " + table_);
    }
    copy_fds_.push_back(fd);
  }
  static void let_go(int fd) {
    const struct flock whole = lock_range(F_UNLCK);
    ::fcntl(fd, F_OFD_SETLK, &whole);
  }

  std::string table_;
  std::string next_;
  std::vector<int> copy_fds_;
  std::thread thread_;
};

// A new copy every 50 ms for 2 s: the collection follows the name from
// copy to copy and writes its block into the last.
TEST(SharedTable, TableReplacedAgainAndAgainGetsTheBlockInItsLastCopy) {
  TempDir dir;
  dir.write("analysis.out", analysis_at(60));
  TableReplacer replacer(dir, 40, std::chrono::milliseconds(50));
  const Outcome outcome = testing_support::run(collection(dir, "analysis.out"));
  ASSERT_TRUE(ended_by_itself(outcome));
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  std::vector<std::string> copies = replacer.copies();
  EXPECT_EQ(copies.back(), kEarlierBlocks + block_of(analysis_at(60)));
  copies.pop_back();
  EXPECT_EQ(copies, std::vector<std::string>(copies.size(), kEarlierBlocks));
}

// Three copies, each locked for 4 s: the one bound of the wait spans them
// all, and nothing is written into any.
TEST(SharedTable, TableReplacedUntilTheBoundFailsTheCollection) {
  TempDir dir;
  dir.write("analysis.out", analysis_at(60));
  TableReplacer replacer(dir, 3, std::chrono::seconds(4));
  const auto started = Clock::now();
  Invocation run = collection(dir, "analysis.out");
  run.timeout = std::chrono::seconds(20);
  const Outcome outcome = testing_support::run(run);
  expect_refused_at_the_bound(outcome, Clock::now() - started, dir.file("results"));
  EXPECT_EQ(replacer.copies(), std::vector<std::string>(3, kEarlierBlocks));
}

}  // namespace
