/*
 * Starts a helper HTTP server as a detached child process and drives it over loopback for the
 * content tests. The constructor launches the script, then polls a uniquely named port file until
 * the server writes its port; control sends one HTTP/1.0 GET and returns the body, and set_fault
 * and hold_answers build on it. The destructor asks the server to quit and removes the port file,
 * while an idle timeout stops servers whose test never got that far.
 */
#include "content_server_process.h"

#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>

#include <atomic>
#include <fstream>

namespace xh::test {
namespace {

// The Z: drive is treated as the Unix root, the same mapping windows_path_of uses.
constexpr char kPython[] = "Z:\\usr\\bin\\python3";
// Generous: on a fresh checkout the server first builds tools/xhfeed to make its feeds.
constexpr int kStartWaitMs = 300000;
// Long enough for the slowest test run between two requests, short enough to clean up soon
// after a crashed test.
constexpr int kIdleExitSeconds = 300;

// "/tmp/a.port" becomes "Z:\tmp\a.port".
std::string windows_path_of(const std::string& unix_path) {
  std::string path = "Z:" + unix_path;
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}

int read_port(const std::string& windows_path) {
  std::ifstream in(windows_path);
  int port = 0;
  in >> port;
  // Gives 0 while the file is missing or does not yet hold a number, which keeps the constructor
  // polling.
  return in ? port : 0;
}

struct WinsockScope {
  WinsockScope() {
    WSADATA data;
    // Started and cleaned up for each control call; Winsock counts these calls, so nesting is
    // allowed.
    WSAStartup(MAKEWORD(2, 2), &data);
  }
  ~WinsockScope() { WSACleanup(); }
};

}  // namespace

ContentServer::ContentServer(std::string_view fault) : ContentServer(fault, 0, "") {}

ContentServer::ContentServer(std::string_view fault, int port, std::string_view options)
    : down_(fault == "down") {
  // Process id, tick count and a counter together keep port files of concurrent servers apart.
  static std::atomic<int> counter{0};
  port_file_unix_ = "/tmp/xh_content_server_" + std::to_string(GetCurrentProcessId()) + "_" +
                    std::to_string(GetTickCount()) + "_" + std::to_string(++counter) + ".port";
  port_file_windows_ = windows_path_of(port_file_unix_);
  // Removes any leftover file so the poll cannot read an old port.
  DeleteFileA(port_file_windows_.c_str());

  std::string command = std::string(kPython) + " " + XH_SOURCE_DIR "/tools/content_server.py" +
                        " --port " + std::to_string(port) + " --detach --port-file " + port_file_unix_ +
                        " --idle-exit " + std::to_string(kIdleExitSeconds) + " --fault " + std::string(fault) +
                        (options.empty() ? "" : " ") + std::string(options);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &process)) {
    return;
  }
  // The server detaches and runs on its own until quit or idle exit, so its handles are not kept.
  if (process.hProcess) CloseHandle(process.hProcess);
  if (process.hThread) CloseHandle(process.hThread);
  // Polls every 50 ms, at most 6000 times; a "down" server still reports a port, but control and
  // the destructor never contact it.
  for (int waited = 0; waited < kStartWaitMs && port_ == 0; waited += 50) {
    Sleep(50);
    port_ = read_port(port_file_windows_);
  }
}

ContentServer::~ContentServer() {
  if (port_ > 0 && !down_) control("/__quit");
  DeleteFileA(port_file_windows_.c_str());
}

std::string ContentServer::base() const { return "http://127.0.0.1:" + std::to_string(port_); }

std::string ContentServer::control(std::string_view path_and_query) const {
  if (port_ <= 0 || down_) return {};
  WinsockScope winsock;
  SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (s == INVALID_SOCKET) return {};
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<u_short>(port_));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::string response;
  if (connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
    const std::string request = "GET " + std::string(path_and_query) +
                                " HTTP/1.0\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    send(s, request.data(), static_cast<int>(request.size()), 0);
    char buffer[4096];
    // HTTP/1.0 with Connection: close lets the read loop end when the server closes the socket.
    for (int got; (got = recv(s, buffer, sizeof buffer, 0)) > 0;) response.append(buffer, got);
  }
  closesocket(s);
  const std::size_t body = response.find("\r\n\r\n");
  // Empty when the connection failed or no header terminator arrived.
  return body == std::string::npos ? std::string() : response.substr(body + 4);
}

bool ContentServer::set_fault(std::string_view mode, int delay_ms) const {
  std::string query = "/__fault?mode=" + std::string(mode);
  // A negative delay leaves the parameter out; success means the server echoed the mode back as
  // the body.
  if (delay_ms >= 0) query += "&delay_ms=" + std::to_string(delay_ms);
  return control(query) == mode;
}

bool ContentServer::hold_answers(std::string_view mode, int hold_ms) const {
  return control("/__fault?mode=" + std::string(mode) + "&hold_ms=" + std::to_string(hold_ms)) == mode;
}

}  // namespace xh::test
