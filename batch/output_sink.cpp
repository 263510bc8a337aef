#include "batch/output_sink.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <vector>

namespace kvo::batch {
namespace {

[[noreturn]] void Fail(const std::string& what, const std::string& name, int error) {
  throw OutputError("cannot " + what + " " + name + ": " + std::strerror(error));
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseOf(const std::string& path) {
  return path.substr(path.rfind('/') + 1);  // npos + 1 is 0
}

std::string ReadLink(const std::string& path, const std::string& name) {
  std::vector<char> text(256);
  for (;;) {
    const ssize_t length = ::readlink(path.c_str(), text.data(), text.size());
    if (length < 0) Fail("open", name, errno);
    if (static_cast<std::size_t>(length) < text.size()) return {text.data(), text.data() + length};
    text.resize(text.size() * 2);
  }
}

// A link in /proc, such as /dev/stdout leads to, names an open descriptor; its text is no path
// to write to, but opening it opens that descriptor's file.
bool IsDescriptorLink(const std::string& path) {
  struct statfs folder{};
  return ::statfs(FolderOf(path).c_str(), &folder) == 0 && folder.f_type == PROC_SUPER_MAGIC;
}

struct Destination {
  std::string target;  // `path` after its symbolic links
  bool direct;         // an existing file that is not a regular one: written in place
};

Destination Locate(const std::string& path, const std::string& name) {
  constexpr int kMaxLinks = 40;  // as the kernel follows them
  std::string current = path;
  for (int links = 0; links <= kMaxLinks; ++links) {
    struct stat st{};
    // A name that does not exist is a new file; where it cannot be, creating it says why.
    if (::lstat(current.c_str(), &st) != 0) return {current, false};
    if (!S_ISLNK(st.st_mode)) return {current, !S_ISREG(st.st_mode)};
    if (IsDescriptorLink(current)) return {current, true};
    const std::string link = ReadLink(current, name);
    current = link.starts_with('/') ? link : FolderOf(current) + "/" + link;
  }
  Fail("open", name, ELOOP);
}

// A name that differs in each try, for a file that must not exist yet. It begins with as much
// of `base` as leaves it within the 255 bytes that a name may have.
std::string TemporaryName(const std::string& base) {
  static constexpr std::string_view kLetters =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device random;
  std::string name = base.substr(0, 240) + ".tmp.";
  for (int i = 0; i < 6; ++i) name += kLetters[random() % kLetters.size()];
  return name;
}

// Gives `fd` the owner and group of `existing` where this user may: root may give both, others
// only a group that they belong to.
void KeepOwner(int fd, const struct stat& existing, const std::string& name) {
  if (existing.st_uid == ::geteuid() && existing.st_gid == ::getegid()) return;
  if (::fchown(fd, existing.st_uid, existing.st_gid) == 0) return;
  if (errno == EPERM && ::fchown(fd, static_cast<uid_t>(-1), existing.st_gid) == 0) return;
  if (errno != EPERM) Fail("create", name, errno);
}

}  // namespace

OutputSink::OutputSink(const std::string& path, std::optional<FileId> input, SignalGuard& guard)
    : guard_(guard), name_(path.empty() || path == "-" ? "standard output" : path) {
  struct stat st{};
  const bool exists = path.empty() || path == "-" ? ::fstat(STDOUT_FILENO, &st) == 0
                                                  : ::stat(path.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) throw OutputError(name_ + " is a folder, not a file");
  if (!exists && path.ends_with('/')) throw OutputError(name_ + " names a folder, not a file");
  // A terminal may be both; any other file would be read while it is being replaced.
  if (exists && input == FileId{st.st_dev, st.st_ino} && !S_ISCHR(st.st_mode)) {
    throw OutputError(name_ + " is the input file: the report would replace it");
  }
  if (path.empty() || path == "-") return;
  try {
    const Destination destination = Locate(path, name_);
    if (destination.direct) {
      OpenDirect(path);
    } else {
      OpenTemporary(destination.target);
    }
  } catch (...) {
    Discard();  // no destructor runs for a constructor that throws
    throw;
  }
}

OutputSink::~OutputSink() {
  if (!committed_) Discard();
}

void OutputSink::OpenDirect(const std::string& path) {
  fd_ = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_NOCTTY | O_CLOEXEC);
  if (fd_ < 0) Fail("open", name_, errno);
  ownsFd_ = true;
}

void OutputSink::OpenTemporary(const std::string& target) {
  folderFd_ = ::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderFd_ < 0) Fail("create", name_, errno);
  finalName_ = BaseOf(target);
  struct stat existing{};
  const bool replaces = ::fstatat(folderFd_, finalName_.c_str(), &existing, 0) == 0;
  // As the shell's > refuses it; root may write any file.
  if (replaces && ::faccessat(folderFd_, finalName_.c_str(), W_OK, AT_EACCESS) != 0) {
    Fail("write", name_, errno);
  }
  // A new file gets the umask's permissions, as the shell's > gives it; a replacing one starts
  // private and gets the old file's next.
  const mode_t mode = replaces ? 0600 : 0666;
  replaces_ = replaces;
  if (!OpenUnnamed(mode)) OpenNamed(mode);
  if (replaces) {
    KeepOwner(fd_, existing, name_);
    if (::fchmod(fd_, existing.st_mode & 07777) != 0) Fail("create", name_, errno);
  }
}

