// The engine object end to end: a real loopback peer, the hidden window on the test's thread, and
// parsers that record what reaches them.
#include <gtest/gtest.h>

#include <windows.h>
#include <win32/testing.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "netengine/INetSocket.h"
#include "netengine/TNetSocket_Impl.h"
#include "tests/netengine/LoopbackPeer.h"

namespace {

using loopback::Frame;
using loopback::Header;

// The payload is filled for kRecv only and the code for kError only; the other kinds leave them
// empty and 0.
struct Event {
    enum Kind { kRecv, kError, kClose } kind;
    std::string payload;
    int code;
};

// Keeps a list of callbacks in arrival order. The list has no lock: the engine calls the parser
// while the test's own thread pumps messages, and that same thread reads the events afterwards.
class RecordingParser : public INetParser {
public:
    // The counter may be null when a test does not count destructions; otherwise it must outlive
    // the parser, whose destructor increments it.
    RecordingParser(int answer, std::atomic<int>* destroyed) : answer(answer), destroyed(destroyed) {}
    ~RecordingParser() override {
        if (destroyed != nullptr) {
            ++*destroyed;
        }
    }
    int OnRecv(const char* data, int len) override {
        // The bytes are copied because the record is read after the callback has returned. The
        // explicit length keeps zero bytes in the payload.
        events.push_back({Event::kRecv, std::string(data, static_cast<size_t>(len)), 0});
        // A nonzero answer takes the frame and ends its round; 0 lets the next parser see it.
        return answer;
    }
    int OnError(int code, int reserved) override {
        events.push_back({Event::kError, std::string(), code});
        EXPECT_EQ(0, reserved);
        return 0;
    }
    int OnClose() override {
        events.push_back({Event::kClose, std::string(), 0});
        return 0;
    }

    int answer;
    std::atomic<int>* destroyed;
    std::vector<Event> events;
};

// Wakes the owner's message wait now and then, so that a wait for something that never comes ends.
class Waker {
public:
    // The thread id is read here, on the constructing thread, so the posts go to the owner and not
    // to the waker itself. Members are initialised in declaration order, so owner and running must
    // stay declared before thread, which uses both as soon as it starts.
    Waker()
        : owner(GetCurrentThreadId()), running(true), thread([this] {
              while (running) {
                  std::this_thread::sleep_for(std::chrono::milliseconds(20));
                  PostThreadMessageW(owner, WM_NULL, 0, 0);
              }
          }) {}
    ~Waker() {
        // The flag has to be cleared before the join, or the loop would never end. The join then
        // takes about one 20 ms sleep at most.
        running = false;
        thread.join();
    }

private:
    DWORD owner;
    std::atomic<bool> running;
    std::thread thread;
};

// Dispatches messages on the calling thread until the condition holds or the time is up. The
// condition is tested after each pump, so events delivered by the last pump still count. Tests
// also call it with a condition that is always false and 100 ms, to show that nothing further
// arrives.
bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 5000) {
    Waker waker;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        win32::testing::PumpMessages();
        if (done()) {
            return true;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        // Sleeps until a message comes. Without the waker's posts this could block past the
        // deadline when the engine stays silent; with them the deadline is looked at about every
        // 20 ms.
        WaitMessage();
    }
}

// Waits, without dispatching anything, until the engine has posted the notice to this thread.
void WaitUndispatched(UINT notice) {
    MSG peeked;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // PM_NOREMOVE leaves the notice in the queue, so a later pump still dispatches it. Using the
    // notice as both ends of the filter range ignores other messages. Running into the deadline is
    // not reported here; the caller's own checks have to show it.
    while (!PeekMessageW(&peeked, nullptr, notice, notice, PM_NOREMOVE) &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::yield();
    }
}

