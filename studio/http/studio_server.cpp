#include "studio/http/studio_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace {

using Clock = std::chrono::steady_clock;

// Set by CloseAfterAnswer for the connection the thread is serving.
thread_local bool bCloseAfterAnswer = false;

// How often a wait looks whether the server is stopping.
constexpr std::chrono::milliseconds StopPoll{100};

std::string AddressOf(const sockaddr_storage& address, int& port) {
  char text[INET6_ADDRSTRLEN] = "";
  port = 0;
  if (address.ss_family == AF_INET) {
    const auto* v4 = reinterpret_cast<const sockaddr_in*>(&address);
    inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text);
    port = ntohs(v4->sin_port);
  } else if (address.ss_family == AF_INET6) {
    const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&address);
    inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text);
    port = ntohs(v6->sin6_port);
  }
  return text;
}

void PeerOf(socket_t sock, std::string& ip, int& port) {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  if (getpeername(sock, reinterpret_cast<sockaddr*>(&address), &length) == 0) ip = AddressOf(address, port);
}

void LocalOf(socket_t sock, std::string& ip, int& port) {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  if (getsockname(sock, reinterpret_cast<sockaddr*>(&address), &length) == 0) ip = AddressOf(address, port);
}

// A connection's socket read through a buffer, every wait bounded by the
// deadline of the exchange under way and cut short when the server stops.
class CDeadlineStream : public httplib::Stream {
public:
  CDeadlineStream(socket_t sock, const CStudioServer& server) : m_Socket(sock), m_Server(server) {}

  // Waits at most nIdleSeconds for the next request to begin; false when
  // none came, the client left or the server is stopping.
  bool AwaitRequest() {
    if (m_nBegin < m_nEnd) {
      Begin();
      return true;
    }
    m_bWriting = false;
    if (!Wait(POLLIN, Clock::now() + std::chrono::seconds(nIdleSeconds))) return false;
    Begin();
    return true;
  }

  bool is_readable() const override { return m_nBegin < m_nEnd || Wait(POLLIN, m_Deadline); }
  bool is_writable() const override { return Wait(POLLOUT, WriteDeadline()); }

  ssize_t read(char* ptr, size_t size) override {
    if (m_nBegin == m_nEnd) {
      if (!Wait(POLLIN, m_Deadline)) return -1;
      const ssize_t n = recv(m_Socket, m_aBuffer, sizeof m_aBuffer, 0);
      if (n <= 0) return n;
      m_nBegin = 0;
      m_nEnd = size_t(n);
    }
    const size_t n = std::min(size, m_nEnd - m_nBegin);
    std::memcpy(ptr, m_aBuffer + m_nBegin, n);
    m_nBegin += n;
    return ssize_t(n);
  }

  ssize_t write(const char* ptr, size_t size) override {
    size_t sent = 0;
    while (sent < size) {
      if (!Wait(POLLOUT, WriteDeadline())) return -1;
      const ssize_t n = send(m_Socket, ptr + sent, size - sent, MSG_NOSIGNAL);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return -1;
      sent += size_t(n);
    }
    return ssize_t(size);
  }

  void get_remote_ip_and_port(std::string& ip, int& port) const override { PeerOf(m_Socket, ip, port); }
  void get_local_ip_and_port(std::string& ip, int& port) const override { LocalOf(m_Socket, ip, port); }
  socket_t socket() const override { return m_Socket; }

private:
  void Begin() {
    m_Deadline = Clock::now() + std::chrono::seconds(nRequestSeconds);
    m_bWriting = false;
  }

  // The answer's own deadline starts with its first byte.
  Clock::time_point WriteDeadline() const {
    if (!m_bWriting) {
      m_bWriting = true;
      m_WriteDeadline = Clock::now() + std::chrono::seconds(nAnswerSeconds);
    }
    return m_WriteDeadline;
  }

  bool Wait(short events, Clock::time_point deadline) const {
    for (;;) {
      if (m_Server.Stopping()) return false;
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      if (left.count() <= 0) return false;
      pollfd fd{m_Socket, events, 0};
      const int ready = poll(&fd, 1, int(std::min(left, StopPoll).count()));
      if (ready > 0) return true;
      if (ready < 0 && errno != EINTR) return false;
    }
  }

  socket_t m_Socket;
  const CStudioServer& m_Server;
  Clock::time_point m_Deadline = Clock::now();
  mutable bool m_bWriting = false;
  mutable Clock::time_point m_WriteDeadline;
  char m_aBuffer[4096];
  size_t m_nBegin = 0, m_nEnd = 0;
};

void Refuse(socket_t sock, const char* reason) {
  const std::string body = std::string("{\"error\":\"") + reason + "\"}";
  const std::string answer = "HTTP/1.1 503 Service Unavailable\r\nContent-Type: application/json\r\n"
                             "X-Content-Type-Options: nosniff\r\nConnection: close\r\nContent-Length: " +
                             std::to_string(body.size()) + "\r\n\r\n" + body;
  send(sock, answer.data(), answer.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
}

}  // namespace

CStudioServer::CStudioServer() {
  new_task_queue = [] { return new httplib::ThreadPool(nThreads); };
  // httplib sets the option on the listening socket as it binds, and every
  // connection accepted takes it from there: set later, it would reach no
  // connection, and every answer's body would wait for the client's delayed
  // acknowledgement of its headers, some 40 ms.
  set_tcp_nodelay(true);
}

int CStudioServer::Bind(const std::string& host, int port) {
  if (port == 0) port = bind_to_any_port(host);
  else if (!bind_to_port(host, port)) port = -1;
  // httplib listens with a backlog of a handful; listening again widens it.
  if (port > 0 && ::listen(svr_sock_, nBacklog) != 0) port = -1;
  return port;
}

void CStudioServer::CloseAfterAnswer() { bCloseAfterAnswer = true; }

void CStudioServer::Stop() {
  m_bStopping = true;
  stop();
}

bool CStudioServer::TakeClientSlot(const std::string& address) {
  std::lock_guard<std::mutex> lock(m_Mutex);
  int& count = m_Connections[address];
  if (count >= nConnectionsPerClient) return false;
  ++count;
  return true;
}

void CStudioServer::GiveClientSlot(const std::string& address) {
  std::lock_guard<std::mutex> lock(m_Mutex);
  if (--m_Connections[address] == 0) m_Connections.erase(address);
}

bool CStudioServer::process_and_close_socket(socket_t sock) {
  std::string client;
  int port = 0;
  PeerOf(sock, client, port);
  bool bServed = false;
  if (!TakeClientSlot(client)) {
    Refuse(sock, "too many connections from this address");
  } else {
    CDeadlineStream stream(sock, *this);
    for (size_t left = keep_alive_max_count_; left > 0 && stream.AwaitRequest(); --left) {
      bool bClosed = false;
      bCloseAfterAnswer = false;
      bServed = process_request(stream, left == 1 || Stopping(), bClosed, nullptr);
      if (!bServed || bClosed || bCloseAfterAnswer || Stopping()) break;
    }
    GiveClientSlot(client);
  }
  shutdown(sock, SHUT_RDWR);
  close(sock);
  return bServed;
}
