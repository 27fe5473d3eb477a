// The portable half of the INI and registry commands.
#include "values/registry_text.h"

#include <array>
#include <string>

#include "values/comma_split.h"
#include "values/expand_text.h"
#include "values/number_format.h"
#include "values/number_readers.h"
#include "values/resolving_fields.h"

namespace dorovev {

std::optional<RegistryRoot> find_registry_root(std::u16string_view name) noexcept {
  struct Entry {
    std::u16string_view name;
    RegistryRoot root;
  };
  static constexpr std::array<Entry, 6> kRoots{{
      {u"HKEY_CLASSES_ROOT", RegistryRoot::kClassesRoot},
      {u"HKEY_CURRENT_USER", RegistryRoot::kCurrentUser},
      {u"HKEY_LOCAL_MACHINE", RegistryRoot::kLocalMachine},
      {u"HKEY_USERS", RegistryRoot::kUsers},
      {u"HKEY_CURRENT_CONFIG", RegistryRoot::kCurrentConfig},
      {u"HKEY_DYN_DATA", RegistryRoot::kDynData},
  }};
  // Only the six full names match, and only exactly as written; any other spelling or case gives
  // no root.
  for (const Entry& entry : kRoots) {
    if (entry.name == name) return entry.root;
  }
  return std::nullopt;
}

bool names_registry_subkey(std::u16string_view key) noexcept {
  // An empty key, or one made only of backslashes, names no subkey.
  return key.find_first_not_of(u'\\') != std::u16string_view::npos;
}

IniParameters read_ini_parameters(const tVarArray& variables, std::u16string_view parameters) {
  const auto [file, section, key, rest] = split_fields<4>(parameters);
  // The file, section and key are resolved, and the rest stays as written for the command that
  // reads it.
  return {ExpandText(variables, file), ExpandText(variables, section), ExpandText(variables, key), rest};
}

RegistryParameters read_registry_parameters(const tVarArray& variables, std::u16string_view parameters) {
  RegistryParameters result;
  const CommaSplit root = split_at_first_comma(parameters);
  // The root is resolved on its own. The key and value name are then cut from the remaining text,
  // which is resolved as a whole before each cut, so a comma arriving in a substituted value also
  // separates them.
  result.root = ExpandText(variables, root.first);
  ResolvingFields reader(variables, root.rest);
  result.key = reader.next();
  result.value_name = reader.next();
  result.rest = reader.rest();
  return result;
}

std::optional<std::uint32_t> registry_number(std::u16string_view text) noexcept {
  // A value in the signed range keeps its 32 bits, so "-1" stores 4294967295.
  if (const auto value = read_strict_integer(text)) return static_cast<std::uint32_t>(*value);
  // A hexadecimal beyond the signed range still names 32 bits (`$FFFFFFFF`); a decimal
  // beyond it does not fit and stays a string.
  if (text.find_first_of(u"$xX") == std::u16string_view::npos) return std::nullopt;
  const auto wide = read_strict_integer64(text);
  // A negative or wider hexadecimal value does not fit 32 bits and stays a string.
  if (!wide || *wide < 0 || *wide > 0xFFFF'FFFFLL) return std::nullopt;
  return static_cast<std::uint32_t>(*wide);
}

namespace {

std::u16string string_text(std::string_view data) {
  std::u16string text;
  text.reserve(data.size() / 2);
  // Bytes are read as little-endian UTF-16 pairs up to the first NUL unit; an odd last byte is
  // dropped.
  for (std::size_t i = 0; i + 1 < data.size(); i += 2) {
    const auto unit = static_cast<char16_t>(static_cast<unsigned char>(data[i]) |
                                            (static_cast<unsigned char>(data[i + 1]) << 8));
    if (unit == u'\0') break;
    text.push_back(unit);
  }
  return text;
}

std::u16string number_text(std::string_view data) {
  if (data.size() < 4) return {};
  std::uint32_t bits = 0;
  // The first four bytes are read as little-endian and written as signed, so FF FF FF FF gives
  // "-1"; shorter data gives an empty text, and further bytes are ignored.
  for (int i = 3; i >= 0; --i) bits = (bits << 8) | static_cast<unsigned char>(data[static_cast<std::size_t>(i)]);
  return decimal(static_cast<std::int32_t>(bits));
}

std::u16string binary_text(std::string_view data) {
  static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
  // Only the first kRegistryBinaryLimit bytes are shown, two upper-case hex digits each; the bytes
  // 0A FF give "0AFF".
  const std::size_t shown = data.size() < kRegistryBinaryLimit ? data.size() : kRegistryBinaryLimit;
  std::u16string text;
  text.reserve(2 * shown);
  for (std::size_t i = 0; i < shown; ++i) {
    const auto byte = static_cast<unsigned char>(data[i]);
    text.push_back(kDigits[byte >> 4]);
    text.push_back(kDigits[byte & 15]);
  }
  return text;
}

}  // namespace

std::u16string registry_value_text(RegistryKind kind, std::string_view data) {
  switch (kind) {
    case RegistryKind::kString: return string_text(data);
    case RegistryKind::kNumber: return number_text(data);
    case RegistryKind::kBinary: return binary_text(data);
    // Other kinds, and any kind not listed, give an empty text.
    case RegistryKind::kOther: break;
  }
  return {};
}

}  // namespace dorovev
