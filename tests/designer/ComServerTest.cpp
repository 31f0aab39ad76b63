// The in-process server: registration, class factories, exports, type information and the
// designer object's dispatch.
#include "ServerFixture.h"

#include "designer/server/Design.h"
#include "designer/server/Module.h"
#include "designer/server/Server.h"
#include "platform/com/Activation.h"
#include "platform/com/PropertyFrame.h"
#include "platform/com/Stream.h"
#include "platform/com/TypeLib.h"
#include "platform/settings/Registry.h"
#include "platform/shell/TextFile.h"

#include <QCryptographicHash>
#include <QFile>
#include <gtest/gtest.h>

namespace com {
using sarvik2::IQnDesign;

namespace {

// A class id that the server does not offer, for asking its class-object export about an unknown
// class.
constexpr CLSID kDummy = makeGuid(0x1C946849, 0xE25C, 0x4DEB, 0x84, 0x1E, 0x49, 0x48, 0x7B, 0x2A, 0x01, 0x56);

// Counts the closing zero as part of the data, as a REG_SZ value is stored: "ab" becomes three
// bytes.
QByteArray sz(const char* text)
{
    return QByteArray(text) + '\0';
}

// Writes a value as another program would, to see what unregistration leaves alone. An empty name
// means the key's default value. A failed ASSERT leaves only this helper; the calling test goes
// on.
void setForeign(const QString& keyPath, const QString& name, const char* text)
{
    registry::Key key;
    ASSERT_EQ(registry::createKey(registry::HKEY_CLASSES_ROOT, keyPath, &key), registry::ERROR_SUCCESS);
    ASSERT_EQ(registry::setValue(key, name, registry::REG_SZ, sz(text)), registry::ERROR_SUCCESS);
}

// Asks only whether the key can be opened; with no place given for the handle, there is nothing
// for the caller to close.
bool exists(const QString& keyPath)
{
    return registry::openKey(registry::HKEY_CLASSES_ROOT, keyPath, nullptr) == registry::ERROR_SUCCESS;
}

// Makes the designer through the exported class factory and so needs no registration. The factory
// is released before returning, because the object holds its own reference; the caller owns that
// one and must release it. On failure the result is null, which callers check.
IQnDesign* designerFromFactory()
{
    IClassFactory* factory = nullptr;
    EXPECT_EQ(DllGetClassObject(sarvik2::CLSID_Sarvik2, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
    if (!factory)
        return nullptr;
    IQnDesign* design = nullptr;
    EXPECT_EQ(factory->CreateInstance(nullptr, sarvik2::IID_IQnDesign, reinterpret_cast<void**>(&design)), S_OK);
    factory->Release();
    return design;
}

} // namespace

// The dump is compared with the golden file first and then with itself after a second
// registration, so a repeated run may neither add nor change anything.
TEST_F(ServerTest, RegistrationWritesTheClassesTypeLibraryAndFileTypeTheSameTwice)
{
    ASSERT_EQ(DllRegisterServer(), S_OK);
    const QByteArray first = classesDump();
    testenv::expectGolden(first, QStringLiteral("designer/golden/registration.txt"));
    ASSERT_EQ(DllRegisterServer(), S_OK);
    EXPECT_EQ(classesDump(), first);
}

TEST_F(ServerTest, UnregistrationRemovesOnlyWhatRegistrationWrote)
{
    ASSERT_EQ(DllRegisterServer(), S_OK);
    // Both foreign values sit under keys that the server writes to as well, .qnr and Quillon.
    // Deleting those keys as a whole would take another program's data along.
    setForeign(QStringLiteral(".qnr"), QStringLiteral("Content Type"), "application/x-quillon");
    setForeign(QStringLiteral("Quillon\\shell\\open\\command"), QString(), "viewer %1");
    ASSERT_EQ(DllUnregisterServer(), S_OK);

    EXPECT_FALSE(exists(QStringLiteral("ZkQuillonDesigner.Sarvik2")));
    EXPECT_FALSE(exists(QStringLiteral("CLSID\\{502E3E34-B563-4CA1-A9C4-F0020294301E}")));
    EXPECT_FALSE(exists(QStringLiteral("TypeLib\\{0C79CABE-ECC0-4B2F-871D-31042EA6F843}")));
    EXPECT_FALSE(exists(QStringLiteral("Interface\\{FCF7E7F5-967E-43B8-897B-602F9F001131}")));
    // DefaultIcon goes while its sibling shell stays, so removal works on single entries below
    // Quillon and not on the whole branch.
    EXPECT_FALSE(exists(QStringLiteral("Quillon\\DefaultIcon")));
    EXPECT_TRUE(exists(QStringLiteral("Quillon\\shell\\open\\command")));
    registry::Key qnr;
    ASSERT_EQ(registry::openKey(registry::HKEY_CLASSES_ROOT, QStringLiteral(".qnr"), &qnr), registry::ERROR_SUCCESS);
    QByteArray data;
    EXPECT_EQ(registry::queryValue(qnr, QStringLiteral("Content Type"), nullptr, &data), registry::ERROR_SUCCESS);
    // The default value of .qnr was the server's and is gone, whereas "Content Type" in the same
    // key survives.
    EXPECT_EQ(registry::queryValue(qnr, QString(), nullptr, &data), registry::ERROR_FILE_NOT_FOUND);
}

// The counterpart of the test above: with nothing foreign inside, the two file type keys go as
// well. CLSID is shared by all classes and stays.
TEST_F(ServerTest, UnregistrationOfAnUntouchedFileTypeLeavesNothing)
{
    ASSERT_EQ(DllRegisterServer(), S_OK);
    ASSERT_EQ(DllUnregisterServer(), S_OK);
    EXPECT_FALSE(exists(QStringLiteral(".qnr")));
    EXPECT_FALSE(exists(QStringLiteral("Quillon")));
    EXPECT_TRUE(exists(QStringLiteral("CLSID")));
}

TEST_F(ServerTest, AnUnreadableRegistryFailsRegistrationAndStaysAsItWas)
{
    QFile f(registry::filePath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("no registry");
    // Closing writes the text to disk before registration reads the file.
    f.close();
    EXPECT_EQ(DllRegisterServer(), E_FAIL);
    // The hash proves that the failed registration did not replace the unreadable file with a
    // fresh registry.
    EXPECT_EQ(testenv::fileHash(registry::filePath()), QCryptographicHash::hash("no registry", QCryptographicHash::Sha256));
}

TEST_F(ServerTest, TheDesignerIsMadeByProgrammaticIdThroughTheRegistry)
{
    IQnDesign* design = nullptr;
    QString failure;
    // Nothing is registered yet, so the name cannot be turned into a class id. The failure text
    // must contain the name, since it is what tells the user which object was missing.
    EXPECT_EQ(createInstance(QStringLiteral("ZkQuillonDesigner.Sarvik2"), sarvik2::IID_IQnDesign,
                             reinterpret_cast<void**>(&design), &failure),
              CO_E_CLASSSTRING);
    EXPECT_TRUE(failure.contains(QStringLiteral("ZkQuillonDesigner.Sarvik2")));

    ASSERT_EQ(DllRegisterServer(), S_OK);
    ASSERT_EQ(createInstance(QStringLiteral("ZkQuillonDesigner.Sarvik2"), sarvik2::IID_IQnDesign,
                             reinterpret_cast<void**>(&design), &failure),
              S_OK)
        << failure.toStdString();
    // One living object is counted, and that count is what keeps DllCanUnloadNow at S_FALSE until
    // the Release below.
    EXPECT_EQ(sarvik2::objectCount(), 1);
    EXPECT_EQ(DllCanUnloadNow(), S_FALSE);
    design->Release();
    EXPECT_EQ(DllCanUnloadNow(), S_OK);
}

TEST_F(ServerTest, AServerThatCannotBeLoadedIsNamed)
{
    ASSERT_EQ(DllRegisterServer(), S_OK);
    registry::Key server;
    ASSERT_EQ(registry::openKey(registry::HKEY_CLASSES_ROOT,
                                QStringLiteral("CLSID\\{502E3E34-B563-4CA1-A9C4-F0020294301E}\\InprocServer32"), &server),
              registry::ERROR_SUCCESS);
    // The path lies in a new directory where no such file was put, so loading is bound to fail.
    const QString missing = testenv::freshDir() + QStringLiteral("/libmissing.so");
    // The default value of InprocServer32 is the path of the library to load. It is stored as
    // Windows-1252 text with its closing zero, the same form that sz gives.
    registry::setValue(server, QString(), registry::REG_SZ, shell::toWindows1252(missing, shell::Unmappable::QuestionMark) + '\0');
    IUnknown* object = nullptr;
    QString failure;
    EXPECT_EQ(createInstance(QStringLiteral("ZkQuillonDesigner.Sarvik2"), IID_IUnknown, reinterpret_cast<void**>(&object), &failure),
              CO_E_DLLNOTFOUND);
    EXPECT_EQ(object, nullptr);
    EXPECT_TRUE(failure.contains(missing)) << failure.toStdString();
}

TEST_F(ServerTest, FactoryAndExportsAnswerTheirEdgeCases)
{
    // A stand-in for an aggregating object; the library ignores it except for what it may ask.
    struct Outer : IUnknown {
        // The outer object lives on the stack, so its counts are fixed numbers and no Release can
        // destroy it.
        HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
        ULONG AddRef() override { return 2; }
        ULONG Release() override { return 1; }
    } outer;

    void* p = reinterpret_cast<void*>(1);
    EXPECT_EQ(DllGetClassObject(kDummy, IID_IClassFactory, &p), CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(DllGetClassObject(sarvik2::CLSID_Sarvik2, IID_IClassFactory, nullptr), E_INVALIDARG);
    EXPECT_EQ(DllGetClassObject(sarvik2::CLSID_Sarvik2, IID_IDispatch, &p), E_NOINTERFACE);

    IClassFactory* factory = nullptr;
    ASSERT_EQ(DllGetClassObject(sarvik2::CLSID_Sarvik2, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
    // An aggregated object may be asked only for IUnknown at creation, so IDispatch together with
    // an outer object is refused, and no object stays counted.
    EXPECT_EQ(factory->CreateInstance(&outer, IID_IDispatch, &p), E_INVALIDARG);
    EXPECT_EQ(sarvik2::objectCount(), 0);
    // Here creation is allowed but the interface is unknown. The count must be 0 again, or a
    // failed request would keep the library loaded for good.
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_IClassFactory, &p), E_NOINTERFACE);
    EXPECT_EQ(sarvik2::objectCount(), 0);
    IUnknown* inner = nullptr;
    ASSERT_EQ(factory->CreateInstance(&outer, IID_IUnknown, reinterpret_cast<void**>(&inner)), S_OK);
    EXPECT_EQ(sarvik2::objectCount(), 1);
    // The pointer from an aggregated creation is the inner object's own IUnknown, so this Release
    // ends the inner object and does not go to the outer one.
    inner->Release();

    // A lock alone holds the library: there is no object at this point, and still DllCanUnloadNow
    // says S_FALSE until the lock is taken back.
    EXPECT_EQ(factory->LockServer(TRUE), S_OK);
    EXPECT_EQ(DllCanUnloadNow(), S_FALSE);
    EXPECT_EQ(factory->LockServer(FALSE), S_OK);
    EXPECT_EQ(DllCanUnloadNow(), S_OK);
    factory->Release();

    // A property page's class makes the page, counted while it lives.
    constexpr CLSID outputFormat = makeGuid(0x3056FD59, 0x435C, 0x4528, 0x88, 0x12, 0x9C, 0xD9, 0x9F, 0xE1, 0xC4, 0x67);
    ASSERT_EQ(DllGetClassObject(outputFormat, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_IPropertyPage2, &p), S_OK);
    EXPECT_EQ(sarvik2::objectCount(), 1);
    static_cast<IUnknown*>(p)->Release();
    factory->Release();
}

TEST_F(ServerTest, TypeInformationComesOnlyFromTheRegisteredLibraryAndIsCachedOnce)
{
    sarvik2::TypeInfoHolder holder{&sarvik2::IID_IQnDesign};
    // Without a registered type library there is nothing to load. The failure is not remembered,
    // since the same holder succeeds once the server is registered. 0x0409 is the locale for US
    // English.
    EXPECT_EQ(sarvik2::GetCachedTypeInfo(0x0409, &holder), nullptr);
    ASSERT_EQ(DllRegisterServer(), S_OK);
    ITypeInfo* first = sarvik2::GetCachedTypeInfo(0x0409, &holder);
    ASSERT_NE(first, nullptr);
    // AddRef returns the raised count, so one less is the count before it; the Release that
    // follows restores it.
    const ULONG countAfterFirst = first->AddRef() - 1;
    first->Release();
    ITypeInfo* second = sarvik2::GetCachedTypeInfo(0x0409, &holder);
    EXPECT_EQ(second, first);
    // Asking again gives the same object and one more reference for the caller. If the count was 2
    // after the first call, it is 3 now.
    EXPECT_EQ(second->AddRef() - 1, countAfterFirst + 1);
    second->Release();

    TYPEATTR* attr = nullptr;
    ASSERT_EQ(first->GetTypeAttr(&attr), S_OK);
    EXPECT_EQ(attr->typekind, TKIND_DISPATCH);
    EXPECT_EQ(attr->cFuncs, 12);
    EXPECT_TRUE(attr->wTypeFlags & TYPEFLAG_FDUAL);
    first->ReleaseTypeAttr(attr);
    FUNCDESC* f = nullptr;
    // The functions are numbered from 0, so 11 is the last of the 12. Its member id, 14, is a
    // different number, and that is the one GetNames and Invoke take.
    ASSERT_EQ(first->GetFuncDesc(11, &f), S_OK);
    EXPECT_EQ(f->memid, 14);
    EXPECT_EQ(f->cParams, 3);
    EXPECT_EQ(f->lprgelemdescParam[2].paramdesc.wParamFlags, PARAMFLAG_FOUT);
    first->ReleaseFuncDesc(f);
    BSTR names[4] = {};
    UINT count = 0;
    // The method's name comes first and its parameters follow, which makes four names for three
    // parameters.
    ASSERT_EQ(first->GetNames(14, names, 4, &count), S_OK);
    ASSERT_EQ(count, 4u);
    EXPECT_EQ(bstrToQString(names[0]), QStringLiteral("PageSetup"));
    EXPECT_EQ(bstrToQString(names[3]), QStringLiteral("ppStyleStream"));
    // The strings belong to the caller, and each has to be freed.
    for (UINT i = 0; i < count; ++i)
        SysFreeString(names[i]);
    // Three references are left: one from each GetCachedTypeInfo call and the one the holder keeps
    // in its cache.
    first->Release();
    first->Release();
    holder.cached->Release();
}

TEST_F(ServerTest, LateBoundCallsNeedTheRegisteredTypeLibrary)
{
    IQnDesign* design = designerFromFactory();
    ASSERT_NE(design, nullptr);
    // The marker is no real object. If it is unchanged after the failed call, the method was never
    // entered.
    IUnknown* out = reinterpret_cast<IUnknown*>(0x1);
    VARIANT arg = pointerArg(&out);
    DISPPARAMS params{&arg, nullptr, 1, 0};
    EXCEPINFO excep;
    // The object exists, yet a late-bound call fails, because Invoke needs the type information to
    // match the arguments to the method.
    EXPECT_EQ(design->Invoke(7, IID_NULL, 0x0409, DISPATCH_METHOD, &params, nullptr, &excep, nullptr), E_FAIL);
    EXPECT_EQ(out, reinterpret_cast<IUnknown*>(0x1)) << "reached the method without type information";
    // The interface id parameter of Invoke is reserved and must be IID_NULL; even the designer's
    // own id is refused.
    EXPECT_EQ(design->Invoke(7, sarvik2::IID_IQnDesign, 0x0409, DISPATCH_METHOD, &params, nullptr, &excep, nullptr), E_INVALIDARG);

    ASSERT_EQ(DllRegisterServer(), S_OK);
    // Dispatch id 7 is GetDefaultToolbars: both ways give a stream at 0 over the same layout.
    ASSERT_EQ(design->Invoke(7, IID_NULL, 0x0409, DISPATCH_METHOD, &params, nullptr, &excep, nullptr), S_OK);
    IUnknown* direct = nullptr;
    ASSERT_EQ(design->GetDefaultToolbars(&direct), S_OK);
    ASSERT_TRUE(out && direct);
    QByteArray late, early;
    // Both results are read in the same way and both references on each are released, so that the
    // bytes can be compared afterwards without any stream left open.
    for (auto [unknown, bytes] : {std::pair{out, &late}, std::pair{direct, &early}}) {
        IStream* stream = nullptr;
        ASSERT_EQ(unknown->QueryInterface(IID_IStream, reinterpret_cast<void**>(&stream)), S_OK);
        char buffer[512];
        ULONG read = 0;
        while (SUCCEEDED(stream->Read(buffer, sizeof buffer, &read)) && read > 0)
            bytes->append(buffer, read);
        stream->Release();
        unknown->Release();
    }
    EXPECT_TRUE(late.startsWith("CV2LAYOUT 1\n"));
    EXPECT_EQ(late, early);

    // All in lower case although the type library says PageSetup: names are looked up without
    // regard to case. The array is a writable copy because the parameter type is not const.
    OLECHAR name[] = u"pagesetup";
    LPOLESTR names[] = {name};
    DISPID id = 0;
    EXPECT_EQ(design->GetIDsOfNames(IID_NULL, names, 1, 0x0409, &id), S_OK);
    EXPECT_EQ(id, 14);
    // A failing member's answer comes back through the same path: no report, no page set-up.
    VARIANT none[3] = {pointerArg(nullptr), Variant::fromUnknown(nullptr), pointerArg(nullptr)};
    DISPPARAMS pageSetup{none, nullptr, 3, 0};
    EXPECT_EQ(design->Invoke(14, IID_NULL, 0x0409, DISPATCH_METHOD, &pageSetup, nullptr, &excep, nullptr), DISP_E_EXCEPTION);
    // Invoke itself reports only that an exception occurred; the method's own result is found in
    // scode.
    EXPECT_EQ(excep.scode, E_FAIL);
    // The same arguments with a count of 2. The number is checked against the three parameters
    // before the method is called.
    DISPPARAMS wrongCount{none, nullptr, 2, 0};
    EXPECT_EQ(design->Invoke(14, IID_NULL, 0x0409, DISPATCH_METHOD, &wrongCount, nullptr, &excep, nullptr), DISP_E_BADPARAMCOUNT);
    design->Release();
}

TEST_F(ServerTest, TheDesignerAnswersItsOwnInterfacesOnly)
{
    IQnDesign* design = designerFromFactory();
    ASSERT_NE(design, nullptr);
    // Starts as a non-null value, so the check below shows that a refused interface also clears
    // the caller's pointer.
    void* p = reinterpret_cast<void*>(1);
    EXPECT_EQ(design->QueryInterface(IID_IPropertyNotifySink, &p), E_NOINTERFACE);
    EXPECT_EQ(p, nullptr);
    IDispatch* dispatch = nullptr;
    ASSERT_EQ(design->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch)), S_OK);
    // The interface is dual: it extends IDispatch, so both requests lead to the same pointer.
    EXPECT_EQ(static_cast<void*>(dispatch), static_cast<void*>(design));
    UINT count = 0;
    EXPECT_EQ(design->GetTypeInfoCount(&count), S_OK);
    EXPECT_EQ(count, 1u);
    dispatch->Release();
    design->Release();
}

} // namespace com
