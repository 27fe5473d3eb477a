// Inside a program being read: redirects the system's text-output calls of every loaded
// module to recorders for as long as a Recording lives, on the thread that made it.
#pragma once

#include <vector>

#include "commands/screen/text_capture/text_runs.h"

namespace dorovev::text_capture {

class Recording {
 public:
  // Patches the import tables of every module in the process but this library's own.
  Recording();
  // Puts every patched entry back.
  ~Recording();
  Recording(const Recording&) = delete;
  Recording& operator=(const Recording&) = delete;

  // The runs drawn on this thread since the recording began; restores the modules first.
  std::vector<TextRun> finish();

  // The number of import-table entries of this process that lead into this library now.
  static int patched_entries();

 private:
  void restore();
  bool restored_ = false;
};

}  // namespace dorovev::text_capture
