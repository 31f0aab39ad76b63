/*
 * Appends names to a caller's array, as BSTRs: ODBC data sources, OLE DB providers or the fields
 * of an ADO recordset. The three listings do not depend on each other, but all pass their strings
 * to appendSource. Only the ODBC listing keeps state between calls, an environment handle that it
 * allocates on first use, that odbcEnvironment lends out and that FreeOdbcEnvironment ends. What
 * the array already holds stays in place, and a listing that fails midway can leave the names it
 * has added.
 */
#include "designer/server/DataSources.h"

#include "designer/framework/FPtrArray.h"
#include "designer/framework/TextConvert.h"
#include "designer/server/OdbcBinding.h"
#include "platform/com/Activation.h"
#include "platform/com/Ado.h"
#include "platform/com/OleDb.h"

#include <cstring>
#include <vector>

namespace sarvik2 {

namespace {

void* g_environment = nullptr;

// Takes over text: the array holds it on success, and it is freed here on failure. Callers must
// not use or free it afterwards.
HRESULT appendSource(FPtrArray* array, BSTR text)
{
    const HRESULT hr = array->SetAtGrow(array->GetSize(), FPtrArray::Slot(text));
    if (FAILED(hr))
        SysFreeString(text);
    return hr;
}

// The row of the enumerator's sources rowset as the three bindings read it.
constexpr std::size_t kNameValue = 8, kParseLength = 72, kParseStatus = 76, kParseValue = 80, kTypeLength = 208,
                      kTypeStatus = 212, kTypeValue = 216, kRowSize = 224;

} // namespace

HRESULT ListOdbcDataSources(FPtrArray* array)
{
    if (!array)
        return E_POINTER;
    // The environment is allocated once and reused; if that fails the handle stays null, so the
    // next call tries again.
    if (!g_environment) {
        odbc::Handle env = nullptr;
        if (odbc::SQLAllocEnv(&env) != odbc::kError)
            g_environment = env;
    }
    if (!g_environment)
        return E_FAIL;
    unsigned char name[256];
    unsigned char description[256];
    short nameLength = 0, descriptionLength = 0;
    odbc::Return r = odbc::SQLDataSources(g_environment, odbc::kFetchFirst, name, 256, &nameLength, description, 256,
                                          &descriptionLength);
    while (r != odbc::kNoData) {
        // Names appended before the error stay in the array.
        if (r == odbc::kError)
            return E_FAIL;
        // Guarantees a terminator in the 256-byte buffer before it is read as a C string.
        name[255] = 0;
        appendSource(array, bstrFromQString(fromAnsi(reinterpret_cast<const char*>(name))));
        r = odbc::SQLDataSources(g_environment, odbc::kFetchNext, name, 256, &nameLength, description, 256,
                                 &descriptionLength);
    }
    return S_OK;
}

// Clearing the handle makes a second call harmless and lets a later listing allocate a new
// environment.
void FreeOdbcEnvironment()
{
    if (g_environment)
        odbc::SQLFreeEnv(g_environment);
    g_environment = nullptr;
}

// Null until ListOdbcDataSources has allocated the environment. The handle is only lent, and is no
// longer valid after FreeOdbcEnvironment.
void* odbcEnvironment()
{
    return g_environment;
}

HRESULT ListOleDbProviders(FPtrArray* array)
{
    if (!array)
        return E_POINTER;
    ComPtr<ISourcesRowset> enumerator;
    HRESULT hr = CoCreateInstance(CLSID_OLEDB_ENUMERATOR, nullptr, IID_ISourcesRowset,
                                  reinterpret_cast<void**>(&enumerator));
    if (FAILED(hr) || !enumerator)
        return FAILED(hr) ? hr : E_FAIL;
    ComPtr<IUnknown> rows;
    hr = enumerator->GetSourcesRowset(nullptr, IID_IRowset, 0, nullptr, &rows);
    if (FAILED(hr) || !rows)
        return FAILED(hr) ? hr : E_FAIL;
    ComPtr<IRowset> rowset;
    hr = rows.queryTo(IID_IRowset, &rowset);
    if (FAILED(hr))
        return hr;
    ComPtr<IAccessor> accessor;
    hr = rows.queryTo(IID_IAccessor, &accessor);
    if (FAILED(hr))
        return hr;
    DBBINDING bindings[3];
    const struct {
        DBORDINAL ordinal;
        DBTYPE type;
        DBLENGTH size;
        std::size_t offset;
    } columns[] = {{1, DBTYPE_STR, 64, 0}, {2, DBTYPE_WSTR, 128, kParseLength}, {4, DBTYPE_UI4, 4, kTypeLength}};
    for (int i = 0; i < 3; ++i) {
        // Each column takes a block of the row buffer: length at its offset, status 4 bytes on,
        // value 8 bytes on. The name's 64-byte value thus fills bytes 8 to 71, and the next block
        // starts at kParseLength, 72. These offsets have to match the constants the row is read
        // with.
        DBBINDING& b = bindings[i];
        b.iOrdinal = columns[i].ordinal;
        b.obLength = columns[i].offset;
        b.obStatus = columns[i].offset + 4;
        b.obValue = columns[i].offset + 8;
        b.dwPart = DBPART_VALUE | DBPART_LENGTH | DBPART_STATUS;
        b.dwMemOwner = DBMEMOWNER_CLIENTOWNED;
        b.eParamIO = DBPARAMIO_NOTPARAM;
        b.cbMaxLen = columns[i].size;
        b.wType = columns[i].type;
    }
    HACCESSOR handle = 0;
    hr = accessor->CreateAccessor(DBACCESSOR_ROWDATA, 3, bindings, kRowSize, &handle, nullptr);
    if (FAILED(hr))
        return hr;
    HROW rowHandles[16] = {};
    // A non-null pointer makes GetNextRows fill this array instead of allocating one that would
    // have to be freed.
    HROW* rowsOut = rowHandles;
    DBCOUNTITEM obtained = 0;
    std::vector<QByteArray> names;
    hr = rowset->GetNextRows(0, 0, 16, &obtained, &rowsOut);
    if (SUCCEEDED(hr)) {
        // Keeps the loop and ReleaseRows within the 16 handles of the array.
        obtained = std::min<DBCOUNTITEM>(obtained, 16);
        for (DBCOUNTITEM i = 0; i < obtained; ++i) {
            unsigned char row[kRowSize] = {};
            hr = rowset->GetData(rowHandles[i], handle, row);
            // A row that cannot be read is skipped; its error is overwritten below and does not
            // fail the listing.
            if (FAILED(hr))
                continue;
            DWORD type = 0;
            // Copying the bytes avoids reading a DWORD through a pointer into a byte buffer.
            std::memcpy(&type, row + kTypeValue, sizeof type);
            if (type != DBSOURCETYPE_DATASOURCE)
                continue;
            // The source name, cut to 63 characters and its terminator.
            const char* name = reinterpret_cast<const char*>(row + kNameValue);
            names.emplace_back(name, qsizetype(strnlen(name, 63)));
        }
        // The names are added only if the enumerator also offers IParseDisplayName; otherwise the
        // array stays as it was and that error is returned.
        ComPtr<IUnknown> parse;
        hr = enumerator.queryTo(IID_IParseDisplayName, &parse);
        if (SUCCEEDED(hr))
            for (const QByteArray& name : names)
                appendSource(array, bstrFromQString(fromAnsi(name.constData(), name.size())));
        // The rows are released even when the query above failed, and the earlier error takes
        // precedence over one from the release.
        const HRESULT released = rowset->ReleaseRows(obtained, rowHandles, nullptr, nullptr, nullptr);
        if (SUCCEEDED(hr))
            hr = released;
    }
    // Reached whether or not rows were fetched, so the accessor created above is released on both
    // paths.
    const HRESULT freed = accessor->ReleaseAccessor(handle, nullptr);
    return FAILED(hr) ? hr : freed;
}

HRESULT ListRecordsetFields(ADORecordset* recordset, FPtrArray* array)
{
    if (!recordset || !array)
        return E_POINTER;
    ComPtr<ADOFields> fields;
    HRESULT hr = recordset->get_Fields(&fields);
    if (FAILED(hr) || !fields)
        return FAILED(hr) ? hr : E_FAIL;
    LONG count = 0;
    hr = fields->get_Count(&count);
    if (FAILED(hr))
        return hr;
    for (LONG i = 0; i < count; ++i) {
        ComPtr<ADOField> field;
        // Fields are fetched by position from 0 to count - 1, and one that cannot be fetched is
        // passed over.
        hr = fields->get_Item(Variant::fromI4(i), &field);
        if (FAILED(hr) || !field)
            continue;
        // get_Name hands over a string the caller owns, and appendSource takes that ownership on.
        BSTR name = nullptr;
        if (SUCCEEDED(field->get_Name(&name)))
            appendSource(array, name);
    }
    return hr;
}

} // namespace sarvik2
