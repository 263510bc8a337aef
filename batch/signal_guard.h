// The batch tool's signals: a signal that ends the run first removes the output's temporary
// file, so that an interrupted run leaves nothing behind.
#pragma once

#include <signal.h>

#include <array>
#include <string>

namespace kvo::batch {

// The signal handling of one run, installed by the constructor and restored by the destructor:
// SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2 and SIGALRM remove the protected temporary
// file and then end the process as they would have (one that the parent left ignored stays
// ignored); SIGPIPE does the same, and so ends the process quietly when a reader stops early,
// even if the parent ignored or blocked it. One guard at a time.
class SignalGuard {
 public:
  SignalGuard();
  ~SignalGuard();
  SignalGuard(const SignalGuard&) = delete;
  SignalGuard& operator=(const SignalGuard&) = delete;

  // Until Unprotect(), a signal removes the file `name` of the open folder `folderFd`.
  void Protect(int folderFd, std::string name);
  void Unprotect();

 private:
  static constexpr std::array kCleanUpSignals = {SIGINT,  SIGTERM, SIGHUP, SIGQUIT,
                                                 SIGUSR1, SIGUSR2, SIGALRM};

  std::array<struct sigaction, kCleanUpSignals.size()> previous_{};
  std::array<bool, kCleanUpSignals.size()> installed_{};
  struct sigaction previousPipe_{};
  sigset_t previousMask_{};
  std::string protectedName_;
};

}  // namespace kvo::batch
