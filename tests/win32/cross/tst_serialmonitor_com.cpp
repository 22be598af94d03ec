// The serial-port monitor control through COM, with a stand-in control registered for this
// process under the control's ProgID: its methods are called through IDispatch with their
// arguments in order, and its write event reaches the handler through the connection point.
// The stand-in offers no type information, so the control's event interface is found by its
// connection point alone.
#include "TestHarness.h"
#include "TestSupport.h"

#include "platform/SerialMonitorControl.h"

// clang-format off
#include <windows.h>
#include <ole2.h>
#include <oleauto.h>
#include <ocidl.h>
#include <olectl.h>
// clang-format on

#include <memory>
#include <string>
#include <vector>

using namespace support;

namespace {

// Under the classes root itself: Wine's does not show the per-user classes.
const wchar_t kProgIdKey[] = L"CommMonitorX.CCommMonitorX";
const wchar_t kClassText[] = L"{6A1B2C3D-0001-4000-8000-00000000CAFE}";
const CLSID kStandInClass = {0x6a1b2c3d, 0x0001, 0x4000, {0x80, 0, 0, 0, 0, 0, 0xca, 0xfe}};
const IID kStandInEvents = {0x6a1b2c3d, 0x0002, 0x4000, {0x80, 0, 0, 0, 0, 0, 0xca, 0xfe}};
constexpr DISPID kStart = 1, kStop = 2, kOnAscii = 1;

std::string text(const VARIANT& value) {
    return value.vt == VT_BSTR && value.bstrVal
               ? toUtf8(value.bstrVal, static_cast<int>(::SysStringLen(value.bstrVal)))
               : std::string("<not text>");
}

class StandInControl;
StandInControl* g_lastControl = nullptr;

// A stand-in of the monitor control: two methods, one connection point.
class StandInControl : public IDispatch, public IConnectionPointContainer, public IConnectionPoint {
public:
    std::vector<std::string> calls;

    StandInControl() { g_lastControl = this; }

    // Reports a write the way the control does, to whoever listens.
    void fire(DATE time) {
        if (!sink_)
            return;
        VARIANT args[8];
        for (VARIANT& arg : args)
            ::VariantInit(&arg);
        // Last argument first.
        args[7].vt = VT_UI4, args[7].ulVal = 7;                            // dwIndex
        args[6].vt = VT_DATE, args[6].date = time;                         // dTime
        args[5].vt = VT_BSTR, args[5].bstrVal = ::SysAllocString(L"COM3"); // sPortName
        args[4].vt = VT_UI4, args[4].ulVal = 4;                            // dwCtrlCode
        args[3].vt = VT_UI4, args[3].ulVal = 1234;                         // dwProcessID
        args[2].vt = VT_BSTR, args[2].bstrVal = ::SysAllocString(L"pos.exe(1234)");
        args[1].vt = VT_BSTR, args[1].bstrVal = ::SysAllocString(L"1B 51 41 31 32 2E 35 30 0D");
        args[0].vt = VT_I4, args[0].lVal = 9; // dwSize
        DISPPARAMS params{args, nullptr, 8, 0};
        sink_->Invoke(kOnAscii, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, nullptr, nullptr,
                      nullptr);
        for (VARIANT& arg : args)
            ::VariantClear(&arg);
    }
    bool listened() const { return sink_ != nullptr; }

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch))
            *object = static_cast<IDispatch*>(this);
        else if (IsEqualIID(iid, IID_IConnectionPointContainer))
            *object = static_cast<IConnectionPointContainer*>(this);
        else {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --references_;
        if (left == 0) {
            if (g_lastControl == this)
                g_lastControl = nullptr;
            delete this;
        }
        return left;
    }

    // IDispatch
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
        if (count != 1)
            return DISP_E_UNKNOWNNAME;
        const std::wstring name = names[0];
        ids[0] = name == L"StartMonitor" ? kStart : name == L"StopMonitor" ? kStop : DISPID_UNKNOWN;
        return ids[0] == DISPID_UNKNOWN ? DISP_E_UNKNOWNNAME : S_OK;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT* result,
                                     EXCEPINFO*, UINT*) override {
        bool answer = true;
        if (member == kStart && params->cArgs == 2) {
            const std::string port = text(params->rgvarg[0]);
            calls.push_back("StartMonitor(" + text(params->rgvarg[1]) + "," + port + ")");
            answer = port != "COM9"; // a port the control refuses
        } else if (member == kStop && params->cArgs == 0) {
            calls.push_back("StopMonitor()");
        } else {
            return DISP_E_MEMBERNOTFOUND;
        }
        if (result) {
            result->vt = VT_BOOL;
            result->boolVal = answer ? VARIANT_TRUE : VARIANT_FALSE;
        }
        return S_OK;
    }

    // IConnectionPointContainer
    HRESULT STDMETHODCALLTYPE EnumConnectionPoints(IEnumConnectionPoints** points) override;
    HRESULT STDMETHODCALLTYPE FindConnectionPoint(REFIID iid, IConnectionPoint** point) override {
        if (!IsEqualIID(iid, kStandInEvents))
            return CONNECT_E_NOCONNECTION;
        *point = this;
        AddRef();
        return S_OK;
    }

    // IConnectionPoint
    HRESULT STDMETHODCALLTYPE GetConnectionInterface(IID* iid) override {
        *iid = kStandInEvents;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetConnectionPointContainer(IConnectionPointContainer** container) override {
        *container = this;
        AddRef();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Advise(IUnknown* listener, DWORD* cookie) override {
        if (sink_ || FAILED(listener->QueryInterface(kStandInEvents, reinterpret_cast<void**>(&sink_))))
            return CONNECT_E_CANNOTCONNECT;
        *cookie = 1;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Unadvise(DWORD cookie) override {
        if (cookie != 1 || !sink_)
            return CONNECT_E_NOCONNECTION;
        sink_->Release();
        sink_ = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE EnumConnections(IEnumConnections**) override { return E_NOTIMPL; }

private:
    virtual ~StandInControl() = default;
    ULONG references_ = 1;
    IDispatch* sink_ = nullptr;
};

// Lists the stand-in's one connection point.
class OnePoint : public IEnumConnectionPoints {
public:
    explicit OnePoint(IConnectionPoint* point) : point_(point) { point_->AddRef(); }
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, IID_IEnumConnectionPoints)) {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        *object = this;
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --references_;
        if (left == 0) {
            point_->Release();
            delete this;
        }
        return left;
    }
    HRESULT STDMETHODCALLTYPE Next(ULONG count, IConnectionPoint** points, ULONG* fetched) override {
        ULONG given = 0;
        if (count > 0 && !done_) {
            points[0] = point_;
            point_->AddRef();
            done_ = true;
            given = 1;
        }
        if (fetched)
            *fetched = given;
        return given == count ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE Skip(ULONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Reset() override {
        done_ = false;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Clone(IEnumConnectionPoints**) override { return E_NOTIMPL; }

private:
    virtual ~OnePoint() = default;
    ULONG references_ = 1;
    IConnectionPoint* point_;
    bool done_ = false;
};

HRESULT STDMETHODCALLTYPE StandInControl::EnumConnectionPoints(IEnumConnectionPoints** points) {
    *points = new OnePoint(static_cast<IConnectionPoint*>(this));
    return S_OK;
}

class StandInFactory : public IClassFactory {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, IID_IClassFactory)) {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        *object = this;
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; } // lives in static storage
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
        if (outer)
            return CLASS_E_NOAGGREGATION;
        StandInControl* control = new StandInControl;
        const HRESULT result = control->QueryInterface(iid, object);
        control->Release();
        return result;
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }
};

// The stand-in registered under the control's ProgID for this process, while it lives.
class StandInRegistration {
public:
    StandInRegistration() {
        ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        HKEY key = nullptr;
        if (::RegCreateKeyExW(HKEY_CLASSES_ROOT, (std::wstring(kProgIdKey) + L"\\CLSID").c_str(), 0, nullptr,
                              0, KEY_SET_VALUE, nullptr, &key, nullptr) == ERROR_SUCCESS) {
            ::RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(kClassText),
                             sizeof(kClassText));
            ::RegCloseKey(key);
        }
        registered_ = SUCCEEDED(::CoRegisterClassObject(kStandInClass, &factory_, CLSCTX_INPROC_SERVER,
                                                        REGCLS_MULTIPLEUSE, &cookie_));
    }
    ~StandInRegistration() {
        if (registered_)
            ::CoRevokeClassObject(cookie_);
        ::RegDeleteTreeW(HKEY_CLASSES_ROOT, kProgIdKey);
        ::CoUninitialize();
    }
    bool registered() const { return registered_; }

private:
    StandInFactory factory_;
    DWORD cookie_ = 0;
    bool registered_ = false;
};

} // namespace

