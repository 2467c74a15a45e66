#ifndef PATHTEST_STUDIO_HTTP_STUDIO_SERVER_H
#define PATHTEST_STUDIO_HTTP_STUDIO_SERVER_H

// The studio's HTTP server: httplib's, with the handling of each connection
// made its own so that no client can hold the server up.
//
// - A request must arrive whole, its headers and body, within
//   nRequestSeconds of its first byte, and its answer must be taken within
//   nAnswerSeconds; an idle connection closes after nIdleSeconds. A client
//   that trickles a byte at a time is cut off at the deadline, however
//   regular its bytes.
// - One client address may hold at most nConnectionsPerClient connections;
//   past that a connection gets a 503 at once and is closed.
// - nThreads connections are served at once, well beyond what one client
//   may hold, and the listening socket queues nBacklog more.
// - Once Stop is called, every connection ends within a fraction of a
//   second: waits for a request or for a slow client end, and the next
//   request on a kept-alive connection is not read.

#include <httplib.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>

constexpr int nRequestSeconds = 5;
constexpr int nAnswerSeconds = 10;
constexpr int nIdleSeconds = 5;
constexpr int nConnectionsPerClient = 24;
constexpr int nThreads = 64;
constexpr int nBacklog = 128;

class CStudioServer : public httplib::Server {
public:
  CStudioServer();

  // Binds host:port (port 0: any free port) and returns the port, or -1.
  int Bind(const std::string& host, int port);

  // Called while a request is handled: its connection closes once the
  // answer is sent, for what is left of the request was never read.
  static void CloseAfterAnswer();

  // Ends the server and every connection; safe from any thread.
  void Stop();
  bool Stopping() const { return m_bStopping.load(); }
  // Set from Stop on: what runs long looks at it to end early.
  const std::atomic<bool>* StopFlag() const { return &m_bStopping; }

private:
  bool process_and_close_socket(socket_t sock) override;
  bool TakeClientSlot(const std::string& address);
  void GiveClientSlot(const std::string& address);

  std::atomic<bool> m_bStopping{false};
  std::mutex m_Mutex;
  std::map<std::string, int> m_Connections;  // per client address
};

#endif
