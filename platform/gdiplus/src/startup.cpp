/*
 * Hands out start-up tokens and keeps the set of those not yet shut down, so tests can ask how
 * many are outstanding.
 */
#include "gdiplus/startup.h"

#include <mutex>
#include <set>

namespace {

// Guards both the token counter and the set.
std::mutex g_lock;
std::set<ULONG_PTR> g_tokens;
// Counts from 1, so a token left at 0 matches no start-up.
ULONG_PTR g_nextToken = 1;

}  // namespace

namespace Gdiplus {

Status GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input, GdiplusStartupOutput* output) {
    if (token == nullptr || input == nullptr) {
        return InvalidParameter;
    }
    if (input->GdiplusVersion != 1) {
        return UnsupportedGdiplusVersion;
    }
    // Without a background thread the caller must be handed hooks; this stand-in needs none of its own.
    if (input->SuppressBackgroundThread && output == nullptr) {
        return InvalidParameter;
    }
    if (output != nullptr) {
        output->NotificationHook = nullptr;
        output->NotificationUnhook = nullptr;
    }
    std::lock_guard<std::mutex> guard(g_lock);
    *token = g_nextToken++;
    g_tokens.insert(*token);
    return Ok;
}

void GdiplusShutdown(ULONG_PTR token) {
    std::lock_guard<std::mutex> guard(g_lock);
    // Erasing an unknown or already erased token does nothing, so a repeated shutdown leaves the
    // count alone.
    g_tokens.erase(token);
}

}  // namespace Gdiplus

int gdiplus::testing::ActiveStartups() {
    std::lock_guard<std::mutex> guard(g_lock);
    return static_cast<int>(g_tokens.size());
}
