// A small HTTP/1.1 server on 127.0.0.1 for the download and page tests: one request per connection,
// answers set per path by the test, and answers that a test holds back until it releases them (a server
// that is slow or never answers), so that no test waits on time.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Answers loopback requests from routes that the tests set. An acceptor thread starts one serving
// thread per connection, which reads the request head, copies the route's answer, records the
// request and replies. Routes, counts, heads, the connection list and both flags are shared under
// one mutex, and one condition variable wakes tests waiting for requests as well as threads
// holding an answer. Routes must be set before the client asks, as an unknown path gets a 404. The
// client must close its connection in the end: a served connection is drained until then, and the
// destructor joins its thread.
class LoopbackHttpServer {
public:
    struct Answer {
        int status = 200;
        std::string contentType = "text/html";
        std::string body;
        std::vector<std::string> extraHeaders;      // "Location: /elsewhere"
        size_t declaredLength = std::string::npos;  // larger than the body: the body is cut short
        bool holdBeforeAnswer = false;              // answers nothing until released, then closes
        bool holdAfterHeaders = false;  // sends the headers and the body, then waits before closing

        static Answer Page(std::string body, std::string contentType = "text/html") {
            Answer answer;
            answer.body = std::move(body);
            answer.contentType = std::move(contentType);
            return answer;
        }
        static Answer Redirect(int status, const std::string& location) {
            Answer answer;
            answer.status = status;
            answer.extraHeaders = {"Location: " + location};
            return answer;
        }
        static Answer Error(int status) {
            Answer answer;
            answer.status = status;
            answer.body = "<html>error " + std::to_string(status) + "</html>";
            return answer;
        }
        // Promises more than it sends, then closes.
        static Answer CutShort(std::string body, size_t declaredLength) {
            // CutShort("only part", 5000) announces 5000 bytes and sends 9, so the client sees the
            // connection end too early.
            Answer answer = Page(std::move(body));
            answer.declaredLength = declaredLength;
            return answer;
        }
    };

    LoopbackHttpServer() {
        listen_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        // The port stays 0, so the kernel picks a free one and getsockname reads it back; servers
        // running side by side do not collide.
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(listen_, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        listen(listen_, 16);
        socklen_t length = sizeof(address);
        getsockname(listen_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        // Started last, when the socket listens and the port is known.
        acceptor_ = std::thread([this] { AcceptLoop(); });
    }

    ~LoopbackHttpServer() {
        {
            // The flags change under the lock, so no waiter can test its condition, miss the
            // change and sleep through the notification. Setting released_ also frees answers that
            // a test never released.
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
            released_ = true;
        }
        changed_.notify_all();
        // Shutting down the listening socket makes the blocked accept4 fail, which ends
        // AcceptLoop. The descriptor is closed only after the join, so its number cannot be reused
        // while the thread still accepts on it.
        shutdown(listen_, SHUT_RDWR);
        acceptor_.join();
        close(listen_);
        std::vector<std::thread> connections;
        {
            // The threads are joined without the lock, since Serve needs the same mutex to finish.
            std::lock_guard<std::mutex> lock(mutex_);
            connections.swap(connections_);
        }
        for (auto& connection : connections) {
            connection.join();
        }
    }

    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    void Route(const std::string& path, Answer answer) {
        // Replaces an earlier answer for the path. Serve works on a copy, so a reply already under
        // way keeps the old one.
        std::lock_guard<std::mutex> lock(mutex_);
        routes_[path] = std::move(answer);
    }

    int Port() const { return port_; }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    std::wstring WideUrl(const std::string& path) const {
        std::string url = Url(path);
        // Widens byte by byte, which is right for ASCII paths only.
        return std::wstring(url.begin(), url.end());
    }

    // Blocks until `count` requests for the path have arrived.
    void WaitForRequests(const std::string& path, int count = 1) {
        // Counts from the server's start, not from this call, and waits without a time limit.
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [&] { return requests_[path] >= count; });
    }
    int RequestCount(const std::string& path) {
        std::lock_guard<std::mutex> lock(mutex_);
        return requests_[path];
    }
    std::string LastRequestHead(const std::string& path) {
        // The request line and headers of the newest request, or an empty string when there was
        // none.
        std::lock_guard<std::mutex> lock(mutex_);
        return heads_[path];
    }

    // Lets every held answer go on.
    void ReleaseHeld() {
        {
            // The flag is never set back, so an answer routed as held after this call goes through
            // without waiting.
            std::lock_guard<std::mutex> lock(mutex_);
            released_ = true;
        }
        changed_.notify_all();
    }

private:
    void AcceptLoop() {
        for (;;) {
            int fd = accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) {
                return;
            }
            // One lock covers the check and the insertion: a connection accepted during
            // destruction is either closed here or already in the list when the destructor
            // collects it.
            std::lock_guard<std::mutex> lock(mutex_);
            if (stopping_) {
                close(fd);
                return;
            }
            connections_.emplace_back([this, fd] { Serve(fd); });
        }
    }