// The step through a plain void function pointer keeps compilers from warning about a cast between
// unrelated function types. The call is valid only if the export really has the factory's
// signature.
CreateNetSocketProc AsFactory(FARPROC proc) {
    return reinterpret_cast<CreateNetSocketProc>(reinterpret_cast<void (*)()>(proc));
}

// Gives each test one engine, created on the test's thread, which must also be the thread that
// pumps. A test that releases the engine itself has to set the pointer to null, or TearDown
// releases it a second time.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine = CreateNetSocket();
        ASSERT_NE(nullptr, engine);
    }
    void TearDown() override {
        if (engine != nullptr) {
            engine->Release();
        }
        // Drains what is still queued for this thread after the release, so the next test starts
        // with no leftover messages.
        win32::testing::PumpMessages();
    }

    RecordingParser* AddParser(int answer) {
        RecordingParser* parser = new RecordingParser(answer, &destroyed);
        // A new parser has a count of 0, so this makes the one reference that AddParser takes
        // over. The returned pointer is only borrowed: it stays valid as long as the engine keeps
        // the parser registered.
        parser->AddRef();
        EXPECT_EQ(1, engine->AddParser(parser));
        return parser;
    }

    // Attaches the client side of a fresh pair; the engine owns that socket afterwards.
    void AttachPair(loopback::Pair& pair) { ASSERT_EQ(1, engine->Attach(pair.TakeClient())); }

    INetSocket* engine = nullptr;
    // Counts destroyed parsers made by AddParser. Parsers hold its address, so it has to outlive
    // the engine's references to them.
    std::atomic<int> destroyed{0};
};

TEST_F(EngineTest, FactoryIsFoundByOrdinalAndByName) {
    HMODULE library = LoadLibraryW(L"Talvek.dll");
    ASSERT_NE(nullptr, library);
    // MAKEINTRESOURCEA(1) passes the ordinal 1 in place of a name pointer, so this lookup does not
    // depend on the exported name.
    auto byOrdinal = AsFactory(GetProcAddress(library, MAKEINTRESOURCEA(1)));
    auto byName = AsFactory(GetProcAddress(library, "CreateNetSocket"));
    ASSERT_NE(nullptr, byOrdinal);
    EXPECT_EQ(byOrdinal, byName);
    INetSocket* made = byOrdinal();
    ASSERT_NE(nullptr, made);
    // The factory hands out one reference, so one AddRef gives 2 and two releases are needed. Both
    // come before FreeLibrary, since the object's code lives in the library.
    EXPECT_EQ(2, made->AddRef());
    made->Release();
    made->Release();
    FreeLibrary(library);
}

TEST_F(EngineTest, FramesReachParsersOnTheOwnersThreadInOrder) {
    RecordingParser* parser = AddParser(1);
    loopback::Pair pair;
    AttachPair(pair);
    // The hidden window belongs to this thread.
    auto windows = win32::testing::FindWindows(L"Net Socket debug console", L"Quorim For Debug");
    ASSERT_EQ(1u, windows.size());
    EXPECT_EQ(GetCurrentThreadId(), windows[0].threadId);
    EXPECT_FALSE(windows[0].visible);

    // Three frames go out in one string, so the receiver has to find the boundaries itself. The
    // last payload, 70000 bytes, does not fit a 16-bit length and can take several receives to
    // arrive.
    ASSERT_TRUE(loopback::WriteAll(pair.peer, Frame("one") + Frame("two") + Frame(std::string(70000, 'z'))));
    ASSERT_TRUE(PumpUntil([&] { return parser->events.size() == 3; }));
    EXPECT_EQ("one", parser->events[0].payload);
    EXPECT_EQ("two", parser->events[1].payload);
    EXPECT_EQ(std::string(70000, 'z'), parser->events[2].payload);
}

