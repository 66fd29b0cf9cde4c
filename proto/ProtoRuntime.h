// Start-up of the protocol runtime: the schema files registered in their fixed order, and the runtime's
// own log kept off the terminal.
#pragma once

#include <string>
#include <vector>

// Registers every schema file with the generated descriptor pool, in the order of the file names;
// Msg.proto, which the first of them imports, enters the pool first. Installs the silent log handler.
// Safe to call more than once. True when every file the program was built with is in the pool.
bool RegisterProtocolFiles();

// The schema files registered, in registration order.
const std::vector<std::string>& ProtocolFileNames();

// Routes the runtime's log lines (parse failures name the missing fields) away from the terminal. The
// count lets tests see that a line was produced.
void InstallProtocolLogHandler();
int ProtocolLogLineCount();
