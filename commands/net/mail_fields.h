// The parameters of SMTPSendMail> and RetrievePOP3>, and the lists inside them.
//
// The first field is resolved on its own. Everything after it is then resolved as a whole
// before the next field is cut off, what follows that field is resolved as a whole again
// before the one after is cut, and so on: a comma that a substituted value brings in
// separates fields just as a written one does. Each field cut off is resolved once more, as
// every parameter piece is. The last field is everything that remains, commas included.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "values/text.h"
#include "values/variable_table.h"

namespace dorovev {

// `to,server,from address,from name,subject,body,attachments`.
struct SendMailFields {
  Text to;
  Text server;
  Text from_address;
  Text from_name;
  Text subject;
  Text body;
  Text attachments;
};
SendMailFields read_send_mail_fields(const tVarArray& variables, std::u16string_view parameters);

// `server,user,password,output folder`.
struct RetrieveMailFields {
  Text server;
  Text user;
  Text password;
  Text folder;
};
RetrieveMailFields read_retrieve_mail_fields(const tVarArray& variables, std::u16string_view parameters);

// The addresses of a recipient list separated by ";" or ",", each trimmed of blanks; empty
// pieces are dropped. An address written as `Name <box@host>` becomes `box@host`, the form
// the SMTP envelope takes.
std::vector<std::u16string> split_addresses(std::u16string_view list);

// The pieces of an attachment list separated by ";", as written; empty pieces are dropped.
std::vector<std::u16string> split_attachment_list(std::u16string_view list);

// A file name for an attachment of a retrieved message that is safe to put after
// "<folder>\MSG<n>_": only the last component of any path it names is kept, characters that
// Windows does not allow in a file name (controls, < > : " / \ | ? *) become "_", and
// trailing dots and blanks go (Windows would drop them). A name left empty is `fallback`.
// (After the "MSG<n>_" in front, no name can be one that Windows reserves for a device.)
std::u16string safe_attachment_name(std::u16string_view name, std::u16string_view fallback);

}  // namespace dorovev
