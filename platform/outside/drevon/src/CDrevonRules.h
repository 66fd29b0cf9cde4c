// The rules the program gives the library at start: which addresses a receiver may connect to, and
// where a received file goes when its name was taken while it arrived. Read from every transfer thread.
#pragma once

#include <atomic>
#include <string>

#include "Drevon.h"

class CDrevonRules {
public:
    static void SetAddressRule(DrevonAddressRule rule) { AddressRule().store(rule); }
    static void SetFreeNameRule(DrevonFreeNameRule rule) { FreeNameRule().store(rule); }

    // True without a rule.
    static bool MayConnect(const std::string& dotted, int port);
    // The next free path beside a taken one (UTF-8); empty without a rule or when it has none.
    static std::string FreePathBeside(const std::string& taken);

private:
    static std::atomic<DrevonAddressRule>& AddressRule();
    static std::atomic<DrevonFreeNameRule>& FreeNameRule();
};
