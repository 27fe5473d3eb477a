// The attachments and text parts of a retrieved message, through mimetic.
#include "commands/net/mail_message_parts.h"

#include <mimetic/mimetic.h>

#include <iterator>

namespace dorovev {
namespace {

// The transfer encoding is compared without regard to case, so "BASE64" decodes too. Any other
// mechanism, or none, has its body copied byte for byte.
std::string decoded_body(const mimetic::MimeEntity& entity) {
  const mimetic::Body& body = entity.body();
  const std::string mechanism = entity.header().contentTransferEncoding().mechanism();
  std::string data;
  if (mimetic::istring(mechanism.begin(), mechanism.end()) == "base64") {
    mimetic::Base64::Decoder decoder;
    mimetic::decode(body.begin(), body.end(), decoder, std::back_inserter(data));
  } else if (mimetic::istring(mechanism.begin(), mechanism.end()) == "quoted-printable") {
    mimetic::QP::Decoder decoder;
    mimetic::decode(body.begin(), body.end(), decoder, std::back_inserter(data));
  } else {
    data.assign(body.begin(), body.end());
  }
  return data;
}

// The name a leaf gives itself: the disposition's file name before the type's name.
std::string named_file(const mimetic::Header& header) {
  const std::string& file_name = header.contentDisposition().param("filename");
  return file_name.empty() ? header.contentType().param("name") : file_name;
}

MailPart describe_leaf(const mimetic::MimeEntity& entity, int position) {
  const mimetic::Header& header = entity.header();
  MailPart part;
  part.position = position;
  part.file_name = named_file(header);
  const bool has_type = header.hasField("Content-Type");
  // Content-Type is tested first so that a leaf without one counts as text unless a disposition or
  // name makes it an attachment. Example: image/png with no name is an unnamed attachment, and
  // text/plain with no name or disposition is text.
  const bool attachment = header.contentDisposition().type() == "attachment" || !part.file_name.empty() ||
                          (has_type && header.contentType().type() != "text");
  part.kind = attachment ? MailPart::Kind::kAttachment : MailPart::Kind::kText;
  part.data = decoded_body(entity);
  return part;
}

bool is_multipart(const mimetic::MimeEntity& entity) {
  return entity.header().hasField("Content-Type") && entity.header().contentType().isMultipart();
}

void collect_leaves(const mimetic::MimeEntity& entity, int depth, std::vector<MailPart>& parts) {
  for (const mimetic::MimeEntity* child : entity.body().parts()) {
    // A null child is skipped and takes no position.
    if (child == nullptr) continue;
    // Top-level children are at depth 1. A multipart at kMaxMailPartDepth is not walked; it is
    // kept as one leaf with its whole body.
    if (is_multipart(*child) && depth < kMaxMailPartDepth) {
      collect_leaves(*child, depth + 1, parts);
    } else {
      // The position is the count collected so far plus one, so numbering runs on across nesting.
      // Two leaves inside an inner multipart, then one after it, become 1, 2, 3.
      parts.push_back(describe_leaf(*child, static_cast<int>(parts.size()) + 1));
    }
  }
}

}  // namespace

std::vector<MailPart> split_message_parts(std::string_view message) {
  const mimetic::MimeEntity entity(message.begin(), message.end());
  std::vector<MailPart> parts;
  if (is_multipart(entity)) {
    collect_leaves(entity, 1, parts);
  } else {
    MailPart whole = describe_leaf(entity, 1);
    // A single-part message gives at most one part, so a plain text message gives an empty vector.
    if (whole.kind == MailPart::Kind::kAttachment) parts.push_back(std::move(whole));
  }
  return parts;
}

}  // namespace dorovev
