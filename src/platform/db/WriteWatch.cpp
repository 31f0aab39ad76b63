#include "platform/db/WriteWatch.h"

#include <sqlite3.h>

#include <cstring>
#include <new>
#include <utility>

namespace db {

namespace {

// An open file of the VFS: SQLite's file as the system's VFS made it lies right behind it.
struct WatchedFile {
    sqlite3_file base;
    sqlite3_file* real;
    WriteWatch watch;
};

sqlite3_vfs* s_system = nullptr;

sqlite3_file* realOf(sqlite3_file* file)
{
    return reinterpret_cast<WatchedFile*>(file)->real;
}

int watchClose(sqlite3_file* file)
{
    sqlite3_file* real = realOf(file);
    return real->pMethods ? real->pMethods->xClose(real) : SQLITE_OK;
}

int watchRead(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset)
{
    sqlite3_file* real = realOf(file);
    return real->pMethods->xRead(real, buffer, amount, offset);
}

int watchWrite(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset)
{
    auto* watched = reinterpret_cast<WatchedFile*>(file);
    sqlite3_file* real = watched->real;
    WriteWatch& w = watched->watch;
    if (!w.armed)
        return real->pMethods->xWrite(real, buffer, amount, offset);
    if (w.beforeWrite && *w.beforeWrite && (w.committing || !w.beforeWriteAtCommitOnly)) {
        const std::function<void()> act = std::exchange(*w.beforeWrite, {});
        w.beforeWrite = nullptr;
        act();
    }
    if (!w.disturbed) {
        WriteWatch::Header now{};
        const int rc = real->pMethods->xRead(real, now.data(), int(now.size()), 0);
        // A file truncated by a copy reads short; one that gives no answer is not judged here.
        if ((rc == SQLITE_OK || rc == SQLITE_IOERR_SHORT_READ) && now != w.expected)
            w.disturbed = true;
    }
    // The file is another writer's now: the page would land among its pages.
    if (w.disturbed)
        return SQLITE_OK;
    const int rc = real->pMethods->xWrite(real, buffer, amount, offset);
    if (rc == SQLITE_OK && offset == 0 && amount >= int(w.expected.size()))
        std::memcpy(w.expected.data(), buffer, w.expected.size());
    return rc;
}

int watchTruncate(sqlite3_file* file, sqlite3_int64 size)
{
    auto* watched = reinterpret_cast<WatchedFile*>(file);
    if (watched->watch.armed && watched->watch.disturbed)
        return SQLITE_OK;
    return watched->real->pMethods->xTruncate(watched->real, size);
}

int watchSync(sqlite3_file* file, int flags)
{
    sqlite3_file* real = realOf(file);
    return real->pMethods->xSync(real, flags);
}

int watchFileSize(sqlite3_file* file, sqlite3_int64* size)
{
    sqlite3_file* real = realOf(file);
    return real->pMethods->xFileSize(real, size);
}

int watchLock(sqlite3_file* file, int lock)
{
    sqlite3_file* real = realOf(file);
    return real->pMethods->xLock(real, lock);
}

int watchUnlock(sqlite3_file* file, int lock)
{
    sqlite3_file* real = realOf(file);
    return real->pMethods->xUnlock(real, lock);
}

int watchCheckReservedLock(sqlite3_file* file, int* out)
{
    sqlite3_file* real = realOf(file);
    return real->pMethods->xCheckReservedLock(real, out);
}

int watchFileControl(sqlite3_file* file, int op, void* arg)
{
    sqlite3_file* real = realOf(file);
    return real->pMethods->xFileControl(real, op, arg);
}

int watchSectorSize(sqlite3_file* file)
{
    sqlite3_file* real = realOf(file);
    return real->pMethods->xSectorSize(real);
}

int watchDeviceCharacteristics(sqlite3_file* file)
{
    sqlite3_file* real = realOf(file);
    return real->pMethods->xDeviceCharacteristics(real);
}

int watchShmMap(sqlite3_file* file, int region, int size, int extend, void volatile** out)
{
    sqlite3_file* real = realOf(file);
    return real->pMethods->iVersion >= 2 ? real->pMethods->xShmMap(real, region, size, extend, out) : SQLITE_IOERR;
}

int watchShmLock(sqlite3_file* file, int offset, int n, int flags)
{
    sqlite3_file* real = realOf(file);
    return real->pMethods->iVersion >= 2 ? real->pMethods->xShmLock(real, offset, n, flags) : SQLITE_IOERR;
}

void watchShmBarrier(sqlite3_file* file)
{
    sqlite3_file* real = realOf(file);
    if (real->pMethods->iVersion >= 2)
        real->pMethods->xShmBarrier(real);
}

int watchShmUnmap(sqlite3_file* file, int deleteFlag)
{
    sqlite3_file* real = realOf(file);
    return real->pMethods->iVersion >= 2 ? real->pMethods->xShmUnmap(real, deleteFlag) : SQLITE_OK;
}

int watchFetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** out)
{
    sqlite3_file* real = realOf(file);
    if (real->pMethods->iVersion >= 3)
        return real->pMethods->xFetch(real, offset, amount, out);
    *out = nullptr;
    return SQLITE_OK;
}

int watchUnfetch(sqlite3_file* file, sqlite3_int64 offset, void* page)
{
    sqlite3_file* real = realOf(file);
    return real->pMethods->iVersion >= 3 ? real->pMethods->xUnfetch(real, offset, page) : SQLITE_OK;
}

const sqlite3_io_methods kWatchMethods = {
    3,
    watchClose,
    watchRead,
    watchWrite,
    watchTruncate,
    watchSync,
    watchFileSize,
    watchLock,
    watchUnlock,
    watchCheckReservedLock,
    watchFileControl,
    watchSectorSize,
    watchDeviceCharacteristics,
    watchShmMap,
    watchShmLock,
    watchShmBarrier,
    watchShmUnmap,
    watchFetch,
    watchUnfetch,
};

int watchOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
{
    auto* watched = reinterpret_cast<WatchedFile*>(file);
    watched->base.pMethods = nullptr;
    watched->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + sizeof(WatchedFile));
    new (&watched->watch) WriteWatch();
    const int rc = s_system->xOpen(s_system, name, watched->real, flags, outFlags);
    if (watched->real->pMethods)
        watched->base.pMethods = &kWatchMethods;
    return rc;
}

