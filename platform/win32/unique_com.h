// Ownership of COM resources: interface pointers, the thread's apartment, memory of the
// COM allocator and safe arrays, on the model of unique_handle.h.
#pragma once

#include <windows.h>
#include <objbase.h>
#include <oleauto.h>

#include "platform/win32/unique_handle.h"

namespace dorovev::win32 {

// One reference to an interface, released once.
template <typename Interface>
struct ComPointerTraits {
  using Value = Interface*;
  static Value invalid() noexcept { return nullptr; }
  static void close(Value value) noexcept { value->Release(); }
};

// COM initialised on this thread by a call that succeeded (a thread that had it already
// counts too: each success is paired with one CoUninitialize).
struct ComApartmentTraits {
  using Value = bool;
  static Value invalid() noexcept { return false; }
  static void close(Value) noexcept { ::CoUninitialize(); }
};

// Memory that a COM call allocated for the caller (an item id list, say).
template <typename Pointer>
struct CoTaskMemoryTraits {
  using Value = Pointer;
  static Value invalid() noexcept { return nullptr; }
  static void close(Value value) noexcept { ::CoTaskMemFree(value); }
};

struct SafeArrayTraits {
  using Value = SAFEARRAY*;
  static Value invalid() noexcept { return nullptr; }
  static void close(Value value) noexcept { ::SafeArrayDestroy(value); }
};

template <typename Interface>
using UniqueComPointer = UniqueResource<ComPointerTraits<Interface>>;
using UniqueComApartment = UniqueResource<ComApartmentTraits>;
template <typename Pointer>
using UniqueCoTaskMemory = UniqueResource<CoTaskMemoryTraits<Pointer>>;
using UniqueSafeArray = UniqueResource<SafeArrayTraits>;

// Initialises COM on this thread for a single-threaded apartment; the owner holds nothing
// when the call failed (the thread has another apartment model already).
inline UniqueComApartment enter_single_threaded_apartment() noexcept {
  return UniqueComApartment(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
}

}  // namespace dorovev::win32
