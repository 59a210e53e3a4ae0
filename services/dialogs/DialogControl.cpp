/*
 * Maintains the links between the controls of a form. Parent and child point at each other without
 * owning, so setParent and the destructor change both sides together. Names are checked through
 * the owner form, whereas help lookup climbs the parents.
 */
#include "services/dialogs/DialogControl.h"

#include "services/Exceptions.h"
#include "services/dialogs/MessageForm.h"

#include <algorithm>

namespace kelvaro {

DialogControl::DialogControl(MessageForm* owner)
    : m_owner(owner)
{
}

DialogControl::~DialogControl()
{
    setParent(nullptr);
    // Children outlive this loop as parentless controls. Calling setParent on them here would
    // erase from the list being walked.
    for (DialogControl* child : m_children)
        child->m_parent = nullptr;
}

void DialogControl::setName(std::string name)
{
    // Empty names may repeat, and a control may be given its own name again. A clash raises before
    // m_name changes.
    if (!name.empty() && m_owner != nullptr) {
        const DialogControl* other = m_owner->findComponent(name);
        if (other != nullptr && other != this)
            throw EComponentError("A component named " + name + " already exists");
    }
    m_name = std::move(name);
}

void DialogControl::setCaption(std::string caption)
{
    m_caption = std::move(caption);
}

void DialogControl::setParent(DialogControl* parent)
{
    // Setting the same parent again keeps the control's place among its siblings instead of moving
    // it to the end.
    if (parent == m_parent)
        return;
    if (m_parent != nullptr)
        std::erase(m_parent->m_children, this);
    m_parent = parent;
    if (m_parent != nullptr)
        m_parent->m_children.push_back(this);
}

DialogControl& DialogControl::child(int index) const
{
    if (index < 0 || index >= childCount())
        throw EInvalidArgument("Control index out of bounds (" + std::to_string(index) + ")");
    return *m_children[static_cast<std::size_t>(index)];
}

int DialogControl::indexOfChild(const DialogControl& control) const
{
    const auto found = std::find(m_children.begin(), m_children.end(), &control);
    return found == m_children.end() ? -1 : static_cast<int>(found - m_children.begin());
}

int DialogControl::nearestHelpContext() const
{
    for (const DialogControl* control = this; control != nullptr; control = control->m_parent) {
        if (control->m_helpContext != 0)
            return control->m_helpContext;
    }
    return 0;
}

} // namespace kelvaro
