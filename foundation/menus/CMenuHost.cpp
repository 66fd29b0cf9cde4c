/*
 * Holds the one pointer through which the menus reach the rest of the program. It is null until
 * Install is called, so callers of Get have to test it.
 */
#include "foundation/menus/CMenuHost.h"
#include "foundation/ProgramMessages.h"

namespace {

CMenuHost* g_pMenuHost = nullptr;

}  // namespace

void CMenuHost::Install(CMenuHost* host) {
    // The host is only borrowed: it is not deleted here, and a second call simply replaces the
    // first pointer.
    g_pMenuHost = host;
}

CMenuHost* CMenuHost::Get() {
    return g_pMenuHost;
}

void CMenuHost::ShowPellithFor(int id, int kind) {
    ShowPellithDialog();
    // The handle is fetched after the show call, since the dialog may not have existed before it;
    // when there is still none, no peer is posted.
    if (HWND manager = GetPellithDialog()) {
        ::PostMessageW(manager, ProgramMessage::kPeerChosen, static_cast<WPARAM>(id),
                       static_cast<LPARAM>(kind));
    }
}
