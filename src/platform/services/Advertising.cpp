#include "platform/services/Advertising.h"

namespace eng {

namespace {
std::unique_ptr<AdvertPackage>& Slot() {
    static std::unique_ptr<AdvertPackage> p = std::make_unique<RecordingAdvertPackage>();
    return p;
}
}  // namespace

AdvertPackage& AdvertPackage::Instance() { return *Slot(); }
void AdvertPackage::SetInstance(std::unique_ptr<AdvertPackage> p) {
    Slot() = p ? std::move(p) : std::make_unique<RecordingAdvertPackage>();
}

void RecordingAdvertPackage::SetConsent(bool consent) {
    consent_ = consent;
    calls_.push_back(consent ? "consent true" : "consent false");
}
void RecordingAdvertPackage::Initialize() {
    calls_.push_back("initialize");
    // A second call does nothing beyond being recorded.
    initialized_ = true;
}

}  // namespace eng
