#include "batch/output_sink.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

namespace kvo::batch {
namespace {

// The temporary file for the signal handler, which may only use what is async-signal-safe.
char g_tempPath[4096];

extern "C" void RemoveTempAndDie(int signal) {
  if (g_tempPath[0] != '\0') ::unlink(g_tempPath);
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

void GuardTempFile(const std::string& path) {
  if (path.size() >= sizeof g_tempPath) return;
  std::memcpy(g_tempPath, path.c_str(), path.size() + 1);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    // A signal that the parent chose to ignore (a background job's SIGINT) stays ignored.
    struct sigaction current {};
    if (::sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) continue;
    std::signal(signal, RemoveTempAndDie);
  }
}

void UnguardTempFile() {
  g_tempPath[0] = '\0';
}

// A reader that stops early (| head) ends the run quietly, as SIGPIPE does by default, also
// when the parent left SIGPIPE ignored or blocked: else the write fails and the run reports it.
void EndQuietlyOnClosedPipe() {
  std::signal(SIGPIPE, SIG_DFL);
  sigset_t pipe;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  pthread_sigmask(SIG_UNBLOCK, &pipe, nullptr);
}

[[noreturn]] void Fail(const std::string& what, const std::string& name, int error) {
  throw OutputError("cannot " + what + " " + name + ": " + std::strerror(error));
}

mode_t CurrentUmask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

}  // namespace

OutputSink::OutputSink(const std::string& path)
    : name_(path.empty() || path == "-" ? "standard output" : path) {
  if (path.empty() || path == "-") {
    EndQuietlyOnClosedPipe();
    return;
  }
  path_ = path;
  tempPath_ = path + ".tmp.XXXXXX";
  // Block the signals while the file is created, so that none leaves it behind.
  sigset_t all, old;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &old);
  fd_ = ::mkostemp(tempPath_.data(), O_CLOEXEC);
  const int error = errno;
  if (fd_ >= 0) GuardTempFile(tempPath_);
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  if (fd_ < 0) Fail("create", name_, error);
  // mkostemp makes the file private; the output is an ordinary file.
  ::fchmod(fd_, 0666 & ~CurrentUmask());
}

OutputSink::~OutputSink() {
  if (!committed_) Discard();
}

void OutputSink::Discard() {
  if (path_.empty() || fd_ < 0) return;
  ::close(fd_);
  fd_ = -1;
  ::unlink(tempPath_.c_str());
  UnguardTempFile();
}

void OutputSink::Write(std::string_view data) {
  while (!data.empty()) {
    const ssize_t written = ::write(fd_, data.data(), data.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      Fail("write", name_, errno);
    }
    data.remove_prefix(static_cast<std::size_t>(written));
  }
}

void OutputSink::Commit() {
  if (path_.empty()) {
    committed_ = true;
    return;
  }
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) {
    const int error = errno;
    ::unlink(tempPath_.c_str());
    UnguardTempFile();
    Fail("write", name_, error);
  }
  if (::rename(tempPath_.c_str(), path_.c_str()) != 0) {
    const int error = errno;
    ::unlink(tempPath_.c_str());
    UnguardTempFile();
    Fail("write", name_, error);
  }
  UnguardTempFile();
  committed_ = true;
}

}  // namespace kvo::batch
