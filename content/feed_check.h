#pragma once
// Checks of a plain feed before it is enciphered, so that a bad feed never reaches users: the
// text is GBK, every row has its feed's field count, and addresses are http:// or https://.
#include <optional>
#include <string>
#include <string_view>

namespace xh {

enum class FeedKind { activity, banner };

// title丨subtitle丨action丨5 item pictures, or caption丨picture丨link.
inline constexpr int ACTIVITY_FIELD_COUNT = 8;
inline constexpr int BANNER_FIELD_COUNT = 3;

// The kind whose field count the first row has, if any.
std::optional<FeedKind> feed_kind_of(std::string_view plain);

// What is wrong with the first bad row ("row 3: ..."), or nothing when every row is sound.
// Fields are counted by separators, so a row may end with an empty field. An activity's action
// is a web address or a notice that begins with a Chinese character; its item pictures are web
// addresses or empty. A banner's picture and link are web addresses.
std::optional<std::string> first_feed_problem(std::string_view plain, FeedKind kind);

}  // namespace xh
