// The parameters of HTTPRequest> and the texts inside them: field counts, form pairs, url
// credentials, the character set of an answer and the media type of an upload.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/net/http_fields.h"
#include "tests/support/fake_platform.h"

namespace dorovev {
namespace {

std::string narrow(std::u16string_view text) { return std::string(text.begin(), text.end()); }

class HttpFieldsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    variables_.create_fixed_slots();
    AssignVariable(variables_, u"site", u"http://h/a,b");
    AssignVariable(variables_, u"pw", u"se,cret");
    AssignVariable(variables_, u"ref", u"%site%");
  }
  testing::FakePlatform platform_;
  tVarArray variables_{&platform_, nullptr};
};

TEST_F(HttpFieldsTest, TheProxyFieldsAreReadByTheirCount) {
  const struct {
    const char16_t* parameters;
    const char16_t* host;
    const char16_t* port;
    const char16_t* user;
    const char16_t* password;
  } cases[] = {
      {u"u,f,GET,d,r", u"", u"", u"", u""},
      // A lone sixth field is a port without a host, so there is no proxy.
      {u"u,f,GET,d,r,8080", u"", u"8080", u"", u""},
      {u"u,f,GET,d,r,proxy,8080", u"proxy", u"8080", u"", u""},
      // Eight fields: the eighth is the password, the user stays empty.
      {u"u,f,GET,d,r,proxy,8080,only", u"proxy", u"8080", u"", u"only"},
      {u"u,f,GET,d,r,proxy,8080,ann,pass", u"proxy", u"8080", u"ann", u"pass"},
      // Everything after the eighth comma is the password, commas and all.
      {u"u,f,GET,d,r,proxy,8080,ann,pa,ss,,", u"proxy", u"8080", u"ann", u"pa,ss,,"},
      // The password is resolved after it was cut, so a comma of its value stays in it.
      {u"u,f,GET,d,r,proxy,8080,ann,%pw%", u"proxy", u"8080", u"ann", u"se,cret"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(narrow(c.parameters));
    const HttpRequestFields fields = read_http_request_fields(variables_, c.parameters);
    EXPECT_EQ(fields.url, std::u16string_view(u"u"));
    EXPECT_EQ(fields.result, u"r");
    EXPECT_EQ(fields.proxy_host, std::u16string_view(c.host));
    EXPECT_EQ(fields.proxy_port, std::u16string_view(c.port));
    EXPECT_EQ(fields.proxy_user, std::u16string_view(c.user));
    EXPECT_EQ(fields.proxy_password, std::u16string_view(c.password));
  }
}

TEST_F(HttpFieldsTest, FieldsAreCutAsWrittenThenResolvedEachOnItsOwn) {
  // A comma in a variable's value never moves the fields after it; the result name is
  // taken as written.
  const HttpRequestFields fields = read_http_request_fields(variables_, u"%ref%,%pw%,GET,a=%pw%,%site%");
  EXPECT_EQ(fields.url, std::u16string_view(u"http://h/a,b"));
  EXPECT_EQ(fields.save_file, std::u16string_view(u"se,cret"));
  EXPECT_EQ(fields.method, std::u16string_view(u"GET"));
  EXPECT_EQ(fields.post_data, std::u16string_view(u"a=se,cret"));
  EXPECT_EQ(fields.result, u"%site%");
  EXPECT_TRUE(fields.proxy_host.empty());

  // Fewer fields than five leave the rest empty.
  const HttpRequestFields short_line = read_http_request_fields(variables_, u"http://x");
  EXPECT_EQ(short_line.url, std::u16string_view(u"http://x"));
  EXPECT_TRUE(short_line.method.empty());
  EXPECT_TRUE(short_line.result.empty());
  EXPECT_TRUE(read_http_request_fields(variables_, u"").url.empty());
}

TEST(HttpFormPairs, PairsSplitAtAmpersandsAndTheirFirstEqualsSign) {
  const struct {
    const char16_t* text;
    std::vector<std::pair<std::u16string, std::u16string>> pairs;
  } cases[] = {
      {u"", {}},
      {u"a=1", {{u"a", u"1"}}},
      {u"a=1&b=2", {{u"a", u"1"}, {u"b", u"2"}}},
      {u"a=1&b=2&", {{u"a", u"1"}, {u"b", u"2"}}},
      // The value is everything after the first "=", and stays as written (no decoding).
      {u"q=x=y&z=%41+b", {{u"q", u"x=y"}, {u"z", u"%41+b"}}},
      {u"&&a=&=v&flag", {{u"a", u""}, {u"", u"v"}, {u"flag", u""}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(narrow(c.text));
    std::vector<std::pair<std::u16string, std::u16string>> found;
    for (const FormPair& pair : split_form_pairs(c.text)) found.emplace_back(pair.name, pair.value);
    EXPECT_EQ(found, c.pairs);
  }
}

TEST(HttpUrlCredentials, UserAndPasswordAreTakenFromTheHostPartOnly) {
  const struct {
    const char16_t* url;
    bool found;
    const char16_t* rest;
    const char16_t* user;
    const char16_t* password;
  } cases[] = {
      {u"http://ann:pw@host/x", true, u"http://host/x", u"ann", u"pw"},
      {u"https://ann:@host:8443", true, u"https://host:8443", u"ann", u""},
      {u"http://:pw@host", true, u"http://host", u"", u"pw"},
      // A password may hold "@" and ":"; the last "@" of the host part ends it.
      {u"http://ann:p@s:s@host/?a@b", true, u"http://host/?a@b", u"ann", u"p@s:s"},
      // An "@" in the path or the query is no credential, nor is a port colon before it.
      {u"http://host:8080/path@x", false, u"http://host:8080/path@x", u"", u""},
      {u"http://host?mail=a:b@c", false, u"http://host?mail=a:b@c", u"", u""},
      // A user without a password is left in the url, as is a url without "://".
      {u"http://ann@host/", false, u"http://ann@host/", u"", u""},
      {u"ann:pw@host", false, u"ann:pw@host", u"", u""},
      {u"", false, u"", u"", u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(narrow(c.url));
    const UrlCredentials taken = take_url_credentials(c.url);
    EXPECT_EQ(taken.found, c.found);
    EXPECT_EQ(taken.url, c.rest);
    EXPECT_EQ(taken.user, c.user);
    EXPECT_EQ(taken.password, c.password);
  }
}

TEST(HttpCharset, OnlyACharsetParameterNamingUtf8Counts) {
  for (const char* yes : {"text/html; charset=UTF-8", "text/plain;charset=utf8", "text/html; CHARSET = \"Utf-8\"",
                          "application/json; q=1; charset=utf-8; x=y"}) {
    EXPECT_TRUE(names_utf8_charset(yes)) << yes;
  }
  for (const char* no : {"", "text/html", "text/html; charset=iso-8859-1", "text/utf-8", "text/html; charset=utf-16",
                         "text/html; xcharset=utf-8", "text/html; charset=\"utf-8", "text/html; charset"}) {
    EXPECT_FALSE(names_utf8_charset(no)) << no;
  }
}

TEST(HttpHeaderLines, TheStatusLineAndTheContentTypeAreRead) {
  using Kind = HttpHeaderLine::Kind;
  const struct {
    const char* line;
    Kind kind;
    int status;
    const char* text;
  } cases[] = {
      {"HTTP/1.1 404 Not Found\r\n", Kind::kStatus, 404, "HTTP/1.1 404 Not Found"},
      {"HTTP/2 200\r\n", Kind::kStatus, 200, "HTTP/2 200"},
      {"HTTP/1.0 2x0 Odd\r\n", Kind::kStatus, 0, "HTTP/1.0 2x0 Odd"},
      {"HTTP/1.0\r\n", Kind::kStatus, 0, "HTTP/1.0"},
      {"Content-Type: text/plain; charset=utf-8\r\n", Kind::kContentType, 0, "text/plain; charset=utf-8"},
      {"content-TYPE:text/html\n", Kind::kContentType, 0, "text/html"},
      {"Content-Type:\r\n", Kind::kOther, 0, ""},
      {"X-Content-Type: a\r\n", Kind::kOther, 0, ""},
      {"http/1.1 200 OK\r\n", Kind::kOther, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const HttpHeaderLine header = read_http_header_line(c.line);
    EXPECT_EQ(header.kind, c.kind);
    EXPECT_EQ(header.status, c.status);
    EXPECT_EQ(header.text, c.text);
  }
}

TEST(HttpMediaType, TheExtensionOfTheFileNameChoosesIt) {
  EXPECT_EQ(media_type_of(u"C:\\data\\report.TXT"), "text/plain");
  EXPECT_EQ(media_type_of(u"photo.jpeg"), "image/jpeg");
  EXPECT_EQ(media_type_of(u"page.html"), "text/html");
  // Only the last extension of the name itself counts, never a dot of a folder.
  EXPECT_EQ(media_type_of(u"C:\\v1.txt\\blob"), "application/octet-stream");
  EXPECT_EQ(media_type_of(u"archive.txt.bin"), "application/octet-stream");
  EXPECT_EQ(media_type_of(u""), "application/octet-stream");
}

}  // namespace
}  // namespace dorovev
