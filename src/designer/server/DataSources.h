#pragma once

#include "designer/framework/Base.h"
#include "platform/com/Ado.h"

// The lists the report engine's data-control dialogs offer: the ODBC data sources of the
// machine, the OLE DB providers and the field names of a record set. Each appends new BSTRs to
// the caller's array, which the caller frees with FreeBSTRArray.
namespace sarvik2 {

class FPtrArray;

// Every ODBC data source, user and system, in the driver manager's order. E_FAIL without a
// driver manager or environment, or when it reports an error (the names found before stay).
HRESULT ListOdbcDataSources(FPtrArray* array);
// The data-source providers among the first 16 rows of the OLE DB root enumerator; the HRESULT
// of the last step (the failure to make the enumerator where there is none).
HRESULT ListOleDbProviders(FPtrArray* array);
// The name of every field of an ADO record set (ADORecordset), in field order.
HRESULT ListRecordsetFields(ADORecordset* recordset, FPtrArray* array);
// Frees the ODBC environment the listings share (at detach).
void FreeOdbcEnvironment();
// The environment the ODBC listings use now; null before the first one.
void* odbcEnvironment();

} // namespace sarvik2
