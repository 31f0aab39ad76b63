#pragma once

#include "designer/framework/Base.h"
#include "platform/com/BStr.h"
#include "platform/com/Handles.h"

// Small helpers the dialogs and pages share.
namespace sarvik2 {

// The library file's full name into buffer (260 bytes with its terminator); the index just after
// its last "/" (the whole length when there is none).
int ModuleDirLength(char* buffer);
// The height of the font's characters on the screen.
int FontTextHeight(const HFONT& font);
// Replaces *text with the text of the dialog's control `id` (through ANSI); an empty BSTR for an
// empty text.
void GetDlgItemBstr(QWidget* dialog, int id, BSTR* text);
// Copies one enumerator element of `size` bytes and adds a reference to the object it holds at
// byte 8 (a VARIANT's object pointer).
void CopyVariantElement(void* destination, const void* source, ULONG size);

} // namespace sarvik2