// Frames that arrive together are handed over together; none waits for the rest of the stream, and
// every frame comes before the close behind it.
TEST_F(EngineTest, BurstsPastThePoolArriveInOrderAndNoFrameWaitsForTheNext) {
    RecordingParser* parser = AddParser(1);
    loopback::Pair pair;
    AttachPair(pair);
    const std::string big(100000, 'b');
    std::string stream = Frame("first");
    const std::string next = Frame(big);
    // Sends one whole frame plus the first 5000 bytes of the next: its 8 header bytes and 4992 of
    // its 100000 payload bytes. A receiver that waited for the second frame to complete would let
    // the pump below time out.
    ASSERT_TRUE(loopback::WriteAll(pair.peer, stream + next.substr(0, 5000)));
    ASSERT_TRUE(PumpUntil([&] { return parser->events.size() == 1; }));  // the rest is held back
    EXPECT_EQ("first", parser->events[0].payload);

    // Three times as many frames as the receive pool has buffers, so later frames depend on
    // buffers that come back once earlier frames are dispatched.
    constexpr int kFrames = 3 * TNetSocket_Impl::kRecvPoolBuffers;
    stream = next.substr(5000);
    for (int i = 0; i < kFrames; ++i) {
        stream += Frame(std::to_string(i));
    }
    ASSERT_TRUE(loopback::WriteAll(pair.peer, stream));
    pair.ClosePeer();
    // The 3 extra events are the first frame, the big one and the close. The numbered frames
    // therefore start at index 2.
    ASSERT_TRUE(PumpUntil([&] { return parser->events.size() == kFrames + 3; }));
    EXPECT_EQ(big, parser->events[1].payload);
    for (int i = 0; i < kFrames; ++i) {
        ASSERT_EQ(std::to_string(i), parser->events[2 + i].payload);
    }
    EXPECT_EQ(Event::kClose, parser->events.back().kind);
}

TEST_F(EngineTest, FirstParserThatTakesAFrameEndsItsRound) {
    // Registration order is the calling order: the first parser passes the frame on, the second
    // takes it, and the third must not see it.
    RecordingParser* passes = AddParser(0);
    RecordingParser* takes = AddParser(1);
    RecordingParser* neverSees = AddParser(0);
    loopback::Pair pair;
    AttachPair(pair);
    ASSERT_TRUE(loopback::WriteAll(pair.peer, Frame("frame")));
    // PumpUntil tests its condition only between pumps, so the frame's round is over when this
    // returns and the empty list of the third parser is conclusive.
    ASSERT_TRUE(PumpUntil([&] { return takes->events.size() == 1; }));
    EXPECT_EQ(1u, passes->events.size());
    EXPECT_TRUE(neverSees->events.empty());

    // Errors and closes reach every parser whatever they answer.
    pair.ClosePeer();
    ASSERT_TRUE(PumpUntil([&] { return neverSees->events.size() == 1; }));
    for (RecordingParser* parser : {passes, takes, neverSees}) {
        ASSERT_FALSE(parser->events.empty());
        EXPECT_EQ(Event::kClose, parser->events.back().kind);
    }
}

// One broken input: the bytes sent after a good frame, the error code expected for them, and a
// name for failure messages.
struct FramingFault {
    const char* name;
    std::string bytes;
    int code;
};

