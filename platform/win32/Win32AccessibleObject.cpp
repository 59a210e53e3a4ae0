/*
 * Answers a reader's COM calls about one window, either from the Facts given at creation or by
 * forwarding them to the system's standard object. The methods that return a value first refuse a
 * null out pointer and clear the result; the accessibility questions then ask standard(), whose
 * null means disconnected, and only after that choose between fact and forwarding. create() builds
 * the object, answer() hands it to readers and disconnect() ends its service, while the reference
 * count alone decides when its memory goes. The connection flag is the state that ties these
 * together.
 */
#include "platform/win32/Win32AccessibleObject.h"

#include <new>
#include <utility>

namespace kelvaro {

namespace {

// The object has no children of its own: every question is about the object itself.
bool isSelf(const VARIANT& child)
{
    // A VARIANT of another type is refused before its lVal is read, since the union then holds
    // something else.
    return child.vt == VT_I4 && child.lVal == CHILDID_SELF;
}

// Empty text gives S_FALSE and leaves the out pointer as the caller set it, which is null in the
// callers here. Otherwise the reader receives a new BSTR and has to free it.
HRESULT giveText(const std::wstring& text, BSTR* out)
{
    if (text.empty())
        return S_FALSE;
    *out = ::SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return *out != nullptr ? S_OK : E_OUTOFMEMORY;
}

// The facts are the program's own code: what it raises goes back to the
// reader as the failure of the question, since nothing may leave a COM method.
template <class Answer> HRESULT answered(Answer answer)
{
    try {
        return answer();
    } catch (const std::bad_alloc&) {
        // Lack of memory keeps its own error code, so the reader can tell it from other failures
        // of a fact.
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_FAIL;
    }
}

} // namespace

HRESULT Win32AccessibleObject::create(
    HWND window, Facts facts, Microsoft::WRL::ComPtr<Win32AccessibleObject>& made)
{
    Microsoft::WRL::ComPtr<IAccessible> standard;
    const HRESULT result = ::CreateStdAccessibleObject(
        window, OBJID_CLIENT, IID_IAccessible, reinterpret_cast<void**>(standard.GetAddressOf()));
    if (FAILED(result))
        return result;
    // Allocation and the moves can throw, so they run inside answered(); `made` is assigned only
    // once the object exists.
    return answered([&] {
        // The new object's one reference goes over to `made`. Not by Attach:
        // mingw-w64's takes a reference of its own, where the SDK's does not.
        auto* object = new Win32AccessibleObject(window, std::move(facts), std::move(standard));
        // The object starts with a count of 1, the assignment raises it to 2 and the Release
        // brings it back to 1, held by `made`.
        made = object;
        object->Release();
        return S_OK;
    });
}

Win32AccessibleObject::Win32AccessibleObject(
    HWND window, Facts facts, Microsoft::WRL::ComPtr<IAccessible> standard)
    : m_window(window)
    , m_facts(std::move(facts))
    , m_standard(std::move(standard))
{
}

Win32AccessibleObject::~Win32AccessibleObject() = default;

LRESULT Win32AccessibleObject::answer(WPARAM wParam)
{
    // After disconnecting, the error code itself is the message's result, so no new reader gets
    // hold of the object.
    if (!m_connected)
        return CO_E_OBJNOTCONNECTED;
    return ::LresultFromObject(IID_IAccessible, wParam, static_cast<IAccessible*>(this));
}

void Win32AccessibleObject::disconnect()
{
    if (!m_connected)
        return;
    // The flag falls first, so a question arriving during the rest of the teardown already finds
    // the object disconnected. Clearing the facts also drops whatever their functions had
    // captured. A second call returns at the test above.
    m_connected = false;
    m_facts = Facts {};
    m_standard.Reset();
    // Readers in other processes hold the object through the system's stubs;
    // this releases those and tells their proxies that the object has gone.
    ::CoDisconnectObject(static_cast<IAccessible*>(this), 0);
}

IAccessible* Win32AccessibleObject::standard() const
{
    // The pointer is lent without a reference of its own: callers use it within their call and do
    // not release it.
    return m_connected ? m_standard.Get() : nullptr;
}

// Reads the states from the window at each question, so nothing has to be kept in step. An
// enabled, visible window with WS_TABSTOP and the focus gives FOCUSABLE | FOCUSED and no other
// bit.
long Win32AccessibleObject::windowStates() const
{
    long states = 0;
    if (::IsWindowEnabled(m_window) == 0)
        states |= STATE_SYSTEM_UNAVAILABLE;
    if (::IsWindowVisible(m_window) == 0)
        states |= STATE_SYSTEM_INVISIBLE;
    if ((::GetWindowLongW(m_window, GWL_STYLE) & WS_TABSTOP) != 0)
        states |= STATE_SYSTEM_FOCUSABLE;
    // GetFocus knows only the focus of the calling thread's message queue, so this bit depends on
    // the question being answered on the window's own thread.
    if (::GetFocus() == m_window)
        states |= STATE_SYSTEM_FOCUSED;
    return states;
}

HRESULT STDMETHODCALLTYPE Win32AccessibleObject::QueryInterface(REFIID iid, void** object)
{
    if (object == nullptr)
        return E_POINTER;
    // Both base interfaces derive from IUnknown, so the object contains two of them. COM
    // identifies an object by its IUnknown pointer, which must therefore come out the same each
    // time; the IAccessible base is the one chosen.
    if (iid == IID_IUnknown || iid == IID_IDispatch || iid == IID_IAccessible)
        *object = static_cast<IAccessible*>(this);
    else if (iid == IID_IOleWindow)
        *object = static_cast<IOleWindow*>(this);
    else {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // The pointer handed out carries a reference that the caller must release.
    AddRef();
    return S_OK;
}

ULONG STDMETHODCALLTYPE Win32AccessibleObject::AddRef()
{
    return static_cast<ULONG>(::InterlockedIncrement(&m_references));
}

ULONG STDMETHODCALLTYPE Win32AccessibleObject::Release()
{
    // The count is kept in a local because the member no longer exists after the delete.
    const LONG left = ::InterlockedDecrement(&m_references);
    if (left == 0)
        delete this;
    return static_cast<ULONG>(left);
}

HRESULT STDMETHODCALLTYPE Win32AccessibleObject::GetTypeInfoCount(UINT* count)
{
    // A count of 0 tells callers that no type information is offered, in line with the E_NOTIMPL
    // of the three methods after it.
    if (count == nullptr)
        return E_POINTER;
    *count = 0;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE Win32AccessibleObject::GetTypeInfo(UINT, LCID, ITypeInfo** info)
{
    if (info != nullptr)
        *info = nullptr;
    return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE Win32AccessibleObject::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*)
{
    return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE Win32AccessibleObject::Invoke(
    DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*)
{
    return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE Win32AccessibleObject::get_accParent(IDispatch** parent)
{
    // The result is cleared before anything can fail, so a reader that overlooks an error finds
    // null and not a stray pointer.
    if (parent == nullptr)
        return E_POINTER;
    *parent = nullptr;
    IAccessible* base = standard();
    return base != nullptr ? base->get_accParent(parent) : CO_E_OBJNOTCONNECTED;
}

HRESULT STDMETHODCALLTYPE Win32AccessibleObject::get_accChildCount(long* count)
{
    if (count == nullptr)
        return E_POINTER;
    *count = 0;
    IAccessible* base = standard();
    return base != nullptr ? base->get_accChildCount(count) : CO_E_OBJNOTCONNECTED;
}

HRESULT STDMETHODCALLTYPE Win32AccessibleObject::get_accChild(VARIANT child, IDispatch** object)
{
    if (object == nullptr)
        return E_POINTER;
    *object = nullptr;
    IAccessible* base = standard();
    return base != nullptr ? base->get_accChild(child, object) : CO_E_OBJNOTCONNECTED;
}

HRESULT STDMETHODCALLTYPE Win32AccessibleObject::get_accName(VARIANT child, BSTR* name)
{
    if (name == nullptr)
        return E_POINTER;
    *name = nullptr;
    IAccessible* base = standard();
    if (base == nullptr)
        return CO_E_OBJNOTCONNECTED;
    // What counts is whether the function was set, not what it returns: a set function that gives
    // empty text ends in S_FALSE, and the standard name is not used instead.
    if (!m_facts.name)
        return base->get_accName(child, name);
    // The child is checked only where the object answers for itself; a forwarded question leaves
    // that judgement to the standard object.
    if (!isSelf(child))
        return E_INVALIDARG;
    return answered([&] { return giveText(m_facts.name(), name); });
}

HRESULT STDMETHODCALLTYPE Win32AccessibleObject::get_accValue(VARIANT child, BSTR* value)
{
    if (value == nullptr)
        return E_POINTER;
    *value = nullptr;
    IAccessible* base = standard();
    // Facts has no entry for a value, so this comes from the standard object whatever the window
    // supplied.
    return base != nullptr ? base->get_accValue(child, value) : CO_E_OBJNOTCONNECTED;
}

HRESULT STDMETHODCALLTYPE Win32AccessibleObject::get_accDescription(VARIANT child, BSTR* description)
{
    if (description == nullptr)
        return E_POINTER;
    *description = nullptr;
    IAccessible* base = standard();
    if (base == nullptr)
        return CO_E_OBJNOTCONNECTED;
    // Chosen as in get_accName, but independently of it: a window may supply a name and leave its
    // description to the system.
    if (!m_facts.description)
        return base->get_accDescription(child, description);
    if (!isSelf(child))
        return E_INVALIDARG;
    return answered([&] { return giveText(m_facts.description(), description); });
}

HRESULT STDMETHODCALLTYPE Win32AccessibleObject::get_accRole(VARIANT child, VARIANT* role)
{
    if (role == nullptr)
        return E_POINTER;
    ::VariantInit(role);
    IAccessible* base = standard();
    if (base == nullptr)
        return CO_E_OBJNOTCONNECTED;
    // Role 0 means none was supplied. It is a plain number fixed at creation, so unlike the texts
    // it needs no answered() around it.
    if (m_facts.role == 0)
        return base->get_accRole(child, role);
    if (!isSelf(child))
        return E_INVALIDARG;
    role->vt = VT_I4;
    role->lVal = m_facts.role;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE Win32AccessibleObject::get_accState(VARIANT child, VARIANT* state)
{
    if (state == nullptr)
        return E_POINTER;
    ::VariantInit(state);
    // Here standard() serves only as the test for a connection; the standard object's own state is
    // not consulted.
    if (standard() == nullptr)
        return CO_E_OBJNOTCONNECTED;
    if (!isSelf(child))
        return E_INVALIDARG;
    state->vt = VT_I4;
    // The extra states can add bits to those read from the window but cannot take one away.
    state->lVal = windowStates() | m_facts.extraStates;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE Win32AccessibleObject::get_accHelp(VARIANT child, BSTR* help)
{
    if (help == nullptr)
        return E_POINTER;
    *help = nullptr;
    IAccessible* base = standard();
    return base != nullptr ? base->get_accHelp(child, help) : CO_E_OBJNOTCONNECTED;
}

HRESULT STDMETHODCALLTYPE Win32AccessibleObject::get_accHelpTopic(BSTR* helpFile, VARIANT child, long* topic)
{
    // Both results are required, and both are cleared before the question is forwarded.
    if (helpFile == nullptr || topic == nullptr)
        return E_POINTER;
    *helpFile = nullptr;
    *topic = 0;
    IAccessible* base = standard();
    return base != nullptr ? base->get_accHelpTopic(helpFile, child, topic) : CO_E_OBJNOTCONNECTED;
}

HRESULT STDMETHODCALLTYPE Win32AccessibleObject::get_accKeyboardShortcut(VARIANT child, BSTR* shortcut)
{
    if (shortcut == nullptr)
        return E_POINTER;
    *shortcut = nullptr;
    IAccessible* base = standard();
    return base != nullptr ? base->get_accKeyboardShortcut(child, shortcut) : CO_E_OBJNOTCONNECTED;
}

HRESULT STDMETHODCALLTYPE Win32AccessibleObject::get_accFocus(VARIANT* focused)
{
    if (focused == nullptr)
        return E_POINTER;
    ::VariantInit(focused);
    IAccessible* base = standard();
    return base != nullptr ? base->get_accFocus(focused) : CO_E_OBJNOTCONNECTED;
}

HRESULT STDMETHODCALLTYPE Win32AccessibleObject::get_accSelection(VARIANT* selected)
{
    if (selected == nullptr)
        return E_POINTER;
    ::VariantInit(selected);
    IAccessible* base = standard();
    return base != nullptr ? base->get_accSelection(selected) : CO_E_OBJNOTCONNECTED;
}

HRESULT STDMETHODCALLTYPE Win32AccessibleObject::get_accDefaultAction(VARIANT child, BSTR* action)
{
    if (action == nullptr)
        return E_POINTER;
    *action = nullptr;
    IAccessible* base = standard();
    if (base == nullptr)
        return CO_E_OBJNOTCONNECTED;
    // When the function is set but gives an empty name, the reader gets S_FALSE: the window has no
    // action to offer at the moment.
    if (!m_facts.defaultAction)
        return base->get_accDefaultAction(child, action);
    if (!isSelf(child))
        return E_INVALIDARG;
    return answered([&] { return giveText(m_facts.defaultAction(), action); });
}

HRESULT STDMETHODCALLTYPE Win32AccessibleObject::accSelect(long flags, VARIANT child)
{
    IAccessible* base = standard();
    return base != nullptr ? base->accSelect(flags, child) : CO_E_OBJNOTCONNECTED;
}

HRESULT STDMETHODCALLTYPE Win32AccessibleObject::accLocation(
    long* left, long* top, long* width, long* height, VARIANT child)
{
    // The four results are checked together, so none is written unless all can be.
    if (left == nullptr || top == nullptr || width == nullptr || height == nullptr)
        return E_POINTER;
    *left = *top = *width = *height = 0;
    IAccessible* base = standard();
    return base != nullptr ? base->accLocation(left, top, width, height, child) : CO_E_OBJNOTCONNECTED;
}

HRESULT STDMETHODCALLTYPE Win32AccessibleObject::accNavigate(long direction, VARIANT start, VARIANT* end)
{
    if (end == nullptr)
        return E_POINTER;
    ::VariantInit(end);
    IAccessible* base = standard();
    return base != nullptr ? base->accNavigate(direction, start, end) : CO_E_OBJNOTCONNECTED;
}

HRESULT STDMETHODCALLTYPE Win32AccessibleObject::accHitTest(long left, long top, VARIANT* child)
{
    if (child == nullptr)
        return E_POINTER;
    ::VariantInit(child);
    IAccessible* base = standard();
    return base != nullptr ? base->accHitTest(left, top, child) : CO_E_OBJNOTCONNECTED;
}

HRESULT STDMETHODCALLTYPE Win32AccessibleObject::accDoDefaultAction(VARIANT child)
{
    IAccessible* base = standard();
    if (base == nullptr)
        return CO_E_OBJNOTCONNECTED;
    // The test is on defaultAction, so a window that supplies it must supply doDefaultAction too.
    // Calling an empty std::function throws, which answered() would turn into E_FAIL.
    if (!m_facts.defaultAction)
        return base->accDoDefaultAction(child);
    if (!isSelf(child))
        return E_INVALIDARG;
    // The name is asked for again here because the window may have stopped taking the action since
    // the reader last asked.
    return answered([&] {
        // A window that does not take the action now has none to be done.
        if (m_facts.defaultAction().empty())
            return DISP_E_MEMBERNOTFOUND;
        m_facts.doDefaultAction();
        return S_OK;
    });
}

HRESULT STDMETHODCALLTYPE Win32AccessibleObject::put_accName(VARIANT child, BSTR name)
{
    IAccessible* base = standard();
    // The new name goes to the standard object only; a name supplied through the facts stays what
    // get_accName answers.
    return base != nullptr ? base->put_accName(child, name) : CO_E_OBJNOTCONNECTED;
}

HRESULT STDMETHODCALLTYPE Win32AccessibleObject::put_accValue(VARIANT child, BSTR value)
{
    IAccessible* base = standard();
    return base != nullptr ? base->put_accValue(child, value) : CO_E_OBJNOTCONNECTED;
}

HRESULT STDMETHODCALLTYPE Win32AccessibleObject::GetWindow(HWND* window)
{
    // m_window keeps its old handle after disconnect(), so the flag decides whether it may still
    // be given out.
    if (window == nullptr)
        return E_POINTER;
    *window = m_connected ? m_window : nullptr;
    return m_connected ? S_OK : CO_E_OBJNOTCONNECTED;
}

HRESULT STDMETHODCALLTYPE Win32AccessibleObject::ContextSensitiveHelp(BOOL)
{
    return E_NOTIMPL;
}

} // namespace kelvaro
