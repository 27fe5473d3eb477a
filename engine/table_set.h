// The tables that subsystems above the interpreter keep in a run or in the process: at
// most one of each kind, made on first use.
#pragma once

#include <memory>
#include <vector>

namespace dorovev {

// `Base` is the tables' common base (RunTable, ProcessTable). The tables go in the order
// they were made when the set goes.
template <typename Base>
class TableSet {
 public:
  // The table of kind T. Some are asked for before every line, so a kind is told by the
  // address of a variable of its own, not by a cast.
  template <typename T>
  T& get() {
    static const char kind = 0;
    for (const Held& held : tables_) {
      if (held.kind == &kind) return static_cast<T&>(*held.table);
    }
    tables_.push_back(Held{&kind, std::make_unique<T>()});
    return static_cast<T&>(*tables_.back().table);
  }

 private:
  struct Held {
    const char* kind;
    std::unique_ptr<Base> table;
  };
  std::vector<Held> tables_;
};

}  // namespace dorovev
