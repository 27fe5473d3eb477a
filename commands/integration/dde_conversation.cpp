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

#include "commands/integration/dde_fields.h"
#include "engine/poll_wait.h"
#include "engine/run_context.h"
#include "platform/win32/unique_handle.h"
#include "platform/win32/wide.h"

namespace dorovev {
namespace {

// What the callback learns about the transaction being waited for.
struct PendingTransaction {
  HCONV conversation = nullptr;
  DWORD id = 0;
  bool wants_data = false;  // a request; a poke's answer is only an acknowledgement
  bool complete = false;
  DdeAnswer answer;
  bool out_of_memory = false;  // the answer found no memory for its copy
};

// Namespace scope: the library's callback, which gets no context pointer, must reach it.
thread_local PendingTransaction* pending = nullptr;

// The answer's text (never more than the bound) is copied while the handle is still valid:
// the library frees it when the callback returns.
void keep_answer(PendingTransaction& transaction, HDDEDATA data) noexcept {
  if (!data) return;
  DWORD size = 0;
  const BYTE* bytes = ::DdeAccessData(data, &size);
  if (!bytes) return;
  const std::optional<std::string_view> text = dde_answer_text({reinterpret_cast<const char*>(bytes), size});
  if (!text) {
    transaction.answer.too_large = true;
  } else {
    try {
      transaction.answer.text.assign(*text);
    } catch (const std::bad_alloc&) {
      transaction.out_of_memory = true;
    }
  }
  ::DdeUnaccessData(data);
}

HDDEDATA CALLBACK client_callback(UINT type, UINT format, HCONV conversation, HSZ, HSZ, HDDEDATA data,
                                  ULONG_PTR transaction_id, ULONG_PTR) noexcept {
  if (type != XTYP_XACT_COMPLETE || !pending || pending->complete) return nullptr;
  if (conversation != pending->conversation || transaction_id != pending->id) return nullptr;
  pending->complete = true;
  if (pending->wants_data && format == CF_TEXT) keep_answer(*pending, data);
  return nullptr;
}

// A string handle of one library instance; nothing when the library refused it.
win32::UniqueDdeString string_handle(DWORD instance, std::u16string_view text) {
  const HSZ handle = ::DdeCreateStringHandleW(instance, win32::wide(text).c_str(), CP_WINUNICODE);
  return win32::UniqueDdeString({instance, handle});
}

// The library instance of one exchange; nothing when the library could not start.
win32::UniqueDdeInstance client_instance() {
  DWORD id = 0;
  if (::DdeInitializeW(&id, client_callback, APPCMD_CLIENTONLY | CBF_SKIP_ALLNOTIFICATIONS, 0) != DMLERR_NO_ERROR) {
    return {};
  }
  return win32::UniqueDdeInstance(id);
}

// A connected conversation, disconnected when it goes. An empty service or topic names no
// server: the library would take it as "any", and talk to whichever server answered first.
win32::UniqueDdeConversation connect_conversation(const win32::UniqueDdeInstance& instance,
                                                  std::u16string_view service, std::u16string_view topic) {
  if (!instance || service.empty() || topic.empty()) return {};
  const win32::UniqueDdeString service_handle = string_handle(instance.get(), service);
  const win32::UniqueDdeString topic_handle = string_handle(instance.get(), topic);
  if (!service_handle || !topic_handle) return {};
  return win32::UniqueDdeConversation(
      ::DdeConnect(instance.get(), service_handle.get().handle, topic_handle.get().handle, nullptr));
}

// Waits for the pending transaction while processing messages, until it completes, the
// bound passes or the run is stopped. The answer comes to the callback while messages are
// served, so each serving is followed by a look; an answer that comes as the bound passes
// is taken.
void wait_for(RunContext& run, const PendingTransaction& transaction) {
  PollOptions options;
  options.timeout = static_cast<std::uint64_t>(kDdeTransactionBound.count());
  options.shortest_gap = 1000;  // the answer comes as a message: the timer is a safeguard
  options.messages_first = true;
  poll_until(run, options, [&transaction] { return transaction.complete; });
}

// Sends one transaction on `conversation` and waits for its answer. The transaction is
// abandoned afterwards in every case: the library keeps a completed asynchronous
// transaction queued until then, and a queued one would hold up the disconnection.
PendingTransaction transact(RunContext& run, const win32::UniqueDdeInstance& instance,
                            const win32::UniqueDdeConversation& conversation, std::u16string_view item, UINT type,
                            std::string_view data) {
  PendingTransaction transaction;
  transaction.conversation = conversation.get();
  transaction.wants_data = type == XTYP_REQUEST;
  const win32::UniqueDdeString item_handle = string_handle(instance.get(), item);
  if (!item_handle) return transaction;
  std::string buffer;
  if (type == XTYP_POKE) {
    buffer.assign(data);
    buffer.push_back('\0');
  }
  DWORD id = 0;
  PendingTransaction* const outer = std::exchange(pending, &transaction);
  const HDDEDATA sent = ::DdeClientTransaction(buffer.empty() ? nullptr : reinterpret_cast<LPBYTE>(buffer.data()),
                                               static_cast<DWORD>(buffer.size()), conversation.get(),
                                               item_handle.get().handle, CF_TEXT, type, TIMEOUT_ASYNC, &id);
  if (sent) {
    transaction.id = id;
    wait_for(run, transaction);
    ::DdeAbandonTransaction(instance.get(), conversation.get(), id);
  }
  pending = outer;
  return transaction;
}

}  // namespace

std::optional<DdeAnswer> dde_request(RunContext& run, std::u16string_view service, std::u16string_view topic,
                                     std::u16string_view item) {
  const win32::UniqueDdeInstance instance = client_instance();
  const win32::UniqueDdeConversation conversation = connect_conversation(instance, service, topic);
  if (!conversation) return std::nullopt;
  PendingTransaction transaction = transact(run, instance, conversation, item, XTYP_REQUEST, {});
  if (transaction.out_of_memory) throw std::bad_alloc();
  return std::move(transaction.answer);
}

void dde_poke(RunContext& run, std::u16string_view service, std::u16string_view topic, std::u16string_view item,
              std::string_view data) {
  const win32::UniqueDdeInstance instance = client_instance();
  const win32::UniqueDdeConversation conversation = connect_conversation(instance, service, topic);
  if (conversation) transact(run, instance, conversation, item, XTYP_POKE, data);
}

}  // namespace dorovev