TEST_F(EngineTest, FramingFaultsEndTheReceiveWithOneError) {
    // The cases send a header without its full payload where the length is at fault, so the error
    // must come from the header alone. The two lengths meet different limits: 0x200009 (2097161)
    // is refused as a bad header, while 0x200001 (2097153) passes that check and is then too large
    // for the receive buffer.
    const FramingFault cases[] = {
        {"wrong magic", Header(0xEEFFEEFE, 4) + "abcd", netframe::kErrorBadHeader},
        {"length above the limit", Header(netframe::kMagic, 0x200009), netframe::kErrorBadHeader},
        {"frame above the receive buffer", Header(netframe::kMagic, 0x200001), netframe::kErrorFrameTooLarge},
    };
    for (const FramingFault& c : cases) {
        // Each case needs its own engine and parsers, because a fault ends the receive and the
        // event counts start from zero.
        INetSocket* fresh = CreateNetSocket();
        RecordingParser* first = new RecordingParser(1, nullptr);
        RecordingParser* second = new RecordingParser(1, nullptr);
        first->AddRef();
        second->AddRef();
        fresh->AddParser(first);
        fresh->AddParser(second);
        loopback::Pair pair;
        ASSERT_EQ(1, fresh->Attach(pair.TakeClient()));
        ASSERT_TRUE(loopback::WriteAll(pair.peer, Frame("before") + c.bytes));
        // The first parser takes the good frame, so the second one's only event is the error.
        // Waiting for it means the first parser has already had both of its events.
        ASSERT_TRUE(PumpUntil([&] { return second->events.size() == 1; })) << c.name;
        // Frames queued before the fault are still delivered, before the error.
        ASSERT_EQ(2u, first->events.size()) << c.name;
        EXPECT_EQ("before", first->events[0].payload) << c.name;
        for (RecordingParser* parser : {first, second}) {
            EXPECT_EQ(Event::kError, parser->events.back().kind) << c.name;
            EXPECT_EQ(c.code, parser->events.back().code) << c.name;
        }
        // Comes last in the loop because the parser pointers are borrowed from this engine and are
        // read just above.
        fresh->Release();
    }
}

TEST_F(EngineTest, ResetByThePeerReachesEveryParserAsItsSocketError) {
    RecordingParser* takes = AddParser(1);
    RecordingParser* second = AddParser(0);
    loopback::Pair pair;
    AttachPair(pair);
    ASSERT_TRUE(loopback::WriteAll(pair.peer, Frame("last")));
    // The frame must be delivered before the reset, since a reset can discard data that the
    // receiver has not read yet.
    ASSERT_TRUE(PumpUntil([&] { return takes->events.size() == 1; }));
    pair.ResetPeer();
    ASSERT_TRUE(PumpUntil([&] { return second->events.size() == 1; }));
    // Pumps a little longer to catch a second error or an extra close. The first parser must end
    // with exactly two events, the frame and the error.
    PumpUntil([] { return false; }, 100);
    ASSERT_EQ(2u, takes->events.size());
    for (RecordingParser* parser : {takes, second}) {
        EXPECT_EQ(Event::kError, parser->events.back().kind);
        EXPECT_EQ(WSAECONNRESET, parser->events.back().code);
    }
}

TEST_F(EngineTest, PeerCloseGivesOneCloseAndALaterDisconnectAddsNothing) {
    RecordingParser* parser = AddParser(1);
    loopback::Pair pair;
    AttachPair(pair);
    pair.ClosePeer();
    ASSERT_TRUE(PumpUntil([&] { return !parser->events.empty(); }));
    // The close has already been reported, so this call must not produce another; the 100 ms pump
    // gives a late one time to show up.
    engine->Disconnect();
    PumpUntil([] { return false; }, 100);
    ASSERT_EQ(1u, parser->events.size());
    EXPECT_EQ(Event::kClose, parser->events[0].kind);
}

TEST_F(EngineTest, DisconnectDropsPendingFramesAndErrors) {
    RecordingParser* parser = AddParser(1);
    loopback::Pair pair;
    AttachPair(pair);
    // The zero header ends the receive with an error. Its notice is posted after the two frames
    // were queued, so seeing it means that all three are pending when Disconnect is called.
    ASSERT_TRUE(loopback::WriteAll(pair.peer, Frame("a") + Frame("b") + Header(0, 0)));
    // Wait without dispatching until the receive thread has queued everything and ended.
    WaitUndispatched(TNetSocket_Impl::kMsgRecvError);
    engine->Disconnect();
    // Notices already posted to this thread are dispatched here, and they must find nothing left
    // to deliver.
    PumpUntil([] { return false; }, 100);
    EXPECT_TRUE(parser->events.empty());
}

