// The object a screen reader is handed for one of the program's windows: what
// its facts say, what it leaves to the system's standard object, how it counts
// its references and what it answers once its window has gone.
#include <gtest/gtest.h>

#include "platform/win32/Win32AccessibleObject.h"
#include "tests/win32/ChildVariant.h"
#include "tests/win32/ComApartment.h"

#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <tuple>

namespace kelvaro {
namespace {

using testing_support::childVariant;

using Microsoft::WRL::ComPtr;

// The text of a BSTR answer, freed; with the answer's result.
struct Text {
    HRESULT result;
    std::wstring text;
    // Tells a null BSTR from an empty one, which text alone would show alike.
    bool null;
};

// Runs one question that answers through a BSTR and takes over the string it returns, so that
// callers have nothing to free.
template <class Ask> Text text(Ask ask)
{
    // Starts as a non-null value, so a null found afterwards proves that the method cleared its
    // out parameter itself.
    BSTR answer = reinterpret_cast<BSTR>(1);
    const HRESULT result = ask(&answer);
    // The length comes from the BSTR, not from a terminator, and the text is copied before the
    // string is freed.
    Text out { result, answer != nullptr ? std::wstring(answer, ::SysStringLen(answer)) : L"",
        answer == nullptr };
    ::SysFreeString(answer);
    return out;
}

Text nameOf(IAccessible& object, long id = CHILDID_SELF)
{
    return text([&](BSTR* out) { return object.get_accName(childVariant(id), out); });
}

Text descriptionOf(IAccessible& object, long id = CHILDID_SELF)
{
    return text([&](BSTR* out) { return object.get_accDescription(childVariant(id), out); });
}

Text actionOf(IAccessible& object, long id = CHILDID_SELF)
{
    return text([&](BSTR* out) { return object.get_accDefaultAction(childVariant(id), out); });
}

// Takes the method as a member pointer because get_accRole and get_accState share one signature.
// Use it only where success is expected: a failing result or another variant type is recorded as a
// test failure, though lVal is still returned.
long numberOf(HRESULT (STDMETHODCALLTYPE IAccessible::*ask)(VARIANT, VARIANT*), IAccessible& object)
{
    VARIANT answer;
    ::VariantInit(&answer);
    EXPECT_EQ((object.*ask)(childVariant(), &answer), S_OK);
    EXPECT_EQ(answer.vt, VT_I4);
    return answer.lVal;
}

// Gives each test a real, hidden window inside a COM apartment. Objects made in a test body are
// local to it, so their references are dropped before the window is destroyed.
class AccessibleObject : public testing::Test {
protected:
    AccessibleObject()
    {
        // Not shown: the object reads the window's own state.
        m_window = ::CreateWindowExW(0, L"STATIC", L"&Plain", WS_POPUP, 10, 20, 30, 40, nullptr, nullptr,
            ::GetModuleHandleW(nullptr), nullptr);
    }
    // The window is checked here because a fatal assertion returns from its function, which a
    // constructor does not allow; a failure here also keeps the test body from running.
    void SetUp() override { ASSERT_NE(m_window, nullptr) << "no window: " << ::GetLastError(); }

    ~AccessibleObject() override
    {
        if (m_window != nullptr)
            ::DestroyWindow(m_window);
    }

    // Throws instead of asserting, since fatal assertions need a function that returns void. The
    // exception ends the test before it can use a null pointer.
    ComPtr<Win32AccessibleObject> make(Win32AccessibleObject::Facts facts)
    {
        ComPtr<Win32AccessibleObject> made;
        const HRESULT result = Win32AccessibleObject::create(m_window, std::move(facts), made);
        if (FAILED(result))
            throw std::runtime_error("no object for the window: " + std::to_string(result));
        return made;
    }

    // What the system's own object for the window answers.
    ComPtr<IAccessible> standard()
    {
        ComPtr<IAccessible> object;
        EXPECT_EQ(::CreateStdAccessibleObject(m_window, OBJID_CLIENT, IID_IAccessible,
                      reinterpret_cast<void**>(object.GetAddressOf())),
            S_OK);
        return object;
    }

    // Facts for a push button that works. The action keeps the bare pointer, so the counter must
    // outlive every object made from these facts; the tests declare it first for that reason.
    static Win32AccessibleObject::Facts button(int* presses)
    {
        Win32AccessibleObject::Facts facts;
        facts.role = ROLE_SYSTEM_PUSHBUTTON;
        facts.name = [] { return std::wstring(L"Q"); };
        facts.description = [] { return std::wstring(L"not tried"); };
        facts.defaultAction = [] { return std::wstring(L"Press"); };
        facts.doDefaultAction = [presses] { ++*presses; };
        return facts;
    }

