#pragma once
// The official home page's announcements and news as row text (title丨date丨link per record).
// Each call fetches the page itself; the two share nothing.
#include <string>

namespace xh {

std::string fetch_announcements();
std::string fetch_news();

}  // namespace xh
