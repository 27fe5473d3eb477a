// The parts of a retrieved message that RetrievePOP3> writes to files of their own: its
// attachments and its text parts, with their transfer encodings (base64, quoted-printable)
// undone. The MIME structure is read by mimetic.
//
// The parts are the leaves of the message's MIME tree, numbered from 1 in the order they
// appear, nested multiparts walked depth first; a multipart itself is no part. A leaf is an
// attachment when its Content-Disposition says "attachment" or names a file, or its
// Content-Type names one; otherwise it is a text part when its type is text (or it has no
// Content-Type), and an attachment without a name for any other type. A message that is
// not a multipart has no parts unless it is itself an attachment: its text is the message.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace dorovev {

struct MailPart {
  enum class Kind { kText, kAttachment };
  Kind kind = Kind::kText;
  int position = 0;       // among all parts, from 1
  std::string file_name;  // an attachment's name as the message gives it (bytes); may be empty
  std::string data;       // the decoded content
};

// Messages nest multiparts at most this deep; what lies deeper is not split any further.
inline constexpr int kMaxMailPartDepth = 32;

std::vector<MailPart> split_message_parts(std::string_view message);

}  // namespace dorovev
