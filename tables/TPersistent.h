#pragma once

// An object that can be copied into another through Assign/AssignTo. A class
// that knows how to copy itself into some other class overrides AssignTo; the
// destination's Assign asks the source to do the copying. When no class in
// the chain knows how, the copy fails with EConvertError
// ("Cannot assign a <source class> to a <destination class>").

#include "tables/ClassRegistry.h"
#include "tables/TObject.h"

namespace kelvaro {

class TPersistent : public TObject {
public:
    // Copies source into this object: source->AssignTo(this). A null source
    // raises the assignment error.
    virtual void Assign(const TPersistent* source);

    // The object's own class, from which a blank instance of it is made when
    // the object is copied into a new one (an owning object table copies its
    // objects so). There is no registry involved, so a class that was never
    // registered can be copied too. Every concrete class answers its own
    // ClassOf<>(); a class that forgets and inherits its parent's answer is
    // refused by the copy rather than copied as the parent.
    virtual TClass ClassType() const = 0;

protected:
    // Copies this object into dest; the base class cannot and raises the
    // assignment error.
    virtual void AssignTo(TPersistent* dest) const;

    // Raises EConvertError for a copy from source (null allowed) into this object.
    [[noreturn]] void AssignError(const TPersistent* source) const;
};

} // namespace kelvaro