TEST_F(EngineTest, DisconnectReturnsWhileTheReceiveThreadIsBlocked) {
    RecordingParser* parser = AddParser(1);
    loopback::Pair pair;
    AttachPair(pair);
    // Nothing is sent: the receive thread sits in the system's receive call.
    engine->Disconnect();
    PumpUntil([] { return false; }, 100);
    EXPECT_TRUE(parser->events.empty());
    // The engine closed its side: the peer reads the end of the stream.
    char byte;
    // A result of 0 is an orderly end of the stream; a reset would give -1.
    EXPECT_EQ(0, recv(pair.peer, &byte, 1, 0));
}

TEST_F(EngineTest, SendCommandFramesPayloadsWithinTheLimits) {
    loopback::Pair pair;
    AttachPair(pair);
    std::string largest(netframe::kMaxCommandBytes, 'q');
    // Reads on another thread because the largest payload may not fit the socket buffers, and
    // SendCommand could then block with nobody reading. The count is two 8-byte headers plus both
    // payloads.
    auto reader = std::async(std::launch::async,
                             [&] { return loopback::ReadExactly(pair.peer, 8 + 5 + 8 + largest.size()); });
    // The hex escape ends at the x, which is not a hex digit, so the literal holds five bytes: E9,
    // 03 and the letters xyz.
    EXPECT_EQ(1, engine->SendCommand("\xE9\x03xyz", 5));
    EXPECT_EQ(1, engine->SendCommand(largest.data(), static_cast<int>(largest.size())));
    EXPECT_EQ(Frame("\xE9\x03xyz") + Frame(largest), reader.get());

    // Lengths of 0 and below, a null payload and one byte above the maximum are all refused; the
    // maximum itself was accepted above.
    EXPECT_EQ(0, engine->SendCommand("x", 0));
    EXPECT_EQ(0, engine->SendCommand(nullptr, 4));
    std::string tooLarge(netframe::kMaxCommandBytes + 1, 'q');
    EXPECT_EQ(0, engine->SendCommand(tooLarge.data(), static_cast<int>(tooLarge.size())));
    EXPECT_EQ(0, engine->SendCommand("x", -1));

    engine->Disconnect();
    // With no connection left, even a valid payload gives 0.
    EXPECT_EQ(0, engine->SendCommand("late", 4));
}

TEST_F(EngineTest, SendCommandReportsAFailedSend) {
    loopback::Pair pair;
    AttachPair(pair);
    pair.ClosePeer();
    std::string payload(64 * 1024, 'p');
    int result = 1;
    // The first writes may still be accepted by the system before the reset arrives.
    for (int i = 0; i < 100 && result == 1; ++i) {
        // Stops at the first failure. The bound of 100 sends, about 6.5 million bytes, keeps the
        // test finite if no failure is ever reported.
        result = engine->SendCommand(payload.data(), static_cast<int>(payload.size()));
    }
    EXPECT_EQ(0, result);
}

TEST_F(EngineTest, AttachRefusesWhatItCannotUseAndLeavesTheSocketToTheCaller) {
    EXPECT_EQ(0, engine->Attach(0));
    EXPECT_EQ(0, engine->Attach(INVALID_SOCKET));

    // A socket that was never connected is refused but not closed, so the caller still owns it and
    // closes it below.
    SOCKET unconnected = socket(AF_INET, SOCK_STREAM, 0);
    EXPECT_EQ(0, engine->Attach(unconnected));
    EXPECT_TRUE(loopback::IsOpen(unconnected));
    close(unconnected);

    // A refused Attach with 0 leaves a running connection alone.
    RecordingParser* parser = AddParser(1);
    loopback::Pair pair;
    AttachPair(pair);
    EXPECT_EQ(0, engine->Attach(0));
    ASSERT_TRUE(loopback::WriteAll(pair.peer, Frame("still here")));
    // The delivery proves that the receive started by the earlier Attach is still running.
    ASSERT_TRUE(PumpUntil([&] { return parser->events.size() == 1; }));
}

