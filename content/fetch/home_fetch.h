#pragma once
// The two outside sources of the home page that are not feeds: the week's free heroes from the
// game-guide page, and the statistics beacon.
#include <string>
#include <vector>

namespace xh {

struct FreeHeroPicture {
  std::string name;
  std::string picture;  // bytes; empty when the picture could not be fetched
};
// Exactly seven heroes, or none when the page lists fewer than seven.
std::vector<FreeHeroPicture> fetch_free_heroes();

// Reports one program start to the statistics service; the answer is not used.
void send_beacon();

}  // namespace xh