    // Declared before the window and therefore entered before the constructor's body creates it.
    // The destructor's body destroys the window before this member leaves the apartment.
    testing_support::ComApartment m_apartment;
    HWND m_window = nullptr;
};

TEST_F(AccessibleObject, AnswersFromItsFactsAskedAfreshEachTime)
{
    int presses = 0;
    auto facts = button(&presses);
    auto description = std::make_shared<std::wstring>(L"not tried");
    // The lambda shares the string with the test, which can then change the description after the
    // object has been built.
    facts.description = [description] { return *description; };
    facts.extraStates = STATE_SYSTEM_READONLY;
    auto object = make(std::move(facts));

    EXPECT_EQ(nameOf(*object.Get()).text, L"Q");
    EXPECT_EQ(numberOf(&IAccessible::get_accRole, *object.Get()), ROLE_SYSTEM_PUSHBUTTON);
    EXPECT_EQ(descriptionOf(*object.Get()).text, L"not tried");
    *description = L"in the word";
    // The same object now gives the new text, so it cannot have kept a copy of the first answer.
    EXPECT_EQ(descriptionOf(*object.Get()).text, L"in the word");
    EXPECT_EQ(actionOf(*object.Get()).text, L"Press");
    // Masked to the one added bit, because the window's own state contributes others, such as
    // being invisible.
    EXPECT_EQ(
        numberOf(&IAccessible::get_accState, *object.Get()) & STATE_SYSTEM_READONLY, STATE_SYSTEM_READONLY);

    EXPECT_EQ(object->accDoDefaultAction(childVariant()), S_OK);
    EXPECT_EQ(presses, 1);
}

TEST_F(AccessibleObject, LeavesWhatItsFactsDoNotSayToTheStandardObject)
{
    auto object = make({});
    auto system = standard();
    // Compared with the system's answer rather than with a literal, so the test does not depend on
    // how the system treats the ampersand in the window's title.
    EXPECT_EQ(nameOf(*object.Get()).text, nameOf(*system.Get()).text);
    EXPECT_EQ(numberOf(&IAccessible::get_accRole, *object.Get()),
        numberOf(&IAccessible::get_accRole, *system.Get()));
    long left = 0, top = 0, width = 0, height = 0;
    ASSERT_EQ(object->accLocation(&left, &top, &width, &height, childVariant()), S_OK);
    long systemLeft = 0, systemTop = 0, systemWidth = 0, systemHeight = 0;
    ASSERT_EQ(
        system->accLocation(&systemLeft, &systemTop, &systemWidth, &systemHeight, childVariant()), S_OK);
    EXPECT_EQ(std::make_tuple(left, top, width, height),
        std::make_tuple(systemLeft, systemTop, systemWidth, systemHeight));
    // Guards against both objects agreeing on a wrong answer such as all zeros. A popup without a
    // border has a client area as large as the window, hence 30 by 40.
    EXPECT_EQ(std::make_tuple(width, height), std::make_tuple(30L, 40L));
}

TEST_F(AccessibleObject, StateFollowsTheWindow)
{
    int presses = 0;
    auto object = make(button(&presses));
    // The bit must be clear first, or its presence after the window is disabled would prove
    // nothing.
    EXPECT_EQ(numberOf(&IAccessible::get_accState, *object.Get()) & STATE_SYSTEM_UNAVAILABLE, 0);
    ::EnableWindow(m_window, FALSE);
    EXPECT_EQ(numberOf(&IAccessible::get_accState, *object.Get()) & STATE_SYSTEM_UNAVAILABLE,
        STATE_SYSTEM_UNAVAILABLE);
    // The window was never shown.
    EXPECT_EQ(
        numberOf(&IAccessible::get_accState, *object.Get()) & STATE_SYSTEM_INVISIBLE, STATE_SYSTEM_INVISIBLE);
}

TEST_F(AccessibleObject, HasNoChildrenToAskAbout)
{
    int presses = 0;
    auto object = make(button(&presses));
    // Child 1 stands for any id other than CHILDID_SELF. Each method has to reject it by itself,
    // before a fact is asked or an action run.
    EXPECT_EQ(nameOf(*object.Get(), 1).result, E_INVALIDARG);
    EXPECT_EQ(descriptionOf(*object.Get(), 1).result, E_INVALIDARG);
    EXPECT_EQ(actionOf(*object.Get(), 1).result, E_INVALIDARG);
    VARIANT answer;
    ::VariantInit(&answer);
    EXPECT_EQ(object->get_accRole(childVariant(1), &answer), E_INVALIDARG);
    EXPECT_EQ(object->get_accState(childVariant(1), &answer), E_INVALIDARG);
    EXPECT_EQ(object->accDoDefaultAction(childVariant(1)), E_INVALIDARG);
    // Shows that the refused call did not press the button before it returned its error.
    EXPECT_EQ(presses, 0);
}

TEST_F(AccessibleObject, OffersNoActionWhileItsWindowTakesNone)
{
    int presses = 0;
    auto facts = button(&presses);
    // Shared with the fact, so the test can switch the action on later without making a new
    // object.
    auto takes = std::make_shared<bool>(false);
    facts.defaultAction = [takes] { return std::wstring(*takes ? L"Press" : L""); };
    auto object = make(std::move(facts));

    const Text none = actionOf(*object.Get());
    // S_FALSE with a null string means that there is nothing to tell; it is a success code, not an
    // error.
    EXPECT_EQ(none.result, S_FALSE);
    EXPECT_TRUE(none.null);
    // doDefaultAction is set all the while, so the empty action name alone is what holds the press
    // back.
    EXPECT_EQ(object->accDoDefaultAction(childVariant()), DISP_E_MEMBERNOTFOUND);
    EXPECT_EQ(presses, 0);
    *takes = true;
    EXPECT_EQ(object->accDoDefaultAction(childVariant()), S_OK);
    EXPECT_EQ(presses, 1);
}

TEST_F(AccessibleObject, AFactThatRaisesFailsOnlyThatQuestion)
{
    Win32AccessibleObject::Facts facts;
    facts.role = ROLE_SYSTEM_STATICTEXT;
    // Exceptions must not cross a COM call, so each has to come back as a result code: bad_alloc
    // as E_OUTOFMEMORY, this other one as E_FAIL.
    facts.name = []() -> std::wstring { throw std::runtime_error("broken"); };
    facts.description = []() -> std::wstring { throw std::bad_alloc(); };
    auto object = make(std::move(facts));
    const Text name = nameOf(*object.Get());
    EXPECT_EQ(name.result, E_FAIL);
    EXPECT_TRUE(name.null);
    EXPECT_EQ(descriptionOf(*object.Get()).result, E_OUTOFMEMORY);
    // The role still answers after two failed questions, so a raising fact does not disable the
    // object.
    EXPECT_EQ(numberOf(&IAccessible::get_accRole, *object.Get()), ROLE_SYSTEM_STATICTEXT);
}

TEST_F(AccessibleObject, IsOneObjectThroughEachOfItsInterfaces)
{
    int presses = 0;
    auto object = make(button(&presses));
    ComPtr<IUnknown> identity;
    ASSERT_EQ(object->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(identity.GetAddressOf())), S_OK);
    // COM identity: asking for IUnknown through any interface must give the same pointer. The
    // interface pointers themselves may differ, so only the IUnknown answers are compared.
    for (REFIID iid : { IID_IDispatch, IID_IAccessible, IID_IOleWindow }) {
        ComPtr<IUnknown> through;
        ASSERT_EQ(object->QueryInterface(iid, reinterpret_cast<void**>(through.GetAddressOf())), S_OK);
        ComPtr<IUnknown> back;
        ASSERT_EQ(through->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(back.GetAddressOf())), S_OK);
        EXPECT_EQ(back.Get(), identity.Get());
    }
    ComPtr<IUnknown> none;
    EXPECT_EQ(object->QueryInterface(IID_IEnumVARIANT, reinterpret_cast<void**>(none.GetAddressOf())),
        E_NOINTERFACE);
    // A refused QueryInterface must also leave null in the out parameter.
    EXPECT_EQ(none.Get(), nullptr);

