/*
 * Measures one ICMP echo round trip to an IPv4 address with the Windows ICMP helper. It returns
 * milliseconds, or -1 when the address does not parse, the handle cannot be opened, no reply
 * arrives within timeout_ms or the reply status is not success.
 */
#include "content/fetch/echo_time.h"

#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>
#include <iphlpapi.h>
#include <icmpapi.h>

#include <vector>

namespace xh {

int echo_time_ms(const std::string& ipv4, unsigned timeout_ms) {
  IN_ADDR address{};
  if (InetPtonA(AF_INET, ipv4.c_str(), &address) != 1) return -1;
  HANDLE icmp = IcmpCreateFile();
  if (icmp == INVALID_HANDLE_VALUE) return -1;
  // Room for one reply without payload, plus the error information the call may add.
  std::vector<char> reply(sizeof(ICMP_ECHO_REPLY) + 8 + 64);
  const DWORD replies = IcmpSendEcho(icmp, address.S_un.S_addr, nullptr, 0, nullptr, reply.data(),
                                     static_cast<DWORD>(reply.size()), timeout_ms);
  int result = -1;
  if (replies > 0) {
    const auto* echo = reinterpret_cast<const ICMP_ECHO_REPLY*>(reply.data());
    if (echo->Status == IP_SUCCESS) result = static_cast<int>(echo->RoundTripTime);
  }
  // Every path that opened the handle reaches this close.
  IcmpCloseHandle(icmp);
  return result;
}

}  // namespace xh
