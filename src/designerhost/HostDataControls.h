#pragma once

#include "designer/server/EngineInterfaces.h"
#include "platform/com/Ado.h"

#include <QString>
#include <memory>

namespace db {
class Connection;
}
namespace reportengine {
class DataControl;
class Recordset;
} // namespace reportengine

// The engine side of the designer's data-control pages and field list.
namespace designerhost {

using namespace com;

// A counted object answering IUnknown, IDispatch and its own interface id (when it has one),
// whose members are bound by their places only.
template <class Interface>
class HostComObject : public Interface {
public:
    explicit HostComObject(const IID* own = nullptr)
        : m_own(own)
    {
    }
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        if (riid == IID_IUnknown || riid == IID_IDispatch || (m_own && riid == *m_own)) {
            *ppv = static_cast<Interface*>(this);
            this->AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override
    {
        const ULONG r = --m_refs;
        if (r == 0)
            delete this;
        return r;
    }
    HRESULT GetTypeInfoCount(UINT* count) override
    {
        if (!count)
            return E_POINTER;
        *count = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo** info) override
    {
        if (info)
            *info = nullptr;
        return E_NOTIMPL;
    }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override
    {
        return DISP_E_MEMBERNOTFOUND;
    }

protected:
    virtual ~HostComObject() = default;

private:
    const IID* m_own;
    ULONG m_refs = 1;
};

// The report's DAO data control over the engine's data control: "DatabaseName" is a database
// file, opened read-only, and "RecordSource" the query it runs there (when the record source is
// written, which the DAO page does after the database name). Connect, SystemDB and UserName are
// only kept; the password is kept in memory alone. A database that cannot be opened or a query
// it refuses is shown with the database's message, and the data control keeps the rows it had.
class HostDaoControl final : public HostComObject<sarvik2::IQnDaoControl> {
public:
    // The control is not owned and must outlive the object.
    static HostDaoControl* create(reportengine::DataControl& control);

    HRESULT get_Connect(BSTR* v) override;
    HRESULT put_Connect(BSTR v) override;
    HRESULT get_DatabaseName(BSTR* v) override;
    HRESULT put_DatabaseName(BSTR v) override;
    HRESULT get_RecordSource(BSTR* v) override;
    HRESULT put_RecordSource(BSTR v) override;
    HRESULT get_SystemDB(BSTR* v) override;
    HRESULT put_SystemDB(BSTR v) override;
    HRESULT get_UserName(BSTR* v) override;
    HRESULT put_UserName(BSTR v) override;
    HRESULT get_Password(BSTR* v) override;
    HRESULT put_Password(BSTR v) override;

    reportengine::DataControl& control() const { return m_control; }

private:
    explicit HostDaoControl(reportengine::DataControl& control);
    ~HostDaoControl() override;
    // Opens the database (when it is another than the one open) and runs the record source.
    bool run(const QString& sql);

    reportengine::DataControl& m_control;
    std::shared_ptr<db::Connection> m_connection;
    QString m_connect, m_database, m_systemDb, m_userName, m_password;
};

// The ADO face of a data control's record set: its field collection, whose fields are named
// as the query's columns.
class HostRecordset final : public HostComObject<ADORecordset> {
public:
    // The record set is not owned and must outlive the object.
    static HostRecordset* create(const reportengine::Recordset& recordset);
    HRESULT get_Fields(ADOFields** fields) override;

private:
    explicit HostRecordset(const reportengine::Recordset& recordset)
        : m_recordset(recordset)
    {
    }
    ~HostRecordset() override = default;
    const reportengine::Recordset& m_recordset;
};

} // namespace designerhost
