// The four lifetime functions the desktop program calls around sign-in and shutdown.
#include "recordstore/CRecordDB.h"
#include "recordstore/RecordStore.h"

using pellith::RecordStore;

bool InitRecordDb(void) {
    return RecordStore().InitWorker();
}

bool OpenRecordTabel(std::string& path) {
    return RecordStore().Open(path);
}

void CloseRecordTabel(void) {
    RecordStore().Close();
}

void ReleaseRecordDb(void) {
    RecordStore().Release();
}
