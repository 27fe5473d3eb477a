// The parameters of DRQ and DPK: how they are cut into fields and resolved.
//
// The service is resolved on its own. Everything after it is then resolved as a whole
// before the topic is cut off, what follows the topic is resolved as a whole again before
// the item is cut off, and so on: a comma that a substituted value brings in separates
// fields just as a written one does. Each field cut off is resolved once more, as every
// parameter piece is.
//
// The result name of DRQ is the exception: it is cut from the text resolved before the
// item was cut, as it stands. Resolving the rest once more before cutting it would gain
// nothing (every reference in it has been substituted already) but would turn a result
// name that is the only text left into its variable's value whenever that variable
// exists: `DDERequest>s,t,i,answer` would write to the variable named by the old answer.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "values/text.h"
#include "values/variable_table.h"

namespace dorovev {

// `service,topic,item,result[,timeout]`.
struct DdeRequestFields {
  Text service;
  Text topic;
  Text item;
  std::u16string result;  // the name of the result variable
  Text timeout;           // read and resolved; the exchange keeps its own bound
};
DdeRequestFields read_dde_request_fields(const tVarArray& variables, std::u16string_view parameters);

// `service,topic,item,data`: the data is all that follows the item, commas included.
struct DdePokeFields {
  Text service;
  Text topic;
  Text item;
  Text data;
};
DdePokeFields read_dde_poke_fields(const tVarArray& variables, std::u16string_view parameters);

// The text of a request's answer: its bytes up to the first null, or all of them without
// one. Nothing when that text is longer than kPeerTextLimitBytes: the item is too large.
std::optional<std::string_view> dde_answer_text(std::string_view bytes) noexcept;

}  // namespace dorovev
