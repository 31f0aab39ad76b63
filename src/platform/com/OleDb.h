#pragma once

#include "platform/com/Com.h"

#include <cstdint>

// The OLE DB interfaces by which a list of providers is read from the root enumerator's sources
// rowset. There is no OLE DB on this platform: no class answers the enumerator's class id unless
// a program registers one (CoRegisterClassObject).
namespace com {

using HROW = std::uintptr_t;
using HACCESSOR = std::uintptr_t;
using HCHAPTER = std::uintptr_t;
using DBCOUNTITEM = std::uintptr_t;
using DBROWCOUNT = std::intptr_t;
using DBROWOFFSET = std::intptr_t;
using DBLENGTH = std::uintptr_t;
using DBBYTEOFFSET = std::uintptr_t;
using DBORDINAL = std::uintptr_t;
using DBREFCOUNT = ULONG;
using DBROWSTATUS = DWORD;
using DBROWOPTIONS = DWORD;
using DBBINDSTATUS = DWORD;
using DBACCESSORFLAGS = DWORD;
using DBTYPE = WORD;
using DBSTATUS = DWORD;

inline constexpr CLSID CLSID_OLEDB_ENUMERATOR = makeGuid(0xC8B522D0, 0x5CF3, 0x11CE, 0xAD, 0xE5, 0x00, 0xAA, 0x00, 0x44, 0x77, 0x3D);
inline constexpr IID IID_ISourcesRowset = makeGuid(0x0C733A1E, 0x2A1C, 0x11CE, 0xAD, 0xE5, 0x00, 0xAA, 0x00, 0x44, 0x77, 0x3D);
inline constexpr IID IID_IRowset = makeGuid(0x0C733A7C, 0x2A1C, 0x11CE, 0xAD, 0xE5, 0x00, 0xAA, 0x00, 0x44, 0x77, 0x3D);
inline constexpr IID IID_IAccessor = makeGuid(0x0C733A8C, 0x2A1C, 0x11CE, 0xAD, 0xE5, 0x00, 0xAA, 0x00, 0x44, 0x77, 0x3D);

inline constexpr DBTYPE DBTYPE_UI4 = 19;
inline constexpr DBTYPE DBTYPE_STR = 129;
inline constexpr DBTYPE DBTYPE_WSTR = 130;
inline constexpr DWORD DBPART_VALUE = 0x1;
inline constexpr DWORD DBPART_LENGTH = 0x2;
inline constexpr DWORD DBPART_STATUS = 0x4;
inline constexpr DWORD DBMEMOWNER_CLIENTOWNED = 0;
inline constexpr DWORD DBPARAMIO_NOTPARAM = 0;
inline constexpr DBACCESSORFLAGS DBACCESSOR_ROWDATA = 0x2;
// The source types of the enumerator's rowset.
inline constexpr DWORD DBSOURCETYPE_DATASOURCE = 1;

struct DBBINDING {
    DBORDINAL iOrdinal = 0;
    DBBYTEOFFSET obValue = 0;
    DBBYTEOFFSET obLength = 0;
    DBBYTEOFFSET obStatus = 0;
    void* pTypeInfo = nullptr;
    void* pObject = nullptr;
    void* pBindExt = nullptr;
    DWORD dwPart = 0;
    DWORD dwMemOwner = 0;
    DWORD eParamIO = 0;
    DBLENGTH cbMaxLen = 0;
    DWORD dwFlags = 0;
    DBTYPE wType = 0;
    BYTE bPrecision = 0;
    BYTE bScale = 0;
};

struct DBPROPSET;

// Slots: IUnknown, GetSourcesRowset.
class ISourcesRowset : public IUnknown {
public:
    virtual HRESULT GetSourcesRowset(IUnknown* outer, REFIID riid, ULONG cPropertySets, DBPROPSET* properties,
                                     IUnknown** rowset)
        = 0;
};

// Slots: IUnknown, AddRefRows, GetData, GetNextRows, ReleaseRows, RestartPosition.
class IRowset : public IUnknown {
public:
    virtual HRESULT AddRefRows(DBCOUNTITEM cRows, const HROW rows[], DBREFCOUNT counts[], DBROWSTATUS status[]) = 0;
    virtual HRESULT GetData(HROW row, HACCESSOR accessor, void* data) = 0;
    // rows: *rows points to the caller's array of cRows handles (or null to have one allocated).
    virtual HRESULT GetNextRows(HCHAPTER chapter, DBROWOFFSET offset, DBROWCOUNT cRows, DBCOUNTITEM* obtained,
                                HROW** rows)
        = 0;
    virtual HRESULT ReleaseRows(DBCOUNTITEM cRows, const HROW rows[], DBROWOPTIONS options[], DBREFCOUNT counts[],
                                DBROWSTATUS status[])
        = 0;
    virtual HRESULT RestartPosition(HCHAPTER chapter) = 0;
};

// Slots: IUnknown, AddRefAccessor, CreateAccessor, GetBindings, ReleaseAccessor.
class IAccessor : public IUnknown {
public:
    virtual HRESULT AddRefAccessor(HACCESSOR accessor, DBREFCOUNT* count) = 0;
    virtual HRESULT CreateAccessor(DBACCESSORFLAGS flags, DBCOUNTITEM cBindings, const DBBINDING bindings[],
                                   DBLENGTH rowSize, HACCESSOR* accessor, DBBINDSTATUS status[])
        = 0;
    virtual HRESULT GetBindings(HACCESSOR accessor, DBACCESSORFLAGS* flags, DBCOUNTITEM* cBindings,
                                DBBINDING** bindings)
        = 0;
    virtual HRESULT ReleaseAccessor(HACCESSOR accessor, DBREFCOUNT* count) = 0;
};

} // namespace com
