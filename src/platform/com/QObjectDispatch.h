#pragma once

#include "platform/com/Connection.h"
#include "platform/com/PropertyBrowsing.h"

#include <QMetaType>
#include <QPointer>
#include <QVariant>

class QObject;
struct QMetaObject;

// Automation for any QObject: `createDispatch` gives an object an IDispatch whose type comes from
// its meta-object. Every Q_PROPERTY declared below QObject whose type the table knows becomes a
// property: a readable one a property get, a writable one also a put (one parameter).
//
//   C++ type   automation type        C++ type   automation type
//   int        VT_I4                  QColor     the alias OLE_COLOR (VT_I4, a COLORREF)
//   short      VT_I2                  QFont      a pointer to "Font": a StdFont bound to the
//   double     VT_R8                             property (its setters write the font back)
//   float      VT_R4                  QImage     a pointer to "Picture": a StdPicture
//   QString    VT_BSTR                a Q_ENUM   an enumeration with its constants (VT_I4)
//   bool       VT_BOOL                QVariant   VT_VARIANT
//   com::IDispatch*  VT_DISPATCH: an object the QObject hands out (it keeps its own reference);
//                    a put hands the setter the object borrowed for the call
//
// Properties of any other type are left out. Each class's type is built once, from its
// meta-object, and kept for the rest of the program (it is as fixed as the meta-object itself).
// Its guid is derived from the class name, so two classes never share a type.
//
// The class-info scheme (Q_CLASSINFO entries of the class or its bases; <p> is a property name):
//   "TypeName"          the type's name (otherwise "I" followed by the class name)
//   "Doc"               the type's documentation
//   "DispId:<p>"        the property's dispatch id (otherwise its index in the meta-object, which
//                       starts at 1 below QObject)
//   "Doc:<p>"           the property's documentation
//   "HelpContext:<p>"   its help context (a number)
//   "Category:<p>"      its category: a PROPCAT number or one of the standard names ("Misc",
//                       "Font", "Position", "Appearance", "Behavior", "Data", "List", "Text",
//                       "Scale", "DDE"); with any category entry the object offers
//                       ICategorizeProperties, and a property without one is "Misc"
//   "CategoryName:<n>"  the name of the object's own category number n (GetCategoryName)
//   "Page:<p>"          the class id ("{…}") of the property page that edits the property
//                       (IPerPropertyBrowsing::MapPropertyToPage)
//   "Pages"             the class ids of the object's property pages, separated by ";"
//                       (ISpecifyPropertyPages)
//   "Predefined:<p>"    predefined strings "text=value;text=value" (IPerPropertyBrowsing); the
//                       value is given to the property as text
//   "Interface:{…}"     the name of an invokable method without arguments: the object answers
//                       that interface id with an interface whose one method (the first after
//                       IUnknown's, no arguments, an HRESULT) calls it
//
// Writing: a value that does not convert to the property's type, a property that refuses the
// value (QMetaProperty::write fails) and a setter that calls `raiseAutomationError` raise an
// exception (DISP_E_EXCEPTION with the class name as source). A property with a NOTIFY signal
// fires OnChanged with its dispatch id to the sinks advised on the object's
// IConnectionPointContainer; a signal that several properties share fires DISPID_UNKNOWN (-1).
// No font written to a font property with a RESET function resets it. An object that is gone
// raises on every call.
namespace com {

// A new IDispatch (one reference for the caller) over the object, which it does not own; null
// for a null object.
IDispatch* createDispatch(QObject* object);

// The type information of a class as the bridge builds it (one reference for the caller).
ITypeInfo* typeInfoOf(const QMetaObject* meta);

// For a property setter: the write in progress fails with this description.
void raiseAutomationError(QObject* object, const QString& description);

// Writes a property of the object as a put through its IDispatch does, with the same refusals:
// the refusal's description, or an empty text when the value was taken.
QString writeAutomationProperty(QObject* object, const char* name, const QVariant& value);

} // namespace com

Q_DECLARE_METATYPE(com::IDispatch*)