    static void SendAll(int fd, const std::string& data) {
        size_t done = 0;
        // send may take only part of a large body, so the loop goes on from where it stopped.
        // MSG_NOSIGNAL turns a client that has gone away into an error return instead of a SIGPIPE
        // that would end the test program.
        while (done < data.size()) {
            ssize_t n = send(fd, data.data() + done, data.size() - done, MSG_NOSIGNAL);
            if (n <= 0) {
                return;
            }
            done += static_cast<size_t>(n);
        }
    }

    static const char* Reason(int status) {
        switch (status) {
            case 200:
                return "OK";
            case 301:
                return "Moved Permanently";
            case 302:
                return "Found";
            case 404:
                return "Not Found";
            case 500:
                return "Internal Server Error";
            default:
                return "Status";
        }
    }

    void WaitForRelease() {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [&] { return released_; });
    }

    void Serve(int fd) {
        std::string head;
        char buffer[2048];
        while (head.find("\r\n\r\n") == std::string::npos) {
            ssize_t n = recv(fd, buffer, sizeof(buffer), 0);
            if (n <= 0) {
                close(fd);
                return;
            }
            head.append(buffer, static_cast<size_t>(n));
        }
        // In "GET /a?x=1 HTTP/1.1" the path lies between the first and second space, so a query
        // string is part of the route's key.
        size_t pathStart = head.find(' ') + 1;
        std::string path = head.substr(pathStart, head.find(' ', pathStart) - pathStart);
        Answer answer;
        bool known = false;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            auto it = routes_.find(path);
            known = it != routes_.end();
            if (known) {
                answer = it->second;
            }
            // Counted before the answer is sent or held, unknown paths included, so
            // WaitForRequests can return while a held answer is still pending.
            ++requests_[path];
            heads_[path] = head;
        }
        changed_.notify_all();
        if (!known) {
            answer.status = 404;
            answer.body = "<html><body>not found</body></html>";
        }
        if (answer.holdBeforeAnswer) {
            WaitForRelease();
            close(fd);
            return;
        }
        size_t length =
            answer.declaredLength != std::string::npos ? answer.declaredLength : answer.body.size();
        std::string reply = "HTTP/1.1 " + std::to_string(answer.status) + " " + Reason(answer.status) +
                            "\r\n" + "Content-Type: " + answer.contentType + "\r\n" +
                            "Content-Length: " + std::to_string(length) + "\r\nConnection: close\r\n";
        for (const auto& line : answer.extraHeaders) {
            reply += line + "\r\n";
        }
        reply += "\r\n" + answer.body;
        SendAll(fd, reply);
        if (answer.holdAfterHeaders) {
            WaitForRelease();
        }
        // Ends the sending side first, then reads until the client closes. Closing at once with
        // unread input could reset the connection and lose the end of the reply.
        shutdown(fd, SHUT_WR);
        while (recv(fd, buffer, sizeof(buffer), 0) > 0) {
        }
        close(fd);
    }

    int listen_ = -1;
    int port_ = 0;
    std::thread acceptor_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool stopping_ = false;
    bool released_ = false;
    std::map<std::string, Answer> routes_;
    std::map<std::string, int> requests_;
    std::map<std::string, std::string> heads_;
    std::vector<std::thread> connections_;
};
