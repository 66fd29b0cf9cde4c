// The one implementation of an upward interface that the program's entry installs at start-up; null
// before, and in tests that install none. UI thread only, like the interfaces themselves.
#pragma once

template <class Interface>
class InstalledInterface {
public:
    static Interface* Installed() { return Held(); }
    static void Install(Interface* implementation) { Held() = implementation; }

private:
    static Interface*& Held() {
        static Interface* held = nullptr;
        return held;
    }
};
