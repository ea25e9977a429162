#pragma once
// One ICMP echo to an IPv4 address through the system's echo facility.
#include <string>

namespace xh {

// The echo time in milliseconds, or -1 when no reply arrives within timeout_ms, the address
// is not a dotted IPv4 address or the facility is missing.
int echo_time_ms(const std::string& ipv4, unsigned timeout_ms);

}  // namespace xh
