// The engine library's one export: the factory of engine objects, by name and as ordinal 1.
#include <new>

#include "netengine/TNetSocket_Impl.h"

extern "C" __attribute__((visibility("default"))) INetSocket* CreateNetSocket() {
    TNetSocket_Impl* engine = new (std::nothrow) TNetSocket_Impl();
    if (engine == nullptr) {
        return nullptr;
    }
    engine->AddRef();
    return engine;
}

WIN32_EXPORT_ORDINAL(1, CreateNetSocket);
