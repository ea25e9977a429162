#pragma once
// Splitting a request address into host, port and object path for the HTTP client and the
// platform table. Addresses may come without a scheme ("host/path"), which means plain HTTP.
#include <string>
#include <string_view>

namespace xh {

// The host in lower case. keep_port keeps ":port"; domain_only cuts a host of two or more
// labels to its last two (a.b.c.tv gives c.tv).
std::string url_host(std::string_view url, bool keep_port = false, bool domain_only = false);

// The explicit port, else 443 for "https" addresses and 80 for the rest.
int url_port(std::string_view url);

// Everything after the host, query included, in the caller's letter case; "/" when empty.
std::string url_path(std::string_view url);

// Whether the address starts with "https" in any letter case.
bool url_is_https(std::string_view url);

}  // namespace xh
