// Windows backend of the serial-port monitor: the outside ActiveX control created by its ProgID
// through COM, its two methods called through IDispatch and its write event received through
// the control's connection point. Registration runs regsvr32 on the control file.
#include "../SerialMonitorControl.h"

#include "Win32Process.h"
#include "Win32Text.h"

// clang-format off
#include <windows.h>
#include <ole2.h>
#include <oleauto.h>
#include <ocidl.h>
// clang-format on

#include <vector>

namespace platform {
namespace {

const wchar_t kProgId[] = L"CommMonitorX.CCommMonitorX";
const wchar_t kEventInterface[] = L"ICommMonitorXEvents";
const wchar_t kWriteEvent[] = L"OnAscii";
constexpr int kWriteEventArguments = 8;
constexpr int kRegisterTimeoutMs = 30000;

// COM on this thread for as long as the object lives (a single-threaded apartment unless the
// thread already chose another).
class ComApartment {
public:
    ComApartment() : initialised_(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
    ~ComApartment() {
        if (initialised_)
            ::CoUninitialize();
    }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

private:
    bool initialised_;
};

template <class T> void release(T*& pointer) {
    if (pointer) {
        pointer->Release();
        pointer = nullptr;
    }
}

// A variant converted to another type; empty (VT_EMPTY) when it cannot be.
class Converted {
public:
    Converted(const VARIANT& source, VARTYPE type) {
        ::VariantInit(&value_);
        ok_ = SUCCEEDED(::VariantChangeType(&value_, const_cast<VARIANT*>(&source), 0, type));
    }
    ~Converted() { ::VariantClear(&value_); }
    Converted(const Converted&) = delete;
    Converted& operator=(const Converted&) = delete;

    bool ok() const { return ok_; }
    const VARIANT& value() const { return value_; }

private:
    VARIANT value_;
    bool ok_ = false;
};

std::uint32_t toUInt32(const VARIANT& value) {
    Converted asSigned(value, VT_I4);
    if (asSigned.ok())
        return static_cast<std::uint32_t>(asSigned.value().lVal);
    Converted asUnsigned(value, VT_UI4);
    return asUnsigned.ok() ? asUnsigned.value().ulVal : 0;
}

std::string toText(const VARIANT& value) {
    Converted text(value, VT_BSTR);
    if (!text.ok() || !text.value().bstrVal)
        return std::string();
    return win32::toUtf8(text.value().bstrVal, static_cast<int>(::SysStringLen(text.value().bstrVal)));
}

// An automation date (local time) as milliseconds since the epoch; 0 when it is no date.
std::int64_t toEpochMs(const VARIANT& value) {
    Converted date(value, VT_DATE);
    SYSTEMTIME local{};
    SYSTEMTIME utc{};
    FILETIME file{};
    if (!date.ok() || !::VariantTimeToSystemTime(date.value().date, &local) ||
        !::TzSpecificLocalTimeToSystemTime(nullptr, &local, &utc) || !::SystemTimeToFileTime(&utc, &file))
        return 0;
    ULARGE_INTEGER ticks;
    ticks.LowPart = file.dwLowDateTime;
    ticks.HighPart = file.dwHighDateTime;
    constexpr std::uint64_t kEpochTicks = 116444736000000000ull; // 1970-01-01 in 100 ns since 1601
    if (ticks.QuadPart < kEpochTicks)
        return 0;
    return static_cast<std::int64_t>((ticks.QuadPart - kEpochTicks) / 10000);
}

// The receiver of the control's events: an IDispatch answering for the event interface.
class EventSink : public IDispatch {
public:
    EventSink(const IID& eventInterface, DISPID writeEvent, SerialMonitorControl::EventHandler* handler)
        : eventInterface_(eventInterface), writeEvent_(writeEvent), handler_(handler) {}

    // The control is going away: no event reaches its handler any more.
    void detach() { handler_ = nullptr; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (!object)
            return E_POINTER;
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) ||
            IsEqualIID(iid, eventInterface_)) {
            *object = static_cast<IDispatch*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override {
        return static_cast<ULONG>(::InterlockedIncrement(&references_));
    }
    ULONG STDMETHODCALLTYPE Release() override {
        const LONG left = ::InterlockedDecrement(&references_);
        if (left == 0)
            delete this;
        return static_cast<ULONG>(left);
    }

    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        if (count)
            *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
        return E_NOTIMPL;
    }

    HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*,
                                     EXCEPINFO*, UINT*) override {
        // Without the control's type information the write event is known by its arguments.
        const bool isWriteEvent = writeEvent_ != DISPID_UNKNOWN ? member == writeEvent_ : true;
        if (!isWriteEvent || !params || params->cArgs != kWriteEventArguments || !handler_ || !*handler_)
            return S_OK;
        // Arguments come last first.
        const VARIANT* arg = params->rgvarg;
        SerialWriteEvent event;
        event.index = toUInt32(arg[7]);
        event.timeMs = toEpochMs(arg[6]);
        event.portName = toText(arg[5]);
        event.ctrlCode = toUInt32(arg[4]);
        event.processId = toUInt32(arg[3]);
        event.processName = toText(arg[2]);
        event.hexData = toText(arg[1]);
        event.size = static_cast<std::int32_t>(toUInt32(arg[0]));
        try {
            (*handler_)(event);
        } catch (...) {
        }
        return S_OK;
    }

private:
    virtual ~EventSink() = default;

    LONG references_ = 1;
    IID eventInterface_;
    DISPID writeEvent_;
    SerialMonitorControl::EventHandler* handler_;
};

// The source interface of the control's class: the one marked default and source.
ITypeInfo* defaultSourceInterface(IDispatch* control) {
    IProvideClassInfo* provider = nullptr;
    if (FAILED(control->QueryInterface(IID_IProvideClassInfo, reinterpret_cast<void**>(&provider))))
        return nullptr;
    ITypeInfo* classInfo = nullptr;
    ITypeInfo* found = nullptr;
    if (SUCCEEDED(provider->GetClassInfo(&classInfo))) {
        TYPEATTR* attributes = nullptr;
        if (SUCCEEDED(classInfo->GetTypeAttr(&attributes))) {
            for (UINT i = 0; i < attributes->cImplTypes && !found; ++i) {
                INT flags = 0;
                HREFTYPE reference = 0;
                if (FAILED(classInfo->GetImplTypeFlags(i, &flags)) ||
                    (flags & (IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE)) !=
                        (IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE) ||
                    FAILED(classInfo->GetRefTypeOfImplType(i, &reference)))
                    continue;
                classInfo->GetRefTypeInfo(reference, &found);
            }
            classInfo->ReleaseTypeAttr(attributes);
        }
        classInfo->Release();
    }
    provider->Release();
    return found;
}

// The event interface by its name in the control's type library.
ITypeInfo* namedEventInterface(IDispatch* control) {
    ITypeInfo* controlInfo = nullptr;
    if (FAILED(control->GetTypeInfo(0, LOCALE_USER_DEFAULT, &controlInfo)) || !controlInfo)
        return nullptr;
    ITypeLib* library = nullptr;
    UINT index = 0;
    ITypeInfo* found = nullptr;
    if (SUCCEEDED(controlInfo->GetContainingTypeLib(&library, &index))) {
        std::wstring name = kEventInterface;
        MEMBERID member = 0;
        USHORT count = 1;
        ITypeInfo* candidates[1] = {nullptr};
        if (SUCCEEDED(library->FindName(&name[0], 0, candidates, &member, &count)) && count == 1)
            found = candidates[0];
        library->Release();
    }
    controlInfo->Release();
    return found;
}

class ComSerialMonitorControl : public SerialMonitorControl {
public:
    ComSerialMonitorControl() {
        CLSID classId;
        if (FAILED(::CLSIDFromProgID(kProgId, &classId)))
            return; // not registered
        if (FAILED(::CoCreateInstance(classId, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER,
                                      IID_IDispatch, reinterpret_cast<void**>(&control_))))
            control_ = nullptr;
        if (!control_)
            return;
        // A control starts from its initial state before it is used.
        IPersistStreamInit* persist = nullptr;
        if (SUCCEEDED(control_->QueryInterface(IID_IPersistStreamInit, reinterpret_cast<void**>(&persist)))) {
            persist->InitNew();
            persist->Release();
        }
        connectEvents();
    }

    ~ComSerialMonitorControl() override {
        disconnectEvents();
        release(control_);
    }

    bool isLoaded() const override { return control_ != nullptr; }

    bool startMonitor(const std::string& port) override {
        return invoke(L"StartMonitor", {std::wstring(), win32::toWide(port)});
    }

    bool stopMonitor() override { return invoke(L"StopMonitor", {}); }

