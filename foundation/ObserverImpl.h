// The subject and receiver pair that links windows into a tree: the main window (and a few relaying
// dialogs) own an observer; each dialog is a receiver. NotifyAll posts a notification to every receiver
// that has a window and calls its OnNotify at once; Broadcast carries a background-skin change.
//
// UI thread only. Keys only grow, so key order is registration order. Both sides detach on destruction:
// an observer that dies first makes its receivers forget it, and a receiver that dies still registered
// leaves its observers, so neither side is left with a dangling pointer.
#pragma once

#include <iterator>
#include <map>
#include <memory>

#include <windows.h>

#include "duilib/UIBase.h"

// A background-skin change, copied for each receiver.
struct SkinChangedParam {
    DWORD bkcolor = 0;           // the new background colour, as the toolkit takes it
    DuiLib::CDuiString bgimage;  // file name of the new background picture; empty for none
};

template <typename ReturnT, typename ParamT>
class ReceiverImplBase;

template <typename ReturnT, typename ParamT>
class ObserverImplBase {
public:
    virtual void AddReceiver(ReceiverImplBase<ReturnT, ParamT>* receiver) = 0;
    virtual void RemoveReceiver(ReceiverImplBase<ReturnT, ParamT>* receiver) = 0;
    virtual ReturnT Broadcast(ParamT param) = 0;
    virtual void NotifyAll(UINT msg, WPARAM wParam, LPARAM lParam) = 0;
    virtual ReturnT RespondAll(ParamT param) = 0;
    virtual ~ObserverImplBase() = default;
};

template <typename ReturnT, typename ParamT>
class ReceiverImplBase {
public:
    virtual void AddObserver(ObserverImplBase<ReturnT, ParamT>* observer) = 0;
    virtual void RemoveObserver() = 0;
    virtual ReturnT Receive(ParamT param) = 0;
    virtual ReturnT Respond(ParamT param, ObserverImplBase<ReturnT, ParamT>* observer) = 0;
    virtual void OnNotify(UINT msg, WPARAM wParam, LPARAM lParam) = 0;
    virtual HWND GetNotifyWnd() = 0;
    // Called by an observer that is being destroyed: drop every entry naming it.
    virtual void ForgetObserver(ObserverImplBase<ReturnT, ParamT>* observer) = 0;
    virtual ~ReceiverImplBase() = default;
};

template <typename ReturnT, typename ParamT>
class ReceiverImpl : public ReceiverImplBase<ReturnT, ParamT> {
public:
    typedef ObserverImplBase<ReturnT, ParamT> Observer;
    typedef std::map<int, Observer*> ObserverMap;

    ReceiverImpl() = default;
    ReceiverImpl(const ReceiverImpl&) = delete;
    ReceiverImpl& operator=(const ReceiverImpl&) = delete;

    void AddObserver(Observer* observer) override {
        m_observers[m_nextKey++] = observer;
        m_registered = true;
    }

    // Leaves every observer this receiver is registered with, once per stored entry; the receiver's own
    // map keeps its entries, as it is about to be deleted. Entries left once are not left again: their
    // observers may be gone by the time the receiver registers anew.
    void RemoveObserver() override {
        for (auto it = m_observers.lower_bound(m_firstLiveKey); it != m_observers.end(); ++it) {
            it->second->RemoveReceiver(this);
        }
        m_firstLiveKey = m_nextKey;
        m_registered = false;
    }

    ReturnT Receive(ParamT) override { return ReturnT(); }
    ReturnT Respond(ParamT, Observer*) override { return ReturnT(); }
    void OnNotify(UINT, WPARAM, LPARAM) override {}
    HWND GetNotifyWnd() override { return nullptr; }

    void ForgetObserver(Observer* observer) override {
        for (auto it = m_observers.begin(); it != m_observers.end();) {
            it = it->second == observer ? m_observers.erase(it) : std::next(it);
        }
    }

    const ObserverMap& Observers() const { return m_observers; }

    // A receiver deleted while still registered leaves its observers. After RemoveObserver the stored
    // observers are not touched again: they may be gone by now.
    ~ReceiverImpl() override {
        if (m_registered) {
            RemoveObserver();
        }
    }

private:
    ObserverMap m_observers;
    int m_nextKey = 0;
    int m_firstLiveKey = 0;  // entries below it have been left already
    bool m_registered = false;
};

template <typename ReturnT, typename ParamT>
class ObserverImpl : public ObserverImplBase<ReturnT, ParamT> {
public:
    typedef ReceiverImplBase<ReturnT, ParamT> Receiver;
    typedef std::map<int, Receiver*> ReceiverMap;

    ObserverImpl() = default;
    ObserverImpl(const ObserverImpl&) = delete;
    ObserverImpl& operator=(const ObserverImpl&) = delete;

    // No check for a receiver already present: one registered twice is notified twice.
    void AddReceiver(Receiver* receiver) override {
        if (receiver == nullptr) {
            return;
        }
        const int key = m_nextKey;
        m_receivers[key] = receiver;
        receiver->AddObserver(this);
        m_nextKey = key + 1;
    }

    // Erases the first entry of that receiver only.
    void RemoveReceiver(Receiver* receiver) override {
        if (receiver == nullptr) {
            return;
        }
        for (auto it = m_receivers.begin(); it != m_receivers.end(); ++it) {
            if (it->second == receiver) {
                m_receivers.erase(it);
                return;
            }
        }
    }

    ReturnT Broadcast(ParamT param) override {
        ForEach([&](Receiver* receiver) { receiver->Receive(param); });
        return ReturnT();
    }

    // Posting comes before the synchronous call, receiver by receiver; a relaying receiver's OnNotify runs
    // its own NotifyAll, so the walk goes depth first through the window tree.
    void NotifyAll(UINT msg, WPARAM wParam, LPARAM lParam) override {
        ForEach([&](Receiver* receiver) {
            HWND hwnd = receiver->GetNotifyWnd();
            if (hwnd != nullptr) {
                PostMessageW(hwnd, msg, wParam, lParam);
            }
            receiver->OnNotify(msg, wParam, lParam);
        });
    }

    ReturnT RespondAll(ParamT param) override {
        ForEach([&](Receiver* receiver) { receiver->Respond(param, this); });
        return ReturnT();
    }

    const ReceiverMap& Receivers() const { return m_receivers; }

    ~ObserverImpl() override {
        *m_alive = false;
        for (auto& entry : m_receivers) {
            entry.second->ForgetObserver(this);
        }
    }

private:
    // Walks by key rather than by iterator, so a receiver that unregisters (or registers another) from
    // inside its call cannot invalidate the walk. A receiver may also delete the dialog that owns this
    // observer: the walk then ends without touching it again.
    template <typename Fn>
    void ForEach(Fn fn) {
        const std::shared_ptr<bool> alive = m_alive;
        auto it = m_receivers.begin();
        while (it != m_receivers.end()) {
            const int key = it->first;
            fn(it->second);
            if (!*alive) {
                return;
            }
            it = m_receivers.upper_bound(key);
        }
    }

    ReceiverMap m_receivers;
    int m_nextKey = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// The one pair the program uses.
extern template class ReceiverImpl<int, SkinChangedParam>;
extern template class ObserverImpl<int, SkinChangedParam>;