// An unnamed file in the folder; false where the file system or the kernel has none.
bool OutputSink::OpenUnnamed(mode_t mode) {
  fd_ = ::openat(folderFd_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
  if (fd_ >= 0) {
    ownsFd_ = true;
    // Without /proc (a bare chroot) the file could not be named at the end, after all the work.
    if (::access(("/proc/self/fd/" + std::to_string(fd_)).c_str(), F_OK) != 0) {
      ::close(fd_);
      ownsFd_ = false;
      return false;
    }
    unnamed_ = true;
    return true;
  }
  if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL) return false;
  FailToCreate(errno);
}

void OutputSink::FailToCreate(int error) {
  if (replaces_ && (error == EACCES || error == EROFS)) {
    // The shell's > writes into the file itself; this tool replaces it whole.
    throw OutputError("cannot write " + name_ + ": the file is writable, but not its folder " +
                      FolderOf(name_) +
                      ", and the tool writes a new file beside it to rename it over the old "
                      "one; write to standard output instead (> " +
                      name_ + ")");
  }
  Fail("create", name_, error);
}

void OutputSink::OpenNamed(mode_t mode) {
  // Block the signals while the file is created, so that none leaves it behind.
  sigset_t all, old;
  sigfillset(&all);
  errno = ::pthread_sigmask(SIG_BLOCK, &all, &old);
  if (errno != 0) Fail("create", name_, errno);
  int error = EEXIST;
  for (int tries = 0; tries < 100 && error == EEXIST; ++tries) {
    tempName_ = TemporaryName(finalName_);
    fd_ = ::openat(folderFd_, tempName_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    error = fd_ < 0 ? errno : 0;
  }
  if (fd_ >= 0) {
    ownsFd_ = true;
    guard_.Protect(folderFd_, tempName_);
  } else {
    tempName_.clear();  // not ours to remove
  }
  ::pthread_sigmask(SIG_SETMASK, &old, nullptr);  // cannot fail: `old` came from it
  if (fd_ < 0) FailToCreate(error);
}

void OutputSink::Discard() noexcept {
  if (ownsFd_) ::close(fd_);  // what was written is dropped, so its errors do not matter
  ownsFd_ = false;
  if (folderFd_ < 0) return;
  // Fails only when the file is gone already.
  if (!tempName_.empty()) ::unlinkat(folderFd_, tempName_.c_str(), 0);
  guard_.Unprotect();
  ::close(folderFd_);
  folderFd_ = -1;
}

void OutputSink::Write(std::string_view data) {
  while (!data.empty()) {
    const ssize_t written = ::write(fd_, data.data(), data.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      Fail("write", name_, errno);
    }
    data.remove_prefix(static_cast<std::size_t>(written));
    written_ += static_cast<std::uint64_t>(written);
  }
  if (folderFd_ >= 0 && written_ - flushStarted_ >= kFlushStep) StartFlush();
}

// Starts writing what the temporary file has so far to disk, without waiting, so that the
// fsync before the rename finds little left to do rather than the whole file.
void OutputSink::StartFlush() {
  if (::sync_file_range(fd_, static_cast<off64_t>(flushStarted_),
                        static_cast<off64_t>(written_ - flushStarted_),
                        SYNC_FILE_RANGE_WRITE) != 0) {
    Fail("write", name_, errno);
  }
  flushStarted_ = written_;
}

void OutputSink::Commit() {
  if (folderFd_ >= 0) {
    CommitTemporary();
  } else if (ownsFd_) {
    ownsFd_ = false;
    if (::close(fd_) != 0) Fail("write", name_, errno);
  }
  committed_ = true;
}

// Gives the unnamed file a fresh name beside FILE, protected like a named one; an errno or 0.
// The link through /proc needs no privilege, unlike AT_EMPTY_PATH, which is the second try.
int OutputSink::NameUnnamed() {
  const std::string self = "/proc/self/fd/" + std::to_string(fd_);
  int error = EEXIST;
  for (int tries = 0; tries < 100 && error == EEXIST; ++tries) {
    tempName_ = TemporaryName(finalName_);
    error =
        ::linkat(AT_FDCWD, self.c_str(), folderFd_, tempName_.c_str(), AT_SYMLINK_FOLLOW) == 0 ||
                ::linkat(fd_, "", folderFd_, tempName_.c_str(), AT_EMPTY_PATH) == 0
            ? 0
            : errno;
  }
  if (error != 0) {
    tempName_.clear();
    return error;
  }
  guard_.Protect(folderFd_, tempName_);
  return 0;
}

void OutputSink::CommitTemporary() {
  auto fail = [&](int error) {
    Discard();
    Fail("write", name_, error);
  };
  // On disk before the rename, so that a crash just after the run leaves no empty FILE.
  if (::fsync(fd_) != 0) fail(errno);
  // From the name to the rename no signal but SIGKILL may come between.
  sigset_t all, old;
  sigfillset(&all);
  errno = ::pthread_sigmask(SIG_BLOCK, &all, &old);
  if (errno != 0) fail(errno);
  int error = 0;
  if (unnamed_) error = NameUnnamed();
  // Closed before the rename: a write error that only the close reports keeps the old FILE.
  if (error == 0) {
    ownsFd_ = false;
    if (::close(fd_) != 0) error = errno;
  }
  if (error == 0 && ::renameat(folderFd_, tempName_.c_str(), folderFd_, finalName_.c_str()) != 0) {
    error = errno;
  }
  if (error == 0) {
    guard_.Unprotect();
    tempName_.clear();
  }
  ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
  if (error != 0) fail(error);
  // The rename itself on disk; a file system that cannot sync a folder says EINVAL.
  const int synced = ::fsync(folderFd_) == 0 ? 0 : errno;
  ::close(folderFd_);  // read-only: nothing of it is lost
  folderFd_ = -1;
  if (synced != 0 && synced != EINVAL) Fail("write", name_, synced);
}

}  // namespace kvo::batch
