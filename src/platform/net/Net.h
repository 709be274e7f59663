#pragma once
// The world's HTTP client, polled once a frame after the routines, so a routine waiting on a
// download resumes on the frame after it finished. Off until switched on: the game switches it
// on; tests that start their own server do, and every other request fails with "network is off".
#include "platform/core/World.h"
#include "platform/net/HttpClient.h"

namespace eng {

class Net final : public WorldSystem {
public:
    Net() { client_.SetEnabled(false); }
    void AfterRoutines(float) override { client_.Poll(); }
    HttpClient& client() { return client_; }
    void SetOnline(bool on) { client_.SetEnabled(on); }

    // The world's client (made on first use).
    static HttpClient& Of(World& w) { return w.GetSystem<Net>().client(); }

private:
    HttpClient client_;
};

}  // namespace eng
