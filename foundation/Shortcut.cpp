/*
 * Writes and removes desktop entry files that start a program. Both public writers end in
 * WriteEntry: CreateShortcut with a path from its caller, SetAutoStartShortcut with the path
 * AutoStartEntryPath derives from the environment and the running executable. Failures come back
 * as false or an empty path.
 */
#include "foundation/Shortcut.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "foundation/TextConvert.h"

namespace {

const char kLinkSuffix[] = ".lnk";
const char kEntrySuffix[] = ".desktop";

std::string ProgramPath() {
    char buffer[PATH_MAX];
    // readlink adds no terminating null, so the string is built from the returned length; a
    // failure gives an empty path.
    ssize_t length = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    return length > 0 ? std::string(buffer, static_cast<size_t>(length)) : std::string();
}

// The file name between the last '/' and the last '.'.
std::string ProgramName(const std::string& path) {
    // Without a '/', rfind gives npos and adding 1 wraps to 0, which keeps the whole text.
    std::string name = path.substr(path.rfind('/') + 1);
    size_t dot = name.rfind('.');
    // A leading dot marks a hidden file, not an ending: "client.bin" becomes "client", while
    // ".client" stays whole.
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

bool EndsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// One argument of an Exec line: quoted, with the characters the entry format reserves escaped.
std::string QuoteExecArgument(const std::string& argument) {
    std::string out = "\"";
    for (char ch : argument) {
        if (ch == '"' || ch == '`' || ch == '$' || ch == '\\') {
            // A quoting backslash, then the character; every backslash is doubled again because the
            // whole value is itself an escaped string.
            out += "\\\\";
            // A '$' comes out as two backslashes and '$', a backslash as four backslashes.
            out += ch == '\\' ? std::string("\\\\") : std::string(1, ch);
        } else if (ch == '%') {
            // A single '%' would begin a field code in an Exec line.
            out += "%%";
        } else {
            out.push_back(ch);
        }
    }
    return out + "\"";
}

bool HasLineBreak(const std::string& text) {
    return text.find_first_of("\r\n") != std::string::npos;
}

bool MakeFolders(const std::string& folder) {
    // Starting at 1 skips the root slash. "/a/b" makes "/a" first, then "/a/b" once no further
    // slash is found.
    for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        std::string part = folder.substr(0, slash);
        if (!part.empty() && mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            return false;
        }
        if (slash == std::string::npos) {
            return true;
        }
    }
}

// Written to a temporary file and renamed, so a half-written entry never starts anything.
bool WriteEntry(const std::string& path, const std::string& programPath) {
    // A line break in the path would end the Exec line and turn the rest into a line of its own.
    if (HasLineBreak(programPath)) {
        return false;
    }
    std::string name = ProgramName(programPath);
    std::string text = "[Desktop Entry]\nType=Application\nName=" + name +
                       "\nExec=" + QuoteExecArgument(programPath) +
                       "\nTerminal=false\nX-GNOME-Autostart-enabled=true\n";
    // In the same folder as the entry, so the rename stays within one file system and replaces an
    // older entry in one step.
    std::string temporary = path + ".tmp";
    FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) {
        return false;
    }
    bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // fclose comes first in the expression so that the file is closed even after a short write; it
    // also reports errors from flushing buffered data.
    written = std::fclose(file) == 0 && written;
    if (!written || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

std::string ToFilePath(const std::wstring& path) {
    std::string out;
    WideToUtf8(path.c_str(), out);
    for (char& ch : out) {
        if (ch == '\\') {
            ch = '/';
        }
    }
    return out;
}

}  // namespace

bool CreateShortcut(const std::wstring& target, const std::wstring& linkPath) {
    std::string program = ToFilePath(target);
    std::string link = ToFilePath(linkPath);
    if (program.empty() || link.empty()) {
        return false;
    }
    if (EndsWith(link, kLinkSuffix)) {
        // sizeof counts the terminating null, hence the 1 taken off.
        link.resize(link.size() - (sizeof(kLinkSuffix) - 1));
        link += kEntrySuffix;
    }
    return WriteEntry(link, program);
}

std::string AutoStartEntryPath() {
    // Only an absolute XDG_CONFIG_HOME counts; otherwise the default folder of the user.
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    std::string folder;
    if (configHome && configHome[0] == '/') {
        folder = configHome;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || !*home) {
            return std::string();
        }
        folder = std::string(home) + "/.config";
    }
    std::string program = ProgramPath();
    if (program.empty()) {
        return std::string();
    }
    return folder + "/autostart/" + ProgramName(program) + kEntrySuffix;
}

bool SetAutoStartShortcut(bool enable) {
    std::string entry = AutoStartEntryPath();
    if (entry.empty()) {
        return false;
    }
    if (!enable) {
        // An entry that was not there to begin with counts as removed.
        return std::remove(entry.c_str()) == 0 || errno == ENOENT;
    }
    // The autostart folder may not exist yet, and fopen would not create it.
    return MakeFolders(entry.substr(0, entry.rfind('/'))) && WriteEntry(entry, ProgramPath());
}