TEST_F(EngineTest, SecondAttachDeliversOnlyTheNewConnection) {
    RecordingParser* parser = AddParser(1);
    loopback::Pair first;
    AttachPair(first);
    ASSERT_TRUE(loopback::WriteAll(first.peer, Frame("old")));
    // Let the old frame be queued (its notice stays undispatched).
    WaitUndispatched(TNetSocket_Impl::kMsgFrameQueued);
    loopback::Pair second;
    // Replaces a live connection while its frame is queued and its notice is still waiting in this
    // thread's message queue. When that stale notice is dispatched later, it must not bring out
    // the old frame.
    AttachPair(second);
    char byte;
    EXPECT_EQ(0, recv(first.peer, &byte, 1, 0));  // the first socket was closed
    ASSERT_TRUE(loopback::WriteAll(second.peer, Frame("new")));
    ASSERT_TRUE(PumpUntil([&] { return !parser->events.empty(); }));
    // Gives the old frame time to turn up late; the single event must be the new one.
    PumpUntil([] { return false; }, 100);
    ASSERT_EQ(1u, parser->events.size());
    EXPECT_EQ("new", parser->events[0].payload);
}

TEST_F(EngineTest, ConnectReachesAListeningPeer) {
    RecordingParser* parser = AddParser(1);
    loopback::Listener listener;
    // A null host and a port with no listener both fail, and the engine must still be able to
    // connect afterwards.
    EXPECT_EQ(0, engine->Connect(nullptr, listener.port, 1000));
    EXPECT_EQ(0, engine->Connect("127.0.0.1", loopback::ClosedPort(), 1000));
    ASSERT_EQ(1, engine->Connect("127.0.0.1", listener.port, 1000));
    // Accepting after Connect works on a single thread because the system completes the handshake
    // through the listen backlog.
    SOCKET peer = listener.Accept();
    ASSERT_TRUE(loopback::WriteAll(peer, Frame("hi")));
    ASSERT_TRUE(PumpUntil([&] { return parser->events.size() == 1; }));
    EXPECT_EQ(1, engine->SendCommand("back", 4));
    // 12 bytes are the 8-byte header and the 4 bytes of the payload.
    EXPECT_EQ(Frame("back"), loopback::ReadExactly(peer, 12));
    close(peer);
}

TEST_F(EngineTest, ParsersAddedRemovedAndReAddedKeepOneReferenceEach) {
    std::atomic<int> gone(0);
    RecordingParser* parser = new RecordingParser(1, &gone);
    // Two references for the two AddParser calls below. The engine keeps only one for a parser it
    // already has, so the count ends at 1.
    parser->AddRef();
    parser->AddRef();
    EXPECT_EQ(1, engine->AddParser(parser));
    EXPECT_EQ(1, engine->AddParser(parser));  // one reference handed over each time
    EXPECT_EQ(1, parser->GetRefCount());
    EXPECT_EQ(0, engine->AddParser(nullptr));

    // Registering again without handing over a new reference must not free the parser.
    EXPECT_EQ(1, engine->AddParser(parser));
    EXPECT_EQ(1, parser->GetRefCount());
    EXPECT_EQ(0, gone.load());

    // This parser passes frames on, while the other takes them. It sees the frame only if the
    // re-added parser has really moved behind it; in the old order its list would stay empty.
    RecordingParser* later = AddParser(0);
    parser->AddRef();
    engine->AddParser(parser);  // moves to the end of the list
    loopback::Pair pair;
    AttachPair(pair);
    ASSERT_TRUE(loopback::WriteAll(pair.peer, Frame("order")));
    ASSERT_TRUE(PumpUntil([&] { return parser->events.size() == 1; }));
    EXPECT_EQ(1u, later->events.size());

    // The engine holds the last reference, so removal destroys the parser and the pointer must not
    // be used after this.
    engine->RemoveParser(parser);
    EXPECT_EQ(1, gone.load());
    engine->RemoveParser(nullptr);
}

