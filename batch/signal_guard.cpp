#include "batch/signal_guard.h"

#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace kvo::batch {
namespace {

// What a signal removes: a name in an open folder, so that no path length limits it. The
// handler may only read it, as only what is async-signal-safe may run there.
struct ProtectedFile {
  int folderFd;
  const char* name;
};
ProtectedFile g_protectedFile{-1, nullptr};
std::atomic<const ProtectedFile*> g_protected{nullptr};

extern "C" void RemoveTempAndDie(int signal) {
  if (const ProtectedFile* file = g_protected.load()) ::unlinkat(file->folderFd, file->name, 0);
  // SA_RESETHAND gave the signal back its default action, which ends the process.
  ::raise(signal);
}

// Signal set-up fails only for an invalid signal or action, which would be this file's bug.
void Require(bool done, const char* call) {
  if (done) return;
  std::fprintf(stderr, "riziko-infarktu-batch: %s: %s\n", call, std::strerror(errno));
  std::abort();
}

}  // namespace

SignalGuard::SignalGuard() {
  struct sigaction cleanUp{};
  cleanUp.sa_handler = RemoveTempAndDie;
  cleanUp.sa_flags = SA_RESETHAND;
  sigemptyset(&cleanUp.sa_mask);
  for (std::size_t i = 0; i < kCleanUpSignals.size(); ++i) {
    Require(::sigaction(kCleanUpSignals[i], nullptr, &previous_[i]) == 0, "sigaction");
    // A signal that the parent chose to ignore (a background job's SIGINT) stays ignored.
    if (previous_[i].sa_handler == SIG_IGN) continue;
    Require(::sigaction(kCleanUpSignals[i], &cleanUp, nullptr) == 0, "sigaction");
    installed_[i] = true;
  }
  // A reader that stops early (| head) ends the run quietly, as SIGPIPE does by default, also
  // when the parent left it ignored or blocked: else the write fails and the run reports it.
  // The handler leaves the default action behind it, after removing the temporary file.
  Require(::sigaction(SIGPIPE, &cleanUp, &previousPipe_) == 0, "sigaction");
  sigset_t pipe;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  errno = ::pthread_sigmask(SIG_UNBLOCK, &pipe, &previousMask_);
  Require(errno == 0, "pthread_sigmask");
}

SignalGuard::~SignalGuard() {
  Unprotect();
  errno = ::pthread_sigmask(SIG_SETMASK, &previousMask_, nullptr);
  Require(errno == 0, "pthread_sigmask");
  Require(::sigaction(SIGPIPE, &previousPipe_, nullptr) == 0, "sigaction");
  for (std::size_t i = 0; i < kCleanUpSignals.size(); ++i) {
    if (installed_[i]) {
      Require(::sigaction(kCleanUpSignals[i], &previous_[i], nullptr) == 0, "sigaction");
    }
  }
}

void SignalGuard::Protect(int folderFd, std::string name) {
  g_protected.store(nullptr);
  protectedName_ = std::move(name);
  g_protectedFile = {folderFd, protectedName_.c_str()};
  g_protected.store(&g_protectedFile);
}

void SignalGuard::Unprotect() {
  g_protected.store(nullptr);
}

}  // namespace kvo::batch
