// The processor time this process has used so far, for the benchmarks that run under Wine.
#pragma once

#include <windows.h>

namespace dorovev::bench {

// Seconds in user and kernel mode together.
inline double process_seconds() {
  FILETIME created, exited, kernel, user;
  ::GetProcessTimes(::GetCurrentProcess(), &created, &exited, &kernel, &user);
  const auto seconds = [](const FILETIME& time) {
    return static_cast<double>((static_cast<unsigned long long>(time.dwHighDateTime) << 32) | time.dwLowDateTime) /
           1e7;
  };
  return seconds(kernel) + seconds(user);
}

}  // namespace dorovev::bench
