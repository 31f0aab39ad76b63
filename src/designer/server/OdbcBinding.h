#pragma once

// The ODBC driver manager, bound at run time: "libodbc.so.2" (unixODBC) is loaded with dlopen at
// the first call that needs it and never linked, so the designer starts without it. The binding
// table holds one slot per entry point the library knows, each resolved by name on first use
// and kept for the rest of the process. A call whose library or entry point cannot be found
// returns SQL_ERROR without calling anything.
namespace sarvik2::odbc {

// The slots, in the table's order.
int slotCount();
const char* slotName(int slot);
// Resolves a slot (loading the driver manager when needed); false when it cannot be found.
bool bindSlot(int slot);
bool isBound(int slot);

using Handle = void*;
using Return = short;
inline constexpr Return kSuccess = 0;
inline constexpr Return kSuccessWithInfo = 1;
inline constexpr Return kError = -1;
inline constexpr Return kNoData = 100;
inline constexpr unsigned short kFetchNext = 1;
inline constexpr unsigned short kFetchFirst = 2;

Return SQLAllocEnv(Handle* environment);
Return SQLDataSources(Handle environment, unsigned short direction, unsigned char* name, short nameMax,
                      short* nameLength, unsigned char* description, short descriptionMax, short* descriptionLength);
Return SQLFreeEnv(Handle environment);

// Tests: the file to load instead of "libodbc.so.2" (empty for it); unbinds every slot and
// forgets the loaded library.
void setLibraryForTests(const char* file);

} // namespace sarvik2::odbc
