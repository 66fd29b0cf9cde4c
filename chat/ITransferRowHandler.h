// What the buttons of a transfer row ask of the chat window that owns the transfers.
#pragma once

class CTransferSession;

class ITransferRowHandler {
public:
    virtual ~ITransferRowHandler() = default;
    virtual void OnRowToOffline(CTransferSession& node) = 0;
    virtual void OnRowToOnline(CTransferSession& node) = 0;
    // saveAs: the user chooses the path; otherwise a free name in the received-files folder.
    virtual void OnRowAccept(CTransferSession& node, bool saveAs) = 0;
};
