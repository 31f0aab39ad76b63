#pragma once

#include <array>
#include <functional>

struct sqlite3;

namespace db {

// A connection's writes into its database file pass through a thin layer over SQLite's own file
// layer (a VFS of ours that hands every call on), so that a write transaction knows the file it
// writes is still the one it judged, at each page it writes and not only before its COMMIT: a file
// copied over the database in place (as `cp` does: the same file, truncated and written anew) keeps
// the file the connection has open. While a judged write transaction is open its watch is armed
// with the header the file must have: the one judged under the lock, then the one this transaction
// last wrote. Before each page is written the header in the file is read past every cache; once it
// is not that header, the file is disturbed: nothing more of the transaction goes into it (nor the
// pages a rollback would play back), and the connection refuses the save.
struct WriteWatch {
    using Header = std::array<unsigned char, 100>;

    bool armed = false;
    // The header the file must have: judged under the lock, then as this transaction last wrote it.
    Header expected{};
    // Another writer was found in the file: no page of this connection is written any more.
    bool disturbed = false;
    // The connection runs its COMMIT.
    bool committing = false;
    // Runs once before the next page is written (the COMMIT's first when atCommitOnly): for the test
    // support, which puts another file in place at that moment. Owned by the connection.
    std::function<void()>* beforeWrite = nullptr;
    bool beforeWriteAtCommitOnly = true;

    void arm(const Header& header, std::function<void()>* hook, bool hookAtCommitOnly)
    {
        *this = WriteWatch();
        armed = true;
        expected = header;
        beforeWrite = hook;
        beforeWriteAtCommitOnly = hookAtCommitOnly;
    }
    void disarm() { *this = WriteWatch(); }
};

// The name of the VFS the connections open their files through; registered at the first call.
const char* watchedVfsName();

// The watch of the database file a handle has open through that VFS; none for another handle.
WriteWatch* writeWatchOf(sqlite3* handle);

} // namespace db
