#pragma once
// The advert package as the game sees it: one shared instance, reached through Instance().
// Backends: the game's own house adverts in a window, a recording one for tests.
#include <memory>
#include <string>
#include <vector>

namespace eng {

class AdvertPackage {
public:
    virtual ~AdvertPackage() = default;
    virtual void SetConsent(bool consent) = 0;
    virtual void Initialize() = 0;
    virtual bool IsInitialized() const = 0;

    static AdvertPackage& Instance();
    // Replaces the shared instance (the app at start, tests); null restores the recorder.
    static void SetInstance(std::unique_ptr<AdvertPackage> p);
};

// Remembers every call in order, for tests and for runs with adverts switched off.
class RecordingAdvertPackage : public AdvertPackage {
public:
    void SetConsent(bool consent) override;
    void Initialize() override;
    bool IsInitialized() const override { return initialized_; }
    bool consent() const { return consent_; }
    const std::vector<std::string>& calls() const { return calls_; }

protected:
    std::vector<std::string> calls_;
    bool consent_ = false;
    bool initialized_ = false;
};

}  // namespace eng
