/*
 * Implements the objects that expose the host's data controls, a frame's panes and a recordset's
 * fields through COM interfaces. The kept controls store property texts, while HostDaoControl acts
 * on its own: writing the database or the record source goes through follow() and run(), which put
 * the rows into the engine's data control. Collections and their items are created anew on each
 * request and passed out with the one reference they start with.
 */
#include "designerhost/HostDataControls.h"

#include "platform/com/BStr.h"
#include "platform/db/Connection.h"
#include "platform/ui/UiServices.h"
#include "reportengine/Report.h"

#include <QFileInfo>

#include <new>

namespace designerhost {

namespace {

// A null QString is made an empty text first, so a null BSTR afterwards is read as a lack of
// memory. The BSTR passes to the caller.
HRESULT getText(const QString& value, BSTR* out)
{
    if (!out)
        return E_POINTER;
    *out = bstrFromQString(value.isNull() ? QStringLiteral("") : value);
    return *out ? S_OK : E_OUTOFMEMORY;
}

void tell(const QString& message)
{
    ui::Ui().msgBox(message, ui::Icon::Critical, ui::Buttons::OK, ui::Answer::None, QStringLiteral("Sarvik2 host"));
}

class HostField final : public HostComObject<ADOField> {
public:
    explicit HostField(QString name)
        : m_name(std::move(name))
    {
    }
    HRESULT get_Name(BSTR* name) override { return getText(m_name, name); }

private:
    QString m_name;
};

class HostFields final : public HostComObject<ADOFields> {
public:
    explicit HostFields(QStringList names)
        : m_names(std::move(names))
    {
    }
    HRESULT get_Count(LONG* count) override
    {
        if (!count)
            return E_POINTER;
        *count = LONG(m_names.size());
        return S_OK;
    }
    HRESULT get_Item(VARIANT index, ADOField** field) override
    {
        if (!field)
            return E_POINTER;
        *field = nullptr;
        // A text index is taken as a field name, so "2" looks for a field called 2. Other types
        // are converted to a number counted from 0; when that fails, at stays -1 and ends as
        // DISP_E_BADINDEX.
        qsizetype at = -1;
        if (index.vt == VT_BSTR)
            at = m_names.indexOf(bstrToQString(index.bstrVal), 0);
        else if (Variant i; SUCCEEDED(VariantChangeType(&i, &index, 0, VT_I4)))
            at = i.lVal;
        if (at < 0 || at >= m_names.size())
            return DISP_E_BADINDEX;
        *field = new (std::nothrow) HostField(m_names.at(at));
        return *field ? S_OK : E_OUTOFMEMORY;
    }

private:
    QStringList m_names;
};

// A frame's pane by its index; holds the frame.
class HostPane final : public HostComObject<sarvik2::IQnPane> {
public:
    HostPane(HostFrameControl& frame, size_t index)
        : m_frame(frame)
        , m_index(index)
    {
        // Given back in the destructor; it keeps m_frame valid however long a caller holds the
        // pane.
        m_frame.AddRef();
    }
    HRESULT get_CloseBorder(VARIANT_BOOL* v) override
    {
        if (!v)
            return E_POINTER;
        *v = m_frame.panes().at(m_index).closeBorder ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    }
    HRESULT put_CloseBorder(VARIANT_BOOL v) override
    {
        // Writes into the frame's own list, so other pane objects with this index see the change.
        // The index was checked by HostPanes::get_Item(); at() would throw on one out of range.
        m_frame.panes().at(m_index).closeBorder = v != VARIANT_FALSE;
        return S_OK;
    }
    HRESULT get_Name(BSTR* name) override { return getText(m_frame.panes().at(m_index).name, name); }

private:
    ~HostPane() override { m_frame.Release(); }
    HostFrameControl& m_frame;
    size_t m_index;
};

class HostPanes final : public HostComObject<sarvik2::IQnPanes> {
public:
    explicit HostPanes(HostFrameControl& frame)
        : m_frame(frame)
    {
        m_frame.AddRef();
    }
    HRESULT get_Item(VARIANT* index, sarvik2::IQnPane** pane) override
    {
        if (!pane || !index)
            return E_POINTER;
        *pane = nullptr;
        // Converted into a local, leaving the caller's index alone; the text "1" thus names the
        // second pane.
        Variant i;
        if (FAILED(VariantChangeType(&i, index, 0, VT_I4)))
            return DISP_E_TYPEMISMATCH;
        if (i.lVal < 0 || size_t(i.lVal) >= m_frame.panes().size())
            return DISP_E_BADINDEX;
        *pane = new (std::nothrow) HostPane(m_frame, size_t(i.lVal));
        return *pane ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT get_Count(SHORT* count) override
    {
        if (!count)
            return E_POINTER;
        *count = SHORT(m_frame.panes().size());
        return S_OK;
    }

private:
    ~HostPanes() override { m_frame.Release(); }
    HostFrameControl& m_frame;
};

} // namespace

// --- The controls the host keeps

HostKeptControl::HostKeptControl(Place place, const CLSID& page, QString entry)
    : m_place(std::move(place))
    , m_page(page)
    , m_entry(std::move(entry))
{
}

// For a property not written yet, value() gives a null QString, which getText() turns into an
// empty text.
HRESULT HostKeptControl::getKept(const QString& property, BSTR* v) const { return getText(m_texts.value(property), v); }

HRESULT HostKeptControl::putKept(const QString& property, BSTR v)
{
    m_texts.insert(property, bstrToQString(v));
    return S_OK;
}

HostRdoControl* HostRdoControl::create(Place place)
{
    return new (std::nothrow)
        HostRdoControl(sarvik2::IID_IQnRdoControl, std::move(place), kRdoPage, QStringLiteral("&RDO Data Control..."));
}

HostOledbControl* HostOledbControl::create(Place place)
{
    return new (std::nothrow) HostOledbControl(sarvik2::IID_IQnOledbControl, std::move(place), kOledbPage,
                                               QStringLiteral("&OLE DB Data Control..."));
}

HostXmlControl* HostXmlControl::create(Place place)
{
    return new (std::nothrow)
        HostXmlControl(sarvik2::IID_IQnXmlControl, std::move(place), kXmlPage, QStringLiteral("&XML Data Control..."));
}

HostFrameControl* HostFrameControl::create(Place place, std::vector<Pane> panes)
{
    return new (std::nothrow) HostFrameControl(std::move(place), std::move(panes));
}

HostFrameControl::HostFrameControl(Place place, std::vector<Pane> panes)
    : HostKept(sarvik2::IID_IQnFrameControl, std::move(place), kFramePage, QStringLiteral("Fr&ame..."))
    , m_panes(std::move(panes))
{
}

HRESULT HostFrameControl::get_Panes(sarvik2::IQnPanes** panes)
{
    if (!panes)
        return E_POINTER;
    *panes = new (std::nothrow) HostPanes(*this);
    return *panes ? S_OK : E_OUTOFMEMORY;
}

// --- HostDaoControl

HostDaoControl* HostDaoControl::create(reportengine::DataControl& control)
{
    return new (std::nothrow) HostDaoControl(control);
}

// m_given remembers the recordset the engine's control came with; stop(true) puts it back once
// neither a database nor a record source is named.
HostDaoControl::HostDaoControl(reportengine::DataControl& control)
    : HostComObject(&sarvik2::IID_IQnDaoControl)
    , m_control(control)
    , m_given(control.recordset())
{
}

HostDaoControl::~HostDaoControl()
{
    // The engine's data control must not keep a connection that goes with this object.
    if (m_connection && m_control.Connection == m_connection.get())
        m_control.Connection = nullptr;
}

HRESULT HostDaoControl::get_Connect(BSTR* v) { return getText(m_connect, v); }
HRESULT HostDaoControl::put_Connect(BSTR v)
{
    m_connect = bstrToQString(v);
    return S_OK;
}
HRESULT HostDaoControl::get_DatabaseName(BSTR* v) { return getText(m_database, v); }
// Succeeds and stores the new name even when the database cannot be read. The current record
// source is tried there without a message; when that fails, the rows of the former database are
// cleared.
HRESULT HostDaoControl::put_DatabaseName(BSTR v)
{
    const QString database = bstrToQString(v);
    // The same database is read by the record source written next, or by readRows.
    if (database == m_database)
        return S_OK;
    // The record source may not fit the new database: the one written next is to run there.
    if (!follow(database, m_recordSource, false))
        stop(false);
    m_database = database;
    return S_OK;
}
HRESULT HostDaoControl::get_RecordSource(BSTR* v) { return getText(m_recordSource, v); }
// Unlike a database name, a record source that fails is refused: the user is told, E_FAIL is
// returned, and m_recordSource and the open connection stay as they were.
HRESULT HostDaoControl::put_RecordSource(BSTR v)
{
    const QString sql = bstrToQString(v);
    if (!follow(m_database, sql, true))
        return E_FAIL;
    m_recordSource = sql;
    return S_OK;
}
HRESULT HostDaoControl::get_SystemDB(BSTR* v) { return getText(m_systemDb, v); }
HRESULT HostDaoControl::put_SystemDB(BSTR v)
{
    m_systemDb = bstrToQString(v);
    return S_OK;
}
HRESULT HostDaoControl::get_UserName(BSTR* v) { return getText(m_userName, v); }
HRESULT HostDaoControl::put_UserName(BSTR v)
{
    m_userName = bstrToQString(v);
    return S_OK;
}
HRESULT HostDaoControl::get_Password(BSTR* v) { return getText(m_password, v); }
HRESULT HostDaoControl::put_Password(BSTR v)
{
    m_password = bstrToQString(v);
    return S_OK;
}

// Both texts empty bring back the given recordset, one of them empty leaves no rows, and both
// filled run the query, the one case that can return false. So a database written first, with no
// record source yet, clears the rows, and the record source written next brings in the new ones.
bool HostDaoControl::follow(const QString& database, const QString& sql, bool tellFailure)
{
    if (database.isEmpty() || sql.isEmpty()) {
        stop(database.isEmpty() && sql.isEmpty());
        return true;
    }
    return run(database, sql, tellFailure);
}

bool HostDaoControl::readRows()
{
    return follow(m_database, m_recordSource, true);
}

void HostDaoControl::stop(bool given)
{
    // The engine's control lets go of the connection before reset() drops it, and just when it is
    // this object's; one set by someone else stays.
    if (m_connection && m_control.Connection == m_connection.get())
        m_control.Connection = nullptr;
    m_connection.reset();
    if (given)
        m_control.recordset() = m_given;
    else
        m_control.setRows({});
}

// The new connection replaces the old one after setSource() has succeeded on it. Until then
// m_connection keeps the old one alive, so that a failure can put the former pointer back.
bool HostDaoControl::run(const QString& database, const QString& sql, bool tellFailure)
{
    const auto refuse = [tellFailure](const QString& message) {
        if (tellFailure)
            tell(message);
        return false;
    };
    const QFileInfo file(database);
    if (file.isDir())
        return refuse(QStringLiteral("The database \"%1\" is a folder; the database is a file.").arg(database));
    if (!file.isFile())
        return refuse(QStringLiteral("The database \"%1\" does not exist.").arg(database));
    try {
        // Not the connection open before: the file under the name may be another one by now.
        std::shared_ptr<db::Connection> connection = db::Connection::open(database, db::Connection::Mode::ReadOnly);
        db::Connection* before = m_control.Connection;
        m_control.Connection = connection.get();
        try {
            m_control.setSource(sql);
        } catch (...) {
            // Restored before the exception leaves this scope and the new connection is destroyed
            // with it; the outer handlers then make the message.
            m_control.Connection = before;
            throw;
        }
        // Drops the old connection, to which the engine's control no longer points by now.
        m_connection = std::move(connection);
        return true;
    } catch (const db::DbError& e) {
        return refuse(e.message());
    } catch (const std::exception& e) {
        return refuse(QString::fromUtf8(e.what()));
    }
}

// --- HostRecordset

HostRecordset* HostRecordset::create(const reportengine::Recordset& recordset)
{
    return new (std::nothrow) HostRecordset(recordset);
}

// The fields object takes its own list of the names, so it does not follow later changes of the
// recordset.
HRESULT HostRecordset::get_Fields(ADOFields** fields)
{
    if (!fields)
        return E_POINTER;
    *fields = new (std::nothrow) HostFields(m_recordset.FieldNames());
    return *fields ? S_OK : E_OUTOFMEMORY;
}

} // namespace designerhost
