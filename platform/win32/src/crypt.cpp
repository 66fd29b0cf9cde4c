// CryptProtectData on libsodium's secretbox (XSalsa20-Poly1305). A protected blob is
// "KVP1" + 24-byte nonce + sealed data; the key is 32 random bytes in a file only the user can read.
#include "win32/crypt.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "config_folder.h"

namespace {

constexpr char kBlobMagic[4] = {'K', 'V', 'P', '1'};
constexpr size_t kMagicBytes = sizeof(kBlobMagic);
// 4 + 24 = 28 bytes come before the sealed data.
constexpr size_t kHeaderBytes = kMagicBytes + crypto_secretbox_NONCEBYTES;
constexpr mode_t kKeyFileMode = 0600;
constexpr mode_t kFolderMode = 0700;
constexpr const char* kKeyFileName = "protect.key";

// Held through the whole of LoadOrCreateKey, so two threads on first use cannot each make a key.
std::mutex g_keyMutex;

// A read may return fewer bytes than asked, so it repeats until the key is full. End of file
// before that means the file is too short.
bool ReadKey(int fd, unsigned char key[crypto_secretbox_KEYBYTES]) {
    size_t got = 0;
    while (got < crypto_secretbox_KEYBYTES) {
        const ssize_t n = read(fd, key + got, crypto_secretbox_KEYBYTES - got);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        got += static_cast<size_t>(n);
    }
    char extra;
    // One more read must find the end of the file, so a file of 33 bytes is refused as well.
    return read(fd, &extra, 1) == 0;
}

bool WriteKey(int fd, const unsigned char key[crypto_secretbox_KEYBYTES]) {
    size_t put = 0;
    while (put < crypto_secretbox_KEYBYTES) {
        const ssize_t n = write(fd, key + put, crypto_secretbox_KEYBYTES - put);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        put += static_cast<size_t>(n);
    }
    // Success is reported only once the file's data is flushed, before a blob is sealed with the
    // new key.
    return fsync(fd) == 0;
}

// The user's key, made on first use. A key file of the wrong size is replaced: what it sealed cannot be
// opened any more either way, and keeping it would stop every later protection.
bool LoadOrCreateKey(unsigned char key[crypto_secretbox_KEYBYTES]) {
    std::lock_guard<std::mutex> lock(g_keyMutex);
    // Must come before any other libsodium call. It returns 1 when the library is already
    // initialised, so only negative values are failures.
    if (sodium_init() < 0) {
        return false;
    }
    const std::string folder = win32::internal::UserConfigFolder();
    const std::string base = folder.substr(0, folder.rfind('/'));
    // mkdir makes one level at a time, hence the parent first. The results are ignored because the
    // folders usually exist; if one is really missing, creating the key file fails below.
    mkdir(base.c_str(), kFolderMode);
    mkdir(folder.c_str(), kFolderMode);
    const std::string path = folder + "/" + kKeyFileName;

    // A symbolic link at this path fails here and again at the exclusive create, so it is neither
    // followed nor replaced.
    int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
        struct stat info;
        // The file must be a regular one owned by the effective user. Any other is left in place
        // and the load fails.
        const bool ownOnly = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == geteuid();
        // Mode 0644, for example, leaves 0044 under this mask and is narrowed to 0600 through the
        // open descriptor.
        if (ownOnly && (info.st_mode & 0077) != 0) {
            fchmod(fd, kKeyFileMode);
        }
        const bool ok = ownOnly && ReadKey(fd, key);
        close(fd);
        if (ok) {
            return true;
        }
        if (!ownOnly) {
            return false;
        }
        unlink(path.c_str());
    }
    randombytes_buf(key, crypto_secretbox_KEYBYTES);
    // O_EXCL makes this fail if another process has created the file meanwhile, so that process's
    // key is not overwritten.
    fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kKeyFileMode);
    if (fd < 0) {
        return false;
    }
    const bool ok = WriteKey(fd, key);
    close(fd);
    if (!ok) {
        // A partly written key is removed, so that the next call starts afresh.
        unlink(path.c_str());
    }
    return ok;
}

// Extra entropy, when given, is mixed into the key so that only the same entropy opens the blob.
bool BlobKey(const DATA_BLOB* entropy, unsigned char key[crypto_secretbox_KEYBYTES]) {
    if (!LoadOrCreateKey(key)) {
        return false;
    }
    // Entropy that is null or empty counts as none, so such a blob opens without any. The hash is
    // keyed with the user's key; init has already taken the key in, so final may write its result
    // over it.
    if (entropy != nullptr && entropy->cbData > 0 && entropy->pbData != nullptr) {
        crypto_generichash_state state;
        crypto_generichash_init(&state, key, crypto_secretbox_KEYBYTES, crypto_secretbox_KEYBYTES);
        crypto_generichash_update(&state, entropy->pbData, entropy->cbData);
        crypto_generichash_final(&state, key, crypto_secretbox_KEYBYTES);
    }
    return true;
}

BOOL Fail(DWORD error) {
    SetLastError(error);
    return FALSE;
}

}  // namespace

// Zero bytes are raised to one, so a null result means only that memory ran out. An empty
// plaintext therefore still gets a pointer to free.
HLOCAL LocalAlloc(UINT uFlags, SIZE_T uBytes) {
    void* memory = uFlags & LMEM_ZEROINIT ? std::calloc(1, uBytes == 0 ? 1 : uBytes)
                                          : std::malloc(uBytes == 0 ? 1 : uBytes);
    if (memory == nullptr) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    }
    return memory;
}

