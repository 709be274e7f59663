#pragma once
// A real HTTP server on 127.0.0.1 with a free port, run on a thread of its own for one test.
// Routes answer with a fixed body, or misbehave the ways a real server can.
#include <memory>
#include <string>

namespace testsupport {

class LocalHttpServer {
public:
    LocalHttpServer();
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    std::string Url(const std::string& path) const;  // path starts with '/'
    int port() const;

    void Serve(const std::string& path, std::string body, std::string contentType = "application/octet-stream");
    void Redirect(const std::string& path, const std::string& location);
    void Status(const std::string& path, int status);
    void Stall(const std::string& path);      // takes the request and never answers
    void Trickle(const std::string& path);    // one byte every 200 ms, for ever
    void Endless(const std::string& path);    // 16 KB chunks as fast as it can, for ever
    int Hits(const std::string& path) const;  // requests seen on this path

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace testsupport
