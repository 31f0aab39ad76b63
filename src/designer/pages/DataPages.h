#pragma once

#include "designer/pages/PropertyPage.h"

// The pages of the report engine's data controls: DAO, RDO and OLE DB. Each maps its text
// controls one to one onto string properties of the first selected object's data-control
// interface, writes every one of them on Apply (a write the object refuses keeps the frame open
// on the page, with the focus in that control and its text as typed), fills its drop-down lists
// of data sources and providers on their first drop-down, and offers file choosers (DAO) or the
// Data Links prompt (OLE DB, "&Build").
namespace sarvik2 {

// The Data Links object (the OLE DB service components' data-source locator), late bound.
class CDataSourceLocator : public COleDispatchDriver {
public:
    using COleDispatchDriver::COleDispatchDriver;
    void put_hWnd(LONG window);
    // The connection the user built, or null.
    IDispatch* PromptNew();
};

inline constexpr CLSID CLSID_DataLinks = makeGuid(0x2206CDB2, 0x19C1, 0x11D1, 0x89, 0xE0, 0x00, 0xC0, 0x4F, 0xD7, 0xA8, 0x29);

// The file pattern of the database chooser for a Connect text: by its position among the
// connect types ("Access" *.Mdb, dBASE and FoxPro *.Dbf ...); empty for a text not in the list.
QString connectPattern(const QString& connect);

class CDaoPage final : public CPropertyPage {
public:
    static IUnknown* create(IUnknown* outer);

protected:
    LRESULT PageDialogProc(HWND window, unsigned message, WPARAM wParam, LPARAM lParam) override;

private:
    CDaoPage();
    ~CDaoPage() override = default;
    void chooseDatabase();
    void chooseSystemDb();
    int m_loading = 0;
};

class CRdoPage final : public CPropertyPage {
public:
    static IUnknown* create(IUnknown* outer);

protected:
    LRESULT PageDialogProc(HWND window, unsigned message, WPARAM wParam, LPARAM lParam) override;

private:
    CRdoPage();
    ~CRdoPage() override = default;
    int m_loading = 0;
    bool m_sourcesFilled = false;
};

class COledbPage final : public CPropertyPage {
public:
    static IUnknown* create(IUnknown* outer);

protected:
    LRESULT PageDialogProc(HWND window, unsigned message, WPARAM wParam, LPARAM lParam) override;

private:
    COledbPage();
    ~COledbPage() override = default;
    void build();
    int m_loading = 0;
    bool m_providersFilled = false;
    bool m_sourcesFilled = false;
};

// The XML data control's page: its file URL (with a file chooser) and its recordset pattern.
class CXMLPage final : public CPropertyPage {
public:
    static IUnknown* create(IUnknown* outer);

protected:
    LRESULT PageDialogProc(HWND window, unsigned message, WPARAM wParam, LPARAM lParam) override;

private:
    CXMLPage();
    ~CXMLPage() override = default;
    bool m_loading = false;
};

} // namespace sarvik2
