// DDE conversations through the system's DDE management library, as a client only.
//
// Every exchange has its own library instance and conversation: initialise, connect to the
// service and topic, one transaction, disconnect, uninitialise. The transaction is sent
// asynchronously and waited for here, so the wait processes the thread's messages (the
// stop key stays live) and ends after kDdeTransactionBound whether or not the server
// answers. A synchronous transaction would only look at DDE messages while it waits.
//
// The library's callback carries no pointer of ours: the transaction being waited for is
// found through a thread-local pointer, set only while its wait lasts.
#include "commands/integration/dde_conversation.h"

#include <windows.h>

#include <ddeml.h>

#include <new>
#include <utility>

#include "engine/run_context.h"
#include "platform/win32/wide.h"

namespace dorovev {
namespace {

// What the callback learns about the transaction being waited for.
struct PendingTransaction {
  HCONV conversation = nullptr;
  DWORD id = 0;
  bool wants_data = false;  // a request; a poke's answer is only an acknowledgement
  bool complete = false;
  std::string data;  // the answer to a request, up to its first null
};

thread_local PendingTransaction* pending = nullptr;

// The answer's bytes are copied while the handle is still valid: the library frees it when
// the callback returns.
void keep_answer(PendingTransaction& transaction, HDDEDATA data) noexcept {
  if (!data) return;
  const DWORD size = ::DdeGetData(data, nullptr, 0, 0);
  if (size == 0) return;
  try {
    transaction.data.resize(size);
  } catch (const std::bad_alloc&) {
    return;
  }
  const DWORD copied = ::DdeGetData(data, reinterpret_cast<LPBYTE>(transaction.data.data()), size, 0);
  transaction.data.resize(copied);
  const std::size_t end = transaction.data.find('\0');
  if (end != std::string::npos) transaction.data.resize(end);
}

HDDEDATA CALLBACK client_callback(UINT type, UINT format, HCONV conversation, HSZ, HSZ, HDDEDATA data,
                                  ULONG_PTR transaction_id, ULONG_PTR) noexcept {
  if (type != XTYP_XACT_COMPLETE || !pending || pending->complete) return nullptr;
  if (conversation != pending->conversation || transaction_id != pending->id) return nullptr;
  pending->complete = true;
  if (pending->wants_data && format == CF_TEXT) keep_answer(*pending, data);
  return nullptr;
}

// A string handle of one library instance.
class StringHandle {
 public:
  StringHandle(DWORD instance, std::u16string_view text)
      : instance_(instance), handle_(::DdeCreateStringHandleW(instance, win32::wide(text).c_str(), CP_WINUNICODE)) {}
  StringHandle(const StringHandle&) = delete;
  StringHandle& operator=(const StringHandle&) = delete;
  ~StringHandle() {
    if (handle_) ::DdeFreeStringHandle(instance_, handle_);
  }
  HSZ get() const { return handle_; }

 private:
  DWORD instance_;
  HSZ handle_;
};

// The library instance of one exchange.
class ClientInstance {
 public:
  ClientInstance() {
    if (::DdeInitializeW(&id_, client_callback, APPCMD_CLIENTONLY | CBF_SKIP_ALLNOTIFICATIONS, 0) != DMLERR_NO_ERROR) {
      id_ = 0;
    }
  }
  ClientInstance(const ClientInstance&) = delete;
  ClientInstance& operator=(const ClientInstance&) = delete;
  ~ClientInstance() {
    if (id_) ::DdeUninitialize(id_);
  }
  DWORD id() const { return id_; }

 private:
  DWORD id_ = 0;
};

// A connected conversation, disconnected when it goes. An empty service or topic names no
// server: the library would take it as "any", and talk to whichever server answered first.
class Conversation {
 public:
  Conversation(const ClientInstance& instance, std::u16string_view service, std::u16string_view topic) {
    if (!instance.id() || service.empty() || topic.empty()) return;
    const StringHandle service_handle(instance.id(), service);
    const StringHandle topic_handle(instance.id(), topic);
    if (!service_handle.get() || !topic_handle.get()) return;
    handle_ = ::DdeConnect(instance.id(), service_handle.get(), topic_handle.get(), nullptr);
  }
  Conversation(const Conversation&) = delete;
  Conversation& operator=(const Conversation&) = delete;
  ~Conversation() {
    if (handle_) ::DdeDisconnect(handle_);
  }
  HCONV get() const { return handle_; }

 private:
  HCONV handle_ = nullptr;
};

// Waits for the pending transaction while processing messages, until it completes, the
// bound passes or the run is stopped.
void wait_for(RunContext& run, const PendingTransaction& transaction) {
  const DWORD bound = static_cast<DWORD>(kDdeTransactionBound.count());
  const DWORD start = ::GetTickCount();
  for (;;) {
    run.platform.process_messages();
    if (transaction.complete || run.process.stop_requested) return;
    const DWORD elapsed = ::GetTickCount() - start;  // a difference survives the count's wrap
    if (elapsed >= bound) return;
    ::MsgWaitForMultipleObjectsEx(0, nullptr, bound - elapsed, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
  }
}

// Sends one transaction on `conversation` and waits for its answer. The transaction is
// abandoned afterwards in every case: the library keeps a completed asynchronous
// transaction queued until then, and a queued one would hold up the disconnection.
PendingTransaction transact(RunContext& run, const ClientInstance& instance, const Conversation& conversation,
                            std::u16string_view item, UINT type, std::string_view data) {
  PendingTransaction transaction;
  transaction.conversation = conversation.get();
  transaction.wants_data = type == XTYP_REQUEST;
  const StringHandle item_handle(instance.id(), item);
  if (!item_handle.get()) return transaction;
  std::string buffer;
  if (type == XTYP_POKE) {
    buffer.assign(data);
    buffer.push_back('\0');
  }
  DWORD id = 0;
  PendingTransaction* const outer = std::exchange(pending, &transaction);
  const HDDEDATA sent = ::DdeClientTransaction(buffer.empty() ? nullptr : reinterpret_cast<LPBYTE>(buffer.data()),
                                               static_cast<DWORD>(buffer.size()), conversation.get(), item_handle.get(),
                                               CF_TEXT, type, TIMEOUT_ASYNC, &id);
  if (sent) {
    transaction.id = id;
    wait_for(run, transaction);
    ::DdeAbandonTransaction(instance.id(), conversation.get(), id);
  }
  pending = outer;
  return transaction;
}

}  // namespace

std::optional<std::string> dde_request(RunContext& run, std::u16string_view service, std::u16string_view topic,
                                       std::u16string_view item) {
  const ClientInstance instance;
  const Conversation conversation(instance, service, topic);
  if (!conversation.get()) return std::nullopt;
  return transact(run, instance, conversation, item, XTYP_REQUEST, {}).data;
}

void dde_poke(RunContext& run, std::u16string_view service, std::u16string_view topic, std::u16string_view item,
              std::string_view data) {
  const ClientInstance instance;
  const Conversation conversation(instance, service, topic);
  if (conversation.get()) transact(run, instance, conversation, item, XTYP_POKE, data);
}

}  // namespace dorovev
