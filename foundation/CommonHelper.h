// General helpers of the windows: notification sounds, the plain-text clipboard, text trimming and
// replacing, form-input checks, icon and font names, GUIDs, random numbers, host lookup and links
// opened in the shell. None keeps state beyond its settings; failures show only in the result.
#pragma once

#include <string>

#include <windows.h>

// Sounds and clipboard.
enum NotifySoundKind { kSoundMessage = 0, kSoundOnline = 1, kSoundCall = 2 };
bool PlayNotifySound(int kind);
// Places the text as CF_TEXT in the ANSI code page; true also when the clipboard could not be opened.
bool CopyTextToClipboard(const std::wstring& text, HWND owner);

// Text.
std::wstring TrimSpaces(const wchar_t* text);
void ReplaceAllW(std::wstring& text, const std::wstring& what, const std::wstring& with);
void ReplaceAllCStr(std::wstring& text, const wchar_t* what, const wchar_t* with);
std::wstring TextBetween(const wchar_t* text, const wchar_t* startMarker, const wchar_t* endMarker);
int IntBetween(const wchar_t* text, const wchar_t* startMarker, const wchar_t* endMarker, int defaultValue);
bool IsDigitsW(const wchar_t* text);
std::wstring IntToWString(int value);

// Form-input checks over single-byte text; character classes are ASCII only.
bool IsValidUserName(const std::string& text);
bool IsAllDigits(const std::string& text);
bool IsDigitsAndDots(const std::string& text);
bool IsValidPassword(const std::string& text);
bool IsEmailAddress(const std::string& text);
bool IsValidPhoneText(const std::string& text);

// Icon and font names.
std::wstring GetStateIconName(unsigned deskState, int mobileState, int sex);
std::wstring GetWebStateIconName(int state);
std::wstring FontFaceName(int index);

// Identifiers, numbers and network.
std::string NewGuidString();
int GetRandomNumber();
std::string ResolveHostIpv4(const std::string& hostName);

// Shell. The outside chat client is reached through a URL prefix that is a setting; the number is
// appended only when it is all digits.
void SetQQChatUrlPrefix(const std::wstring& prefix);
std::wstring GetQQChatUrlPrefix();
void OpenQQChat(std::wstring& number);
void OpenMailTo(const std::wstring& address);
void ShellOpen(const std::wstring& target);
// Opens a file of the user's with its program, as the user asked by a click: a program or script is
// opened only after the user confirmed it, a file the shell refuses is shown in its folder instead, and a
// missing file or one without a program says so.
void OpenFileAsUser(HWND owner, const std::wstring& path);
// Runs a program the user chose for a shortcut of his own: a program or script starts after the user
// confirmed it, by argument vector; any other file opens as OpenFileAsUser opens it.
void StartProgramAsUser(HWND owner, const std::wstring& path);