    ComPtr<IOleWindow> window;
    ASSERT_EQ(object.As(&window), S_OK);
    HWND answered = nullptr;
    EXPECT_EQ(window->GetWindow(&answered), S_OK);
    EXPECT_EQ(answered, m_window);
    HWND found = nullptr;
    // Here the system works out the window from the accessible object, where the check above asked
    // the object directly.
    EXPECT_EQ(::WindowFromAccessibleObject(object.Get(), &found), S_OK);
    EXPECT_EQ(found, m_window);
}

TEST_F(AccessibleObject, LivesAsLongAsItsLastReference)
{
    int presses = 0;
    auto held = std::make_shared<int>(0);
    auto facts = button(&presses);
    facts.name = [held] { return std::wstring(L"Q"); };
    auto object = make(std::move(facts));
    // The two owners are the test and the name fact inside the object. A count of 3 would mean
    // that a copy of the facts had been left behind.
    EXPECT_EQ(held.use_count(), 2);
    Win32AccessibleObject* raw = object.Get();
    // The answer 2 shows that make() handed over exactly one reference. This second one is held by
    // hand and needs its own Release.
    EXPECT_EQ(raw->AddRef(), 2U);
    object.Reset();
    EXPECT_EQ(held.use_count(), 2);
    // The last reference goes here and the object with it, so raw must not be used again; the
    // count of 1 below shows that the facts were destroyed too.
    EXPECT_EQ(raw->Release(), 0U);
    EXPECT_EQ(held.use_count(), 1);
}

