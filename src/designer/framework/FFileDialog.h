#pragma once

#include "designer/framework/Base.h"
#include "platform/com/Handles.h"

#include <QString>

namespace sarvik2 {

inline constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
inline constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
inline constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
inline constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
inline constexpr DWORD OFN_ENABLEHOOK = 0x00000020;
inline constexpr DWORD OFN_EXPLORER = 0x00080000;

// The Windows filter list "Description|pattern;pattern|…|" as Qt's filter text
// ("Description (pattern pattern);;…"); a description that already ends in its patterns keeps
// them once.
QString qtFileFilter(const char* filter);

// The open or save-as dialog, shown through the user-interface services.
class FFileDialog {
public:
    FFileDialog(BOOL open, UINT titleId, const char* defaultExtension, const char* initialFile, DWORD flags,
                const char* filter, HWND owner);

    // TRUE when a file was chosen; it is then in FileName() and FileTitle().
    BOOL DoModal();
    QString FileName() const { return m_fileName; }
    QString FileTitle() const;
    DWORD Flags() const { return m_flags; }

private:
    bool m_open;
    QString m_title;
    QString m_defaultExtension;
    QString m_fileName;
    DWORD m_flags;
    QString m_filter;
    HWND m_owner;
};

} // namespace sarvik2
