// The owner types of the Win32 kit: each closes what it holds exactly once, owners of two
// values tell by their handle whether they hold anything, and a selection puts the DC's
// previous object back.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <thread>
#include <utility>

#include "platform/win32/unique_com.h"
#include "platform/win32/unique_handle.h"

namespace dorovev {
namespace {

bool is_open(HANDLE handle) {
  DWORD flags = 0;
  return ::GetHandleInformation(handle, &flags) != FALSE;
}

HANDLE new_event() { return ::CreateEventW(nullptr, FALSE, FALSE, nullptr); }

TEST(UniqueResource, ClosesWhatItHeldWhenGivenSomethingElse) {
  const HANDLE first = new_event();
  const HANDLE second = new_event();
  win32::UniqueHandle owner(first);
  owner.reset(second);
  EXPECT_FALSE(is_open(first));
  EXPECT_TRUE(is_open(second));

  // put() hands out the slot for a function that fills it, closing the old handle first.
  HANDLE* slot = owner.put();
  EXPECT_FALSE(is_open(second));
  EXPECT_EQ(*slot, nullptr);
  EXPECT_FALSE(owner);
  *slot = new_event();
  const HANDLE third = owner.get();
  EXPECT_TRUE(is_open(third));

  // A move takes the handle along: the target closes its own, the source holds nothing.
  win32::UniqueHandle other(new_event());
  const HANDLE fourth = other.get();
  other = std::move(owner);
  EXPECT_FALSE(is_open(fourth));
  EXPECT_EQ(other.get(), third);
  EXPECT_FALSE(owner);

  // release() passes ownership on: nothing is closed.
  const HANDLE released = other.release();
  EXPECT_FALSE(other);
  EXPECT_TRUE(is_open(released));
  ::CloseHandle(released);
}

TEST(UniqueResource, FileHandlesHoldNothingAtTheInvalidValueNotAtNull) {
  const win32::UniqueFileHandle missing(::CreateFileW(L"Z:\\no\\such\\folder\\file.txt", GENERIC_READ, 0, nullptr,
                                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  EXPECT_FALSE(missing);
  const win32::UniqueFindHandle search_none(INVALID_HANDLE_VALUE);
  EXPECT_FALSE(search_none);
}

// Owners of two values: only the handle counts, whatever its partner holds.
TEST(UniqueResource, PairedOwnersHoldOnlyWhatTheSystemGave) {
  const HWND no_window = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x7FFF0));
  EXPECT_FALSE(win32::window_dc(no_window));
  EXPECT_TRUE(win32::window_dc(nullptr));  // the screen's

  const win32::UniqueMemoryDc dc(::CreateCompatibleDC(nullptr));
  ASSERT_TRUE(dc);
  EXPECT_FALSE(win32::select_object(dc.get(), nullptr)) << "no object selects nothing";

  EXPECT_FALSE(win32::UniqueDdeString({1234, nullptr}));
  EXPECT_FALSE(win32::lock_global(nullptr));
}

TEST(UniqueResource, ASelectionPutsThePreviousObjectBack) {
  const win32::UniqueMemoryDc dc(::CreateCompatibleDC(nullptr));
  ASSERT_TRUE(dc);
  const HGDIOBJ original = ::GetCurrentObject(dc.get(), OBJ_BITMAP);
  const win32::UniqueBitmap bitmap(::CreateCompatibleBitmap(dc.get(), 4, 4));
  ASSERT_TRUE(bitmap);
  {
    const win32::UniqueSelection selected = win32::select_object(dc.get(), bitmap.get());
    ASSERT_TRUE(selected);
    EXPECT_EQ(::GetCurrentObject(dc.get(), OBJ_BITMAP), bitmap.get());
  }
  EXPECT_EQ(::GetCurrentObject(dc.get(), OBJ_BITMAP), original);
}

TEST(UniqueResource, AGlobalLockIsUndoneWhenItsOwnerGoes) {
  win32::UniqueGlobalMemory memory(::GlobalAlloc(GMEM_MOVEABLE, 16));
  ASSERT_TRUE(memory);
  {
    const win32::UniqueGlobalLock locked = win32::lock_global(memory.get());
    ASSERT_TRUE(locked);
    EXPECT_EQ(locked.get().memory, memory.get());
    static_cast<char*>(locked.get().data)[0] = 'x';
    EXPECT_EQ(::GlobalFlags(memory.get()) & GMEM_LOCKCOUNT, 1u);
  }
  EXPECT_EQ(::GlobalFlags(memory.get()) & GMEM_LOCKCOUNT, 0u);
}

// An object that counts its references.
class Counted final : public IUnknown {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** object) override {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }
  ULONG STDMETHODCALLTYPE Release() override { return --references; }
  ULONG references = 1;
};

TEST(UniqueComPointer, ReleasesItsOneReferenceOnce) {
  Counted first;
  Counted second;
  {
    win32::UniqueComPointer<Counted> owner(&first);
    EXPECT_EQ(owner->references, 1u);
    win32::UniqueComPointer<Counted> moved = std::move(owner);
    EXPECT_EQ(first.references, 1u) << "a move neither adds nor releases a reference";
    *moved.put() = &second;
    EXPECT_EQ(first.references, 0u);
    EXPECT_EQ(second.references, 1u);
  }
  EXPECT_EQ(first.references, 0u);
  EXPECT_EQ(second.references, 0u);
}

// A thread that has another apartment model gets no apartment, and so does not end COM
// for the thread when the owner goes.
TEST(UniqueComApartment, HoldsOnlyAnApartmentItEntered) {
  bool entered = false;
  std::thread([&] { entered = static_cast<bool>(win32::enter_single_threaded_apartment()); }).join();
  EXPECT_TRUE(entered);

  bool entered_over_multithreaded = true;
  HRESULT after = E_FAIL;
  std::thread([&] {
    ::CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    entered_over_multithreaded = static_cast<bool>(win32::enter_single_threaded_apartment());
    // Still initialised: a second multithreaded initialisation only counts up.
    after = ::CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    ::CoUninitialize();
    ::CoUninitialize();
  }).join();
  EXPECT_FALSE(entered_over_multithreaded);
  EXPECT_EQ(after, S_FALSE);
}

}  // namespace
}  // namespace dorovev
