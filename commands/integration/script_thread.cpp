// The script engine's thread.
#include "commands/integration/script_thread.h"

#include <atomic>
#include <exception>
#include <utility>

#include "engine/poll_wait.h"
#include "platform/win32/handle_wake.h"
#include "platform/win32/unique_com.h"

namespace dorovev::integration {
namespace {

// How long a thread that is given up is watched for a moment when it runs in the
// engine's own code.
constexpr DWORD kAbandonPatience = 2000;

// The code of the VBScript engine, where a running script spends its time between calls
// into other libraries.
bool in_engine_code(std::uintptr_t address) {
  const HMODULE engine = ::GetModuleHandleW(L"vbscript.dll");
  if (!engine) return false;
  const auto base = reinterpret_cast<std::uintptr_t>(engine);
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(engine);
  const auto* headers = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  return address >= base && address < base + headers->OptionalHeader.SizeOfImage;
}

}  // namespace

struct ScriptThread::Shared {
  win32::UniqueHandle job_ready{::CreateEventW(nullptr, FALSE, FALSE, nullptr)};
  // Reset by hand before each call: the wait looks at it more than once.
  win32::UniqueHandle job_done{::CreateEventW(nullptr, TRUE, FALSE, nullptr)};
  std::function<void()> job;  // set before job_ready is signalled, taken by the thread
  std::exception_ptr failure;  // what the last job threw, rethrown on the caller's thread
  std::atomic<bool> quit = false;
};

ScriptThread::ScriptThread() : shared_(std::make_shared<Shared>()) {
  if (!shared_->job_ready || !shared_->job_done) return;
  auto* share = new std::shared_ptr<Shared>(shared_);
  thread_.reset(::CreateThread(nullptr, 0, &ScriptThread::main, share, 0, nullptr));
  if (!thread_) delete share;
}

ScriptThread::~ScriptThread() {
  if (!thread_) return;
  if (!abandoned_) {
    shared_->quit = true;
    ::SetEvent(shared_->job_ready.get());
    ::WaitForSingleObject(thread_.get(), INFINITE);
  }
}

// The thread's own messages run while it waits, as a single-threaded apartment needs.
DWORD WINAPI ScriptThread::main(void* share) {
  const std::shared_ptr<Shared> shared = std::move(*static_cast<std::shared_ptr<Shared>*>(share));
  delete static_cast<std::shared_ptr<Shared>*>(share);
  const win32::UniqueComApartment apartment = win32::enter_single_threaded_apartment();
  for (;;) {
    const HANDLE job_ready = shared->job_ready.get();
    const DWORD woken = ::MsgWaitForMultipleObjects(1, &job_ready, FALSE, INFINITE, QS_ALLINPUT);
    if (woken == WAIT_OBJECT_0 + 1) {
      MSG message;
      while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
      }
      continue;
    }
    if (shared->quit) break;
    std::function<void()> job = std::move(shared->job);
    try {
      if (job) job();
    } catch (...) {
      // Out of memory, mostly: the macro's thread reports it for the line.
      shared->failure = std::current_exception();
    }
    job = nullptr;  // what the job holds is let go on this thread, where it was made
    ::SetEvent(shared->job_done.get());
  }
  return 0;
}

// The wait sleeps until the call is done or a message comes.
ScriptThread::Outcome ScriptThread::call(RunContext& run, std::function<void()> job, std::optional<std::uint32_t> limit,
                                         bool stop_ends_call) {
  if (!thread_ || abandoned_) return Outcome::kStopped;
  shared_->job = std::move(job);
  const HANDLE done = shared_->job_done.get();
  ::ResetEvent(done);
  ::SetEvent(shared_->job_ready.get());
  win32::HandleWake wake(done);
  PollOptions options;
  options.timeout = limit;
  options.wake = &wake;
  options.stop_ends_wait = stop_ends_call;
  const PollEnd end = poll_until(run, options, [done] { return ::WaitForSingleObject(done, 0) == WAIT_OBJECT_0; });
  if (end == PollEnd::kHeld || !abandon()) {
    rethrow_failure();
    return Outcome::kFinished;
  }
  return end == PollEnd::kStopped ? Outcome::kStopped : Outcome::kTimedOut;
}

void ScriptThread::call_to_end(std::function<void()> job) {
  if (!thread_ || abandoned_) return;
  shared_->job = std::move(job);
  ::ResetEvent(shared_->job_done.get());
  ::SetEvent(shared_->job_ready.get());
  ::WaitForSingleObject(shared_->job_done.get(), INFINITE);
  shared_->failure = nullptr;  // at the end of a run there is no line left to report it for
}

void ScriptThread::rethrow_failure() {
  if (std::exception_ptr failure = std::exchange(shared_->failure, nullptr)) std::rethrow_exception(failure);
}

// The thread is ended only while it runs in the engine's own code, where it holds no lock
// of the process (the heap's, the loader's); caught elsewhere it runs on a little and is
// looked at again. One that never comes back there (a message box of the script, say) is
// left to run at the lowest priority.
bool ScriptThread::abandon() {
  abandoned_ = true;
  const ULONGLONG start = ::GetTickCount64();
  while (::GetTickCount64() - start < kAbandonPatience) {
    if (::SuspendThread(thread_.get()) == static_cast<DWORD>(-1)) return true;
    // The call may have ended on its own in the meantime.
    if (::WaitForSingleObject(shared_->job_done.get(), 0) == WAIT_OBJECT_0) {
      ::ResumeThread(thread_.get());
      abandoned_ = false;
      return false;
    }
    CONTEXT context{};
    context.ContextFlags = CONTEXT_CONTROL;
    bool stopped = false;
    if (::GetThreadContext(thread_.get(), &context)) {
#if defined(_WIN64)
      const auto address = static_cast<std::uintptr_t>(context.Rip);
#else
      const auto address = static_cast<std::uintptr_t>(context.Eip);
#endif
      if (in_engine_code(address)) stopped = ::TerminateThread(thread_.get(), 1) != FALSE;
    }
    if (stopped) {
      ::WaitForSingleObject(thread_.get(), kAbandonPatience);
      return true;
    }
    ::ResumeThread(thread_.get());
    ::Sleep(1);
  }
  ::SetThreadPriority(thread_.get(), THREAD_PRIORITY_IDLE);
  return true;
}

}  // namespace dorovev::integration