    void setEventHandler(EventHandler handler) override { handler_ = std::move(handler); }

private:
    // Calls a method of the control with text arguments; its result read as a truth value.
    bool invoke(const wchar_t* method, const std::vector<std::wstring>& arguments) {
        if (!control_)
            return false;
        std::wstring name = method;
        LPOLESTR names[1] = {&name[0]};
        DISPID id = DISPID_UNKNOWN;
        if (FAILED(control_->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id)))
            return false;
        std::vector<VARIANT> values(arguments.size());
        for (std::size_t i = 0; i < arguments.size(); ++i) {
            VARIANT& value = values[arguments.size() - 1 - i]; // last argument first
            ::VariantInit(&value);
            value.vt = VT_BSTR;
            value.bstrVal = ::SysAllocStringLen(arguments[i].data(), static_cast<UINT>(arguments[i].size()));
        }
        DISPPARAMS params{};
        params.rgvarg = values.empty() ? nullptr : values.data();
        params.cArgs = static_cast<UINT>(values.size());
        VARIANT result;
        ::VariantInit(&result);
        const HRESULT called = control_->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params,
                                                &result, nullptr, nullptr);
        for (VARIANT& value : values)
            ::VariantClear(&value);
        bool answer = false;
        if (SUCCEEDED(called)) {
            Converted truth(result, VT_BOOL);
            answer = truth.ok() && truth.value().boolVal != VARIANT_FALSE;
        }
        ::VariantClear(&result);
        return answer;
    }

    void connectEvents() {
        IID eventInterface = IID_NULL;
        DISPID writeEvent = DISPID_UNKNOWN;
        ITypeInfo* events = defaultSourceInterface(control_);
        if (!events)
            events = namedEventInterface(control_);
        if (events) {
            TYPEATTR* attributes = nullptr;
            if (SUCCEEDED(events->GetTypeAttr(&attributes))) {
                eventInterface = attributes->guid;
                events->ReleaseTypeAttr(attributes);
            }
            std::wstring name = kWriteEvent;
            LPOLESTR names[1] = {&name[0]};
            events->GetIDsOfNames(names, 1, &writeEvent);
            events->Release();
        }

        IConnectionPointContainer* container = nullptr;
        if (FAILED(control_->QueryInterface(IID_IConnectionPointContainer,
                                            reinterpret_cast<void**>(&container))))
            return;
        if (IsEqualIID(eventInterface, IID_NULL)) {
            // No type information: the control's first connection point is its event interface.
            IEnumConnectionPoints* points = nullptr;
            if (SUCCEEDED(container->EnumConnectionPoints(&points))) {
                ULONG fetched = 0;
                if (points->Next(1, &point_, &fetched) != S_OK || fetched != 1)
                    point_ = nullptr;
                points->Release();
            }
            if (point_)
                point_->GetConnectionInterface(&eventInterface);
        } else if (FAILED(container->FindConnectionPoint(eventInterface, &point_))) {
            point_ = nullptr;
        }
        container->Release();
        if (!point_)
            return;
        sink_ = new EventSink(eventInterface, writeEvent, &handler_);
        if (FAILED(point_->Advise(sink_, &cookie_))) {
            cookie_ = 0;
            disconnectEvents();
        }
    }

    void disconnectEvents() {
        if (point_ && cookie_)
            point_->Unadvise(cookie_);
        cookie_ = 0;
        if (sink_)
            sink_->detach();
        release(sink_);
        release(point_);
    }

    ComApartment apartment_;
    IDispatch* control_ = nullptr;
    IConnectionPoint* point_ = nullptr;
    EventSink* sink_ = nullptr;
    DWORD cookie_ = 0;
    EventHandler handler_;
};

class ComSerialMonitorHost : public SerialMonitorHost {
public:
    std::unique_ptr<SerialMonitorControl> createControl() override {
        return std::make_unique<ComSerialMonitorControl>();
    }

    bool registerControl(const std::string& controlFile) override {
        const std::wstring path = win32::toWide(controlFile);
        // The path goes into the command line in quotes: one with a quote of its own is refused.
        if (path.empty() || path.find(L'"') != std::wstring::npos)
            return false;
        const DWORD attributes = ::GetFileAttributesW(path.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
            return false;
        const std::wstring program = win32::systemFilePath(L"regsvr32.exe");
        if (program.empty())
            return false;
        win32::LaunchOptions options;
        options.hidden = false; // regsvr32 reports with its own message
        options.captureOutput = false;
        options.endOnTimeout = false;
        const CommandResult result =
            win32::runProgram(program, L"regsvr32  \"" + path + L"\"", kRegisterTimeoutMs, options);
        return result.finished && result.exitCode == 0;
    }
};

} // namespace

std::unique_ptr<SerialMonitorHost> createNativeSerialMonitorHost() {
    return std::make_unique<ComSerialMonitorHost>();
}

} // namespace platform
