#pragma once

// The controls of a message dialog as the dialog routines see them: a small
// tree of named controls with bounds, captions and tab order, owned by their
// form. A platform's factory builds the tree; the platform shows it.

#include <string>
#include <vector>

namespace kelvaro {

class MessageForm;

struct Rect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int right() const { return left + width; }
    int bottom() const { return top + height; }
    bool operator==(const Rect&) const = default;
};

class DialogControl {
public:
    // owner is the form that owns the control (nullptr for a form itself).
    explicit DialogControl(MessageForm* owner);
    virtual ~DialogControl();
    DialogControl(const DialogControl&) = delete;
    DialogControl& operator=(const DialogControl&) = delete;

    // The component name. Two components of one owner never share a non-empty
    // name: setName raises EComponentError instead.
    const std::string& name() const { return m_name; }
    void setName(std::string name);

    const std::string& caption() const { return m_caption; }
    virtual void setCaption(std::string caption);

    const Rect& bounds() const { return m_bounds; }
    void setBounds(const Rect& bounds) { m_bounds = bounds; }
    void setWidth(int width) { m_bounds.width = width; }
    void setHeight(int height) { m_bounds.height = height; }

    int tabOrder() const { return m_tabOrder; }
    void setTabOrder(int tabOrder) { m_tabOrder = tabOrder; }

    // 0 means none: the help lookup goes on outwards to the parent.
    int helpContext() const { return m_helpContext; }
    virtual void setHelpContext(int context) { m_helpContext = context; }

    MessageForm* owner() const { return m_owner; }

    // Setting the parent appends the control to the new parent's children.
    DialogControl* parent() const { return m_parent; }
    void setParent(DialogControl* parent);
    int childCount() const { return static_cast<int>(m_children.size()); }
    DialogControl& child(int index) const;
    int indexOfChild(const DialogControl& control) const;

    // The help context of the nearest control, going outwards from this one,
    // that has one; 0 when none has.
    int nearestHelpContext() const;

private:
    MessageForm* m_owner = nullptr;
    std::string m_name;
    std::string m_caption;
    Rect m_bounds;
    int m_tabOrder = 0;
    int m_helpContext = 0;
    DialogControl* m_parent = nullptr;
    // Not owned: the owner form owns every control; a destroyed control leaves
    // its parent's list.
    std::vector<DialogControl*> m_children;
};

} // namespace kelvaro