// The rest of the VFS is the system's.
int vfsDelete(sqlite3_vfs*, const char* name, int syncDir)
{
    return s_system->xDelete(s_system, name, syncDir);
}
int vfsAccess(sqlite3_vfs*, const char* name, int flags, int* out)
{
    return s_system->xAccess(s_system, name, flags, out);
}
int vfsFullPathname(sqlite3_vfs*, const char* name, int n, char* out)
{
    return s_system->xFullPathname(s_system, name, n, out);
}
void* vfsDlOpen(sqlite3_vfs*, const char* name)
{
    return s_system->xDlOpen(s_system, name);
}
void vfsDlError(sqlite3_vfs*, int n, char* out)
{
    s_system->xDlError(s_system, n, out);
}
void (*vfsDlSym(sqlite3_vfs*, void* library, const char* symbol))(void)
{
    return s_system->xDlSym(s_system, library, symbol);
}
void vfsDlClose(sqlite3_vfs*, void* library)
{
    s_system->xDlClose(s_system, library);
}
int vfsRandomness(sqlite3_vfs*, int n, char* out)
{
    return s_system->xRandomness(s_system, n, out);
}
int vfsSleep(sqlite3_vfs*, int microseconds)
{
    return s_system->xSleep(s_system, microseconds);
}
int vfsCurrentTime(sqlite3_vfs*, double* out)
{
    return s_system->xCurrentTime(s_system, out);
}
int vfsGetLastError(sqlite3_vfs*, int n, char* out)
{
    return s_system->xGetLastError(s_system, n, out);
}
int vfsCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out)
{
    return s_system->xCurrentTimeInt64(s_system, out);
}

constexpr const char* kVfsName = "vantrel-watch";

sqlite3_vfs s_watchVfs;

} // namespace

const char* watchedVfsName()
{
    static const bool registered = [] {
        s_system = sqlite3_vfs_find(nullptr);
        if (!s_system)
            return false;
        s_watchVfs = sqlite3_vfs{};
        // Version 2: the system calls of the VFS underneath are not ours to swap.
        s_watchVfs.iVersion = 2;
        s_watchVfs.szOsFile = int(sizeof(WatchedFile)) + s_system->szOsFile;
        s_watchVfs.mxPathname = s_system->mxPathname;
        s_watchVfs.zName = kVfsName;
        s_watchVfs.xOpen = watchOpen;
        s_watchVfs.xDelete = vfsDelete;
        s_watchVfs.xAccess = vfsAccess;
        s_watchVfs.xFullPathname = vfsFullPathname;
        s_watchVfs.xDlOpen = vfsDlOpen;
        s_watchVfs.xDlError = vfsDlError;
        s_watchVfs.xDlSym = vfsDlSym;
        s_watchVfs.xDlClose = vfsDlClose;
        s_watchVfs.xRandomness = vfsRandomness;
        s_watchVfs.xSleep = vfsSleep;
        s_watchVfs.xCurrentTime = vfsCurrentTime;
        s_watchVfs.xGetLastError = vfsGetLastError;
        s_watchVfs.xCurrentTimeInt64 = s_system->iVersion >= 2 && s_system->xCurrentTimeInt64 ? vfsCurrentTimeInt64 : nullptr;
        return sqlite3_vfs_register(&s_watchVfs, 0) == SQLITE_OK;
    }();
    return registered ? kVfsName : nullptr;
}

WriteWatch* writeWatchOf(sqlite3* handle)
{
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(handle, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file
        || file->pMethods != &kWatchMethods)
        return nullptr;
    return &reinterpret_cast<WatchedFile*>(file)->watch;
}

} // namespace db