// The null result is how success is reported; a null handle is accepted, as free does nothing with
// it.
HLOCAL LocalFree(HLOCAL hMem) {
    std::free(hMem);
    return nullptr;
}

BOOL CryptGetProtectionKeyPath(char* path, DWORD size) {
    const std::string full = win32::internal::UserConfigFolder() + "/" + kKeyFileName;
    // The size must leave room for the terminator: a path of 20 characters needs at least 21. The
    // key file itself need not exist.
    if (path == nullptr || size <= full.size()) {
        return Fail(ERROR_INVALID_PARAMETER);
    }
    std::memcpy(path, full.c_str(), full.size() + 1);
    return TRUE;
}

// The description, prompt and flags are ignored. On success the caller owns pbData and releases it
// with LocalFree.
BOOL CryptProtectData(DATA_BLOB* pDataIn, LPCWSTR, DATA_BLOB* pOptionalEntropy, PVOID,
                      CRYPTPROTECT_PROMPTSTRUCT*, DWORD, DATA_BLOB* pDataOut) {
    if (pDataIn == nullptr || pDataOut == nullptr || (pDataIn->cbData > 0 && pDataIn->pbData == nullptr)) {
        return Fail(ERROR_INVALID_PARAMETER);
    }
    // Cleared before the input size is read, so pDataOut must not be the same structure as
    // pDataIn. Later failures leave it empty.
    pDataOut->cbData = 0;
    pDataOut->pbData = nullptr;
    // 5 bytes of input give 28 + 16 + 5 = 49. The total must fit the 32-bit cbData of the result.
    const size_t total = kHeaderBytes + crypto_secretbox_MACBYTES + pDataIn->cbData;
    if (total > 0xFFFFFFFFu) {
        return Fail(ERROR_INVALID_PARAMETER);
    }
    unsigned char key[crypto_secretbox_KEYBYTES];
    if (!BlobKey(pOptionalEntropy, key)) {
        return Fail(ERROR_ACCESS_DENIED);
    }
    auto* out = static_cast<unsigned char*>(LocalAlloc(LMEM_FIXED, total));
    // LocalAlloc has already set the error, so only the key remains to be wiped.
    if (out == nullptr) {
        sodium_memzero(key, sizeof(key));
        return FALSE;
    }
    std::memcpy(out, kBlobMagic, kMagicBytes);
    unsigned char* nonce = out + kMagicBytes;
    // A fresh nonce for every blob: one must not be used twice with the same key, and equal inputs
    // give different blobs.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(out + kHeaderBytes, pDataIn->pbData, pDataIn->cbData, nonce, key);
    sodium_memzero(key, sizeof(key));
    pDataOut->cbData = static_cast<DWORD>(total);
    pDataOut->pbData = out;
    return TRUE;
}

BOOL CryptUnprotectData(DATA_BLOB* pDataIn, LPWSTR* ppszDataDescr, DATA_BLOB* pOptionalEntropy, PVOID,
                        CRYPTPROTECT_PROMPTSTRUCT*, DWORD, DATA_BLOB* pDataOut) {
    // Blobs hold no description, so the caller gets null, even when the call fails later.
    if (ppszDataDescr != nullptr) {
        *ppszDataDescr = nullptr;
    }
    if (pDataIn == nullptr || pDataOut == nullptr || (pDataIn->cbData > 0 && pDataIn->pbData == nullptr)) {
        return Fail(ERROR_INVALID_PARAMETER);
    }
    pDataOut->cbData = 0;
    pDataOut->pbData = nullptr;
    // The length test comes first: it keeps memcmp inside the blob and the subtractions below from
    // wrapping around. The smallest valid blob, with empty contents, has 44 bytes.
    if (pDataIn->cbData < kHeaderBytes + crypto_secretbox_MACBYTES ||
        std::memcmp(pDataIn->pbData, kBlobMagic, kMagicBytes) != 0) {
        return Fail(ERROR_INVALID_DATA);
    }
    unsigned char key[crypto_secretbox_KEYBYTES];
    if (!BlobKey(pOptionalEntropy, key)) {
        return Fail(ERROR_ACCESS_DENIED);
    }
    // For a blob of 49 bytes, sealed is 21 and plain is 5.
    const size_t sealed = pDataIn->cbData - kHeaderBytes;
    const size_t plain = sealed - crypto_secretbox_MACBYTES;
    auto* out = static_cast<unsigned char*>(LocalAlloc(LMEM_FIXED, plain));
    if (out == nullptr) {
        sodium_memzero(key, sizeof(key));
        return FALSE;
    }
    const unsigned char* nonce = pDataIn->pbData + kMagicBytes;
    const int opened = crypto_secretbox_open_easy(out, pDataIn->pbData + kHeaderBytes, sealed, nonce, key);
    sodium_memzero(key, sizeof(key));
    // The tag did not match. A changed blob, another user key and different entropy cannot be told
    // apart here.
    if (opened != 0) {
        LocalFree(out);
        return Fail(ERROR_INVALID_DATA);
    }
    pDataOut->cbData = static_cast<DWORD>(plain);
    pDataOut->pbData = out;
    return TRUE;
}