TEST_CASE(serialMonitorControlIsDrivenThroughCom) {
    StandInRegistration registration;
    REQUIRE(registration.registered());
    std::unique_ptr<platform::SerialMonitorHost> host = platform::createNativeSerialMonitorHost();
    std::unique_ptr<platform::SerialMonitorControl> control = host->createControl();
    REQUIRE(control->isLoaded());
    StandInControl* standIn = g_lastControl;
    REQUIRE(standIn != nullptr);
    CHECK(standIn->listened());

    // The port is the second argument; the answer is the control's.
    CHECK(control->startMonitor("COM3"));
    CHECK(!control->startMonitor("COM9"));
    CHECK(control->stopMonitor());
    const std::vector<std::string> expected = {"StartMonitor(,COM3)", "StartMonitor(,COM9)", "StopMonitor()"};
    CHECK(standIn->calls == expected);

    std::vector<platform::SerialWriteEvent> events;
    control->setEventHandler([&](const platform::SerialWriteEvent& event) { events.push_back(event); });
    SYSTEMTIME local{2026, 1, 4, 15, 8, 30, 45, 0}; // 2026-01-15 08:30:45, local time
    DATE when = 0;
    REQUIRE(::SystemTimeToVariantTime(&local, &when));
    standIn->fire(when);
    REQUIRE(events.size() == 1);
    const platform::SerialWriteEvent& event = events[0];
    CHECK_EQ(event.index, 7u);
    CHECK_EQ(event.portName, std::string("COM3"));
    CHECK_EQ(event.ctrlCode, 4u);
    CHECK_EQ(event.processId, 1234u);
    CHECK_EQ(event.processName, std::string("pos.exe(1234)"));
    CHECK_EQ(event.hexData, std::string("1B 51 41 31 32 2E 35 30 0D"));
    CHECK_EQ(event.size, 9);
    TIME_ZONE_INFORMATION zone{};
    if (::GetTimeZoneInformation(&zone) == TIME_ZONE_ID_UNKNOWN) // no daylight saving: a fixed offset
        CHECK_EQ(event.timeMs, std::int64_t(1768465845000) + std::int64_t(zone.Bias) * 60000);
    else
        harness::note("a time zone with daylight saving: the event time is not compared");

    // Once the control is gone, the stand-in has no listener left.
    control.reset();
    CHECK(g_lastControl == nullptr || !g_lastControl->listened());
    CHECK_EQ(events.size(), std::size_t(1));
}
