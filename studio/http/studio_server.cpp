#include "studio/http/studio_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <malloc.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <nlohmann/json.hpp>

#include "studio/http/request_framing.h"

namespace {

using Clock = std::chrono::steady_clock;

// Set by CloseAfterAnswer for the request the thread is serving.
thread_local bool bCloseAfterAnswer = false;

// The longest the connections' thread sleeps: it looks at the deadlines
// this often at least.
constexpr std::chrono::milliseconds LongestWait{250};

// How long a client may take nothing of its answer before the answer is
// taken for one that waits on it.
constexpr std::chrono::milliseconds StalledAfter{500};

// How long the studio is idle before it hands the memory its renders freed
// back to the system: glibc keeps what each thread freed for that thread's
// next use, and gives back only what lies at the top of its heaps.
constexpr std::chrono::seconds TrimAfter{1};

void AddressOf(const sockaddr_storage& address, std::string& ip, int& port) {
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
  ip = text;
}

const char* StatusText(int status) {
  switch (status) {
    case 400: return "Bad Request";
    case 408: return "Request Timeout";
    case 411: return "Length Required";
    case 431: return "Request Header Fields Too Large";
    default: return "Service Unavailable";
  }
}

// httplib hands each connection it accepts to its task queue; the task only
// passes the socket on to the connections' thread, and so runs at once.
class CAtOnce : public httplib::TaskQueue {
public:
  void enqueue(std::function<void()> task) override { task(); }
  void shutdown() override {}
};

}  // namespace

struct CStudioServer::CConnection {
  enum class EState { reading, serving, writing, lingering };

