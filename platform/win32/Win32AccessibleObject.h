#pragma once

// A window of the program as a screen reader sees it through the system's
// accessibility interface: an IAccessible that tells the window's name, role,
// description and default action from the program's own state, asked afresh
// at every question, and leaves everything else (place, parent, navigation,
// hit testing, children, focus) to the system's standard object for the
// window. The window holds one reference and hands the object out in answer
// to WM_GETOBJECT; when the window goes it disconnects the object, which from
// then on answers every question with CO_E_OBJNOTCONNECTED, however long a
// reader keeps it.

#include <functional>
#include <oleacc.h>
#include <string>
#include <windows.h>
#include <wrl/client.h>

namespace kelvaro {

class Win32AccessibleObject final : public IAccessible, public IOleWindow {
public:
    // What the object says of its window. A role of 0, and a function left
    // empty, leave that answer to the system's standard object.
    struct Facts {
        long role = 0;
        // States beside those read from the window itself (unavailable,
        // invisible, focused, focusable).
        long extraStates = 0;
        std::function<std::wstring()> name;
        std::function<std::wstring()> description;
        // The default action's name while the window takes it, else empty.
        std::function<std::wstring()> defaultAction;
        // Carries the default action out; called only while it has a name.
        std::function<void()> doDefaultAction;
    };

    // Makes a new object for the window into `made`, which holds its one
    // reference; answers S_OK, or the error that stopped it, which a window
    // hands on to the reader as its answer to WM_GETOBJECT.
    static HRESULT create(HWND window, Facts facts, Microsoft::WRL::ComPtr<Win32AccessibleObject>& made);

    Win32AccessibleObject(const Win32AccessibleObject&) = delete;
    Win32AccessibleObject& operator=(const Win32AccessibleObject&) = delete;

    // The answer to WM_GETOBJECT for OBJID_CLIENT, with the message's wParam.
    LRESULT answer(WPARAM wParam);
    // The window is going: the object forgets it and its facts, and readers
    // that hold it are cut off.
    void disconnect();
    bool connected() const { return m_connected; }

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    // IDispatch: readers use the interface's own methods, not automation.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override;
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(
        REFIID iid, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) override;
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID locale, WORD flags, DISPPARAMS* parameters,
        VARIANT* result, EXCEPINFO* exception, UINT* argumentError) override;

    // IAccessible
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override;
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override;
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override;
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override;
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override;
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override;
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override;
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override;
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override;
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* helpFile, VARIANT child, long* topic) override;
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override;
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focused) override;
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selected) override;
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override;
    HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override;
    HRESULT STDMETHODCALLTYPE accLocation(
        long* left, long* top, long* width, long* height, VARIANT child) override;
    HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override;
    HRESULT STDMETHODCALLTYPE accHitTest(long left, long top, VARIANT* child) override;
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override;
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override;
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override;

    // IOleWindow: the window the object stands for.
    HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override;
    HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL enter) override;

private:
    Win32AccessibleObject(HWND window, Facts facts, Microsoft::WRL::ComPtr<IAccessible> standard);
    ~Win32AccessibleObject();

    // The standard object, or nullptr once the object is disconnected.
    IAccessible* standard() const;
    long windowStates() const;

    LONG m_references = 1;
    HWND m_window = nullptr;
    Facts m_facts;
    // What the facts leave open is answered by the standard object.
    Microsoft::WRL::ComPtr<IAccessible> m_standard;
    bool m_connected = true;
};

} // namespace kelvaro
