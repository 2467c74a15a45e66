#ifndef PATHTEST_STUDIO_HTTP_STUDIO_SERVER_H
#define PATHTEST_STUDIO_HTTP_STUDIO_SERVER_H

// The studio's HTTP server: httplib's parsing and routing, with the
// connections handled by the studio itself so that no client can hold the
// server up or crowd another out.
//
// - One thread waits on every connection at once and does all their reading
//   and writing. A request goes to a worker only once it has arrived whole,
//   its head and the body it announces (studio/http/request_framing.h, by
//   which alone it is cut out), and the worker's answer is sent by that
//   thread too. So a client that trickles, hoards connections or does not
//   read costs the server no worker: a request that arrives promptly is
//   taken up by the next free one, in the order the requests came.
// - nWorkers requests are served at once, which bounds the memory that
//   renders take; once the studio has been idle for a second, what they
//   freed is handed back to the system, and once idle for nForgetSeconds,
//   what it keeps only to be quicker (SetIdleAction) too.
// - A request must arrive whole within nRequestSeconds of its first byte
//   (else 408), its head within nMaxHeadBytes (else 431); an answer must be
//   taken within nAnswerSeconds; an idle connection closes after
//   nIdleSeconds. A connection that closes after its answer is read from,
//   and what comes discarded, for nLingerSeconds, so that the answer is not
//   lost to a reset when the client is still sending.
// - At most nMaxConnections are open, and answers that their clients have
//   stopped taking hold at most nMaxAnswerBytes. Past either, the
//   connections that have kept the server waiting on their client longest
//   are closed to make room: a slow client loses its place before a prompt
//   one, whatever its address.
// - Once Stop is called, every connection ends within a fraction of a
//   second, and no further request is taken up.

#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

constexpr int nRequestSeconds = 5;
constexpr int nAnswerSeconds = 10;
constexpr int nIdleSeconds = 5;
constexpr int nLingerSeconds = 1;
constexpr int nForgetSeconds = 10;
constexpr std::size_t nMaxHeadBytes = 64 * 1024;
constexpr std::size_t nMaxConnections = 256;
constexpr std::size_t nMaxAnswerBytes = 128 * 1024 * 1024;
// Each render may hold a page of up to 4 million pixels (16 MB) and its
// encoded picture; eight at once keep the studio's memory within bounds
// and keep every core of a common machine busy.
constexpr int nWorkers = 8;
constexpr int nBacklog = 128;

class CStudioServer : public httplib::Server {
public:
  CStudioServer();
  ~CStudioServer() override;

  // Binds host:port (port 0: any free port) and returns the port, or -1.
  int Bind(const std::string& host, int port);

  // The headers of every answer, those the server makes itself too. Like
  // the routes and httplib's settings, set before the server listens.
  void SetAnswerHeaders(const httplib::Headers& headers);

  // What lets go of what the server keeps only to be quicker; run on the
  // connections' thread after nForgetSeconds without a request, while every
  // worker is idle, so that nothing is drawn while it runs. Set before the
  // server listens.
  void SetIdleAction(std::function<void()> action);

  // Called while a request is handled: its connection closes once the
  // answer is sent, for what is left of the request was never read.
  static void CloseAfterAnswer();

  // Ends the server and every connection; safe from any thread but a
  // worker's.
  void Stop();
  bool Stopping() const { return m_bStopping.load(); }
  // Set from Stop on: what runs long looks at it to end early.
  const std::atomic<bool>* StopFlag() const { return &m_bStopping; }

  struct CConnection;

private:
  bool process_and_close_socket(socket_t sock) override;
  struct CWorker {
    std::condition_variable wake;
    std::shared_ptr<CConnection> request;  // handed to it while it waited
    std::thread thread;
  };

  void Wake();
  void RunConnections();
  void Hand(std::shared_ptr<CConnection> connection);
  bool WorkersIdle();
  void RunWorker(CWorker& worker);
  void Serve(CConnection& connection);

  std::atomic<bool> m_bStopping{false};
  httplib::Headers m_AnswerHeaders;
  std::function<void()> m_IdleAction;
  int m_nWake = -1;  // an eventfd that wakes the connections' thread
  std::mutex m_Mutex;
  std::vector<socket_t> m_Accepted;                      // for the connections' thread
  std::deque<std::shared_ptr<CConnection>> m_Requests;   // whole requests that wait for a worker
  std::vector<CWorker*> m_Idle;                          // the one idle last, last
  std::vector<std::shared_ptr<CConnection>> m_Answered;  // back from the workers
  std::once_flag m_Started;
  std::thread m_Connections;
  std::deque<CWorker> m_Workers;
};

#endif