  explicit CConnection(socket_t sock) : m_Socket(sock) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (getpeername(sock, reinterpret_cast<sockaddr*>(&address), &length) == 0) AddressOf(address, sRemoteIp, nRemotePort);
    length = sizeof address;
    if (getsockname(sock, reinterpret_cast<sockaddr*>(&address), &length) == 0) AddressOf(address, sLocalIp, nLocalPort);
  }
  ~CConnection() { close(m_Socket); }
  CConnection(const CConnection&) = delete;
  CConnection& operator=(const CConnection&) = delete;

  socket_t Socket() const { return m_Socket; }

  // Waits for the client from now on: for its next request when reading,
  // for it to take the answer when writing, for its end when lingering.
  void Await(EState next, Clock::duration limit) {
    state = next;
    waitingSince = Clock::now();
    deadline = waitingSince + limit;
  }

  // Reads what has come, up to room bytes held in all; false when the
  // connection failed. A client that has sent all it will may still take
  // the answer to what it sent.
  bool Receive(std::size_t room) {
    char buffer[64 * 1024];
    while (input.size() < room && !bClientDone) {
      const ssize_t n = recv(m_Socket, buffer, std::min(sizeof buffer, room - input.size()), 0);
      if (n > 0) {
        // A request's own deadline runs from its first byte.
        if (input.empty()) deadline = Clock::now() + std::chrono::seconds(nRequestSeconds);
        input.append(buffer, size_t(n));
      } else if (n == 0) {
        bClientDone = true;
      } else if (errno != EINTR) {
        return errno == EAGAIN || errno == EWOULDBLOCK;
      }
    }
    return true;
  }

  // Reads and drops what comes; false once the client has ended.
  bool Drain() {
    char buffer[64 * 1024];
    for (;;) {
      const ssize_t n = recv(m_Socket, buffer, sizeof buffer, 0);
      if (n > 0) continue;
      if (n < 0 && errno == EINTR) continue;
      return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
  }

  // Sends what the client takes; false when the connection failed.
  bool Send() {
    while (nSent < answer.size()) {
      const ssize_t n = send(m_Socket, answer.data() + nSent, answer.size() - nSent, MSG_NOSIGNAL);
      if (n > 0) {
        nSent += size_t(n);
        // A client that takes its answer keeps the server waiting only
        // from the last it took.
        waitingSince = Clock::now();
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
    return true;
  }

  std::size_t Unsent() const { return state == EState::writing ? answer.size() - nSent : 0; }

  EState state = EState::reading;
  Clock::time_point waitingSince, deadline;
  std::string sRemoteIp, sLocalIp;
  int nRemotePort = 0, nLocalPort = 0;
  std::string input;    // received and not yet handed on
  std::string request;  // the whole request a worker serves
  std::string answer;
  std::size_t nSent = 0;
  bool bClose = false;      // once the answer is sent
  bool bContinued = false;  // a 100 (Continue) was sent for the request arriving
  bool bClientDone = false;  // the client has closed its side
  std::size_t nRequests = 0;

private:
  socket_t m_Socket;
};

namespace {

using CConnectionPtr = std::shared_ptr<CStudioServer::CConnection>;
using EState = CStudioServer::CConnection::EState;

// A request's bytes as httplib reads them, and its answer as httplib writes it.
class CMemoryStream : public httplib::Stream {
public:
  explicit CMemoryStream(const CStudioServer::CConnection& connection) : m_Connection(connection) {}

  bool is_readable() const override { return m_nRead < m_Connection.request.size(); }
  bool is_writable() const override { return true; }

  ssize_t read(char* ptr, size_t size) override {
    const size_t n = std::min(size, m_Connection.request.size() - m_nRead);
    std::memcpy(ptr, m_Connection.request.data() + m_nRead, n);
    m_nRead += n;
    return ssize_t(n);
  }

  ssize_t write(const char* ptr, size_t size) override {
    m_Answer.append(ptr, size);
    return ssize_t(size);
  }

  void get_remote_ip_and_port(std::string& ip, int& port) const override {
    ip = m_Connection.sRemoteIp;
    port = m_Connection.nRemotePort;
  }
  void get_local_ip_and_port(std::string& ip, int& port) const override {
    ip = m_Connection.sLocalIp;
    port = m_Connection.nLocalPort;
  }
  socket_t socket() const override { return m_Connection.Socket(); }

  bool ReadAll() const { return m_nRead == m_Connection.request.size(); }
  std::string TakeAnswer() { return std::move(m_Answer); }

private:
  const CStudioServer::CConnection& m_Connection;
  size_t m_nRead = 0;
  std::string m_Answer;
};

// The server's own answer, as JSON like every other, after which the
// connection closes.
std::string OwnAnswer(int status, const std::string& message, const httplib::Headers& headers) {
  const std::string body = nlohmann::json{{"error", message}}.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  std::string answer = "HTTP/1.1 " + std::to_string(status) + " " + StatusText(status) + "\r\n";
  for (const auto& header : headers) answer += header.first + ": " + header.second + "\r\n";
  return answer + "Content-Type: application/json\r\nCache-Control: no-store\r\nConnection: close\r\n"
                  "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// Answers the request arriving with the server's own refusal.
void Answer(CStudioServer::CConnection& c, std::string answer) {
  c.answer = std::move(answer);
  c.nSent = 0;
  c.bClose = true;
  c.Await(EState::writing, std::chrono::seconds(nAnswerSeconds));
}

// Of the connections in one of the states, the one that has kept the
// server waiting on its client longest, if since before a time.
std::vector<CConnectionPtr>::iterator Slowest(std::vector<CConnectionPtr>& open, std::initializer_list<EState> states,
                                               Clock::time_point before = Clock::time_point::max()) {
  auto slowest = open.end();
  for (auto it = open.begin(); it != open.end(); ++it)
    if (std::find(states.begin(), states.end(), (*it)->state) != states.end() && (*it)->waitingSince < before &&
        (slowest == open.end() || (*it)->waitingSince < (*slowest)->waitingSince))
      slowest = it;
  return slowest;
}

}  // namespace

CStudioServer::CStudioServer() : m_nWake(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {
  new_task_queue = [] { return new CAtOnce; };
  // httplib sets the option on the listening socket as it binds, and every
  // connection accepted takes it from there: set later, it would reach no
  // connection, and every answer's body would wait for the client's delayed
  // acknowledgement of its headers, some 40 ms.
  set_tcp_nodelay(true);
}

CStudioServer::~CStudioServer() {
  Stop();
  for (const socket_t sock : m_Accepted) close(sock);
  close(m_nWake);
}

int CStudioServer::Bind(const std::string& host, int port) {
  if (port == 0) port = bind_to_any_port(host);
  else if (!bind_to_port(host, port)) port = -1;
  // httplib listens with a backlog of a handful; listening again widens it.
  if (port > 0 && ::listen(svr_sock_, nBacklog) != 0) port = -1;
  return port;
}

void CStudioServer::SetAnswerHeaders(const httplib::Headers& headers) {
  m_AnswerHeaders = headers;
  set_default_headers(headers);
}

void CStudioServer::SetIdleAction(std::function<void()> action) { m_IdleAction = std::move(action); }

// A worker may still be drawing for a connection that has gone.
bool CStudioServer::WorkersIdle() {
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_Idle.size() == m_Workers.size() && m_Requests.empty();
}

void CStudioServer::CloseAfterAnswer() { bCloseAfterAnswer = true; }

void CStudioServer::Stop() {
  // Threads that are being started are waited for; none start after this.
  std::call_once(m_Started, [] {});
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_bStopping = true;
  }
  for (CWorker& worker : m_Workers) worker.wake.notify_one();
  Wake();
  stop();
  if (m_Connections.joinable()) m_Connections.join();
  for (CWorker& worker : m_Workers)
    if (worker.thread.joinable()) worker.thread.join();
}

void CStudioServer::Wake() {
  const uint64_t one = 1;
  [[maybe_unused]] const ssize_t n = write(m_nWake, &one, sizeof one);
}

bool CStudioServer::process_and_close_socket(socket_t sock) {
  // The threads start with the first connection, once the server is set up.
  std::call_once(m_Started, [this] {
    m_Connections = std::thread([this] { RunConnections(); });
    for (int i = 0; i < nWorkers; ++i) {
      CWorker& worker = m_Workers.emplace_back();
      worker.thread = std::thread([this, &worker] { RunWorker(worker); });
    }
  });
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (!m_bStopping) {
      m_Accepted.push_back(sock);
      sock = INVALID_SOCKET;
    }
  }
  if (sock != INVALID_SOCKET) close(sock);
  Wake();
  return true;
}

// A request goes to the worker that became idle last, whose caches are
// the warmest: a client's requests one after another are all served by
// the same thread while the others are idle.
void CStudioServer::Hand(std::shared_ptr<CConnection> connection) {
  std::lock_guard<std::mutex> lock(m_Mutex);
  if (m_Idle.empty()) {
    m_Requests.push_back(std::move(connection));
    return;
  }
  CWorker* worker = m_Idle.back();
  m_Idle.pop_back();
  worker->request = std::move(connection);
  worker->wake.notify_one();
}

void CStudioServer::RunWorker(CWorker& worker) {
  std::unique_lock<std::mutex> lock(m_Mutex);
  while (!m_bStopping) {
    std::shared_ptr<CConnection> connection = std::move(worker.request);
    if (!connection && !m_Requests.empty()) {
      connection = std::move(m_Requests.front());
      m_Requests.pop_front();
    }
    if (!connection) {
      m_Idle.push_back(&worker);
      worker.wake.wait(lock, [&] { return m_bStopping || worker.request; });
      continue;
    }
    lock.unlock();
    Serve(*connection);
    lock.lock();
    m_Answered.push_back(std::move(connection));
    Wake();
  }
}

void CStudioServer::Serve(CConnection& c) {
  CMemoryStream stream(c);
  bCloseAfterAnswer = false;
  bool bClosed = false;
  const bool bLast = ++c.nRequests >= keep_alive_max_count_ || Stopping();
  const bool bServed = process_request(stream, bLast || c.bClose, bClosed, nullptr);
  c.answer = stream.TakeAnswer();
  c.nSent = 0;
  // A request httplib did not read to its end was not what it was framed
  // as; nothing after it on the connection can be trusted.
  c.bClose = c.bClose || bLast || !bServed || bClosed || bCloseAfterAnswer || !stream.ReadAll();
  std::string().swap(c.request);
}

void CStudioServer::RunConnections() {
  std::vector<CConnectionPtr> open;
  std::vector<pollfd> fds;
  Clock::time_point lastBusy = Clock::now();
  bool bTrimmed = false, bForgotten = false;
  const size_t maxBody = std::min<size_t>(payload_max_length_, SIZE_MAX - nMaxHeadBytes);

  // Hands a whole request at the start of the input to the workers, refuses
  // one that cannot be, or waits for the rest.
  const auto Examine = [&](const CConnectionPtr& c) {
    const size_t end = c->input.find("\r\n\r\n");
    if (end == std::string::npos || end + 4 > nMaxHeadBytes) {
      if (c->input.size() >= nMaxHeadBytes)
        Answer(*c, OwnAnswer(431, "the request's head is longer than " + std::to_string(nMaxHeadBytes) + " bytes",
                             m_AnswerHeaders));
      return;
    }
    const CFraming framing = RequestFraming(c->input.substr(0, end + 4));
    if (framing.nRefusal) {
      Answer(*c, OwnAnswer(framing.nRefusal, framing.sReason, m_AnswerHeaders));
      return;
    }
    // Past the limit, httplib refuses the body from its head alone.
    const bool bWhole = framing.nBodyBytes <= maxBody;
    const size_t length = end + 4 + (bWhole ? size_t(framing.nBodyBytes) : 0);
    if (c->input.size() < length) {
      if (framing.bContinue && !c->bContinued) {
        static const char szContinue[] = "HTTP/1.1 100 Continue\r\n\r\n";
        send(c->Socket(), szContinue, sizeof szContinue - 1, MSG_NOSIGNAL);
        c->bContinued = true;
      }
      return;
    }
    c->request = c->input.substr(0, length);
    c->input.erase(0, length);
    c->bContinued = false;
    c->bClose = !bWhole || c->bClientDone;
    c->state = EState::serving;
    Hand(c);
  };
  const auto AwaitRequest = [&](const CConnectionPtr& c) {
    c->Await(EState::reading, std::chrono::seconds(nIdleSeconds));
    if (!c->input.empty()) {
      c->deadline = c->waitingSince + std::chrono::seconds(nRequestSeconds);
      Examine(c);
    }
  };
  // Sends what it can of an answer; once it is sent, waits for the next
  // request or for the client to end. False when the connection is over.
  const auto Write = [&](const CConnectionPtr& c) {
    if (!c->Send()) return false;
    if (c->nSent < c->answer.size()) return true;
    std::string().swap(c->answer);
    if (c->bClose) {
      shutdown(c->Socket(), SHUT_WR);
      c->Await(EState::lingering, std::chrono::seconds(nLingerSeconds));
      return true;
    }
    AwaitRequest(c);
    return c->state != EState::reading || !c->bClientDone;
  };
  const auto Admit = [&](socket_t sock) {
    auto c = std::make_shared<CConnection>(sock);
    if (open.size() >= nMaxConnections) {
      const auto slowest = Slowest(open, {EState::reading, EState::lingering});
      if (slowest == open.end()) {
        const std::string refusal =
            OwnAnswer(503, "the studio has as many connections as it takes; try again", m_AnswerHeaders);
        send(sock, refusal.data(), refusal.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        return;
      }
      open.erase(slowest);
    }
    fcntl(sock, F_SETFL, fcntl(sock, F_GETFL) | O_NONBLOCK);
    c->Await(EState::reading, std::chrono::seconds(nIdleSeconds));
    open.push_back(std::move(c));
  };
  const auto Forget = [&](const CConnectionPtr& c) {
    const auto it = std::find(open.begin(), open.end(), c);
    if (it != open.end()) open.erase(it);
  };

  while (!Stopping()) {
    std::vector<socket_t> accepted;
    std::vector<CConnectionPtr> answered;
    {
      std::lock_guard<std::mutex> lock(m_Mutex);
      accepted.swap(m_Accepted);
      answered.swap(m_Answered);
    }
    for (const socket_t sock : accepted) Admit(sock);
    for (const CConnectionPtr& c : answered) {
      c->Await(EState::writing, std::chrono::seconds(nAnswerSeconds));
      if (c->answer.empty() || !Write(c)) Forget(c);
    }
    // Answers that wait on a client which takes nothing are held only up
    // to their bound; one that is being taken is sent whatever its size.
    size_t unsent = 0;
    for (const CConnectionPtr& c : open) unsent += c->Unsent();
    while (unsent > nMaxAnswerBytes) {
      const auto stalled = Slowest(open, {EState::writing}, Clock::now() - StalledAfter);
      if (stalled == open.end()) break;
      unsent -= (*stalled)->Unsent();
      open.erase(stalled);
    }

    const Clock::time_point now = Clock::now();
    if (std::any_of(open.begin(), open.end(),
                    [](const CConnectionPtr& c) { return c->state == EState::serving || c->state == EState::writing; })) {
      lastBusy = now;
      bTrimmed = bForgotten = false;
    } else if (!bForgotten && now - lastBusy >= std::chrono::seconds(nForgetSeconds) && WorkersIdle()) {
      if (m_IdleAction) m_IdleAction();
      malloc_trim(0);
      bForgotten = true;
    } else if (!bTrimmed && now - lastBusy >= TrimAfter) {
      malloc_trim(0);
      bTrimmed = true;
    }
    Clock::time_point wake = now + LongestWait;
    fds.assign(1, pollfd{m_nWake, POLLIN, 0});
    for (const CConnectionPtr& c : open) {
      const bool bWriting = c->state == EState::writing;
      fds.push_back(pollfd{c->Socket(), short(c->state == EState::serving ? 0 : bWriting ? POLLOUT : POLLIN), 0});
      if (c->state != EState::serving) wake = std::min(wake, c->deadline);
    }
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(wake - now).count() + 1;
    if (poll(fds.data(), fds.size(), int(std::max<decltype(wait)>(0, wait))) < 0 && errno != EINTR) break;
    if (fds[0].revents & POLLIN) {
      uint64_t count;
      [[maybe_unused]] const ssize_t n = read(m_nWake, &count, sizeof count);
    }

    std::vector<CConnectionPtr> ended;
    const Clock::time_point after = Clock::now();
    for (size_t i = 1; i < fds.size(); ++i) {
      const CConnectionPtr& c = open[i - 1];
      bool bOpen = true;
      if (fds[i].revents && c->state == EState::reading) {
        bOpen = c->Receive(nMaxHeadBytes + maxBody);
        if (bOpen) Examine(c);
        if (bOpen && c->state == EState::writing) bOpen = Write(c);
        // A client that has ended is answered what it sent whole, and no more.
        if (c->state == EState::reading && c->bClientDone) bOpen = false;
      } else if (fds[i].revents && c->state == EState::writing) {
        bOpen = Write(c);
      } else if (fds[i].revents && c->state == EState::lingering) {
        bOpen = c->Drain();
      }
      if (bOpen && c->state != EState::serving && after >= c->deadline) {
        bOpen = c->state == EState::reading && !c->input.empty();
        if (bOpen) {
          Answer(*c, OwnAnswer(408, "the request did not arrive whole within " + std::to_string(nRequestSeconds) +
                                        " s", m_AnswerHeaders));
          bOpen = Write(c);
        }
      }
      if (!bOpen) ended.push_back(c);
    }
    for (const CConnectionPtr& c : ended) Forget(c);
  }
}
