// A thread of its own for the script engine. The macro's thread hands it one call at a
// time and lets its own window messages run while the call goes on, so the stop key and
// the program's windows stay alive; a call that runs past its limit, or that the stop
// request ends, is given up.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "platform/win32/unique_handle.h"

namespace dorovev {
class RunContext;
}

namespace dorovev::integration {

class ScriptThread {
 public:
  // Starts the thread, with COM initialised there for a single-threaded apartment.
  ScriptThread();
  ScriptThread(const ScriptThread&) = delete;
  ScriptThread& operator=(const ScriptThread&) = delete;
  // Ends the thread once its call is over; a thread that was given up is left alone.
  ~ScriptThread();

  bool started() const { return static_cast<bool>(thread_); }

  enum class Outcome { kFinished, kTimedOut, kStopped };

  // Runs `job` on the thread and waits for it, serving the window messages of `run`'s
  // thread meanwhile. The job holds what it works on (by value or shared): a job given up
  // may still finish later on its own. A call still going after `limit` milliseconds
  // (none: no limit), or when a stop is requested and `stop_ends_call`, is given up: the
  // engine's thread is ended where it stands in the engine's own code, and this thread
  // takes no more calls.
  Outcome call(RunContext& run, std::function<void()> job, std::optional<std::uint32_t> limit, bool stop_ends_call);

  // Runs `job` on the thread and waits for it without serving any message: for the end of
  // a run, when nothing of the run may run any more.
  void call_to_end(std::function<void()> job);

  // Whether a call was given up, so the engine on this thread is gone.
  bool abandoned() const { return abandoned_; }

 private:
  // What the thread itself uses: it holds its own share, so a thread left running after
  // its owner has gone still finds it.
  struct Shared;
  static DWORD WINAPI main(void* shared);
  // Throws on this thread what the call threw on its own.
  void rethrow_failure();
  // Gives the running call up; false when it turned out to have finished after all.
  bool abandon();

  std::shared_ptr<Shared> shared_;
  win32::UniqueHandle thread_;
  bool abandoned_ = false;
};

}  // namespace dorovev::integration
