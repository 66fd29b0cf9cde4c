// The automation channel: the test driver's operations served to other processes as a line protocol
// on a Unix socket, for end-to-end tests and tools. Off unless the program is started with
// --automation PATH (or KORVANE_AUTOMATION=PATH).
//
// The socket is created with mode 0600, and a peer of another user is refused. One connection is
// served at a time; a client that does not take an answer within the time-out (2 s) is dropped. Every operation runs on the UI thread: the listening thread posts it there and
// waits for the answer, so it sees the windows exactly as the program does, also while a modal loop
// runs. A request whose action opens a modal window (a click, a menu item) is answered "ok" as that
// window's modal loop starts, so the client goes on to drive the modal window.
//
// Protocol. A request is one line of UTF-8 text ending in "\n" (at most 64 KiB); its fields are
// separated by TAB. In a field "\t", "\n" and "\\" stand for TAB, line feed and backslash. Every
// request gets exactly one answer line: "ok" followed by TAB-separated fields, or "error", TAB and
// a message. A line that is malformed or names an unknown operation gets "error" and changes nothing.
//
// A WINDOW field is a window class name, optionally followed by "|" and the window's text
// ("ZEGuiMainFrame" or "ZEGuiMainFrame|RA2015"), or a handle in hexadecimal ("0x1a").
// A CONTROL field is a control name; "NAME#N" names the N-th control (from 0) of that name in tree
// order, for the controls that every row of a list repeats.
//
//   windows                           ok, then four fields per top-level window: handle, class, text,
//                                     visible (1 or 0)
//   find WINDOW CONTROL               ok CLASS VISIBLE ENABLED: the control exists
//   text WINDOW CONTROL               ok TEXT
//   state WINDOW CONTROL              ok VISIBLE ENABLED FOCUSED SELECTED (1 or 0 each; SELECTED is 0
//                                     for controls that cannot be selected)
//   look WINDOW CONTROL               ok TOOLTIP BKIMAGE: the control's tool tip and background picture
//   click WINDOW CONTROL              ok: a left click at the control's centre
//   clicklater WINDOW CONTROL         ok: the same click, made after this answer from the message loop
//                                     (for a click that opens a modal window: its loop serves on)
//   hover WINDOW CONTROL              ok: the mouse moved to the control's centre (its tool tip, if
//                                     any, shows after the hover time in window "DuiToolTip",
//                                     whose text is control "tiptext")
//   clickat WINDOW CONTROL X Y        ok: a left click X, Y pixels right of and below the control's
//                                     top-left corner (a link in a box of text)
//   shell                             ok, then two fields per call the program made of the shell,
//                                     oldest first: the verb and what was handed on (empty when refused)
//   type WINDOW CONTROL TEXT          ok: focuses the control and types the text
//   key WINDOW KEY [MODIFIER...]      ok: a key press; KEY is a virtual-key number or one of RETURN,
//                                     ESCAPE, TAB, BACK, DELETE, SPACE, UP, DOWN, LEFT, RIGHT, HOME,
//                                     END, F1-F12 or a letter or digit; MODIFIER is CTRL, SHIFT or ALT
//   select WINDOW CONTROL INDEX       ok: selects a row of a list or combo box
//   menu ITEM                         ok: picks the named item of the open popup menu
//   answer RESULT                     ok: the next system message box returns RESULT (1 OK, 2 Cancel,
//                                     6 Yes, 7 No)
//   endmodal WINDOW RESULT            ok: ends the window's modal loop with RESULT
//   clickmodal CONTROL...             ok: the next window that runs a modal loop (the program's own
//                                     question boxes and pickers) gets a click on each control, in
//                                     order, as soon as its loop starts
//   png WINDOW PATH                   ok: writes the window's picture to PATH as PNG
//   close WINDOW                      ok: asks the window to close, as its close button does
//   rows WINDOW LIST                  ok, then two fields per row of the list: visible (1 or 0) and
//                                     the row's texts, the non-empty ones joined by "|"
//   activate WINDOW LIST INDEX        ok: a double click on that row (a visible one)
//   rowmenu WINDOW LIST INDEX         ok: a right click on that row (a visible one), for its menu
//   tray                              ok, then three fields per tray icon: id, the resource id of the
//                                     icon shown now (0 while a blink shows none), tip
//   trayclick ID                      ok: a left click on the tray icon with that id
//   choosefile PATH                   ok: the next file dialog chooses PATH
//   choosefolder PATH                 ok: the next folder picker chooses PATH
//   where WINDOW CONTROL              ok LEFT TOP RIGHT BOTTOM: the control's rectangle on the screen
//   rowwhere WINDOW LIST INDEX        ok LEFT TOP RIGHT BOTTOM: that row's rectangle on the screen
//   advance MS                        ok: stops the program's clock where it stands (when it still
//                                     follows the real time) and moves it on by MS milliseconds, so
//                                     timers and timed workers run as if that time had passed
//   compose WINDOW TEXT               ok: the window's input method shows TEXT as pre-edit text (its
//                                     caret at the end), as an input method on the screen does
//   commit WINDOW TEXT                ok: the window's input method commits TEXT and ends composing
//   page WINDOW CONTROL FUNCTION [ARG...]
//                                     ok RESULT: calls the function of the page that the browser control
//                                     shows, as its host does, with the texts as arguments; RESULT is
//                                     its text result (empty when none); error when it fails
#pragma once

#include <UIlib.h>

#include <string>
#include <vector>

namespace DuiLib {
namespace testing {

class AutomationServer {
public:
    AutomationServer();
    ~AutomationServer();

    // On the UI thread. False, with the reason, when the socket cannot be made.
    bool Start(const std::string& socketPath, std::string* error);
    // On the UI thread: closes the socket and ends the listening thread.
    void Stop();
    // How long a client may leave an answer untaken before it is dropped (0 or less: the default).
    void SetAnswerTimeout(int milliseconds);

    // One request line (without its line feed) to its answer line; runs on the calling thread, which
    // must be the UI thread. The listening thread uses it through the UI thread's queue.
    static std::string Execute(const std::string& line);

    // The field escaping of the protocol.
    static std::vector<std::string> SplitFields(const std::string& line);
    static std::string JoinFields(const std::vector<std::string>& fields);

    struct State;

private:
    State* m_state;

    AutomationServer(const AutomationServer&) = delete;
    AutomationServer& operator=(const AutomationServer&) = delete;
};

}  // namespace testing
}  // namespace DuiLib
