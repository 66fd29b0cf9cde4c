// The table that routes a received packet type to its handler (ReceiveTable.cpp holds the rows).
#pragma once

#include <string>

struct ReceiveContext;

// Parses the body and acts on it; a body that does not parse changes nothing.
using ReceiveHandler = void (*)(ReceiveContext& context, const std::string& body);

struct ReceiveRow {
    enum Mode {
        kInline,    // runs inside the engine's dispatch
        kDeferred,  // shows a modal box: posted to the main window and run from its queue
    };
    int code;
    ReceiveHandler handler;  // null: acknowledged, nothing more yet
    Mode mode;
};

class ReceiveTable {
public:
    // The row of a type, or null for a type the client does not handle.
    static const ReceiveRow* Find(int code);
    static const ReceiveRow* Begin();
    static const ReceiveRow* End();
};
