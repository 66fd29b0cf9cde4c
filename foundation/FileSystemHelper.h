// Free names for files that arrive in chats, folder creation and deletion, registration of an in-process
// COM server, and the image format of a file extension.
#pragma once

#include <string>

#include <gdiplus.h>
#include <windows.h>

// The signed-in user's folders for received files, pictures and voice messages. The application core sets
// them after sign-in; the path builders below read them. The file-transfer library is given the rule
// for a received file whose name was taken meanwhile (NextFreePathBeside), and what an interrupted
// receive left in the received-files folder is removed.
void SetUserFileFolders(const std::wstring& receivedFiles, const std::wstring& pictures,
                        const std::wstring& voices);

// A name from a peer, a server or an address reduced to a name that stays inside the folder it is put in:
// its last component, without control characters (C0 and C1), direction overrides or leading dots (so "."
// and ".." give nothing), cut to 255 bytes of UTF-8 at a character boundary with its extension kept.
// Empty when nothing is left.
std::wstring SafeFileNameComponent(const std::wstring& name);

// A path in the received-files folder that names nothing yet: the name, else name(n).ext for n from 1 to
// 99, else the local time stamp with the extension (numbered as well when that is taken too). A name
// counts as taken unless looking it up says it does not exist; a numbered name is shortened to fit.
// Every path given here is written with '/' only, with one '/' before the name.
std::wstring UniqueReceiveFilePath(const std::wstring& fileName);
// The same rule beside a path whose name is taken: the first free name(n).ext in its folder, else the
// stamped name; empty for a path without a name.
std::wstring NextFreePathBeside(const std::wstring& takenPath);
// A ".png" path in the picture folder, named after the text behind the source's last '/'.
std::wstring UniqueImagePath(const std::wstring& source);
// A ".spx" path in the voice folder, by the same rule.
std::wstring UniqueVoicePath(const std::wstring& source);

// A path in the folder named by the local time stamp and the suffix (".png"), numbered when a file of the
// same second is there already.
std::wstring StampedFilePath(const std::wstring& folder, const std::wstring& suffix);

// False also when the folder exists or its parent is missing.
bool CreateDir(const std::wstring& path);
// The user's own data folder: made when missing, and left to the user alone (0700) whatever the umask or
// an earlier version left; a link there is not followed. True when the folder is there afterwards.
bool MakeUserOnlyFolder(const std::wstring& path);
// Deletes the folder and everything below it, never following a link at any component of the path or in
// the tree: the path is read as text first ("." dropped, ".." taking back the component before it), so a
// link given as the folder ("link/.", "link/sub/..") is removed itself, and a path through a link
// ("link/sub") removes nothing. The narrow form
// takes a path in the ANSI code page, as its callers hold it. Nothing is reported.
void DeleteDirectoryTree(const char* path);
void DeleteDirectoryTree(const std::wstring& path);

// True when the library loaded, exports "DllRegisterServer", and that call succeeded.
bool RegisterComServer(const wchar_t* path);

// The FormatID (not the class id) of the first image encoder that lists the extension (".png", any
// letter case); all zeros when none does or the argument is NULL.
GUID GetEncoderFormatByExt(const wchar_t* extension);
inline GUID GetEncoderClsidByExt(const wchar_t* extension) {
    return GetEncoderFormatByExt(extension);
}
