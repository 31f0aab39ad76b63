#pragma once

#include "designerhost/HostComObject.h"
#include "platform/com/Ado.h"
#include "reportengine/Report.h"

#include <QMap>
#include <QRect>
#include <QString>
#include <memory>
#include <vector>

namespace db {
class Connection;
}

// The engine side of the designer's data-control pages and field list.
namespace designerhost {

using namespace com;

// The report's DAO data control over the engine's data control: "DatabaseName" is a database
// file, opened read-only, and "RecordSource" the query it runs there. The engine's rows are
// always those of the settings as they stand: the query's rows on the database when both are
// given, none when only one of them is, and the rows the report came with when neither is. The
// query runs on the database as it is at that moment, whenever the record source is written (the
// same one too) and again before the report prints or lists its fields (readRows), so that rows
// added since, or a database moved away, are seen. A record source written without a database is
// kept as it was typed, and runs once the database is given. A query the database refuses, or a
// database that cannot be opened, is shown with the database's message when the record source is
// written, and that write fails: the record source and the rows stay as they were; readRows says
// it the same way. A new database name does not say so (the record source written next is the one
// to run there); until a record source runs on it the report has no rows. Connect, SystemDB and
// UserName are only kept; the password is kept in memory alone.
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
    // Reads the rows of the settings from the database as it is now; false when the database is
    // gone or refuses the query, which is told, with the rows as they were.
    bool readRows();

private:
    explicit HostDaoControl(reportengine::DataControl& control);
    ~HostDaoControl() override;
    // Brings the engine's rows to a database and record source (see above); false, with the rows
    // as they were, when the query cannot run there (told when `tellFailure`).
    bool follow(const QString& database, const QString& sql, bool tellFailure);
    // Opens the database anew and runs the query on it.
    bool run(const QString& database, const QString& sql, bool tellFailure);
    // The engine's rows: none, or the ones the report came with; no query runs.
    void stop(bool given);

    reportengine::DataControl& m_control;
    // What the report's data control held before any setting was written.
    reportengine::Recordset m_given;
    std::shared_ptr<db::Connection> m_connection;
    QString m_connect, m_database, m_recordSource, m_systemDb, m_userName, m_password;
};

// The property pages of the report's data controls and frame.
inline constexpr CLSID kDaoPage = makeGuid(0x2C5F5B72, 0xE8C8, 0x4797, 0xB8, 0x4F, 0xE7, 0x48, 0xD2, 0xF8, 0x08, 0x7D);
inline constexpr CLSID kRdoPage = makeGuid(0x17568728, 0xBC6E, 0x498D, 0x83, 0x11, 0x96, 0xCE, 0xF2, 0x5E, 0x45, 0x6E);
inline constexpr CLSID kOledbPage = makeGuid(0x19C096BF, 0x76EF, 0x4A35, 0xBC, 0x35, 0x8B, 0xE2, 0xBF, 0x10, 0x66, 0xD1);
inline constexpr CLSID kXmlPage = makeGuid(0xE463C4FD, 0xCB6D, 0x4F49, 0xBD, 0xBF, 0x0B, 0xF3, 0x77, 0x2A, 0xD1, 0x7D);
inline constexpr CLSID kFramePage = makeGuid(0x9BCC148C, 0x329E, 0x412B, 0xA8, 0xE7, 0xBF, 0xB1, 0x6B, 0x85, 0x29, 0x57);

// A control of the report that the engine has no counterpart for, so the host keeps it: it is
// drawn on the design surface in its section, never printed, and edited by the page it names
// through its "Designer" menu entry.
class HostKeptControl {
public:
    struct Place {
        QString name;
        QString section;
        // In twips, within the section.
        QRect box;
    };
    const Place& place() const { return m_place; }
    const CLSID& page() const { return m_page; }
    // The entry of the "Designer" menu that opens the page.
    const QString& entry() const { return m_entry; }
    // The object the page is given (not a new reference).
    virtual IUnknown* object() = 0;
    // A text property as the page last wrote it; empty when never written.
    QString text(const QString& property) const { return m_texts.value(property); }

protected:
    HostKeptControl(Place place, const CLSID& page, QString entry);
    virtual ~HostKeptControl() = default;
    HRESULT getKept(const QString& property, BSTR* v) const;
    HRESULT putKept(const QString& property, BSTR v);

private:
    Place m_place;
    CLSID m_page;
    QString m_entry;
    // Kept in memory only, passwords too.
    QMap<QString, QString> m_texts;
};

// A kept control answering its own interface; released through that interface.
template <class Interface>
class HostKept : public HostComObject<Interface>, public HostKeptControl {
public:
    IUnknown* object() override { return static_cast<Interface*>(this); }

protected:
    HostKept(const IID& own, Place place, const CLSID& page, QString entry)
        : HostComObject<Interface>(&own)
        , HostKeptControl(std::move(place), page, std::move(entry))
    {
    }
};

// A data control's text property kept by the host.
#define DESIGNERHOST_KEPT_TEXT(name)                                                                         \
    HRESULT get_##name(BSTR* v) override { return getKept(QStringLiteral(#name), v); }                       \
    HRESULT put_##name(BSTR v) override { return putKept(QStringLiteral(#name), v); }

// An RDO data control: there is no ODBC connection in the engine, so its settings are only kept.
class HostRdoControl final : public HostKept<sarvik2::IQnRdoControl> {
public:
    static HostRdoControl* create(Place place);
    DESIGNERHOST_KEPT_TEXT(DataSourceName)
    DESIGNERHOST_KEPT_TEXT(SQL)
    DESIGNERHOST_KEPT_TEXT(Connect)
    DESIGNERHOST_KEPT_TEXT(UserName)
    DESIGNERHOST_KEPT_TEXT(Password)

private:
    using HostKept::HostKept;
};

// An OLE DB data control, kept like the RDO one.
class HostOledbControl final : public HostKept<sarvik2::IQnOledbControl> {
public:
    static HostOledbControl* create(Place place);
    DESIGNERHOST_KEPT_TEXT(ConnectionString)
    DESIGNERHOST_KEPT_TEXT(Source)
    DESIGNERHOST_KEPT_TEXT(Provider)
    DESIGNERHOST_KEPT_TEXT(DataSourceName)
    DESIGNERHOST_KEPT_TEXT(UserID)
    DESIGNERHOST_KEPT_TEXT(Password)

private:
    using HostKept::HostKept;
};

// An XML data control: its file and the pattern of its record set.
class HostXmlControl final : public HostKept<sarvik2::IQnXmlControl> {
public:
    static HostXmlControl* create(Place place);
    DESIGNERHOST_KEPT_TEXT(FileName)
    DESIGNERHOST_KEPT_TEXT(RecordsetPattern)

private:
    using HostKept::HostKept;
};

#undef DESIGNERHOST_KEPT_TEXT

// A frame control: named panes, each with its close-border flag.
class HostFrameControl final : public HostKept<sarvik2::IQnFrameControl> {
public:
    struct Pane {
        QString name;
        bool closeBorder = false;
    };
    static HostFrameControl* create(Place place, std::vector<Pane> panes);
    HRESULT get_Panes(sarvik2::IQnPanes** panes) override;
    std::vector<Pane>& panes() { return m_panes; }

private:
    HostFrameControl(Place place, std::vector<Pane> panes);
    std::vector<Pane> m_panes;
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