TEST_F(AccessibleObject, AnswersThatItHasGoneOnceDisconnected)
{
    int presses = 0;
    auto held = std::make_shared<int>(0);
    auto facts = button(&presses);
    facts.name = [held] { return std::wstring(L"Q"); };
    auto object = make(std::move(facts));
    object->disconnect();
    // The facts, and what they hold of the window, are let go at once.
    EXPECT_EQ(held.use_count(), 1);
    EXPECT_FALSE(object->connected());

    const Text name = nameOf(*object.Get());
    EXPECT_EQ(name.result, CO_E_OBJNOTCONNECTED);
    EXPECT_TRUE(name.null);
    EXPECT_EQ(descriptionOf(*object.Get()).result, CO_E_OBJNOTCONNECTED);
    EXPECT_EQ(actionOf(*object.Get()).result, CO_E_OBJNOTCONNECTED);
    VARIANT answer;
    ::VariantInit(&answer);
    EXPECT_EQ(object->get_accRole(childVariant(), &answer), CO_E_OBJNOTCONNECTED);
    EXPECT_EQ(object->get_accState(childVariant(), &answer), CO_E_OBJNOTCONNECTED);
    // The variant was initialised as empty and has to stay so, since a caller might clear it after
    // a failure.
    EXPECT_EQ(answer.vt, VT_EMPTY);
    EXPECT_EQ(object->accDoDefaultAction(childVariant()), CO_E_OBJNOTCONNECTED);
    EXPECT_EQ(presses, 0);
    // This and the out values below start as something other than empty, so that the checks prove
    // each method resets them even when it fails.
    IDispatch* parent = reinterpret_cast<IDispatch*>(1);
    EXPECT_EQ(object->get_accParent(&parent), CO_E_OBJNOTCONNECTED);
    EXPECT_EQ(parent, nullptr);
    long left = 1, top = 1, width = 1, height = 1;
    EXPECT_EQ(object->accLocation(&left, &top, &width, &height, childVariant()), CO_E_OBJNOTCONNECTED);
    EXPECT_EQ(std::make_tuple(left, top, width, height), std::make_tuple(0L, 0L, 0L, 0L));
    HWND window = m_window;
    EXPECT_EQ(object->GetWindow(&window), CO_E_OBJNOTCONNECTED);
    EXPECT_EQ(window, nullptr);
    // A result code takes the place of the usual answer here, because there is no object left to
    // hand out.
    EXPECT_EQ(object->answer(0), CO_E_OBJNOTCONNECTED);
    // Still an object: it counts and releases as before.
    EXPECT_EQ(object->AddRef(), 2U);
    EXPECT_EQ(object->Release(), 1U);
}

TEST_F(AccessibleObject, ItsAnswerToWmGetObjectGivesTheObjectBack)
{
    int presses = 0;
    auto object = make(button(&presses));
    const LRESULT answer = object->answer(0);
    // Failures come back as negative result codes, so a usable answer has to be greater than zero.
    ASSERT_GT(answer, 0);
    ComPtr<IAccessible> back;
    // The answer can be turned into an object only once. The zero is the same wParam that was
    // given to answer().
    ASSERT_EQ(
        ::ObjectFromLresult(answer, IID_IAccessible, 0, reinterpret_cast<void**>(back.GetAddressOf())), S_OK);
    EXPECT_EQ(nameOf(*back.Get()).text, L"Q");
    EXPECT_EQ(actionOf(*back.Get()).text, L"Press");
}

} // namespace
} // namespace kelvaro
