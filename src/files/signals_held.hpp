#pragma once

#include <signal.h>

namespace veldanor::files {

// Holds back every signal that can be held for as long as it lives; one that arrives
// meanwhile is delivered when it goes. For the few calls that must all happen or none: a
// temporary file made and recorded, the writes of a command that puts them back on failure.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t all;
    sigfillset(&all);
    ::sigprocmask(SIG_BLOCK, &all, &previous_);
  }
  ~SignalsHeld() { ::sigprocmask(SIG_SETMASK, &previous_, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t previous_;
};

}  // namespace veldanor::files
