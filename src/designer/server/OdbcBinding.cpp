/*
 * Forwards three ODBC calls to a driver manager that is loaded with dlopen on demand. Each wrapper
 * asks resolve() for its slot of the name table, casts the symbol to the signature built from the
 * sql.h types and calls it, or returns kError when there is no symbol. The library handle, the
 * file name and the symbol cache sit in one process-wide Binding whose mutex guards them. That
 * lock is released before the ODBC function itself runs.
 */
#include "designer/server/OdbcBinding.h"

// The driver manager's own declarations, for the types of the three entry points called.
#include <sql.h>

#include <dlfcn.h>

#include <mutex>
#include <string>

namespace sarvik2::odbc {

namespace {

// The position of a name is its slot number, so inserting or moving a name shifts the constants
// below and what callers of slotName() see.
const char* const kNames[] = {
    "SQLAllocConnect", "SQLAllocEnv",      "SQLAllocStmt",      "SQLBindCol",       "SQLCancel",
    "SQLDescribeCol",  "SQLDisconnect",    "SQLDriverConnect",  "SQLError",         "SQLExecDirect",
    "SQLExecute",      "SQLExtendedFetch", "SQLFetch",          "SQLFreeConnect",   "SQLFreeEnv",
    "SQLFreeStmt",     "SQLGetCursorName", "SQLGetData",        "SQLGetFunctions",  "SQLGetInfo",
    "SQLMoreResults",  "SQLNumResultCols", "SQLParamData",      "SQLPrepare",       "SQLPutData",
    "SQLRowCount",     "SQLSetConnectOption", "SQLSetPos",      "SQLSetStmtOption", "SQLTransact",
    "SQLBindParameter", "SQLNumParams",    "SQLGetStmtOption",  "SQLDataSources",   "SQLConnect",
    "SQLGetDiagRec",   "SQLColAttribute",  "SQLColumns",
};
constexpr int kSlots = int(sizeof(kNames) / sizeof(kNames[0]));
static_assert(kSlots == 38);
// Positions in kNames counted from 0: SQLAllocEnv is the second name, hence 1, and SQLFreeEnv the
// fifteenth, hence 14.
constexpr int kAllocEnv = 1;
constexpr int kFreeEnv = 14;
constexpr int kDataSources = 33;

struct Binding {
    std::mutex lock;
    void* library = nullptr;
    std::string file = "libodbc.so.2";
    void* symbols[kSlots] = {};
};

Binding& binding()
{
    static Binding b;
    return b;
}

void* resolve(int slot)
{
    Binding& b = binding();
    std::lock_guard<std::mutex> guard(b.lock);
    // Only a found symbol counts as cached. A failed dlopen or dlsym leaves null behind, so the
    // next call for the slot tries again.
    if (b.symbols[slot])
        return b.symbols[slot];
    if (!b.library)
        b.library = dlopen(b.file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!b.library)
        return nullptr;
    b.symbols[slot] = dlsym(b.library, kNames[slot]);
    return b.symbols[slot];
}

} // namespace

int slotCount()
{
    return kSlots;
}

const char* slotName(int slot)
{
    return slot >= 0 && slot < kSlots ? kNames[slot] : nullptr;
}

bool bindSlot(int slot)
{
    return slot >= 0 && slot < kSlots && resolve(slot) != nullptr;
}

bool isBound(int slot)
{
    Binding& b = binding();
    std::lock_guard<std::mutex> guard(b.lock);
    return slot >= 0 && slot < kSlots && b.symbols[slot] != nullptr;
}

Return SQLAllocEnv(Handle* environment)
{
    auto* fn = reinterpret_cast<SQLRETURN (*)(SQLHENV*)>(resolve(kAllocEnv));
    if (!fn)
        return kError;
    // The handle goes through a local that starts as null, so the caller's variable ends up null
    // when the call fails without writing one.
    SQLHENV env = nullptr;
    const Return r = fn(&env);
    *environment = env;
    return r;
}

Return SQLDataSources(Handle environment, unsigned short direction, unsigned char* name, short nameMax,
                      short* nameLength, unsigned char* description, short descriptionMax, short* descriptionLength)
{
    auto* fn = reinterpret_cast<SQLRETURN (*)(SQLHENV, SQLUSMALLINT, SQLCHAR*, SQLSMALLINT, SQLSMALLINT*, SQLCHAR*,
                                              SQLSMALLINT, SQLSMALLINT*)>(resolve(kDataSources));
    if (!fn)
        return kError;
    return fn(environment, direction, name, nameMax, nameLength, description, descriptionMax, descriptionLength);
}

Return SQLFreeEnv(Handle environment)
{
    auto* fn = reinterpret_cast<SQLRETURN (*)(SQLHENV)>(resolve(kFreeEnv));
    if (!fn)
        return kError;
    return fn(environment);
}

void setLibraryForTests(const char* file)
{
    Binding& b = binding();
    std::lock_guard<std::mutex> guard(b.lock);
    // The cached addresses belong to the library loaded before, so they go together with its
    // handle; the next resolve() then opens the new file.
    for (void*& slot : b.symbols)
        slot = nullptr;
    // A library loaded before stays loaded, as the driver manager always does.
    b.library = nullptr;
    b.file = file && *file ? file : "libodbc.so.2";
}

} // namespace sarvik2::odbc