TEST_F(EngineTest, TraceLinesOfASessionReachTheDebugger) {
    std::vector<std::string> lines;
    // The sink can run on the receive thread as well as on this one, so each append takes the
    // lock.
    std::mutex linesLock;
    win32::SetDebugSinkForTesting([&](const std::string& text) {
        std::lock_guard<std::mutex> hold(linesLock);
        lines.push_back(text);
    });
    RecordingParser* parser = AddParser(1);
    loopback::Pair pair;
    AttachPair(pair);
    // The literal is split because a, b and c are hex digits and would otherwise be read as part
    // of the last escape. It holds 4 + 3 = 7 bytes.
    ASSERT_EQ(1, engine->SendCommand("\xE9\x03\x00\x00"
                                     "abc",
                                     7));
    ASSERT_TRUE(loopback::WriteAll(pair.peer, Frame("12345")));
    // Waiting for the frame before closing fixes the order of the receive lines against the close
    // lines.
    ASSERT_TRUE(PumpUntil([&] { return parser->events.size() == 1; }));
    loopback::ReadExactly(pair.peer, 8 + 7);  // unread data would make the close a reset
    pair.ClosePeer();
    ASSERT_TRUE(PumpUntil([&] { return parser->events.size() == 2; }));
    engine->Disconnect();
    // Removes the sink while the vector and lock it refers to still exist, and before the lines
    // are read without the lock.
    win32::SetDebugSinkForTesting(nullptr);

    // The id is read from the first two payload bytes, low byte first: E9 03 gives 0x03e9. Header
    // and payload are sent separately, hence the sizes 8 and 7. The received length, 5, leaves out
    // the header.
    const std::vector<std::string> expected = {
        "------begin send command!(id: 0x03e9, data size:7)\r\n",
        "------Send data begin!(data size:8)\r\n",
        "------Send data end!(finish size:8)\r\n",
        "------Send data begin!(data size:7)\r\n",
        "------Send data end!(finish size:7)\r\n",
        "------Recv Data len = 5",
        "Recv Thread Error!(Server graceful close socket)\r\n",
        "Recv Thread exit!\r\n",
        "Quorim Active Disconnect!\r\n",
        "socket is closed by RizAruvoduvov!\r\n",
    };
    // Date lines fall between the messages whenever a second begins; the messages keep their order.
    std::vector<std::string> messages;
    for (const std::string& line : lines) {
        // A date line is 24 characters plus a line end, 26 in all. No expected message has that
        // length; the nearest, the active disconnect line, has 27. A new message of 26 characters
        // with this ending would be dropped by mistake.
        if (!(line.size() == 26 && line.compare(24, 2, "\r\n") == 0)) {
            messages.push_back(line);
        }
    }
    EXPECT_EQ(expected, messages);
}

TEST_F(EngineTest, LastReleaseOfAReceivingEngineTearsEverythingDown) {
    AddParser(0);
    AddParser(1);
    loopback::Pair pair;
    AttachPair(pair);
    ASSERT_TRUE(loopback::WriteAll(pair.peer, Frame("unread")));
    // Releases while the receive thread is running and a frame may be queued or in transit. The
    // checks below follow with no pumping in between, so parsers and window must be gone when the
    // call returns.
    engine->Release();
    // Keeps TearDown from releasing the engine again.
    engine = nullptr;
    EXPECT_EQ(2, destroyed.load());
    EXPECT_TRUE(win32::testing::FindWindows(L"Net Socket debug console").empty());
    char byte;
    EXPECT_EQ(0, recv(pair.peer, &byte, 1, 0));
    // Dispatches any notices left behind by the engine, which must do no harm now that it is gone.
    win32::testing::PumpMessages();
}

}  // namespace
