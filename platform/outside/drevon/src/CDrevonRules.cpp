/*
 * Holds two replaceable function pointers in atomics and asks them on behalf of the transfers,
 * with a fixed answer while a pointer is null.
 */
#include "CDrevonRules.h"

#include <vector>

namespace {
// A path the rule gives; PATH_MAX of the file systems here.
constexpr int kMaxPathBytes = 4096;
}  // namespace

std::atomic<DrevonAddressRule>& CDrevonRules::AddressRule() {
    static std::atomic<DrevonAddressRule> rule{nullptr};
    return rule;
}

std::atomic<DrevonFreeNameRule>& CDrevonRules::FreeNameRule() {
    static std::atomic<DrevonFreeNameRule> rule{nullptr};
    return rule;
}

bool CDrevonRules::MayConnect(const std::string& dotted, int port) {
    // Loaded once, so the pointer tested is the pointer called even if another thread stores a new
    // rule in between.
    const DrevonAddressRule rule = AddressRule().load();
    return rule == nullptr || rule(dotted.c_str(), port);
}

std::string CDrevonRules::FreePathBeside(const std::string& taken) {
    const DrevonFreeNameRule rule = FreeNameRule().load();
    if (rule == nullptr) {
        return {};
    }
    std::vector<char> buffer(kMaxPathBytes);
    const int length = rule(taken.c_str(), buffer.data(), kMaxPathBytes);
    // A length of 4096 or more counts as no path, so the longest one accepted has 4095 bytes.
    return length > 0 && length < kMaxPathBytes ? std::string(buffer.data(), static_cast<size_t>(length))
                                                : std::string();
}
