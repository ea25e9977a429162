#pragma once
// Starts tools/content_server.py for a Windows test running under Wine, and talks to its
// control paths without going through the HTTP client under test.
//
// Wine runs a Unix program when CreateProcess is given one (it forks and execs it, giving no
// process handle), so the test starts /usr/bin/python3 directly. The server writes its port to
// a file under /tmp, which the test reads through Wine's Z: drive. The server stops when the
// test deletes that file or asks /__quit, and on its own after a spell without requests, so a
// crashed test leaves nothing running for long.
#include <string>
#include <string_view>

namespace xh::test {

class ContentServer {
 public:
  // fault: one of the server's modes ("none", "down", ...). Waits until the port is known.
  explicit ContentServer(std::string_view fault = "none");
  // On a given port (0 picks a free one), with further server options (e.g. "--showcase").
  ContentServer(std::string_view fault, int port, std::string_view options);
  ~ContentServer();
  ContentServer(const ContentServer&) = delete;
  ContentServer& operator=(const ContentServer&) = delete;

  bool started() const { return port_ > 0; }
  int port() const { return port_; }
  // "http://127.0.0.1:<port>"
  std::string base() const;

  // A plain GET over a bare socket; the body, or empty when nothing answered.
  std::string control(std::string_view path_and_query) const;
  // Switches the fault mode of a running server; true when it accepted the mode.
  bool set_fault(std::string_view mode, int delay_ms = -1) const;
  // Holds every content answer back `hold_ms` (0 ends it), in fault mode `mode`.
  bool hold_answers(std::string_view mode, int hold_ms) const;

 private:
  std::string port_file_unix_;
  std::string port_file_windows_;
  bool down_ = false;
  int port_ = 0;
};

}  // namespace xh::test
