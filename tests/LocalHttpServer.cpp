/*
 * Runs an HTTP server on a free loopback port in a background thread, with routes that answer,
 * redirect, fail, stall or stream without end. Each route's handler first counts the hit under a
 * shared mutex, then builds its reply, and Hits reads the counts under the same lock. The slow
 * routes watch a stopping flag, which the destructor raises before it stops the server and joins
 * the thread.
 */
#include "LocalHttpServer.h"

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace testsupport {

// The mutex guards both hits and stopping. Route handlers keep a raw pointer to this object, which
// holds because the destructor joins the server thread before the object is freed.
struct LocalHttpServer::Impl {
    httplib::Server server;
    std::thread thread;
    int port = 0;
    mutable std::mutex mutex;
    std::condition_variable stopped;
    bool stopping = false;
    std::map<std::string, int> hits;

    void Count(const std::string& path) {
        std::lock_guard<std::mutex> lock(mutex);
        ++hits[path];
    }
    // Sleeps `ms`, or less when the server stops; false once it stops.
    bool Nap(int ms) {
        std::unique_lock<std::mutex> lock(mutex);
        // wait_for returns the predicate's value, so a full sleep gives true and a stop gives
        // false. If stopping is already set it returns at once, and a spurious wake-up goes back
        // to waiting.
        return !stopped.wait_for(lock, std::chrono::milliseconds(ms), [&] { return stopping; });
    }
};

LocalHttpServer::LocalHttpServer() : impl_(std::make_unique<Impl>()) {
    // Binding comes before the thread starts, so the port is known when the constructor returns
    // and a failed bind throws with no thread to join.
    impl_->port = impl_->server.bind_to_any_port("127.0.0.1");
    if (impl_->port <= 0) throw std::runtime_error("cannot bind a local port");
    impl_->thread = std::thread([this] { impl_->server.listen_after_bind(); });
    // Polls for up to about a second (500 times 2 ms) so that tests normally begin with the server
    // running.
    for (int i = 0; i < 500 && !impl_->server.is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

LocalHttpServer::~LocalHttpServer() {
    {
        // Setting the flag under the lock means a napping handler cannot check it, miss the
        // notification and sleep on. Handlers must be released before the join, which waits for
        // them.
        std::lock_guard<std::mutex> lock(impl_->mutex);
        impl_->stopping = true;
    }
    impl_->stopped.notify_all();
    impl_->server.stop();
    if (impl_->thread.joinable()) impl_->thread.join();
}

int LocalHttpServer::port() const { return impl_->port; }

std::string LocalHttpServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(impl_->port) + path;
}

int LocalHttpServer::Hits(const std::string& path) const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    // find avoids adding an entry for a path nobody has requested.
    auto it = impl_->hits.find(path);
    return it == impl_->hits.end() ? 0 : it->second;
}

void LocalHttpServer::Serve(const std::string& path, std::string body, std::string contentType) {
    Impl* im = impl_.get();
    // The body and type are copied into the handler, so they outlive this call and every request
    // gets the same reply.
    im->server.Get(path, [im, path, body, contentType](const httplib::Request&, httplib::Response& res) {
        im->Count(path);
        res.set_content(body, contentType.c_str());
    });
}

void LocalHttpServer::Redirect(const std::string& path, const std::string& location) {
    Impl* im = impl_.get();
    im->server.Get(path, [im, path, location](const httplib::Request&, httplib::Response& res) {
        im->Count(path);
        res.status = 302;
        res.set_header("Location", location);
    });
}

void LocalHttpServer::Status(const std::string& path, int status) {
    Impl* im = impl_.get();
    im->server.Get(path, [im, path, status](const httplib::Request&, httplib::Response& res) {
        im->Count(path);
        res.status = status;
        res.set_content("no such thing", "text/plain");
    });
}

void LocalHttpServer::Stall(const std::string& path) {
    Impl* im = impl_.get();
    im->server.Get(path, [im, path](const httplib::Request&, httplib::Response& res) {
        im->Count(path);
        // The client gets no bytes while this loops. A stop wakes the nap early, so shutdown does
        // not wait out the 50 ms.
        while (im->Nap(50)) {
        }
        res.status = 503;
    });
}

void LocalHttpServer::Trickle(const std::string& path) {
    Impl* im = impl_.get();
    im->server.Get(path, [im, path](const httplib::Request&, httplib::Response& res) {
        im->Count(path);
        // Sends one byte about every 200 ms, roughly five in a second, and never marks the body as
        // done. A client's read timeout longer than that gap keeps being renewed, so only a limit
        // on total time ends the request.
        res.set_chunked_content_provider("application/json", [im](size_t, httplib::DataSink& sink) {
            if (!im->Nap(200)) return false;
            return sink.write("{", 1);
        });
    });
}

void LocalHttpServer::Endless(const std::string& path) {
    Impl* im = impl_.get();
    im->server.Get(path, [im, path](const httplib::Request&, httplib::Response& res) {
        im->Count(path);
        res.set_chunked_content_provider("application/json", [im](size_t, httplib::DataSink& sink) {
            static const std::string chunk(16 * 1024, ' ');
            {
                // The lock is released before the write, so a client that reads slowly cannot
                // block Hits or the destructor on the mutex.
                std::lock_guard<std::mutex> lock(im->mutex);
                if (im->stopping) return false;
            }
            return sink.write(chunk.data(), chunk.size());
        });
    });
}

}  // namespace testsupport
