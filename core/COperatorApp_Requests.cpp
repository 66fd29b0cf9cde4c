// The request builders: one COperatorApp method per request type, each filling its message from its
// arguments and the signed-in user's own records.
#include "Msg.pb.h"
#include "core/COperatorApp.h"

bool COperatorApp::SendHeartBeat() {
    Msg::HeartBeatMsg beat;
    beat.set_type(Msg::Terminal_PC);
    return Send(Msg::C2S_S2S_HeartBeat, beat);
}
